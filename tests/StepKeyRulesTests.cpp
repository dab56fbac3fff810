// Guards what a step key and a pan fader say: a caption that loses the slice, rounds the
// pitch the wrong way or shows a zero pitch; beat roles on the wrong steps; a playing step
// that does not win over bar and beat colours; fixed colours leaking into other skins; a
// pan text that rounds halves away from even or shows "L0" near the centre.
#include "editor/steps/StepKeyRules.h"

#include <gtest/gtest.h>

using namespace quav::stepkeys;

TEST (StepKeyRules, CaptionsShowSliceAndRoundedPitch)
{
    struct Case
    {
        int step, slice;
        float pitch;
        const char* caption;
    };
    const Case cases[] = {
        { 6, -1, 0.0f, "7" },      { 0, 2, 0.0f, "1 S3" },     { 39, 0, -12.0f, "40 S1 -12" },
        { 4, 2, 7.0f, "5 S3 +7" }, { 11, -1, -5.0f, "12 -5" }, { 2, 0, 0.4f, "3 S1" },
        { 2, -1, -0.5f, "3 -1" },  { 2, -1, 0.5f, "3 +1" },    { 63, -1, -0.49f, "64" },
        { 8, -1, 2.5f, "9 +3" },   { 8, -1, -2.5f, "9 -3" },   { 8, -1, std::nanf (""), "9" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (caption (c.step, c.slice, c.pitch), juce::String (c.caption))
            << "step " << c.step << " slice " << c.slice << " pitch " << c.pitch;
}

TEST (StepKeyRules, RatchetCaptionAddsTheCountOnlyAboveOne)
{
    EXPECT_EQ (ratchetCaption (8, -1, 0.0f, 3), "9 x3");
    EXPECT_EQ (ratchetCaption (4, 2, 7.0f, 4), "5 S3 +7 x4");
    EXPECT_EQ (ratchetCaption (8, -1, 0.0f, 1), "9");
}

TEST (StepKeyRules, BarStartsAndBeatsCarryTheirRoles)
{
    for (int s = 0; s < 64; ++s)
    {
        const int expected = (s == 0 || s == 16 || s == 32 || s == 48) ? 2 : (s % 4 == 0 ? 1 : 0);
        EXPECT_EQ (beatRole (s), expected) << "step " << s + 1;
    }
}

TEST (StepKeyRules, PlayingStepWinsOverBarAndBeatColumns)
{
    struct Case
    {
        int step, playing;
        Column column;
    };
    const Case cases[] = {
        { 0, 0, Column::playing },   { 16, -1, Column::barStart }, { 4, 5, Column::beat },
        { 20, 20, Column::playing }, { 5, 4, Column::other },      { 48, 47, Column::barStart },
    };
    for (const auto& c : cases)
        EXPECT_EQ (columnOf (c.step, c.playing), c.column) << "step " << c.step << " playing " << c.playing;
}

TEST (StepKeyRules, OnlyOriginalAndNostalgiaKeepFixedColours)
{
    for (int skin = 0; skin < 16; ++skin)
        EXPECT_EQ (skinUsesFixedStepColours (skin), skin == 1 || skin == 9) << "skin " << skin;

    const auto& playing = coloursOf (Column::playing, false);
    EXPECT_EQ (playing.on, 0xffd9ff43u);
    EXPECT_EQ (playing.off, 0xff5d7a2fu);
    EXPECT_EQ (coloursOf (Column::barStart, false).off, 0xff504f49u);
    EXPECT_EQ (coloursOf (Column::beat, false).off, 0xff3e3d38u);
    EXPECT_EQ (coloursOf (Column::other, false).off, 0xff2e2d29u);
    EXPECT_EQ (coloursOf (Column::playing, true).off, 0xff6d8f39u);
    EXPECT_EQ (coloursOf (Column::beat, true).textOff, 0xff20211fu);
    EXPECT_EQ (coloursOf (Column::barStart, true).textOff, 0xfff1efe6u);
}

TEST (StepKeyRules, PlayingPageFollowsTheStep)
{
    EXPECT_EQ (playingPage (-1), -1);
    EXPECT_EQ (playingPage (0), 0);
    EXPECT_EQ (playingPage (20), 1);
    EXPECT_EQ (playingPage (63), 3);
}

TEST (StepKeyRules, PanTextRoundsHalvesToEvenAndCentresNearZero)
{
    struct Case
    {
        double pan;
        const char* text;
    };
    const Case cases[] = {
        { 0.0, "PAN C" },     { -0.004, "PAN C" },  { 0.0099, "PAN C" },  { 0.01, "PAN R1" },
        { -0.35, "PAN L35" }, { 1.0, "PAN R100" },  { -0.25, "PAN L25" }, { -0.5, "PAN L50" },
        { 0.125, "PAN R12" }, { 0.375, "PAN R38" }, { -1.0, "PAN L100" }, { std::nan (""), "PAN C" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (panText (c.pan), juce::String (c.text)) << c.pan;
}
