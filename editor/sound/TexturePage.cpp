#include "editor/PluginEditor.h"

#include "editor/sound/KnobScale.h"
#include "editor/sound/SoundValueTexts.h"
#include "editor/sound/TypedKnobValues.h"
#include "processor/PluginProcessor.h"

// The TEXTURE page: the GRAIN key and the seven knobs of the grain cloud. Turning GRAIN off
// keeps every grain value; the knobs still change them while the texture is silent. No
// control here writes a status line.

namespace
{
constexpr juce::uint32 kKeyFace = 0xff2d2c28, kKeyLit = 0xffc8db45, kKeyText = 0xffe6e4dd, kKeyLitText = 0xff242320;
constexpr double kSizeMid = 80.0;
constexpr float kCaption = 10.0f, kHeading = 13.0f;
} // namespace

void QUAVAudioProcessorEditor::setupTexturePage()
{
    const char* captions[] = { "SIZE", "POSITION", "SPRAY", "MIX" };
    for (size_t i = 0; i < 4; ++i)
        styleLabel (textureCaptions[i], captions[i], kCaption);

    using B = juce::TextButton;
    grainButton.setButtonText ("GRAIN");
    grainButton.setClickingTogglesState (true);
    grainButton.getProperties().set ("quavRole", "toggle");
    setSkinnedColour (grainButton, B::buttonColourId, kKeyFace);
    setSkinnedColour (grainButton, B::buttonOnColourId, kKeyLit);
    setSkinnedColour (grainButton, B::textColourOffId, kKeyText);
    setSkinnedColour (grainButton, B::textColourOnId, kKeyLitText);
    addAndMakeVisible (grainButton);
    grainButton.onClick = [this] { applyGrainKey(); };

    // Knob, row, range, interval, double-click value.
    struct Knob
    {
        juce::Slider& knob;
        int row;
        double low, high, interval, doubleClick;
    };
    const Knob knobs[] = {
        { grainSizeSlider, quav::tpGrainSize, 10.0, 500.0, 0.0, 80.0 },
        { grainPositionSlider, quav::tpGrainPos, 0.0, 1.0, 0.001, 0.0 },
        { grainSpraySlider, quav::tpGrainSpray, 0.0, 1.0, 0.001, 0.0 },
        { grainMixSlider, quav::tpGrainMix, 0.0, 100.0, 0.1, 0.0 },
        { grainDensitySlider, quav::tpGrainDensity, 1.0, 8.0, 0.1, 1.0 },
        { grainPitchSlider, quav::tpGrainPitch, 0.0, 12.0, 0.1, 0.0 },
        { grainStereoSlider, quav::tpGrainStereo, 0.0, 100.0, 1.0, 0.0 },
    };
    for (const auto& k : knobs)
    {
        setupSoundKnob (k.knob, 58, 13);
        k.knob.setRange (k.low, k.high, k.interval);
        k.knob.setDoubleClickReturnValue (true, k.doubleClick);
        k.knob.onValueChange = [this, &knob = k.knob, row = k.row]
        { applyPlainSoundKnob (knob, row, quav::knobScaleOfRow (row)); };
    }
    grainSizeSlider.setSkewFactorFromMidPoint (kSizeMid);
    grainSizeSlider.textFromValueFunction = [] (double v) { return quav::soundtext::millisecondsText (v); };
    grainPositionSlider.textFromValueFunction = [] (double v) { return quav::soundtext::fractionPercentText (v); };
    grainSpraySlider.textFromValueFunction = [] (double v) { return quav::soundtext::fractionPercentText (v); };
    grainMixSlider.textFromValueFunction = [] (double v) { return quav::soundtext::percentText (v); };
    grainDensitySlider.textFromValueFunction = [] (double v) { return quav::soundtext::densityText (v); };
    grainPitchSlider.textFromValueFunction = [] (double v) { return quav::soundtext::grainPitchText (v); };
    grainStereoSlider.setTextValueSuffix ("%");
    namespace typed = quav::typedvalue;
    typed::readTypedValues (grainSizeSlider, typed::milliseconds);
    typed::readTypedValues (grainPositionSlider, typed::percentShare);
    typed::readTypedValues (grainSpraySlider, typed::percentShare);
    typed::readTypedValues (grainMixSlider, typed::percent);
    typed::readTypedValues (grainDensitySlider, typed::times);
    typed::readTypedValues (grainPitchSlider, typed::semitones);
    typed::readTypedValues (grainStereoSlider, typed::percent);

    const char* lowerCaptions[] = { "DENSITY", "PITCH", "STEREO" };
    for (size_t i = 0; i < 3; ++i)
        styleLabel (grainCaptions[i], lowerCaptions[i], kCaption);
    styleLabel (textureCaptions[4], "GRAIN", kHeading);
    textureCaptions[4].setVisible (false);

    for (const auto& k : knobs)
        k.knob.updateText();
}

void QUAVAudioProcessorEditor::applyGrainKey()
{
    if (trackSelected())
        audioProcessor.grainOn[(size_t)selectedTrack].store (grainButton.getToggleState());
}
