#include "editor/PluginEditor.h"

#include "editor/shell/UiSettings.h"
#include "processor/PluginProcessor.h"

// Control-surface templates and teaching the surface its layout: the user moves one control
// of each of the six rows in turn (the other seven of a row follow on the next numbers).
// While a row is armed the audio thread sends the first controller change or note only to
// the capture field, so the instrument does not react to teaching.

namespace
{
constexpr int kTeachRows = 6;
constexpr int kControlsAfterFirst = 7;
const juce::Rectangle<int> kTeachBoxBounds { 440, 60, 520, 112 };

constexpr std::array<const char*, kTeachRows> kRowPrompts {
    "Move FADER 1",
    "Turn the TOP knob above fader 1",
    "Turn the MIDDLE knob above fader 1",
    "Turn the BOTTOM knob above fader 1",
    "Press the TOP button under fader 1",
    "Press the BOTTOM button under fader 1",
};

juce::String templateName (int templateIndex)
{
    return templateIndex >= 1 && templateIndex < quav::kControllerTemplates
               ? quav::kControllerTemplateNames[templateIndex]
               : "OFF";
}
} // namespace

void QUAVAudioProcessorEditor::selectControllerTemplate (int templateIndex)
{
    audioProcessor.buildControllerMap (templateIndex);
    const int chosen = audioProcessor.controllerTemplate.load();
    quav::writeUiSetting (quav::uiKeys::controllerTemplate, chosen);
    showStatusLine ("LAUNCH CONTROL XL 3  |  TEMPLATE " + templateName (chosen));
}

void QUAVAudioProcessorEditor::setControllerLayout (const quav::ControllerLayout& layout)
{
    audioProcessor.controllerLayout = layout;
    audioProcessor.buildControllerMap (audioProcessor.controllerTemplate.load());
}

void QUAVAudioProcessorEditor::startControllerTeach()
{
    // A skipped row keeps the layout in force; a teach started again begins at row 0.
    for (size_t row = 0; row < (size_t)kTeachRows; ++row)
    {
        teachChannels[row] = audioProcessor.controllerLayout[row].channel;
        teachNumbers[row] = audioProcessor.controllerLayout[row].firstNumber;
    }
    teachStep = 0;
    teachLastCapture = 0;
    teachNotice.clear();

    teachBox.colourFor = [this] (juce::uint32 design) { return lookAndFeel.skinColour (juce::Colour (design), false); };
    teachBox.skipKey.onClick = [this] { skipTeachRow(); };
    teachBox.cancelKey.onClick = [this] { finishTeach (false); };
    if (teachBox.getParentComponent() == nullptr)
        addChildComponent (teachBox);
    teachBox.setBounds (kTeachBoxBounds);
    teachBox.setVisible (true);
    teachBox.toFront (false);
    showTeachPrompt();
}

void QUAVAudioProcessorEditor::showTeachPrompt()
{
    const int row = juce::jlimit (0, kTeachRows - 1, teachStep);
    teachBox.title = "TEACH QUAV YOUR LAUNCH CONTROL  |  " + juce::String (teachStep + 1) + " / 6";
    teachBox.heading = kRowPrompts[(size_t)row];
    teachBox.body = teachNotice.isNotEmpty()
                        ? teachNotice
                        : juce::String ("QUAV reads the MIDI channel and CC it sends; the other 7 in "
                                        "that row follow. Nothing moves while you teach.");
    teachNotice.clear();
    teachBox.repaint();
    // Cleared before arming: the audio thread writes the capture only after taking the flag.
    audioProcessor.teachCapture.store (0);
    audioProcessor.teachArmed.store (true);
}

void QUAVAudioProcessorEditor::skipTeachRow()
{
    if (teachStep < 0)
        return;
    if (++teachStep < kTeachRows)
        showTeachPrompt();
    else
        finishTeach (true);
}

void QUAVAudioProcessorEditor::finishTeach (bool apply)
{
    audioProcessor.teachArmed.store (false);
    teachStep = -1;
    teachBox.setVisible (false);
    if (! apply)
    {
        showStatusLine ("TEACH  |  CANCELLED  |  THE LAYOUT STAYS AS IT WAS");
        return;
    }

    quav::ControllerLayout layout;
    for (size_t row = 0; row < (size_t)kTeachRows; ++row)
        layout[row] = { teachChannels[row], teachNumbers[row] };
    setControllerLayout (layout);
    // A surface switched off would not answer what was just taught: it comes on as MIX.
    if (audioProcessor.controllerTemplate.load() == 0)
        audioProcessor.buildControllerMap (1);
    const int chosen = audioProcessor.controllerTemplate.load();

    juce::NamedValueSet values;
    values.set (quav::uiKeys::controllerLayout, quav::controllerLayoutText (layout));
    values.set (quav::uiKeys::controllerTemplate, chosen);
    quav::writeUiSettings (values);

    showStatusLine ("TEACH  |  DONE  |  FADERS CH " + juce::String (layout[0].channel) + " CC " +
                    juce::String (layout[0].firstNumber) + "-" +
                    juce::String (layout[0].firstNumber + kControlsAfterFirst) + "  |  TEMPLATE " +
                    templateName (chosen));
}
