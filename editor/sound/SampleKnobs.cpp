/*
 * Prepares the sliders and turns their changes into parameters of the selected track. Each handler
 * reads its slider, passes it to applyPlainSoundKnob with the parameter it stands for, and in most
 * cases then writes a status line. DECAY is the one handler that also sets a second parameter
 * directly, and it moves the SUSTAIN slider silently so that one handler does not set off the
 * other. The heading and caption labels share one array whose index order showPage relies on.
 */
#include "editor/PluginEditor.h"

#include "editor/sound/SoundValueTexts.h"
#include "editor/sound/TypedKnobValues.h"
#include "processor/PluginProcessor.h"

// The SAMPLE page's sound knobs: AMP ENVELOPE, GAIN, START and FINE, with the captions of
// the SAMPLE and FILTER pages. DECAY turned up from a full SUSTAIN releases SUSTAIN, or the
// decay could never be heard.

namespace
{
constexpr juce::uint32 kFineBack = 0xff3e3d38, kFineTrack = 0xffc8db45, kFineCaption = 0xffefeee9;
constexpr double kEnvelopeMid = 0.25;
// SUSTAIN counts as full from 0.999 and DECAY as heard above 0.001, so a value a hair off the end
// of its range is still treated as at the end.
constexpr double kFullSustain = 0.999, kDecayHeard = 0.001;
constexpr int kFinePopupMs = 2000;
constexpr float kHeading = 13.0f, kFilterCaption = 10.5f, kCaption = 10.0f;
} // namespace

// Fixed layout of soundCaptions: 0 is the FILTER heading, 1 to 3 its captions, 4 the AMP ENVELOPE
// heading, 5 to 8 its captions. showPage shows 0 to 3 on the FILTER page and 4 to 8 on the SAMPLE
// page, so moving an index here means changing it there.
void QUAVAudioProcessorEditor::setupSoundCaptions()
{
    styleLabel (soundCaptions[0], "FILTER", kHeading);
    const char* filterCaptions[] = { "CUTOFF / TUNE", "RES / FEEDBACK", "DRIVE" };
    for (size_t i = 0; i < 3; ++i)
        styleLabel (soundCaptions[1 + i], filterCaptions[i], kFilterCaption);
    styleLabel (soundCaptions[4], "AMP ENVELOPE", kHeading);
    const char* envelopeCaptions[] = { "ATTACK", "DECAY", "SUSTAIN", "RELEASE" };
    for (size_t i = 0; i < 4; ++i)
        styleLabel (soundCaptions[5 + i], envelopeCaptions[i], kCaption);
    styleLabel (sampleGainLabel, "GAIN", kCaption);
}

void QUAVAudioProcessorEditor::setupSampleKnobs()
{
    setupSoundKnob (sampleGainSlider, 54, 13);
    sampleGainSlider.setRange (-24.0, 24.0, 0.1);
    sampleGainSlider.setNumDecimalPlacesToDisplay (1);
    sampleGainSlider.setTextValueSuffix (" dB");
    sampleGainSlider.setDoubleClickReturnValue (true, 0.0);
    sampleGainSlider.onValueChange = [this] { applySampleGainKnob(); };

    styleLabel (startLabel, "START", kCaption);
    setupSoundKnob (startSlider, 54, 13);
    startSlider.setRange (0.0, 1.0, 0.001);
    startSlider.textFromValueFunction = [] (double v) { return quav::soundtext::fractionPercentText (v); };
    // The typed share is limited to the slider's own range of 0 to 1.
    startSlider.valueFromTextFunction = [] (const juce::String& text)
    { return juce::jlimit (0.0, 1.0, quav::soundtext::fractionFromTypedPercent (text)); };
    startSlider.setDoubleClickReturnValue (true, 0.0);
    startSlider.setTooltip (
        "START: where each hit begins inside the QUAV window (or its slice). 0% = the start, as before. "
        "Shift+click a step to lock it there; aim an LFO at START and every hit starts somewhere new.");
    startSlider.onValueChange = [this] { applyStartKnob(); };
    // Assigning a text function does not redraw the box, so the text is rebuilt once here.
    startSlider.updateText();
}

void QUAVAudioProcessorEditor::setupAmpEnvelope()
{
    // Holds a reference to the editor's slider, not a copy, and is needed only while this method
    // runs.
    struct Knob
    {
        juce::Slider& knob;
        double doubleClick;
        const char* help;
    };
    const Knob knobs[] = {
        { ampAttackSlider, 0.0, "ATTACK: how long each hit takes to fade in (0 = instant)." },
        { ampDecaySlider, 0.0,
          "DECAY: how long each hit takes to fall to SUSTAIN. Turning it from SUSTAIN 100% sets SUSTAIN to 0%, so "
          "DECAY shapes the hit." },
        { ampSustainSlider, 1.0,
          "SUSTAIN: the level a hit settles at after DECAY (100% = no decay, the whole sample plays)." },
        { ampReleaseSlider, 0.01,
          "RELEASE: how long a hit fades when it is cut - by the next hit on this track, or when you let go of a key "
          "on a LOOP track." },
    };
    for (const auto& k : knobs)
    {
        setupSoundKnob (k.knob, 54, 13);
        // SUSTAIN is told apart by address, as it alone is a level from 0 to 1; the other three
        // are times from 0 to 5 seconds and need another range, text and typed unit.
        if (&k.knob == &ampSustainSlider)
        {
            k.knob.setRange (0.0, 1.0, 0.001);
            k.knob.textFromValueFunction = [] (double v) { return quav::soundtext::fractionPercentText (v); };
            quav::typedvalue::readTypedValues (k.knob, quav::typedvalue::percentShare);
        }
        else
        {
            // An interval of 0 leaves the time continuous, without steps.
            k.knob.setRange (0.0, 5.0, 0.0);
            // Puts 0.25 s at half travel, so the first half covers 0 to 0.25 s and the second the
            // remaining 4.75 s. The skew is worked out from the range, so setRange has to come
            // first.
            k.knob.setSkewFactorFromMidPoint (kEnvelopeMid);
            k.knob.textFromValueFunction = [] (double v) { return quav::soundtext::timeText (v); };
            quav::typedvalue::readTypedValues (k.knob, quav::typedvalue::seconds);
        }
        k.knob.setDoubleClickReturnValue (true, k.doubleClick);
        k.knob.setTooltip (k.help);
        k.knob.updateText();
    }
    // Attached after the ranges and texts are in place, so no step of the setup above runs them.
    ampAttackSlider.onValueChange = [this] { applyAmpAttack(); };
    ampDecaySlider.onValueChange = [this] { applyAmpDecay(); };
    ampSustainSlider.onValueChange = [this] { applyAmpSustain(); };
    ampReleaseSlider.onValueChange = [this] { applyAmpRelease(); };
}

void QUAVAudioProcessorEditor::setupFineSlider()
{
    fineLabel.setText ("FINE", juce::dontSendNotification);
    fineLabel.setJustificationType (juce::Justification::centredLeft);
    setSkinnedColour (fineLabel, juce::Label::textColourId, kFineCaption);
    addAndMakeVisible (fineLabel);

    fineKnob.setSliderStyle (juce::Slider::LinearHorizontal);
    fineKnob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // With no text box, this popup is where the value can be read, on dragging and on hovering.
    fineKnob.setPopupDisplayEnabled (true, true, this, kFinePopupMs);
    // Whole cents, up to one semitone down or up.
    fineKnob.setRange (-100.0, 100.0, 1.0);
    fineKnob.setDoubleClickReturnValue (true, 0.0);
    fineKnob.setTooltip ("FINE tune in cents (double-click = 0)");
    setSkinnedColour (fineKnob, juce::Slider::backgroundColourId, kFineBack);
    setSkinnedColour (fineKnob, juce::Slider::trackColourId, kFineTrack);
    setSkinnedColour (fineKnob, juce::Slider::thumbColourId, kFineTrack);
    fineKnob.onValueChange = [this] { applyFineSlider(); };
    addAndMakeVisible (fineKnob);
}

void QUAVAudioProcessorEditor::applyAmpAttack()
{
    // Read before the parameter is applied, so the status line reports the value the knob held on
    // entry.
    const double v = ampAttackSlider.getValue();
    applyPlainSoundKnob (ampAttackSlider, quav::tpAmpAttack, 1.0);
    showStatusLine ("AMP  |  ATTACK " + juce::String (v, 3) + " s");
}

// Stores DECAY, then lowers a full SUSTAIN to 0 if the decay would otherwise have no drop to make.
// With SUSTAIN at 1.0, turning DECAY to 0.3 sets SUSTAIN to 0; the next move to 0.4 finds it below
// 0.999 and changes DECAY alone. A SUSTAIN of 0.5 is left as it is.
void QUAVAudioProcessorEditor::applyAmpDecay()
{
    const double v = ampDecaySlider.getValue();
    applyPlainSoundKnob (ampDecaySlider, quav::tpAmpDecay, 1.0);
    // Inside a step's lock view the knob edits that step only: the track's SUSTAIN stays.
    const bool releases = trackSelected() && lockViewStep < 0 && v > kDecayHeard &&
                          audioProcessor.getTrackParam (selectedTrack, quav::tpAmpSustain) >= kFullSustain;
    if (! releases)
    {
        showStatusLine ("AMP  |  DECAY " + juce::String (v, 3) + " s");
        return;
    }
    audioProcessor.setTrackParam (selectedTrack, quav::tpAmpSustain, 0.0f);
    // The parameter is already stored, so the slider only has to follow it; a notification would
    // run applyAmpSustain for nothing.
    ampSustainSlider.setValue (0.0, juce::dontSendNotification);
    showStatusLine ("AMP  |  DECAY " + ampDecaySlider.getTextFromValue (v) +
                    "  |  SUSTAIN SET TO 0% SO THE DECAY IS HEARD");
}

void QUAVAudioProcessorEditor::applyAmpSustain()
{
    const double v = ampSustainSlider.getValue();
    applyPlainSoundKnob (ampSustainSlider, quav::tpAmpSustain, 1.0);
    // The status gives the share itself, so half reads 0.50 here though the slider's own text is a
    // percentage.
    showStatusLine ("AMP  |  SUSTAIN " + juce::String (v, 2));
}

void QUAVAudioProcessorEditor::applyAmpRelease()
{
    const double v = ampReleaseSlider.getValue();
    applyPlainSoundKnob (ampReleaseSlider, quav::tpAmpRelease, 1.0);
    showStatusLine ("AMP  |  RELEASE " + juce::String (v, 3) + " s");
}

void QUAVAudioProcessorEditor::applySampleGainKnob()
{
    const double v = sampleGainSlider.getValue();
    applyPlainSoundKnob (sampleGainSlider, quav::tpSampleGain, 1.0);
    // Only the status line needs this test, because it names the track.
    if (trackSelected())
        showStatusLine ("TRACK " + juce::String (selectedTrack + 1) + "  |  SAMPLE GAIN " + juce::String (v, 1) +
                        " dB");
    repaint();
}

void QUAVAudioProcessorEditor::applyStartKnob()
{
    const double v = startSlider.getValue();
    applyPlainSoundKnob (startSlider, quav::tpStart, 1.0);
    if (trackSelected())
        showStatusLine ("TRACK " + juce::String (selectedTrack + 1) + "  |  START " +
                        juce::String (quav::soundtext::roundHalfEven (v * 100.0)) +
                        "% OF THE WINDOW  |  SHIFT+CLICK A STEP = LOCK IT  |  LFO > START = A NEW START EVERY HIT");
}

// Writes no status line, as the knob's popup already shows the cents.
void QUAVAudioProcessorEditor::applyFineSlider()
{
    applyPlainSoundKnob (fineKnob, quav::tpFine, 1.0);
    repaint();
}
