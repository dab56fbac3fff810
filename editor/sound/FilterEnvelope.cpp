/*
 * Prepares the five filter envelope knobs and connects them to the sound parameters. One local
 * table ties each slider to its parameter row and double-click value, and the setup walks it
 * several times. Changes go through applyPlainSoundKnob with that row; the amount knob takes a
 * detour through applyFilterEnvAmount, which also writes the status line.
 */
#include "editor/PluginEditor.h"

#include "editor/sound/SoundValueTexts.h"
#include "editor/sound/TypedKnobValues.h"
#include "processor/PluginProcessor.h"

// The FILTER page's envelope: AMOUNT, ATTACK, DECAY, SUSTAIN and RELEASE with their heading
// and captions. Unlike the AMP ENVELOPE, the filter's DECAY never touches its SUSTAIN.

namespace
{
constexpr double kEnvelopeMid = 0.25;
constexpr float kHeading = 13.0f, kCaption = 10.0f;
} // namespace

void QUAVAudioProcessorEditor::setupFilterEnvelope()
{
    styleLabel (filterEnvCaptions[0], "FILTER ENVELOPE", kHeading);
    const char* captions[] = { "AMOUNT", "ATTACK", "DECAY", "SUSTAIN", "RELEASE" };
    // Slot 0 holds the heading, so each caption sits one further on: DECAY, i = 2, goes to slot 3.
    for (size_t i = 0; i < 5; ++i)
        styleLabel (filterEnvCaptions[1 + i], captions[i], kCaption);

    struct Knob
    {
        juce::Slider& knob;
        int row;
        double doubleClick;
    };
    const Knob knobs[] = {
        { filterEnvAmountSlider, quav::tpFilterEnvAmount, 0.0 }, { filterAttackSlider, quav::tpFilterAttack, 0.0 },
        { filterDecaySlider, quav::tpFilterDecay, 0.2 },         { filterSustainSlider, quav::tpFilterSustain, 0.0 },
        { filterReleaseSlider, quav::tpFilterRelease, 0.1 },
    };
    for (const auto& k : knobs)
        setupSoundKnob (k.knob, 70, 13);

    filterEnvAmountSlider.setRange (-5.0, 5.0, 0.0);
    filterEnvAmountSlider.textFromValueFunction = [] (double v) { return quav::soundtext::signedText (v); };
    quav::typedvalue::readTypedValues (filterEnvAmountSlider, quav::typedvalue::octaves);
    filterSustainSlider.setRange (0.0, 1.0, 0.001);
    filterSustainSlider.textFromValueFunction = [] (double v) { return quav::soundtext::fractionPercentText (v); };
    quav::typedvalue::readTypedValues (filterSustainSlider, quav::typedvalue::percentShare);
    for (auto* time : { &filterAttackSlider, &filterDecaySlider, &filterReleaseSlider })
    {
        time->setRange (0.0, 5.0, 0.0);
        // The skew is worked out from the current range, so setRange must come first. With 0 to 5
        // and a midpoint of 0.25, half the knob's travel covers 0 to 0.25, leaving fine control
        // over short times.
        time->setSkewFactorFromMidPoint (kEnvelopeMid);
        time->textFromValueFunction = [] (double v) { return quav::soundtext::timeText (v); };
        quav::typedvalue::readTypedValues (*time, quav::typedvalue::seconds);
    }
    for (const auto& k : knobs)
    {
        k.knob.setDoubleClickReturnValue (true, k.doubleClick);
        k.knob.updateText();
    }

    filterEnvAmountSlider.onValueChange = [this] { applyFilterEnvAmount(); };
    // The lambda binds to the slider member itself and copies the row, so it stays valid after the
    // local table is gone.
    for (const auto& k : knobs)
        if (&k.knob != &filterEnvAmountSlider)
            k.knob.onValueChange = [this, &knob = k.knob, row = k.row] { applyPlainSoundKnob (knob, row, 1.0); };
}

void QUAVAudioProcessorEditor::applyFilterEnvAmount()
{
    const double v = filterEnvAmountSlider.getValue();
    applyPlainSoundKnob (filterEnvAmountSlider, quav::tpFilterEnvAmount, 1.0);
    showStatusLine ("FILTER ENV  |  AMOUNT " + juce::String (v, 2));
}
