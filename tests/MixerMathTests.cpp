// Guards the mixer's arithmetic: value texts that read wrong at their edges (a silent
// fader that shows a number, a pan a hair off centre that shows a side, a send that rounds
// the wrong way); meters that jump to the wrong height, fall at the wrong rate, drop their
// peak line too early or never; and a layout that puts the faders, pans, knobs or keys
// where the painting and the clicks do not expect them.
#include "panels/MixerLayout.h"
#include "panels/MixerMeters.h"
#include "panels/MixerTexts.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quav::mixer;

TEST (MixerTexts, ReadAsTheBubbleAndStatusLineShowThem)
{
    struct Case
    {
        juce::String (*text) (double);
        double value;
        const char* expected;
    };
    const Case cases[] = {
        { levelText, 0.0, "-inf dB" },      { levelText, 0.0001, "-inf dB" }, { levelText, 0.00005, "-inf dB" },
        { levelText, 0.00011, "-79.2 dB" }, { levelText, 1.0, "0.0 dB" },     { levelText, 1.5, "3.5 dB" },
        { levelText, 2.0, "6.0 dB" },       { levelText, 0.5, "-6.0 dB" },    { panText, 0.0, "C" },
        { panText, -0.004, "C" },           { panText, 0.004, "C" },          { panText, -0.35, "L35" },
        { panText, 0.5, "R50" },            { panText, -1.0, "L100" },        { panText, 0.01, "R1" },
        { percentText, 0.0, "0%" },         { percentText, 0.5, "50%" },      { percentText, 1.0, "100%" },
        { percentText, 0.125, "12%" },      { percentText, 0.375, "38%" },    { percentText, 0.333, "33%" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.text (c.value), c.expected) << "value " << c.value;
}

TEST (MixerMeters, TargetSpansMinus48To6Decibels)
{
    struct Case
    {
        float peak, target;
    };
    const Case cases[] = {
        { 0.0f, 0.0f },
        { -0.5f, 0.0f },
        { 1.0f, 48.0f / 54.0f },
        { std::pow (10.0f, -48.0f / 20.0f), 0.0f },
        { 0.001f, 0.0f },
        { std::pow (10.0f, 6.0f / 20.0f), 1.0f },
        { 4.0f, 1.0f },
        { 0.5f, (float)((20.0 * std::log10 (0.5) + 48.0) / 54.0) },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (meterTarget (c.peak), c.target, 1.0e-5f) << "peak " << c.peak;
}

TEST (MixerMeters, TrackBarFallsAndPeakLineHoldsThirtyTicksThenFalls)
{
    float meter = 0.0f, peak = 0.0f;
    int hold = 0;
    followTrackMeter (0.8f, meter, peak, hold);
    EXPECT_FLOAT_EQ (meter, 0.8f);
    EXPECT_FLOAT_EQ (peak, 0.8f);

    // Thirty quiet ticks: the bar falls by 14 % each, the line holds.
    float expectedBar = 0.8f;
    for (int tick = 1; tick <= 30; ++tick)
    {
        followTrackMeter (0.0f, meter, peak, hold);
        expectedBar *= 0.86f;
        EXPECT_NEAR (meter, expectedBar, 1.0e-6f) << "tick " << tick;
        EXPECT_FLOAT_EQ (peak, 0.8f) << "the line still holds at tick " << tick;
    }
    for (int tick = 1; tick <= 5; ++tick)
    {
        followTrackMeter (0.0f, meter, peak, hold);
        EXPECT_NEAR (peak, 0.8f - 0.02f * (float)tick, 1.0e-5f) << "falling tick " << tick;
    }

    // A new maximum (not below the falling line) catches it and restarts the hold; a lower
    // peak moves the bar only.
    followTrackMeter (0.75f, meter, peak, hold);
    EXPECT_FLOAT_EQ (peak, 0.75f);
    followTrackMeter (0.3f, meter, peak, hold);
    EXPECT_FLOAT_EQ (peak, 0.75f);
    EXPECT_NEAR (meter, 0.75f * 0.86f, 1.0e-6f);

    for (int tick = 0; tick < 200; ++tick)
        followTrackMeter (0.0f, meter, peak, hold);
    EXPECT_EQ (peak, 0.0f) << "the line ends at the floor, not below it";
    EXPECT_GE (hold, -1) << "the hold count does not run away while silent";
}

TEST (MixerMeters, MasterPeakLineFallsAtOnceWithoutHold)
{
    float meter = 0.0f, peak = 0.0f;
    followMasterMeter (0.6f, meter, peak);
    EXPECT_FLOAT_EQ (peak, 0.6f);
    for (int tick = 1; tick <= 10; ++tick)
    {
        followMasterMeter (0.0f, meter, peak);
        EXPECT_NEAR (peak, 0.6f - 0.01f * (float)tick, 1.0e-5f) << "tick " << tick;
    }
    EXPECT_NEAR (meter, 0.6f * std::pow (0.86f, 10.0f), 1.0e-5f);
    followMasterMeter (0.55f, meter, peak);
    EXPECT_FLOAT_EQ (peak, 0.55f) << "a peak at or above the falling line lifts it";
}

TEST (MixerLayout, StandardHeightPlacesEveryRow)
{
    constexpr int width = 1364, height = 376;
    for (int t = 0; t < 16; ++t)
    {
        const auto s = stripPlaces (t, width, height);
        const auto column = columnAt (t, width);
        EXPECT_EQ (s.level.getY(), 48);
        EXPECT_EQ (s.level.getHeight(), 194) << "track " << t;
        EXPECT_EQ (s.level.getX(), column.x + column.w / 3) << "the left third is the meter's";
        EXPECT_EQ (s.pan.getY(), 248);
        EXPECT_EQ (s.pan.getHeight(), 16);
        EXPECT_EQ (s.sendEcho.getY(), 272);
        EXPECT_EQ (s.sendEcho.getHeight(), 38);
        EXPECT_EQ (s.sendSpace.getY(), 272);
        EXPECT_EQ (s.echoCaption.getY(), 313);
        EXPECT_EQ (s.mute.getY(), 330);
        EXPECT_EQ (s.mute.getHeight(), 22);
        EXPECT_EQ (s.solo.getY(), 330);
        EXPECT_LT (s.mute.getRight(), s.solo.getX()) << "M and S sit side by side";
        EXPECT_EQ (trackMeter (t, width, height).getHeight(), 194) << "the meter is as tall as the fader";
    }
    const auto master = masterFaderPlace (width, height);
    EXPECT_EQ (master.getY(), 48);
    EXPECT_EQ (master.getHeight(), 190);
    EXPECT_LT (masterMeter (1, width, height).getRight(), master.getX()) << "both master meters sit left of its fader";

    // Columns march left to right without overlapping, the master last.
    for (int i = 1; i < kColumns; ++i)
        EXPECT_GT (columnAt (i, width).x, columnAt (i - 1, width).x + columnAt (i - 1, width).w);
}

TEST (MixerLayout, ShortPanelsLoseRowsFromTheBottomNotBelowZero)
{
    const auto tiny = stripPlaces (3, 400, 40);
    EXPECT_EQ (tiny.level.getHeight(), 0);
    EXPECT_GE (tiny.pan.getHeight(), 0);
    EXPECT_EQ (tiny.mute.getHeight(), 0);
    EXPECT_EQ (masterFaderPlace (400, 40).getHeight(), 0);
    EXPECT_EQ (columnAt (0, 0).w, 0);
}

TEST (MixerLayout, PressesSelectByNameBandOrMeterOnly)
{
    constexpr int width = 1364, height = 376;
    const auto col = [&] (int t) { return columnAt (t, width); };
    struct Case
    {
        int x, y, track;
    };
    const Case cases[] = {
        { col (0).x + 5, 10, 0 },                                      // name band
        { col (7).x + col (7).w - 1, 39, 7 },                           // name band's last pixel
        { col (7).x + col (7).w / 2, 40, -1 },                          // just under the band
        { trackMeter (5, width, height).getX(), 100, 5 },               // meter
        { trackMeter (5, width, height).getX(), height - 137, 5 },      // meter's last row
        { trackMeter (5, width, height).getX(), height - 136, -1 },     // below the meter
        { trackMeter (5, width, height).getRight(), 100, -1 },          // right of the meter (the fader)
        { col (16).x + 5, 10, -1 },                                     // the master's header
        { 2, 10, -1 },                                                  // left margin
    };
    for (const auto& c : cases)
        EXPECT_EQ (trackAtPoint (c.x, c.y, width, height), c.track) << c.x << ", " << c.y;
}
