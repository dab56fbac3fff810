#include "editor/PluginEditor.h"

#include "editor/sound/SoundValueTexts.h"
#include "editor/sound/TypedKnobValues.h"
#include "look/Fonts.h"
#include "processor/ParamTables.h"
#include "processor/PluginProcessor.h"

#include <cmath>

// The EQ page's controls: eighteen knobs for the selected track's EQ and eighteen for the
// master EQ (shown on the MASTER page instead), the six band keys, FLAT, the shape / slope
// key, the EQ switch and five column captions. Everything is added hidden; the page switch
// shows the knobs of the selected band only, and the shape and slope values are never
// shown as knobs: the shape / slope key stands for them.

namespace
{
constexpr juce::uint32 kKnobBack = 0xff3e3d38, kKnobTrack = 0xffc8db45, kKnobThumb = 0xffe55c2b;
constexpr juce::uint32 kCaption = 0xffefeee9, kKeyFace = 0xff2d2c28, kKeyText = 0xffe6e4dd;
constexpr int kKnobDragPixels = 420, kValueBoxWidth = 62, kValueBoxHeight = 13;

const char* const kColumnCaptions[] = { "BAND", "FREQ", "GAIN", "Q (WIDTH)", "SHAPE" };
const char* const kBandCaptions[] = { "LOW CUT", "LOW", "LOW MID", "HIGH MID", "HIGH", "HIGH CUT" };

enum class EqText
{
    frequency,
    gain,
    q
};

struct EqKnobRow
{
    double interval;
    bool skewed;
    EqText text;
};

// In knob order (TrackParam order from EQ LOW FREQ); ranges and defaults come from the rows.
constexpr EqKnobRow kEqKnobRows[quav::kEqValues] = {
    { 1.0, true, EqText::frequency }, { 0.1, false, EqText::gain },     { 1.0, true, EqText::frequency },
    { 0.1, false, EqText::gain },     { 1.0, true, EqText::frequency }, { 0.1, false, EqText::gain },
    { 1.0, true, EqText::frequency }, { 0.1, false, EqText::gain },     { 0.01, true, EqText::q },
    { 0.01, true, EqText::q },        { 0.01, true, EqText::q },        { 0.01, true, EqText::q },
    { 1.0, false, EqText::gain },     { 1.0, false, EqText::gain },     { 1.0, true, EqText::frequency },
    { 1.0, false, EqText::gain },     { 1.0, true, EqText::frequency }, { 1.0, false, EqText::gain },
};

quav::typedvalue::KnobUnit eqValueUnit (EqText kind)
{
    switch (kind)
    {
        case EqText::frequency: return quav::typedvalue::hertz;
        case EqText::q: return quav::typedvalue::plain;
        case EqText::gain: break;
    }
    return quav::typedvalue::decibels;
}

juce::String eqValueText (EqText kind, double value)
{
    switch (kind)
    {
        case EqText::frequency: return quav::soundtext::frequencyText (value);
        case EqText::q: return "Q " + juce::String (value, 2);
        case EqText::gain: break;
    }
    return quav::soundtext::gainBarText (value);
}
} // namespace

void QUAVAudioProcessorEditor::setupEqPage()
{
    for (size_t c = 0; c < eqLabels.size(); ++c)
    {
        auto& label = eqLabels[c];
        label.setText (kColumnCaptions[c], juce::dontSendNotification);
        label.setFont (quav::panelFont (10.0f, true));
        setSkinnedColour (label, juce::Label::textColourId, kCaption);
        label.setJustificationType (c == 0 ? juce::Justification::centredLeft : juce::Justification::centred);
        label.setInterceptsMouseClicks (false, false);
        addChildComponent (label);
    }

    for (int i = 0; i < quav::kEqValues; ++i)
    {
        auto& trackKnob = eqKnobs[(size_t)i];
        auto& masterKnob = masterEqKnobs[(size_t)i];
        setupEqKnob (trackKnob, i);
        setupEqKnob (masterKnob, i);
        trackKnob.onValueChange = [this, i] { applyTrackEqKnob (i); };
        masterKnob.onValueChange = [this, i] { applyMasterEqKnob (i); };
        globalKnobTargets.push_back ({ &masterKnob, quav::gpMasterEqFirst + i, -1 });
        masterKnob.onDragStart = [this, i] { holdMasterEqKnob (i); };
        masterKnob.onDragEnd = [this, i] { releaseMasterEqKnob (i); };
    }

    for (int b = 0; b < (int)eqBandKeys.size(); ++b)
    {
        auto& key = eqBandKeys[(size_t)b];
        key.setButtonText (kBandCaptions[b]);
        key.onClick = [this, b] { selectEqBand (b); };
        addChildComponent (key);
    }

    for (auto* key : { &eqFlatKey, &eqShapeKey })
    {
        setSkinnedColour (*key, juce::TextButton::buttonColourId, kKeyFace);
        setSkinnedColour (*key, juce::TextButton::textColourOffId, kKeyText);
        addChildComponent (*key);
    }
    eqFlatKey.setButtonText ("FLAT");
    eqFlatKey.setTooltip ("All gains to 0 dB and both cuts off");
    addChildComponent (eqOnKey);

    eqOnKey.onClick = [this] { toggleShownEq(); };
    eqFlatKey.onClick = [this] { flattenShownEq(); };
    eqShapeKey.onClick = [this] { stepEqShape(); };
}

void QUAVAudioProcessorEditor::setupEqKnob (juce::Slider& knob, int i)
{
    const auto& range = quav::trackParamRanges[quav::tpEqLowFreq + i];
    const auto& row = kEqKnobRows[i];
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setMouseDragSensitivity (kKnobDragPixels);
    knob.setTextBoxStyle (juce::Slider::TextBoxBelow, false, kValueBoxWidth, kValueBoxHeight);
    knob.setRange (range.minimum, range.maximum, row.interval);
    // Half travel sits at the geometric mean, so each octave (or Q doubling) takes the same
    // turn; the mean is taken in single precision as the stored rows are.
    if (row.skewed)
        knob.setSkewFactorFromMidPoint ((double)std::sqrt (range.minimum * range.maximum));
    knob.setDoubleClickReturnValue (true, range.defaultValue);
    knob.textFromValueFunction = [kind = row.text] (double value) { return eqValueText (kind, value); };
    quav::typedvalue::readTypedValues (knob, eqValueUnit (row.text));
    setSkinnedColour (knob, juce::Slider::backgroundColourId, kKnobBack);
    setSkinnedColour (knob, juce::Slider::trackColourId, kKnobTrack);
    setSkinnedColour (knob, juce::Slider::thumbColourId, kKnobThumb);
    knob.setValue (range.defaultValue, juce::dontSendNotification);
    knob.updateText();
    knob.getProperties().set ("quavEqKnob", true);
    addChildComponent (knob);
}
