// Guards the scene strip's rectangles, which the painter and the mouse share: pads that
// drift from where they are drawn, song keys answering on a panel too short to show them,
// chips past the right edge or past the add chip answering, scrolling past the list, and a
// cycle length that counts tracks with no step on.
#include "editor/scenes/SceneStripGeometry.h"

#include <gtest/gtest.h>

using namespace quav::scenestrip;

// A pad's left edge is 18 plus the pad number times its width plus a 3 pixel gap, rounded only at
// the end. At width 1136, pad 1 starts at 18 + 59.9375 + 3 = 80.94, so 81, and pad 15 at 18 + 15 ×
// 62.9375 = 962.06, so 962. Rounding the step first would let the error grow with each pad.
TEST (SceneStripGeometry, PadsSpanTheirRoundedPitchAndGapsHitNothing)
{
    const struct
    {
        int width, pad, left, right; // inclusive span
    } cases[] = {
        { 1136, 0, 18, 77 }, { 1136, 1, 81, 140 },     { 1136, 15, 18 + 944, 18 + 944 + 59 },
        { 1400, 0, 18, 93 }, { 1400, 15, 1210, 1285 },
    };
    for (const auto& c : cases)
    {
        const auto box = padBounds (c.pad, c.width);
        EXPECT_EQ (box.getX(), c.left) << c.width << " pad " << c.pad;
        EXPECT_EQ (box.getRight() - 1, c.right) << c.width << " pad " << c.pad;
        EXPECT_EQ (padAt ({ c.left, 830 }, c.width), c.pad);
        EXPECT_EQ (padAt ({ c.right, 830 }, c.width), c.pad);
        EXPECT_EQ (padAt ({ c.right + 1, 830 }, c.width), -1) << "the gap after pad " << c.pad;
    }
    EXPECT_FLOAT_EQ (padPitch (1136), 59.9375f);
    // The row covers y 818 to 847 inclusive; x 30 lies inside pad 0, so only the height decides
    // here.
    EXPECT_EQ (padAt ({ 30, 817 }, 1400), -1);
    EXPECT_EQ (padAt ({ 30, 818 }, 1400), 0);
    EXPECT_EQ (padAt ({ 30, 847 }, 1400), 0);
    EXPECT_EQ (padAt ({ 30, 848 }, 1400), -1);
}

TEST (SceneStripGeometry, SongKeysAndWheelRowNeedATallEnoughPanel)
{
    EXPECT_FALSE (songKeysAnswer (871));
    EXPECT_TRUE (songKeysAnswer (872));
    // The same point is refused at height 871 and taken at 872, so the wheel row follows the same
    // threshold as the song keys.
    EXPECT_FALSE (inWheelRow ({ 100, 860 }, 1400, 871));
    EXPECT_TRUE (inWheelRow ({ 100, 860 }, 1400, 872));
    EXPECT_TRUE (inWheelRow ({ 100, 886 }, 1400, 900));
    EXPECT_FALSE (inWheelRow ({ 100, 887 }, 1400, 900));
    EXPECT_FALSE (inWheelRow ({ 1296, 860 }, 1400, 900)) << "the SONG key's column is not the wheel row";

    // LOOP and REC share the width of SONG: 41 + 4 + 41 = 86, and both columns end at 1382, 18
    // short of the panel's edge.
    EXPECT_EQ (songKeyBounds (1400, 900), juce::Rectangle<int> (1296, 818, 86, 46));
    EXPECT_EQ (loopKeyBounds (1400, 900), juce::Rectangle<int> (1296, 867, 41, 19));
    EXPECT_EQ (recKeyBounds (1400, 900), juce::Rectangle<int> (1341, 867, 41, 19));
}

TEST (SceneStripGeometry, ChipsShowTheListFromTheScrollAndTheAddChipOnlyBelowSixtyFour)
{
    EXPECT_EQ (chipSlots (1400), 17);
    EXPECT_EQ (chipSlots (1136), 13);
    const auto slot = [] (int k) { return chipBounds (k).getCentre(); };
    const struct
    {
        int slotShown, scroll, count, expected;
    } cases[] = {
        { 0, 0, 3, 0 },    { 2, 0, 3, 2 },    { 3, 0, 3, 3 },    { 4, 0, 3, -1 }, { 0, 0, 0, 0 },
        { 16, 0, 40, 16 }, { 3, 60, 64, 63 }, { 4, 60, 64, -1 }, { 0, 5, 2, -1 }, { 1, 2, 10, 3 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (songChipAt (slot (c.slotShown), 1400, c.scroll, c.count), c.expected)
            << "slot " << c.slotShown << " scroll " << c.scroll << " count " << c.count;

    // With 40 parts the list does reach this slot, so only the slot limit can refuse the click.
    EXPECT_EQ (songChipAt ({ 18 + 74 * 17 + 5, 870 }, 1400, 0, 40), -1) << "an eighteenth slot is never shown";
    EXPECT_EQ (songChipAt ({ 18 + 70, 870 }, 1400, 0, 40), -1) << "the gap between chips";
    EXPECT_EQ (songChipAt ({ 20, 853 }, 1400, 0, 4), -1);
    EXPECT_EQ (songChipAt ({ 20, 885 }, 1400, 0, 4), 0);
    EXPECT_EQ (songChipAt ({ 20, 886 }, 1400, 0, 4), -1);
    // At scroll 6 the last four of ten parts stay in view, with the add chip after them.
    EXPECT_EQ (maxScroll (10), 6);
    EXPECT_EQ (maxScroll (3), 0);
}

TEST (SceneStripGeometry, CycleIsTheLongestTrackWithAStepOnElseTheLongestTrack)
{
    std::array<int, quav::kNumTracks> lengths {};
    std::array<bool, quav::kNumTracks> stepped {};
    lengths.fill (16);
    lengths[3] = 32;
    // No track has a step on yet, so the longest of them all decides.
    EXPECT_EQ (cycleSteps (lengths, stepped), 32);

    lengths[5] = 24;
    stepped[5] = true;
    lengths[6] = 64;
    // Track 5 is the only one with a step on; the longer tracks 3 and 6 no longer count.
    EXPECT_EQ (cycleSteps (lengths, stepped), 24);

    lengths[5] = 200;
    EXPECT_EQ (cycleSteps (lengths, stepped), 64) << "lengths are clamped to 64";
    lengths.fill (0);
    stepped.fill (false);
    // Even with every length at zero the cycle is one step, never zero.
    EXPECT_EQ (cycleSteps (lengths, stepped), 1);
}
