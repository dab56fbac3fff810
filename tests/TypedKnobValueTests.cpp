// Guards reading a value typed into a knob's box: a bare number read in the scale the box
// happens to show ("800" into a box showing "5.00 kHz" taken as 800 kHz, "350" into one
// showing "1.20 s" as 350 s) instead of hertz and milliseconds, a unit typed after the
// number ignored ("2 kHz" read as 2 Hz, "40 %" as 40), a minus sign lost, text that names
// another measure or holds no number moving the knob, and a pasted page of text freezing
// the window while it is read.
#include "editor/sound/TypedKnobValues.h"
#include "tests/support/BestTime.h"

#include <gtest/gtest.h>

#include <vector>

using namespace quav::typedvalue;

namespace
{
struct TypedCase
{
    const char* what;
    KnobUnit unit;
    const char* typed;
    double expected;
};

constexpr double kCurrent = 0.123;

const TypedCase kCases[] = {
    // A time box counted in seconds, which shows ms below one second and s above: a bare
    // number is milliseconds whichever it shows.
    { "bare number in a time box", seconds, "350", 0.35 },
    { "a small bare number is milliseconds", seconds, "2", 0.002 },
    { "a large bare number is milliseconds", seconds, "1500", 1.5 },
    { "a fraction is milliseconds", seconds, "0.35", 0.00035 },
    { "ms typed with a blank", seconds, "350 ms", 0.35 },
    { "ms typed without a blank", seconds, "350ms", 0.35 },
    { "seconds typed", seconds, "1.2 s", 1.2 },
    { "seconds without a blank", seconds, "1.2s", 1.2 },
    { "seconds as a word", seconds, "2 sec", 2.0 },
    { "upper case unit", seconds, "350 MS", 0.35 },
    { "frequency into a time box", seconds, "2 kHz", kCurrent },
    { "decibels into a time box", seconds, "-6 dB", kCurrent },
    { "no number", seconds, "abc", kCurrent },
    { "empty", seconds, "", kCurrent },
    // A time box kept in milliseconds (GRAIN SIZE, SPACE PRE, ECHO TIME).
    { "bare ms", milliseconds, "120", 120.0 },
    { "seconds into a ms knob", milliseconds, "0.2 s", 200.0 },
    // A frequency box, which shows Hz below 1 kHz and kHz above: a bare number is hertz.
    { "bare number in a frequency box", hertz, "800", 800.0 },
    { "a small bare number is hertz", hertz, "2", 2.0 },
    { "a large bare number is hertz", hertz, "12000", 12000.0 },
    { "kHz typed", hertz, "2 kHz", 2000.0 },
    { "k typed", hertz, "2k", 2000.0 },
    { "K typed", hertz, "2.5K", 2500.0 },
    { "Hz typed", hertz, "440 Hz", 440.0 },
    { "percent into a frequency box", hertz, "20 %", kCurrent },
    { "seconds into a frequency box", hertz, "1.2 s", kCurrent },
    // A 0..1 share shown as a percent: a bare number is a percent.
    { "percent typed with a blank", percentShare, "40 %", 0.4 },
    { "percent typed", percentShare, "40%", 0.4 },
    { "bare number in a percent box", percentShare, "40", 0.4 },
    { "decimals in a percent box", percentShare, "12.5", 0.125 },
    { "time into a percent box", percentShare, "350 ms", kCurrent },
    // A 0..1 share shown as a bare number: a bare number is the share.
    { "bare number in a plain share box", fraction, "0.25", 0.25 },
    { "percent into a plain share box", fraction, "25%", 0.25 },
    { "negative share", fraction, "-0.5", -0.5 },
    // A value kept in percent.
    { "bare percent", percent, "40", 40.0 },
    { "percent sign", percent, "40 %", 40.0 },
    // Decibels, semitones, octaves, multiples, tempo and plain numbers.
    { "negative decibels", decibels, "-3", -3.0 },
    { "decibels typed", decibels, "-6 dB", -6.0 },
    { "plus sign", decibels, "+6dB", 6.0 },
    { "typographic minus", decibels,
      "\xe2\x88\x92"
      "3 dB",
      -3.0 },
    { "semitones behind a plus-minus", semitones,
      "\xc2\xb1"
      "5",
      5.0 },
    { "semitones typed", semitones, "-7 st", -7.0 },
    { "semitones in words", semitones, "7 semitones", 7.0 },
    { "octaves bare", octaves, "-1.25", -1.25 },
    { "octaves typed", octaves, "1 oct", 1.0 },
    { "multiple", times, "2.5x", 2.5 },
    { "Q behind its letter", plain, "Q 2", 2.0 },
    { "plain number", plain, "1.5", 1.5 },
    { "a unit on a plain number", plain, "2 Hz", kCurrent },
    { "a second point ends the number", plain, "1.2.3", kCurrent },
    // A value with blanks around it up to the longest text a value can take is read;
    // one character more is no value.
    { "blanks up to the longest value", seconds, "                             350 ms                             ",
      0.35 },
    { "one character past the longest value", seconds,
      "                             350 ms                              ", kCurrent },
};
} // namespace

TEST (TypedKnobValues, ABareNumberIsReadInHzOrMsAndANumberWithAUnitAsTyped)
{
    for (const auto& c : kCases)
    {
        const auto typed = juce::String (juce::CharPointer_UTF8 (c.typed));
        EXPECT_NEAR (valueFromTypedText (typed, c.unit, kCurrent), c.expected, 1e-9) << c.what;
    }
    EXPECT_EQ (juce::String (kCases[std::size (kCases) - 2].typed).length(), kLongestTypedValue);
}

TEST (TypedKnobValues, ASuffixNamesTheUnitTheValueIsCountedIn)
{
    const struct
    {
        const char* suffix;
        Measure measure;
        double baseUnits;
        double bareUnits;
    } cases[] = {
        { " ms", Measure::time, 0.001, 0.001 },
        { " s", Measure::time, 1.0, 0.001 },
        { "%", Measure::ratio, 0.01, 0.01 },
        { " Hz", Measure::frequency, 1.0, 1.0 },
        { " kHz", Measure::frequency, 1000.0, 1.0 },
        { " dB", Measure::decibels, 1.0, 1.0 },
        { " st", Measure::semitones, 1.0, 1.0 },
        { " BPM", Measure::tempo, 1.0, 1.0 },
        { "", Measure::ratio, 1.0, 1.0 },
        { " steps", Measure::ratio, 1.0, 1.0 },
    };
    for (const auto& c : cases)
    {
        const auto unit = unitOfSuffix (c.suffix);
        EXPECT_EQ (unit.measure, c.measure) << "'" << c.suffix << "'";
        EXPECT_DOUBLE_EQ (unit.baseUnitsPerValue, c.baseUnits) << "'" << c.suffix << "'";
        EXPECT_DOUBLE_EQ (unit.baseUnitsPerBareNumber, c.bareUnits) << "'" << c.suffix << "'";
    }
    // A tempo box: the typed number is the tempo, with or without the word.
    EXPECT_DOUBLE_EQ (valueFromTypedText ("125", unitOfSuffix (" BPM"), 120.0), 125.0);
    EXPECT_DOUBLE_EQ (valueFromTypedText ("90 bpm", unitOfSuffix (" BPM"), 120.0), 90.0);
}

TEST (TypedKnobValues, ASliderReadsABareNumberTheSameWhicheverScaleItShows)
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
    } cases[] = {
        { 0.2, "350", 0.35 },  { 1.5, "350", 0.35 },  { 0.2, "2", 0.002 },   { 1.5, "2", 0.002 },
        { 0.2, "1.2 s", 1.2 }, { 1.5, "1.2 s", 1.2 }, { 0.2, "2 kHz", 0.2 }, { 1.5, "2 kHz", 1.5 },
    };
    for (const auto& c : cases)
    {
        knob.setValue (c.value, juce::dontSendNotification);
        EXPECT_NEAR (knob.getValueFromText (c.typed), c.expected, 1e-9) << c.typed << " at " << c.value;
    }
}

// A page pasted into a value box: the reader once walked the text from its start for
// every character it looked at, so 100 KB took seconds on the message thread. Each text
// here is far longer than a value, so it means no value; the pages take about sixteen times
// what pages of a sixteenth of their length take (each the best of a few runs taken in
// turn), where a reading that walks back to the start takes some two hundred and fifty.
TEST (TypedKnobValues, APastedPageIsRefusedAtOnce)
{
    const auto repeated = [] (const char* utf8, int times)
    { return juce::String::repeatedString (juce::String (juce::CharPointer_UTF8 (utf8)), times); };
    const auto pagesOf = [&repeated] (int pasted)
    {
        return std::vector<juce::String> {
            repeated ("x", pasted) + "5", repeated ("\xc3\xa9", pasted) + "5 ms", repeated ("7", pasted),
            "5" + repeated ("x", pasted), repeated (" ", pasted) + "350 ms",
        };
    };
    constexpr int kPasted = 100 * 1000;
    const auto pages = pagesOf (kPasted), sixteenths = pagesOf (kPasted / 16);

    // Each timed run reads the pages several times over, and there are more runs than most
    // timings take: a reading in linear time takes well under a millisecond over the short ones.
    const auto readAll = [] (const std::vector<juce::String>& texts)
    {
        for (int times = 0; times < 20; ++times)
            for (const auto& page : texts)
                EXPECT_EQ (valueFromTypedText (page, seconds, kCurrent), kCurrent) << page.substring (0, 8);
    };
    quav::test::BestTime whole, sixteenth;
    for (int run = 0; run < 4 * quav::test::kTimedRuns; ++run)
    {
        sixteenth.time ([&] { readAll (sixteenths); });
        whole.time ([&] { readAll (pages); });
    }
    EXPECT_LT (whole.seconds, 64.0 * sixteenth.seconds)
        << "five pasted pages took " << whole.seconds * 1000.0 << " ms, a sixteenth of them "
        << sixteenth.seconds * 1000.0 << " ms";
}
