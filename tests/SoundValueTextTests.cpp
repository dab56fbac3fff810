// Guards the value texts of the sound knobs and track-strip bars and the reading of typed
// values: a unit switched on the rounded value instead of the value (999.6 Hz, 0.9996 s),
// halves rounded away where they go to the even neighbour, a sign on a value that shows as
// zero, a typed minus sign that makes a negative amount, and the accent boost's decibels.
#include "editor/sound/SoundValueTexts.h"

#include <gtest/gtest.h>

#include <functional>

using namespace quav::soundtext;

namespace
{
// One row of the table: a formatter, the number handed to it and the exact text it must return.
// The std::function member lets formatters from different functions share one list.
struct TextCase
{
    const char* label;
    std::function<juce::String (double)> text;
    double value;
    // Held as UTF-8 bytes, so the plus-minus sign can be written as the escapes \xc2\xb1 and is
    // decoded only when compared.
    const char* expected;
};

const std::vector<TextCase>& textCases()
{
    // Rows sit on either side of a switch: 999.6 still reads "1000 Hz", while 1000.0 reads "1.00
    // kHz". The grain pitch literals are split after \xb1 because a hex escape takes in every hex
    // digit that follows, so an adjoining 7 would become part of it.
    static const std::vector<TextCase> cases = {
        { "Hz below 1000", frequencyText, 999.0, "999 Hz" },
        { "Hz chosen before rounding", frequencyText, 999.6, "1000 Hz" },
        { "Hz half to even", frequencyText, 440.5, "440 Hz" },
        { "kHz two decimals", frequencyText, 1000.0, "1.00 kHz" },
        { "kHz 1500", frequencyText, 1500.0, "1.50 kHz" },
        { "kHz rounds up to ten", frequencyText, 9999.0, "10.00 kHz" },
        { "kHz one decimal from 10000", frequencyText, 10000.0, "10.0 kHz" },
        { "kHz top", frequencyText, 20000.0, "20.0 kHz" },
        { "ms chosen before rounding", timeText, 0.9996, "1000 ms" },
        { "ms quarter", timeText, 0.25, "250 ms" },
        { "ms zero", timeText, 0.0, "0 ms" },
        { "seconds from 1", timeText, 1.0, "1.00 s" },
        { "seconds 1.5", timeText, 1.5, "1.50 s" },
        { "percent of a fraction", fractionPercentText, 0.5, "50%" },
        { "percent of a fraction, half to even", fractionPercentText, 0.125, "12%" },
        { "percent already", percentText, 37.5, "38%" },
        { "percent already, half to even", percentText, 36.5, "36%" },
        { "signed below threshold", signedText, 0.004, "0.00" },
        { "signed above threshold", signedText, 0.006, "+0.01" },
        { "signed negative", signedText, -2.0, "-2.00" },
        { "signed negative small", signedText, -0.3, "-0.30" },
        { "two decimals", twoDecimalsText, 0.7071, "0.71" },
        { "grain size", millisecondsText, 84.24, "84 ms" },
        { "density", densityText, 2.5, "2.5 x" },
        { "density one", densityText, 1.0, "1.0 x" },
        { "grain pitch", grainPitchText, 7.0,
          "\xc2\xb1"
          "7.0 st" },
        { "grain pitch zero", grainPitchText, 0.0,
          "\xc2\xb1"
          "0.0 st" },
        { "gain bar no sign at 0.04", gainBarText, 0.04, "0.0 dB" },
        { "gain bar sign at 0.1", gainBarText, 0.1, "+0.1 dB" },
        { "gain bar 1.5", gainBarText, 1.5, "+1.5 dB" },
        { "gain bar negative", gainBarText, -6.5, "-6.5 dB" },
        { "pitch bar up", pitchBarText, 7.0, "+7 st" },
        { "pitch bar zero", pitchBarText, 0.0, "0 st" },
        { "pitch bar down", pitchBarText, -7.0, "-7 st" },
    };
    return cases;
}

TEST (SoundValueTexts, EachKnobTextReadsItsValue)
{
    // The explicit UTF-8 pointer matters for the plus-minus rows, since juce::String reads a plain
    // char pointer as ASCII. The label names the failing row.
    for (const auto& c : textCases())
        EXPECT_EQ (c.text (c.value), juce::String (juce::CharPointer_UTF8 (c.expected))) << c.label;
}

// The minus sign is dropped, not applied, so "-20" gives 0.20. Nothing caps the result at 1, as
// "150" gives 1.5, and text without digits gives 0.
TEST (SoundValueTexts, TypedPercentKeepsOnlyDigitsAndThePoint)
{
    const std::pair<const char*, double> cases[] = {
        { "35%", 0.35 }, { "-20", 0.20 },   { "25 %", 0.25 }, { "-10", 0.10 },
        { "150", 1.5 },  { "12.5", 0.125 }, { "abc", 0.0 },   { "", 0.0 },
    };
    for (const auto& [typed, fraction] : cases)
        EXPECT_NEAR (fractionFromTypedPercent (typed), fraction, 1e-12) << typed;
}

TEST (SoundValueTexts, RoundingHalvesGoWhereTheirRuleSays)
{
    // Columns are the value, then the result with halves to even, then with halves away from zero.
    // 36.5 gives 36 and 37, and -2.5 gives -2 and -3, while 37.5 gives 38 under both rules and
    // cannot tell them apart.
    const std::tuple<double, int, int> cases[] = {
        { 37.5, 38, 38 }, { 36.5, 36, 37 }, { 12.5, 12, 13 }, { -2.5, -2, -3 }, { 0.49, 0, 0 }, { 99.51, 100, 100 },
    };
    for (const auto& [value, even, away] : cases)
    {
        EXPECT_EQ (roundHalfEven (value), even) << value;
        EXPECT_EQ (roundHalfAway (value), away) << value;
    }
    // Converting NaN or infinity to int is undefined in C++, so non-finite input must come back as
    // 0.
    EXPECT_EQ (roundHalfEven (std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ (roundHalfAway (std::numeric_limits<double>::infinity()), 0);
}

TEST (SoundValueTexts, AccentBoostIsTheGainOfTheAccentInDecibels)
{
    // Levels outside 0 to 1 read as the nearest end: 1.5 shows the 7.2 of 1.0, and -1.0 shows the
    // 0.0 of 0.0.
    const std::pair<double, const char*> cases[] = {
        { 0.0, "0.0" }, { 0.5, "4.3" }, { 1.0, "7.2" }, { 1.5, "7.2" }, { -1.0, "0.0" },
    };
    // Comparing the text at one decimal checks the decibels only as finely as that rounding.
    for (const auto& [level, shown] : cases)
        EXPECT_EQ (juce::String (accentBoostDb (level), 1), shown) << level;
}
} // namespace
