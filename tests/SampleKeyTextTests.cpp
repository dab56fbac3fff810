// Guards the texts the step write keys, the SAMPLE page keys and the source keys show: a
// sign on MICRO 0, beats written with stray decimals, a bar count on a beat count that is
// not a bar, a pool slot without its leading zero, a choke group naming the wrong tracks,
// QUANT rounding 12.5 % up, and the warp mode rule misjudging a loop or a pad at its edges.
#include "editor/sound/SampleKeyTexts.h"

#include <gtest/gtest.h>

using namespace quav;
using namespace quav::samplekeys;

TEST (SampleKeyText, WriteModeLinesShowTheRoundedSliderValue)
{
    struct Case
    {
        StepWrite mode;
        double value;
        const char* expected;
    };
    const Case cases[] = {
        { StepWrite::micro, 7.0, "MICRO  |  +7%  ->  SELECT STEP" },
        { StepWrite::micro, 0.0, "MICRO  |  0%  ->  SELECT STEP" },
        { StepWrite::micro, -12.0, "MICRO  |  -12%  ->  SELECT STEP" },
        { StepWrite::micro, 4.5, "MICRO  |  +5%  ->  SELECT STEP" },
        { StepWrite::prob, 100.0, "PROB  |  100%  ->  SELECT STEP" },
        { StepWrite::prob, 39.6, "PROB  |  40%  ->  SELECT STEP" },
        { StepWrite::ratch, 3.0, "RATCHET  |  x3  ->  SELECT STEP" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (writeValueText (c.mode, c.value), c.expected) << c.value;

    EXPECT_EQ (writeOffText (StepWrite::ratch), "RATCHET OFF");
    EXPECT_EQ (writeOffText (StepWrite::prob), "PROB OFF");
    EXPECT_EQ (writeOnText (StepWrite::micro), "MICRO ON  |  TAP STEPS TO WRITE  |  PRESS MICRO TO FINISH");
    EXPECT_EQ (writeOnText (StepWrite::ratch), "RATCH ON  |  TAP STEPS TO WRITE  |  PRESS RATCH TO FINISH");
}

TEST (SampleKeyText, BeatsAreWrittenWholeOrWithTheirDecimals)
{
    struct Case
    {
        float beats;
        const char* caption;
        const char* trimmed;
    };
    const Case cases[] = {
        { 8.0f, "8", "8" },       { 7.5f, "7.50", "7.5" },      { 0.25f, "0.25", "0.25" },
        { 256.0f, "256", "256" }, { 12.75f, "12.75", "12.75" },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (beatsCaption (c.beats), c.caption) << c.beats;
        EXPECT_EQ (trimmedBeats (c.beats), c.trimmed) << c.beats;
    }
}

TEST (SampleKeyText, BeatsMenuNamesBarsOnlyForWholeBars)
{
    EXPECT_EQ (beatsMenuItemText (4), "4  (1 BAR)");
    EXPECT_EQ (beatsMenuItemText (8), "8  (2 BARS)");
    EXPECT_EQ (beatsMenuItemText (6), "6");
    EXPECT_EQ (beatsMenuItemText (64), "64  (16 BARS)");
    const std::vector<int> expected { 1, 2, 3, 4, 6, 8, 12, 16, 24, 32, 48, 64 };
    EXPECT_EQ (beatsMenuCounts(), expected);
}

TEST (SampleKeyText, PoolSlotsReadHomeOrTwoDigitsAndTheSampleName)
{
    EXPECT_EQ (poolSlotText (0, "Kick"), "POOL  HOME (OWN)");
    EXPECT_EQ (poolSlotText (-3, {}), "POOL  HOME (OWN)");
    EXPECT_EQ (poolSlotText (5, {}), "POOL 05  (EMPTY = HOME)");
    EXPECT_EQ (poolSlotText (3, "Kick Hard"), "POOL 03  KICK HARD");
    EXPECT_EQ (poolSlotText (64, "pad"), "POOL 64  PAD");
}

TEST (SampleKeyText, ChokeGroupsNameTheOtherTracksInOrder)
{
    EXPECT_EQ (chokeGroupText (2, { 0, 4 }), "GROUP 2  -  with T1, T5");
    EXPECT_EQ (chokeGroupText (4, {}), "GROUP 4");
}

TEST (SampleKeyText, QuantCaptionRoundsHalvesToEven)
{
    EXPECT_EQ (quantCaption (0.0f), "QUANT");
    EXPECT_EQ (quantCaption (0.5f), "QUANT 50%");
    EXPECT_EQ (quantCaption (0.125f), "QUANT 12%");
    EXPECT_EQ (quantCaption (0.135f), "QUANT 14%");
    EXPECT_EQ (quantCaption (1.0f), "QUANT 100%");
}

TEST (SampleKeyText, AutomaticWarpModeJudgesHitsPerSecond)
{
    struct Case
    {
        double seconds;
        int transients;
        int mode;
    };
    const Case cases[] = {
        { 4.0, 24, 1 },  // a drum loop, 6 hits a second
        { 10.0, 12, 1 }, // exactly 1.2 a second still counts as beats
        { 10.0, 11, 2 }, // just under
        { 1.0, 2, 2 },   // many per second but fewer than 3
        { 8.0, 2, 2 },   // a pad
        { 0.0, 5, 2 },   // no sample
    };
    for (const auto& c : cases)
        EXPECT_EQ (autoWarpMode (c.seconds, c.transients), c.mode) << c.seconds << " s, " << c.transients;
}

TEST (SampleKeyText, LiveInAndPoolPickTextsFollowTheirModes)
{
    EXPECT_EQ (liveInCaption (0), "LIVE IN: OFF");
    EXPECT_EQ (liveInCaption (2), "LIVE IN: GATE");
    EXPECT_EQ (liveInCaption (7), "LIVE IN: GATE");
    EXPECT_EQ (poolPickCaption (1), "CYCLE");
    EXPECT_EQ (poolPickCaption (-1), "FIXED");
    EXPECT_EQ (stepPageText (1), "17-32");
    EXPECT_EQ (stepPageText (3), "49-64");
}
