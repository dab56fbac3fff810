// Guards the two readers of typed values, the panel's value boxes and the host's parameter
// texts: a unit word one of them knows and the other does not ("1.2 secs" was 1.2 s in a
// value box and 1.2 ms in the host's field), and a number past a float's range ("1e39",
// forty digits, "1e400") made a float unchecked, which is undefined and gave the lowest
// value, or read as "139" when its exponent was dropped.
#include "editor/sound/TypedKnobValues.h"
#include "processor/PluginProcessor.h"
#include "processor/host/UnitWords.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quav;

namespace
{
QuavHostParameter& byId (QUAVAudioProcessor& p, const juce::String& id)
{
    for (auto* h : p.hostParameters)
        if (h->getParameterID() == id)
            return *h;
    throw std::runtime_error ("no parameter " + id.toStdString());
}

double gainOfDecibels (double db)
{
    return db > -100.0 ? std::pow (10.0, db / 20.0) : 0.0;
}

// A host parameter and the value box unit that counts the same quantity; a decibel
// parameter holds a gain where its box holds decibels.
struct ReaderPair
{
    const char* id;
    typedvalue::KnobUnit box;
    bool gainFromDecibels;
};

const ReaderPair kPairs[] = {
    { "echo_time", typedvalue::milliseconds, false }, { "t01_cutoff", typedvalue::hertz, false },
    { "t01_pitch", typedvalue::semitones, false },    { "t01_envamt", typedvalue::octaves, false },
    { "master_tilt", typedvalue::fraction, false },   { "echo_feedback", typedvalue::fraction, false },
    { "t01_volume", typedvalue::decibels, true },     { "t01_reso", typedvalue::plain, false },
};
} // namespace

TEST (TypedUnitWords, TheHostAndTheValueBoxesReadEveryUnitWordAlike)
{
    QUAVAudioProcessor p;
    int inRange = 0;
    for (const auto& pair : kPairs)
    {
        auto& h = byId (p, pair.id);
        h.setValue (0.3f); // what a text of another measure leaves in place
        const double currentHost = denormaliseParameterValue (h, 0.3f);
        const double currentBox = pair.gainFromDecibels ? 20.0 * std::log10 (currentHost) : currentHost;
        for (const auto& word : units::unitWords())
            for (const char* number : { "0.35", "1.2", "12", "350" })
                for (const auto& typed : { juce::String (number) + " " + word.word,
                                           juce::String (number) + juce::String (word.word).toUpperCase() })
                {
                    const double box = typedvalue::valueFromTypedText (typed, pair.box, currentBox);
                    const double hostValue = pair.gainFromDecibels ? gainOfDecibels (box) : box;
                    const float expected = normaliseParameterValue (h, (float)hostValue);
                    EXPECT_NEAR (h.getValueForText (typed), expected, 1e-5f) << pair.id << " '" << typed << "'";
                    if (expected > 0.001f && expected < 0.999f && box != currentBox)
                        ++inRange;
                }
    }
    EXPECT_GT (inRange, 40) << "the comparison must mostly be of values inside the ranges";

    // The words the host reader once missed, as the issue met them.
    auto& time = byId (p, "echo_time");
    EXPECT_NEAR (time.getValueForText ("1.2 secs"), rangeValueToPosition (10.0f, 2000.0f, true, 1200.0f), 1e-5f);
    EXPECT_NEAR (time.getValueForText ("350 msecs"), rangeValueToPosition (10.0f, 2000.0f, true, 350.0f), 1e-5f);
    EXPECT_NEAR (byId (p, "t01_cutoff").getValueForText ("2.5K"), trackValueToPosition (tpCutoff, 2500.0f), 1e-5f);
}

TEST (TypedUnitWords, ANumberPastAFloatGivesTheEndOfTheRange)
{
    const juce::String fortyDigits = "1" + juce::String::repeatedString ("0", 39);
    const struct
    {
        juce::String typed;
        bool top;
    } cases[] = {
        { "1e39", true },
        { "-1e39", false },
        { "1e400", true },
        { "-1e400", false },
        { "1E+39", true },
        { fortyDigits, true },
        { "-" + fortyDigits, false },
        { "1e99999999999999", true }, // an exponent no int holds
    };

    QUAVAudioProcessor p;
    for (auto* h : p.hostParameters)
        for (const auto& c : cases)
            EXPECT_NEAR (h->getValueForText (c.typed), c.top ? 1.0f : 0.0f, 1e-6f)
                << h->getParameterID() << " '" << c.typed << "'";
    // With a unit of the parameter's own measure, too.
    EXPECT_NEAR (byId (p, "echo_time").getValueForText ("1e39 s"), 1.0f, 1e-6f);
    EXPECT_NEAR (byId (p, "t01_volume").getValueForText ("1e39 dB"), 1.0f, 1e-6f);
    EXPECT_NEAR (byId (p, "t01_volume").getValueForText ("-1e39 dB"), 0.0f, 1e-6f);
    EXPECT_NEAR (byId (p, "t01_pan").getValueForText ("L1e39"), 0.0f, 1e-6f);
    EXPECT_NEAR (byId (p, "t01_pan").getValueForText ("R" + fortyDigits), 1.0f, 1e-6f);

    // A value box limits the number to its knob's range.
    juce::Slider knob;
    knob.setRange (10.0, 2000.0, 0.0);
    knob.setValue (350.0, juce::dontSendNotification);
    typedvalue::readTypedValues (knob, typedvalue::milliseconds);
    for (const auto& c : cases)
        EXPECT_EQ (knob.getValueFromText (c.typed), c.top ? 2000.0 : 10.0) << c.typed;
    EXPECT_EQ (knob.getValueFromText ("1.5e3"), 1500.0) << "an exponent in range is read";
    EXPECT_EQ (knob.getValueFromText ("2 e"), 350.0) << "a lone e is a word, not an exponent";
}
