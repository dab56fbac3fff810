/*
 * Turns the component under the mouse into the texts and colours of infoPanel. onHoverChanged
 * records what is hovered and since when, then describeHoveredControl climbs to the nearest
 * control it can describe, builds an InfoTexts for it and copies that into the panel. A slider
 * found in lockTargets gets a track-aware text; other sliders, buttons and labels are described
 * from their own name, text and tooltip. hoveredComponent, hoverStartTime and hoverEndTime carry
 * the hover between calls.
 */
#include "editor/PluginEditor.h"

#include "editor/shell/EditorClock.h"
#include "processor/ParamTables.h"
#include "processor/PluginProcessor.h"
#include "random/HoverHelp.h"

// The INFO box: what the control under the mouse is, its value, what it does and the
// gestures it takes, laid over the signal summary while the mouse is on the controls.

namespace
{
using namespace quav::hoverhelp;
constexpr double kRestingMs = 3000.0;
constexpr juce::uint32 kBoxBackground = 0xFF272724, kBoxText = 0xFFEFEEE9, kBoxAccent = 0xFFC8DB45,
                       kBoxDim = 0xFF9E9C94;

struct InfoTexts
{
    // hints holds one gesture per line; the panel's paint splits each line at its last double
    // space into key and action.
    juce::String title, value, body, hints;
};

// A label counts only when it has a tooltip; sliders and buttons count even without one.
bool describable (juce::Component* c)
{
    if (dynamic_cast<juce::Slider*> (c) != nullptr || dynamic_cast<juce::Button*> (c) != nullptr)
        return true;
    auto* label = dynamic_cast<juce::Label*> (c);
    return label != nullptr && label->getTooltip().isNotEmpty();
}

juce::String onOff (bool on)
{
    return on ? "ON" : "OFF";
}

InfoTexts describeStepKey (juce::Button& key)
{
    InfoTexts x;
    x.title = "STEP " + key.getButtonText().trim();
    x.value = onOff (key.getToggleState());
    x.body = key.getTooltip();
    // A key without the property counts as 0 locks and keeps its plain tooltip; 1 gives "1 LOCK on
    // this step.", 2 gives "2 LOCKS on this step.", each put before the tooltip.
    const int locks = (int)key.getProperties().getWithDefault ("quavLockCount", 0);
    if (locks >= 1)
        x.body = juce::String (locks) + " LOCK" + (locks != 1 ? "S" : "") + " on this step.  " + x.body;
    x.hints = kStepKeyHints;
    return x;
}

InfoTexts describeButton (juce::Button& b)
{
    InfoTexts x;
    x.title = b.getButtonText().trim().toUpperCase();
    x.body = b.getTooltip();
    applyHeadRule (x.title, x.value, x.body);
    const bool toggles = b.getClickingTogglesState();
    // Set after applyHeadRule, so a toggle's value is its live state whatever stood there before.
    if (toggles)
        x.value = onOff (b.getToggleState());
    if (toggles || x.title == "ON" || x.title == "OFF")
        x.hints = kSwitchHints;
    return x;
}

InfoTexts describeSlider (juce::Slider& s)
{
    InfoTexts x;
    x.title = s.getName().isNotEmpty() ? s.getName().toUpperCase() : juce::String ("KNOB");
    x.value = s.getTextFromValue (s.getValue());
    x.body = s.getTooltip();
    x.hints = kKnobHints;
    return x;
}
} // namespace

// Null ends the hover and stamps its end. The start time moves only when the component changes, so
// repeated reports of the same one do not prolong the resting period.
void QUAVAudioProcessorEditor::onHoverChanged (juce::Component* component)
{
    if (component == nullptr)
    {
        hoveredComponent = nullptr;
        hoverEndTime = quav::editorNowMs();
        return;
    }
    if (hoveredComponent.get() != component)
        hoverStartTime = quav::editorNowMs();
    hoveredComponent = component;
    describeHoveredControl();
}

// The early return keeps the first end time when there is no hover left to end.
void QUAVAudioProcessorEditor::forgetHover()
{
    if (hoveredComponent == nullptr)
        return;
    hoveredComponent = nullptr;
    hoverEndTime = quav::editorNowMs();
}

void QUAVAudioProcessorEditor::describeHoveredControl()
{
    // The mouse may be over a child part, such as a slider's text box, so the climb looks for an
    // owner that can be described. It stops below the editor, and a target that still doesn't
    // qualify is rejected further down.
    juce::Component* target = hoveredComponent.get();
    while (target != nullptr && ! describable (target))
    {
        auto* parent = target->getParentComponent();
        if (parent == nullptr || parent == this)
            break;
        target = parent;
    }

    // A held button keeps the box up past kRestingMs, so the value stays readable during a long
    // drag.
    const bool resting = quav::editorNowMs() - hoverStartTime > kRestingMs &&
                         ! juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown();
    const bool browsing = browser != nullptr && browser->isVisible();
    // Hides the box but keeps the hover, so a later call can show it again once these conditions
    // clear.
    if (! assistantInfo || ! signalLabel.isVisible() || backPanelShown || browsing || resting)
    {
        infoPanel.setVisible (false);
        return;
    }
    if (target == nullptr || target == this || target == &infoPanel || ! target->isShowing() || ! describable (target))
    {
        forgetHover();
        return;
    }

    InfoTexts x;
    if (auto* slider = dynamic_cast<juce::Slider*> (target))
    {
        // The range check on param guards the trackParamRanges index below.
        const auto found =
            std::find_if (lockTargets.begin(), lockTargets.end(),
                          [slider] (const quav::LockTarget& t)
                          { return t.slider == slider && t.param >= 0 && t.param < quav::kNumTrackParams; });
        if (found != lockTargets.end())
        {
            const auto& row = quav::trackParamRanges[found->param];
            // A negative track means the target follows the selected track. Tracks count from 0,
            // so track 0 reads "T1".
            const int track = found->track >= 0 ? found->track : selectedTrack;
            x.title = juce::String (row.name) + "  |  T" + juce::String (track + 1);
            x.value = slider->getTextFromValue (slider->getValue());
            x.body = slider->getTooltip().isNotEmpty() ? slider->getTooltip() : getKnobInfoRow (row.name, row.group);
            if (const auto reason = inactiveTargetReason (found->param, track); reason.isNotEmpty())
                x.body = "NOT HEARD NOW: " + reason + ".  " + x.body;
            // Prepended last, so the MIDI link reads before any "NOT HEARD NOW" reason.
            if (const auto midi = slider->getProperties()["quavMidiLink"].toString(); midi.isNotEmpty())
                x.body = "MIDI: " + midi + ".  " + x.body;
            x.hints = kTrackKnobHints;
        }
        else
        {
            x = describeSlider (*slider);
        }
    }
    else if (auto* button = dynamic_cast<juce::Button*> (target))
    {
        x = (bool)button->getProperties().getWithDefault ("quavIsStep", false) ? describeStepKey (*button)
                                                                               : describeButton (*button);
    }
    else if (target == &ideaLabel)
    {
        // Tested before the general label branch, which would otherwise take this label and show
        // its first line as the title.
        x = { "IDEA CARD", ideaLabel.getText(), ideaLabel.getTooltip(), kIdeaCardHints };
    }
    else if (auto* label = dynamic_cast<juce::Label*> (target))
    {
        x.title = label->getText().upToFirstOccurrenceOf ("\n", false, false);
        x.body = label->getTooltip();
    }
    if (x.title.isEmpty() && x.body.isEmpty())
    {
        forgetHover();
        return;
    }

    const auto skin = [this] (juce::uint32 design) { return lookAndFeel.skinColour (juce::Colour (design), false); };
    const auto background = skin (kBoxBackground);
    // The text colours are adjusted against the skinned background, so this must be judged after
    // the skin is applied.
    const bool dark = background.getPerceivedBrightness() < 0.5f;
    const auto text = ensureContrast (background, dark, skin (kBoxText), 0.55f);
    const auto accent = ensureContrast (background, dark, skin (kBoxAccent), 0.4f);
    const auto dim = ensureContrast (background, dark, skin (kBoxDim), 0.3f);
    auto& box = infoPanel;
    // Comparing first avoids a repaint when the same control is described again unchanged.
    if (box.title != x.title || box.value != x.value || box.body != x.body || box.hints != x.hints ||
        box.background != background || box.textColour != text || box.accentColour != accent)
    {
        box.title = x.title;
        box.value = x.value;
        box.body = x.body;
        box.hints = x.hints;
        box.background = background;
        box.textColour = text;
        box.accentColour = accent;
        box.dimColour = dim;
        box.repaint();
    }
    box.setBounds (signalLabel.getBounds());
    // With one of these views open the box stays hidden, though its texts are already up to date.
    if (browsing || (mixer != nullptr && mixer->isVisible()) || (playView != nullptr && playView->isVisible()) ||
        (sampleInPanel != nullptr && sampleInPanel->isVisible()) || ! signalLabel.isVisible())
    {
        box.setVisible (false);
    }
    else if (! box.isVisible())
    {
        // Raised only on becoming visible; false leaves the keyboard focus where it is.
        box.setVisible (true);
        box.toFront (false);
    }
}
