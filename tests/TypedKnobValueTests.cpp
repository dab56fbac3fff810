// Guards reading a value typed into a knob's box: a number read in the unit the knob
// stores instead of the unit the box shows ("350" into a box showing "200 ms" taken as
// 350 s), a unit typed after the number ignored ("2 kHz" read as 2 Hz, "40 %" as 40), a
// box whose unit switches with the value (ms / s, Hz / kHz) read in the wrong one, a minus
// sign lost, and text that names another measure or holds no number moving the knob.
#include "editor/sound/TypedKnobValues.h"

#include <gtest/gtest.h>

using namespace quav::typedvalue;

namespace
{
struct TypedCase
{
    const char* what;
    KnobUnit unit;
    const char* shown;
    const char* typed;
    double expected;
};

constexpr double kCurrent = 0.123;

const TypedCase kCases[] = {
    // A time box in seconds that shows milliseconds below one second, seconds above.
    { "bare number in a ms box", seconds, "200 ms", "350", 0.35 },
    { "ms typed with a blank", seconds, "200 ms", "350 ms", 0.35 },
    { "ms typed without a blank", seconds, "200 ms", "350ms", 0.35 },
    { "seconds typed into a ms box", seconds, "200 ms", "1.2 s", 1.2 },
    { "seconds without a blank", seconds, "200 ms", "1.2s", 1.2 },
    { "a fraction in a ms box is milliseconds", seconds, "200 ms", "0.35", 0.00035 },
    { "bare number in a seconds box", seconds, "1.50 s", "2", 2.0 },
    { "ms typed into a seconds box", seconds, "1.50 s", "500 ms", 0.5 },
    { "upper case unit", seconds, "200 ms", "350 MS", 0.35 },
    { "frequency into a time box", seconds, "200 ms", "2 kHz", kCurrent },
    { "no number", seconds, "200 ms", "abc", kCurrent },
    { "empty", seconds, "200 ms", "", kCurrent },
    // A time box kept in milliseconds (GRAIN SIZE, SPACE PRE).
    { "bare ms", milliseconds, "84 ms", "120", 120.0 },
    { "seconds into a ms knob", milliseconds, "84 ms", "0.2 s", 200.0 },
    // A frequency box that shows Hz below 1 kHz, kHz above.
    { "kHz typed", hertz, "632 Hz", "2 kHz", 2000.0 },
    { "k typed", hertz, "632 Hz", "2k", 2000.0 },
    { "K typed", hertz, "632 Hz", "2.5K", 2500.0 },
    { "bare number in a Hz box", hertz, "632 Hz", "440", 440.0 },
    { "Hz typed", hertz, "632 Hz", "440 Hz", 440.0 },
    { "bare number in a kHz box", hertz, "1.50 kHz", "2", 2000.0 },
    { "Hz typed into a kHz box", hertz, "1.50 kHz", "800 Hz", 800.0 },
    { "percent into a frequency box", hertz, "1.50 kHz", "20 %", kCurrent },
    // A 0..1 share shown as a percent, or as a bare number.
    { "percent typed with a blank", fraction, "20%", "40 %", 0.4 },
    { "percent typed", fraction, "20%", "40%", 0.4 },
    { "bare number in a percent box", fraction, "20%", "40", 0.4 },
    { "decimals in a percent box", fraction, "20%", "12.5", 0.125 },
    { "bare number in a plain share box", fraction, "0.50", "0.25", 0.25 },
    { "percent into a plain share box", fraction, "0.50", "25%", 0.25 },
    { "negative share", fraction, "-0.40", "-0.5", -0.5 },
    // A value kept in percent.
    { "bare percent", percent, "38%", "40", 40.0 },
    { "percent sign", percent, "38%", "40 %", 40.0 },
    // Decibels, semitones, octaves, multiples, tempo and plain numbers.
    { "negative decibels", decibels, "+1.5 dB", "-3", -3.0 },
    { "decibels typed", decibels, "+1.5 dB", "-3 dB", -3.0 },
    { "plus sign", decibels, "0.0 dB", "+6dB", 6.0 },
    { "typographic minus", decibels, "0.0 dB",
      "\xe2\x88\x92"
      "3 dB",
      -3.0 },
    { "semitones behind a plus-minus", semitones,
      "\xc2\xb1"
      "3.0 st",
      "5", 5.0 },
    { "semitones typed", semitones, "0 st", "-7 st", -7.0 },
    { "semitones in words", semitones, "0 st", "7 semitones", 7.0 },
    { "octaves bare", octaves, "+0.50", "-1.25", -1.25 },
    { "octaves typed", octaves, "+0.50", "1 oct", 1.0 },
    { "multiple", times, "1.0 x", "2.5x", 2.5 },
    { "Q behind its letter", plain, "Q 0.90", "Q 2", 2.0 },
    { "plain number", plain, "0.71", "1.5", 1.5 },
    { "a unit on a plain number", plain, "0.71", "2 Hz", kCurrent },
    { "a second point ends the number", plain, "0.71", "1.2.3", kCurrent },
};
} // namespace

TEST (TypedKnobValues, ATypedNumberIsReadInTheUnitTypedOrTheUnitTheBoxShows)
{
    for (const auto& c : kCases)
    {
        const auto typed = juce::String (juce::CharPointer_UTF8 (c.typed));
        const auto shown = juce::String (juce::CharPointer_UTF8 (c.shown));
        EXPECT_NEAR (valueFromTypedText (typed, c.unit, shown, kCurrent), c.expected, 1e-9) << c.what;
    }
}

TEST (TypedKnobValues, ASuffixNamesTheUnitTheValueIsCountedIn)
{
    const struct
    {
        const char* suffix;
        Measure measure;
        double baseUnits;
    } cases[] = {
        { " ms", Measure::time, 0.001 },   { "%", Measure::ratio, 0.01 },      { " Hz", Measure::frequency, 1.0 },
        { " dB", Measure::decibels, 1.0 }, { " st", Measure::semitones, 1.0 }, { " BPM", Measure::tempo, 1.0 },
        { "", Measure::ratio, 1.0 },       { " steps", Measure::ratio, 1.0 },
    };
    for (const auto& c : cases)
    {
        const auto unit = unitOfSuffix (c.suffix);
        EXPECT_EQ (unit.measure, c.measure) << "'" << c.suffix << "'";
        EXPECT_DOUBLE_EQ (unit.baseUnitsPerValue, c.baseUnits) << "'" << c.suffix << "'";
    }
    // A tempo box: the typed number is the tempo, with or without the word.
    EXPECT_DOUBLE_EQ (valueFromTypedText ("125", unitOfSuffix (" BPM"), "120 BPM", 120.0), 125.0);
    EXPECT_DOUBLE_EQ (valueFromTypedText ("90 bpm", unitOfSuffix (" BPM"), "120 BPM", 120.0), 90.0);
}

TEST (TypedKnobValues, ASliderReadsAgainstTheTextItShowsNow)
{
    juce::Slider knob;
    knob.setRange (0.0, 5.0, 0.0);
    knob.textFromValueFunction = [] (double v)
    { return v < 1.0 ? juce::String (juce::roundToInt (v * 1000.0)) + " ms" : juce::String (v, 2) + " s"; };
    readTypedValues (knob, seconds);

    const struct
    {
        double value;
        const char* typed;
        double expected;
    } cases[] = { { 0.2, "350", 0.35 }, { 1.5, "2", 2.0 }, { 0.2, "1.2 s", 1.2 }, { 1.5, "2 kHz", 1.5 } };
    for (const auto& c : cases)
    {
        knob.setValue (c.value, juce::dontSendNotification);
        EXPECT_NEAR (knob.getValueFromText (c.typed), c.expected, 1e-9) << c.typed << " at " << c.value;
    }
}
