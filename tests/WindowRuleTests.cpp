// Guards where the SAMPLE page keys move a QUAV window: SHIFT running past the end or not
// going back to the start, SNAP and the transient jumps picking a transient that leaves no
// room for the window (or one within the jump margin), SCATTER changing the wrong number of
// steps or giving a step its own slice again, and a scattered window outside 0.02..0.75.
#include "editor/waveform/WindowRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace quav::window;

// Feeds each result back in as the next start, so a 0.25 window walks 0.2, 0.45, 0.7 and then
// wraps. The first two checks allow for rounding that builds up over the additions; the wrap must
// give exactly 0.
TEST (WindowRules, ShiftMovesByTheWidthAndWrapsToTheStart)
{
    float start = 0.2f;
    const float width = 0.25f;
    std::vector<float> starts;
    for (int i = 0; i < 3; ++i)
    {
        // The rule takes a start and an end, so the width has to be added again on each pass to
        // keep it at 0.25.
        start = shiftedStart (start, start + width);
        starts.push_back (start);
    }
    ASSERT_EQ (starts.size(), 3u);
    EXPECT_NEAR (starts[0], 0.45f, 1.0e-6f);
    EXPECT_NEAR (starts[1], 0.7f, 1.0e-6f);
    EXPECT_EQ (starts[2], 0.0f) << "0.7 + 0.5 passes the end: back to the start";

    EXPECT_EQ (shiftedStart (0.0f, 0.9995f), 0.0f) << "a whole-sample window stays";
    EXPECT_EQ (shiftedStart (0.3f, 0.3f), 0.3f) << "an empty window stays";
}

TEST (WindowRules, SnapTakesTheNearestTransientThatLeavesRoom)
{
    struct Case
    {
        std::vector<float> transients;
        float start, end;
        // Empty means no transient qualifies, which stays distinct from a valid start of 0.
        std::optional<float> expected;
    };
    // The highest start that fits is 1 - width. The first window is 0.25 wide, so starts up to
    // 0.75 fit, and 0.33 wins at distance 0.03 against 0.20 for the others. The tie uses binary
    // fractions, so both distances are exactly 0.25. The fourth list is unsorted, so order must
    // not matter.
    const Case cases[] = {
        { { 0.10f, 0.33f, 0.50f }, 0.30f, 0.55f, 0.33f },
        { { 0.80f, 0.90f }, 0.30f, 0.55f, std::nullopt }, // all past 1 - width
        { { 0.25f, 0.75f }, 0.5f, 0.625f, 0.25f },        // equally near: the earlier one
        { { 0.95f, 0.5f }, 0.9f, 1.0f, 0.5f },            // 0.95 leaves no room for 0.1
        { {}, 0.3f, 0.5f, std::nullopt },
    };
    for (const auto& c : cases)
    {
        const auto got = snapStart (c.transients, c.start, c.end);
        ASSERT_EQ (got.has_value(), c.expected.has_value()) << c.start;
        if (got)
        {
            EXPECT_FLOAT_EQ (*got, *c.expected);
        }
    }
}

TEST (WindowRules, JumpsSkipTheMarginAndTransientsWithoutRoom)
{
    struct Case
    {
        std::vector<float> transients;
        float start, end;
        int direction;
        std::optional<float> expected;
    };
    // Direction 1 looks later and -1 earlier. In the first row 0.2003 is only 0.0003 past the
    // start and is skipped, giving 0.25. Going back from 0.5 gives 0.25, the nearest earlier
    // transient, not the first in the list.
    const Case cases[] = {
        { { 0.2003f, 0.25f, 0.9f }, 0.2f, 0.5f, 1, 0.25f },
        { { 0.2003f, 0.25f, 0.9f }, 0.25f, 0.55f, 1, std::nullopt }, // 0.9 beyond the highest start 0.7
        { { 0.1f, 0.25f, 0.5f }, 0.1f, 0.3f, -1, std::nullopt },     // already at the first
        { { 0.1f, 0.25f, 0.5f }, 0.5f, 0.6f, -1, 0.25f },
        { { 0.1f, 0.5f }, 0.0f, 1.0f, 1, std::nullopt }, // whole sample: nowhere to go
    };
    for (const auto& c : cases)
    {
        const auto got = jumpStart (c.transients, c.start, c.end, c.direction);
        ASSERT_EQ (got.has_value(), c.expected.has_value()) << c.start << " dir " << c.direction;
        if (got)
        {
            EXPECT_FLOAT_EQ (*got, *c.expected);
        }
    }
}

TEST (WindowRules, ScatterGivesFortyPercentOfTheStepsAnotherSlice)
{
    struct Case
    {
        int onSteps, changed;
    };
    // 40 percent of 1, 5, 8 and 16 is 0.4, 2, 3.2 and 6.4, so a single step still gets a change.
    const Case cases[] = { { 1, 1 }, { 5, 2 }, { 8, 3 }, { 16, 6 } };
    for (const auto& c : cases)
        for (int seed = 1; seed <= 40; ++seed)
        {
            juce::Random random (seed);
            std::vector<StepSlice> steps;
            // Step numbers are twice the list position, so returning positions instead of steps
            // would be noticed. A slice of -1 lies outside 0..3, so such a step may receive any of
            // the four.
            for (int s = 0; s < c.onSteps; ++s)
                steps.push_back ({ s * 2, s % 3 == 0 ? -1 : s % 4 });
            const auto changed = scatterSlices (steps, 4, random);
            ASSERT_EQ ((int)changed.size(), c.changed) << c.onSteps << " steps, seed " << seed;
            std::set<int> seen;
            for (const auto& ch : changed)
            {
                // Compares against the list passed in, which must therefore still hold the slices
                // from before the call.
                const auto before =
                    std::find_if (steps.begin(), steps.end(), [&] (auto& s) { return s.step == ch.step; });
                ASSERT_NE (before, steps.end());
                EXPECT_NE (ch.slice, before->slice) << "step " << ch.step << " kept its slice";
                EXPECT_GE (ch.slice, 0);
                EXPECT_LT (ch.slice, 4);
                EXPECT_TRUE (seen.insert (ch.step).second) << "a step changed twice";
            }
        }

    juce::Random random (3);
    EXPECT_TRUE (scatterSlices ({}, 4, random).empty());
}

TEST (WindowRules, ScatteredWindowsKeepTheirWidthRules)
{
    std::set<int> wideWidths;
    for (int seed = 1; seed <= 200; ++seed)
    {
        // The LL suffix keeps the product in 64 bits.
        juce::Random random (seed * 0x5DEECE66DLL + 11);
        const auto wide = scatterWindow ({ 0.0f, 1.0f }, {}, false, random);
        // Thousandths as integers keep float noise in end - start from adding extra widths to the
        // set.
        wideWidths.insert (juce::roundToInt ((wide.end - wide.start) * 1000.0f));
        EXPECT_GE (wide.start, 0.0f);
        EXPECT_LE (wide.end, 1.0f + 1.0e-6f);

        // A fresh generator with the same seed makes this draw independent of how many numbers the
        // call above used.
        juce::Random narrowRandom (seed * 0x5DEECE66DLL + 11);
        const auto narrow = scatterWindow ({ 0.5f, 0.51f }, {}, false, narrowRandom);
        EXPECT_NEAR (narrow.end - narrow.start, 0.02f, 1.0e-5f) << "a window of 0.01 grows to 0.02 at least";

        juce::Random snapRandom (seed * 0x5DEECE66DLL + 11);
        const std::vector<float> transients { 0.1f, 0.3f, 0.97f };
        // 0.97 leaves just 0.03 before the end and must never be chosen.
        const auto snapped = scatterWindow ({ 0.2f, 0.4f }, transients, true, snapRandom);
        EXPECT_TRUE (snapped.start == 0.1f || snapped.start == 0.3f) << "started at " << snapped.start;
    }
    // Equality demands that all three widths turn up over the 200 seeds and that no other does.
    EXPECT_EQ (wideWidths, (std::set<int> { 125, 250, 500 }));
}
