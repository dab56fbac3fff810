#include "editor/PluginEditor.h"

#include "editor/steps/PatternGenerators.h"
#include "editor/sound/SoundValueTexts.h"
#include "editor/sound/TypedKnobValues.h"
#include "processor/ParamTables.h"
#include "processor/PluginProcessor.h"

// The FX page's controls: the selected track's two insert slots (type key, on key, A, B
// and MIX knobs), its ECHO and SPACE sends with their switches, the three SPACE knobs of a
// SPACE insert, TEMPLATES and RANDOM. Everything is added hidden; the page refresh shows,
// enables and dims it. The track knobs are registered as lock and TRACE targets last, so
// the registration wraps the plain store each knob gets here.

namespace
{
constexpr juce::uint32 kKeyFace = 0xff2d2c28, kKeyLit = 0xffe55c2b, kKeyText = 0xffe6e4dd;
constexpr juce::uint32 kKnobBack = 0xff3e3d38, kKnobTrack = 0xffc8db45, kKnobThumb = 0xffe55c2b;
constexpr int kKnobDragPixels = 420, kValueBoxWidth = 46, kValueBoxHeight = 12;
// The SPACE knobs of a track stand wider apart: their boxes take the knob's whole width,
// which "-12.5 dB" needs.
constexpr int kSpaceValueBoxWidth = 54;
constexpr int kFxRows[2][3] = { { quav::tpFx1A, quav::tpFx1B, quav::tpFx1Mix },
                                { quav::tpFx2A, quav::tpFx2B, quav::tpFx2Mix } };
constexpr int kTrackSpaceRows[] = { quav::tpSpacePre, quav::tpSpaceLow, quav::tpSpaceHigh };

juce::String sendHelp (const juce::String& send)
{
    return "SEND " + send + " ON / OFF: this track's send to the shared " + send +
           ". OFF keeps the amount; the send fades out.";
}
} // namespace

void QUAVAudioProcessorEditor::setupFxPage()
{
    setupFxTrackControls();
    setupMasterSection();
    setupMasterEffectSlots();
    refreshFxInserts();
}

void QUAVAudioProcessorEditor::makeEffectKey (juce::TextButton& key, const juce::String& caption,
                                              const juce::String& help)
{
    key.setClickingTogglesState (false);
    setSkinnedColour (key, juce::TextButton::buttonColourId, kKeyFace);
    setSkinnedColour (key, juce::TextButton::buttonOnColourId, kKeyLit);
    setSkinnedColour (key, juce::TextButton::textColourOffId, kKeyText);
    setFixedColour (key, juce::TextButton::textColourOnId, juce::Colours::black);
    if (caption.isNotEmpty())
        key.setButtonText (caption);
    if (help.isNotEmpty())
        key.setTooltip (help);
    addChildComponent (key);
}

void QUAVAudioProcessorEditor::makeFxKnob (juce::Slider& knob, double minimum, double maximum, double defaultValue)
{
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setMouseDragSensitivity (kKnobDragPixels);
    knob.setTextBoxStyle (juce::Slider::TextBoxBelow, false, kValueBoxWidth, kValueBoxHeight);
    knob.setRange (minimum, maximum, 0.0);
    knob.setNumDecimalPlacesToDisplay (2);
    // Double-click, or a click with Alt held, returns to the default.
    knob.setDoubleClickReturnValue (true, defaultValue, juce::ModifierKeys::altModifier);
    knob.setValue (defaultValue, juce::dontSendNotification);
    setSkinnedColour (knob, juce::Slider::backgroundColourId, kKnobBack);
    setSkinnedColour (knob, juce::Slider::trackColourId, kKnobTrack);
    setSkinnedColour (knob, juce::Slider::thumbColourId, kKnobThumb);
    addChildComponent (knob);
}

void QUAVAudioProcessorEditor::setupFxTrackControls()
{
    const auto storeRow = [this] (juce::Slider& knob, int row)
    {
        knob.onValueChange = [this, &knob, row]
        {
            if (trackSelected())
                audioProcessor.setTrackParam (selectedTrack, row, (float)knob.getValue());
        };
    };

    for (int s = 0; s < quav::kInsertSlots; ++s)
    {
        const auto slot = (size_t)s;
        makeEffectKey (insertTypeButtons[slot]);
        insertTypeButtons[slot].onClick = [this, s] { showInsertTypeMenu (s + 1); };
        for (size_t k = 0; k < 3; ++k)
        {
            const int row = kFxRows[s][k];
            makeFxKnob (insertKnobs[slot][k], 0.0, 1.0, quav::trackParamRanges[row].defaultValue);
            storeRow (insertKnobs[slot][k], row);
        }
    }
    makeFxKnob (sendEchoKnob, 0.0, 1.0, 0.0);
    makeFxKnob (sendSpaceKnob, 0.0, 1.0, 0.0);
    storeRow (sendEchoKnob, quav::tpSendEcho);
    storeRow (sendSpaceKnob, quav::tpSendSpace);

    for (int s = 0; s < quav::kInsertSlots; ++s)
    {
        const auto number = juce::String (s + 1);
        makeEffectKey (insertOnButtons[(size_t)s], {},
                       "INSERT " + number + " on / off - off keeps the effect and its knobs");
        insertOnButtons[(size_t)s].onClick = [this, s] { toggleInsert (s + 1); };
        makeEffectKey (masterFxOnKeys[(size_t)s], {},
                       "MASTER FX " + number + " on / off - off keeps the effect and its knobs");
        masterFxOnKeys[(size_t)s].onClick = [this, s] { toggleMasterFx (s + 1); };
    }
    makeEffectKey (sendEchoButton, {}, sendHelp ("ECHO"));
    makeEffectKey (sendSpaceButton, {}, sendHelp ("SPACE"));
    sendEchoButton.onClick = [this] { toggleSend (0); };
    sendSpaceButton.onClick = [this] { toggleSend (1); };

    makeEffectKey (fxTemplatesKey, "TEMPLATES",
                   "Ready-made effect pairs (WORN TAPE, FOG SPACE, DARK HALL ...) and your own saved ones");
    fxTemplatesKey.onClick = [this] { showFxTemplates(); };
    makeEffectKey (fxRandomButton, "RANDOM",
                   "Roll this track's two inserts: new effects and settings. UNDO takes it back.");
    // The panel's one generator per thread, seeded once, which MUTATE draws from too.
    fxRandomButton.onClick = [this] { randomiseFxInserts (quav::gen::mutateRandom()); };

    makeFxKnob (trackSpaceKnobs[0], 0.0, 250.0, 10.0);
    trackSpaceKnobs[0].textFromValueFunction = [] (double ms) { return juce::String (juce::roundToInt (ms)) + " ms"; };
    quav::typedvalue::readTypedValues (trackSpaceKnobs[0], quav::typedvalue::milliseconds);
    for (size_t k = 1; k < 3; ++k)
    {
        makeFxKnob (trackSpaceKnobs[k], -15.0, 15.0, 0.0);
        trackSpaceKnobs[k].textFromValueFunction = [] (double db) { return quav::soundtext::gainBarText (db); };
        quav::typedvalue::readTypedValues (trackSpaceKnobs[k], quav::typedvalue::decibels);
    }
    for (size_t k = 0; k < trackSpaceKnobs.size(); ++k)
    {
        trackSpaceKnobs[k].setTextBoxStyle (juce::Slider::TextBoxBelow, false, kSpaceValueBoxWidth, kValueBoxHeight);
        storeRow (trackSpaceKnobs[k], kTrackSpaceRows[k]);
        trackSpaceKnobs[k].updateText();
    }

    // Step locks and TRACE for the eleven track knobs.
    for (int s = 0; s < quav::kInsertSlots; ++s)
        for (size_t k = 0; k < 3; ++k)
            registerLockTarget (insertKnobs[(size_t)s][k], kFxRows[s][k], -1, -1);
    registerLockTarget (sendEchoKnob, quav::tpSendEcho, -1, -1);
    registerLockTarget (sendSpaceKnob, quav::tpSendSpace, -1, -1);
    for (size_t k = 0; k < trackSpaceKnobs.size(); ++k)
        registerLockTarget (trackSpaceKnobs[k], kTrackSpaceRows[k], -1, -1);
}
