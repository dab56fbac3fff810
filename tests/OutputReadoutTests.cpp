// Guards the MASTER page's output display rules: the peak readout's text and its -inf limit,
// the CEILING lamp's threshold, and where levels land on the meter scale (the -6 dB point
// where the hot segment starts, the clamps at both ends).
#include "editor/sound/OutputReadout.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quav::output;

namespace
{
float linear (float db)
{
    return std::pow (10.0f, db / 20.0f);
}
} // namespace

TEST (OutputReadout, PeakReadoutAndCeilingLamp)
{
    const struct
    {
        float peak;
        const char* text;
        bool lit;
    } cases[] = {
        { 0.0f, "-inf dB", false },
        { -0.5f, "-inf dB", false },
        { linear (-99.5f), "-inf dB", false },
        { linear (-98.0f), "-98.0 dB", false },
        { 0.69f, "-3.2 dB", false },
        { linear (-1.0f), "-1.0 dB", false },
        { linear (-0.9f), "-0.9 dB", true },
        { 1.33f, "2.5 dB", true },
        { std::nanf (""), "-inf dB", false },
    };
    for (const auto& c : cases)
    {
        const float db = peakDb (c.peak);
        EXPECT_EQ (readoutText (db), c.text) << c.peak;
        EXPECT_EQ (ceilingLit (db), c.lit) << c.peak;
    }
    EXPECT_EQ (peakDb (0.0f), -100.0f);
    EXPECT_EQ (peakDb (1.0e-9f), -100.0f);
}

TEST (OutputReadout, MeterScaleRunsFromMinus48ToZeroDb)
{
    const struct
    {
        float level, offset;
    } cases[] = {
        { 0.0f, 0.0f },
        { linear (-60.0f), 0.0f },
        { linear (-48.0f), 0.0f },
        { linear (-24.0f), 111.0f },
        { linear (-6.0f), 194.25f },
        { linear (-3.0f), 208.125f },
        { linear (-1.0f), 217.375f },
        { 1.0f, 222.0f },
        { 4.0f, 222.0f },
        { std::nanf (""), 0.0f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (meterOffset (c.level), c.offset, 1.0e-3f) << c.level;
    EXPECT_FLOAT_EQ (kHotFrom, 222.0f * 42.0f / 48.0f);
    EXPECT_FLOAT_EQ (kCeilingMark, 222.0f * 47.0f / 48.0f);
}
