#include "editor/PluginEditor.h"

#include "editor/steps/PatternGenerators.h"
#include "look/Fonts.h"
#include "processor/PluginProcessor.h"

// The GEN page: GENERATE writes an evenly spread rhythm with accents into the selected
// track, MUTATE varies its steps at random in the ticked ways. The sliders and ticks have
// no handlers; the two keys read them when pressed. Their settings belong to this panel
// only: not saved, back to the start values in every new panel. Neither key pushes an undo
// step: the snapshot the key's release asks for records the change. The page switch shows
// the controls on the GEN page only.

namespace
{
constexpr juce::uint32 kCaption = 0xffb2ad9a;
constexpr juce::uint32 kKeyFace = 0xff2d2c28, kKeyText = 0xffe6e4dd;
constexpr juce::uint32 kTickText = 0xffc9c6bc, kTickMark = 0xffc8db45;
constexpr const char* kTickNames[] = { "RHYTHM", "ACCENT", "PITCH", "PROB", "MICRO", "RATCH" };
} // namespace

void QUAVAudioProcessorEditor::setupGenPage()
{
    const auto caption = [this] (juce::Label& label, const juce::String& text)
    {
        label.setText (text, juce::dontSendNotification);
        label.setFont (quav::panelFont (10.0f));
        label.setJustificationType (juce::Justification::centredLeft);
        setSkinnedColour (label, juce::Label::textColourId, kCaption);
        addChildComponent (label);
    };
    const auto slider = [this] (juce::Slider& s, double maximum, double start)
    {
        s.setSliderStyle (juce::Slider::LinearHorizontal);
        s.setTextBoxStyle (juce::Slider::TextBoxRight, false, 42, 20);
        s.setRange (0.0, maximum, 1.0);
        s.setValue (start, juce::dontSendNotification);
        addChildComponent (s);
    };
    const auto key = [this] (juce::TextButton& k, std::function<void()> action)
    {
        setSkinnedColour (k, juce::TextButton::buttonColourId, kKeyFace);
        setSkinnedColour (k, juce::TextButton::textColourOffId, kKeyText);
        k.onClick = std::move (action);
        addChildComponent (k);
    };

    caption (genLabels[0], "PULSES");
    caption (genLabels[1], "ROTATE");
    slider (euclidPulsesKnob, 64.0, 4.0);
    slider (euclidRotateKnob, 63.0, 0.0);
    caption (genLabels[2], "ACCENTS");
    caption (genLabels[3], "ACC ROT");
    slider (euclidAccentsKnob, 64.0, 0.0);
    slider (accentRotateKnob, 63.0, 0.0);
    key (generateButton, [this] { applyEuclid(); });
    caption (mutateAmountLabel, "AMOUNT");
    slider (mutateAmountKnob, 100.0, 20.0);
    mutateAmountKnob.setTextValueSuffix ("%");
    for (size_t i = 0; i < mutateTicks.size(); ++i)
    {
        auto& tick = mutateTicks[i];
        tick.setButtonText (kTickNames[i]);
        tick.setToggleState (i < 2, juce::dontSendNotification);
        setSkinnedColour (tick, juce::ToggleButton::textColourId, kTickText);
        setSkinnedColour (tick, juce::ToggleButton::tickColourId, kTickMark);
        // The box's outline in the caption's colour, so it reads on the light skins too.
        setSkinnedColour (tick, juce::ToggleButton::tickDisabledColourId, kTickText);
        addChildComponent (tick);
    }
    key (mutateButton, [this] { mutateSteps(); });
}

void QUAVAudioProcessorEditor::applyEuclid()
{
    const int t = selectedTrack;
    if (! trackSelected())
        return;
    const int length = shownSequenceLength();
    const auto rounded = [] (const juce::Slider& s) { return (int)std::lround (s.getValue()); };
    quav::gen::EuclidResult result;
    {
        // Every step written, before or after a scene the render recalls meanwhile.
        const QUAVAudioProcessor::LiveTracksHold hold (audioProcessor);
        result = quav::gen::applyEuclid (audioProcessor, t, length, rounded (euclidPulsesKnob),
                                         rounded (euclidRotateKnob), rounded (euclidAccentsKnob),
                                         rounded (accentRotateKnob));
    }

    // Every key of the written steps follows, whichever page is on view.
    for (int s = 0; s < length; ++s)
        stepKeys[(size_t)s].setToggleState (stepIsOn (s), juce::dontSendNotification);

    juce::StringArray accented;
    for (const int step : result.accentedSteps)
        accented.add (juce::String (step));
    // The accented steps are listed only when there are any: an empty "[]" reads as a fault.
    const auto accentList = accented.isEmpty() ? juce::String() : " [" + accented.joinIntoString (",") + "]";
    showStatusLine ("TRACK " + juce::String (t + 1) + "  |  EUCLID " + juce::String (result.pulses) + "/" +
                    juce::String (length) + "  |  ACC " + juce::String (result.accents) + accentList + "  |  AROT " +
                    juce::String (result.accentRotation));
    refreshStepTooltips();
    refreshInfoPanel();
    repaint();
}

void QUAVAudioProcessorEditor::mutateSteps()
{
    std::array<bool, quav::gen::kNumMutateTicks> ticks {};
    bool any = false;
    for (size_t i = 0; i < ticks.size(); ++i)
        any |= ticks[i] = mutateTicks[i].getToggleState();
    if (! any)
    {
        showStatusLine ("MUTATE: SELECT STEP DNA");
        return;
    }
    const int t = selectedTrack;
    if (! trackSelected())
        return;

    const double amount = mutateAmountKnob.getValue();
    const QUAVAudioProcessor::LiveTracksHold hold (audioProcessor);
    const auto c =
        quav::gen::mutate (audioProcessor, t, shownSequenceLength(), amount, ticks, quav::gen::mutateRandom());

    const int first = juce::jlimit (0, 3, stepPage) * 16;
    for (int s = first; s < first + 16; ++s)
        stepKeys[(size_t)s].setToggleState (stepIsOn (s), juce::dontSendNotification);

    const auto n = [] (int v) { return juce::String (v); };
    showStatusLine ("T" + n (t + 1) + " MUT " + n ((int)std::lround (amount)) + "%" + " | R " + n (c.rhythm) + " A " +
                    n (c.accent) + " P " + n (c.pitch) + " % " + n (c.probability) + " M " + n (c.micro) + " X " +
                    n (c.ratchet));
    refreshStepTooltips();
    refreshInfoPanel();
    repaint();
}
