// Guards the RANDOM MIX blend: knobs that travel the wrong curve (a cutoff that moves
// linearly sounds wrong at every mix), steps that arrive in a different order each time or
// at the wrong side of their threshold, a user's own edit undone by the next slider move,
// switches that flip early or clear the filter more than once, and writes of values that
// did not change (each one a host-parameter update).
#include "random/RandomMixBlend.h"

#include "processor/ParamTables.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>

using namespace quav;
using namespace quav::randommix;

namespace
{
struct Sides
{
    std::unique_ptr<RandomMixSnapshot> original = std::make_unique<RandomMixSnapshot>();
    std::unique_ptr<RandomMixSnapshot> randomSide = std::make_unique<RandomMixSnapshot>();
    std::unique_ptr<RandomMixSnapshot> applied = std::make_unique<RandomMixSnapshot>();
    std::unique_ptr<RandomMixSnapshot> live = std::make_unique<RandomMixSnapshot>();
};

// Keeps the processor as the ORIGINAL, lets `change` make the RANDOM side, and leaves the
// processor at the RANDOM side (mix 1), as after a roll.
Sides keepSides (QUAVAudioProcessor& p, const std::function<void()>& change)
{
    Sides s;
    takeSnapshot (p, *s.original);
    change();
    takeSnapshot (p, *s.randomSide);
    *s.applied = *s.randomSide;
    return s;
}

void blend (QUAVAudioProcessor& p, Sides& s, float h)
{
    takeSnapshot (p, *s.live);
    blendIntoProcessor (p, *s.original, *s.randomSide, *s.applied, *s.live, h);
    takeSnapshot (p, *s.applied);
}

size_t step (int t, int j)
{
    return (size_t)(t * kNumSteps + j);
}
} // namespace

TEST (RandomMixCurve, KnobsMoveAlongTheirRowsCurve)
{
    struct Case
    {
        int row;
        float o, r, h, expected;
    };
    const Case cases[] = {
        { tpVolume, 0.2f, 1.0f, 0.5f, 0.6f },          // linear 0..1.5
        { tpPan, -1.0f, 1.0f, 0.25f, -0.5f },          // linear -1..1
        { tpCutoff, 200.0f, 20000.0f, 0.5f, 2000.0f }, // exponential: the geometric middle
        { tpCutoff, 20.0f, 20000.0f, 1.0f / 3.0f, 200.0f },
        { tpAmpDecay, 0.0f, 10.0f, 0.5f, 1.25f },   // cubic 0..10: 10 x 0.5^3
        { tpAmpDecay, 0.0f, 0.08f, 0.5f, 0.01f },   // cubic, small values
        { tpCutoff, 440.0f, 440.0f, 0.3f, 440.0f }, // equal sides: that value exactly
        { tpVolume, 0.7f, 0.3f, 0.0f, 0.7f },       // ends: the sides themselves
        { tpVolume, 0.7f, 0.3f, 1.0f, 0.3f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (blendTrackValue (c.row, c.o, c.r, c.h), c.expected, std::abs (c.expected) * 1.0e-4f + 1.0e-6f)
            << trackParamRanges[c.row].name << " at " << c.h;
}

TEST (RandomMixCurve, EqualSidesGiveTheValueExactlyEvenOffTheRowsRange)
{
    // Normalising would clamp 30000 into the range; equal sides must skip that.
    EXPECT_EQ (blendTrackValue (tpCutoff, 30000.0f, 30000.0f, 0.4f), 30000.0f);
    EXPECT_EQ (blendTrackValue (tpReso, 0.7071f, 0.7071f, 0.9f), 0.7071f);
}

TEST (RandomMixSteps, AStepsThresholdOrderIsFixedAndKnown)
{
    // Worked out by hand from frac(sin(t x 12.9898 + j x 78.233) x 43758.5453) in double
    // precision, rounded to float.
    const std::vector<int> firstOfTrack0 { 0, 52, 62, 2, 5, 59, 7, 49, 1, 41, 4, 38, 20, 36, 3, 60 };
    const std::vector<int> firstOfTrack3 { 60, 48, 6, 20, 4, 58, 24, 21, 15, 30, 33, 39, 52, 63, 8, 26 };
    for (const auto& [track, golden] : { std::pair { 0, firstOfTrack0 }, std::pair { 3, firstOfTrack3 } })
    {
        for (int pass = 0; pass < 2; ++pass)
        {
            std::vector<int> order (kNumSteps);
            std::iota (order.begin(), order.end(), 0);
            std::stable_sort (order.begin(), order.end(),
                              [t = track] (int a, int b) { return stepThreshold (t, a) < stepThreshold (t, b); });
            EXPECT_EQ (std::vector<int> (order.begin(), order.begin() + 16), golden) << "track " << track;
        }
    }
    EXPECT_EQ (stepThreshold (0, 0), 0.0f);
}

TEST (RandomMixSteps, AStepTakesTheRandomSideJustAboveItsThreshold)
{
    QUAVAudioProcessor p;
    const int t = 3, j = 48; // threshold about 0.001024
    auto s = keepSides (p,
                        [&]
                        {
                            for (int k = 0; k < 12; ++k)
                                p.pattern[step (t, k * 4)].store (! p.pattern[step (t, k * 4)].load());
                            p.accents[step (t, j)].store (true);
                            p.pattern[step (t, j)].store (true);
                        });
    const float f = stepThreshold (t, j);
    blend (p, s, 0.0f);
    const bool before = s.original->tracks[t].steps[j].on;
    ASSERT_FALSE (s.original->tracks[t].steps[j].accent);
    EXPECT_EQ (p.pattern[step (t, j)].load(), before) << "mix 0 is the ORIGINAL";
    blend (p, s, std::nextafter (f, 0.0f));
    EXPECT_FALSE (p.accents[step (t, j)].load()) << "just below the threshold";
    blend (p, s, std::nextafter (f, 1.0f));
    EXPECT_TRUE (p.pattern[step (t, j)].load()) << "just above the threshold";
    EXPECT_TRUE (p.accents[step (t, j)].load());
    EXPECT_EQ (p.pattern[step (t, 4)].load(), s.original->tracks[t].steps[4].on)
        << "a step with a higher threshold waits";
}

TEST (RandomMixEdits, AnEditMadeAt40PercentSurvivesBothEnds)
{
    QUAVAudioProcessor p;
    const int t = 2;
    auto s = keepSides (p,
                        [&]
                        {
                            p.setTrackParam (t, tpVolume, 1.2f);
                            p.setTrackParam (t, tpCutoff, 500.0f);
                            for (int j = 0; j < 16; ++j)
                                p.pattern[step (t, j)].store (true);
                        });
    blend (p, s, 0.4f);
    // The user's own edits at 40 %: a knob and a step.
    p.setTrackParam (t, tpCutoff, 3000.0f);
    p.pattern[step (t, 9)].store (false);
    p.probabilities[step (t, 9)].store (0.25f);

    for (const float h : { 0.0f, 1.0f, 0.7f })
    {
        blend (p, s, h);
        EXPECT_FLOAT_EQ (p.getTrackParam (t, tpCutoff), 3000.0f) << h;
        EXPECT_FALSE (p.pattern[step (t, 9)].load()) << h;
        EXPECT_FLOAT_EQ (p.probabilities[step (t, 9)].load(), 0.25f) << h;
    }
    blend (p, s, 0.0f);
    EXPECT_FLOAT_EQ (p.getTrackParam (t, tpVolume), s.original->tracks[t].params[tpVolume])
        << "untouched knobs still blend";
}

TEST (RandomMixSwitches, SwitchesFlipAtTheMiddleWithOneFilterClear)
{
    QUAVAudioProcessor p;
    const int t = 5;
    auto s = keepSides (p,
                        [&]
                        {
                            p.filterKind[(size_t)t].store (2);
                            p.filterOn[(size_t)t].store (true);
                            p.grainOn[(size_t)t].store (true);
                            p.setSequenceLength (t, 12);
                        });
    p.trackFilterClearRequest[(size_t)t].store (false);
    blend (p, s, 0.5f);
    EXPECT_EQ (p.filterKind[(size_t)t].load(), 2) << "0.5 already takes the RANDOM side";
    EXPECT_FALSE (p.trackFilterClearRequest[(size_t)t].load()) << "nothing switched, nothing cleared";

    blend (p, s, std::nextafter (0.5f, 0.0f));
    const auto& o = s.original->tracks[t];
    ASSERT_NE (o.filterKind, 2);
    EXPECT_EQ (p.filterKind[(size_t)t].load(), o.filterKind);
    EXPECT_EQ (p.filterOn[(size_t)t].load(), o.filterOn);
    EXPECT_EQ (p.grainOn[(size_t)t].load(), o.grainOn);
    EXPECT_EQ (p.sequenceLength[(size_t)t].load(), o.length);
    EXPECT_TRUE (p.trackFilterClearRequest[(size_t)t].load()) << "the render is asked to clear the filter";
    for (int other = 0; other < kNumTracks; ++other)
        EXPECT_EQ (p.trackFilterClearRequest[(size_t)other].load(), other == t) << other;

    p.trackFilterClearRequest[(size_t)t].store (false);
    blend (p, s, 0.2f);
    EXPECT_FALSE (p.trackFilterClearRequest[(size_t)t].load()) << "a move that stays on one side clears nothing";
}

TEST (RandomMixMaster, MasterRowsMoveLinearlyInTheirOwnUnits)
{
    QUAVAudioProcessor p;
    p.setGlobalParam (gpEchoTime, 100.0f);
    auto s = keepSides (p, [&] { p.setGlobalParam (gpEchoTime, 900.0f); });
    blend (p, s, 0.25f);
    EXPECT_NEAR (p.getGlobalParam (gpEchoTime), 300.0f, 1.0e-3f);
}

TEST (RandomMixWrites, ValuesWithinTheToleranceAreLeftAsTheyStand)
{
    QUAVAudioProcessor p;
    const int t = 1;
    auto s = keepSides (p, [&] { p.setTrackParam (t, tpVolume, 0.4f); });
    // The processor holds a value a hair off what the blend would write, and the applied
    // state agrees with it: no write may replace it.
    const float hair = 0.4f + 4.0e-7f;
    p.volume[(size_t)t].store (hair);
    s.applied->tracks[t].params[tpVolume] = hair;
    blend (p, s, 1.0f);
    EXPECT_EQ (p.volume[(size_t)t].load(), hair);
}

TEST (RandomMixSnapshot, CopyingKeepsTracksAndLeavesTheMasterToTheCaller)
{
    QUAVAudioProcessor p;
    p.setStepLock (4, 7, tpCutoff, 900.0f);
    p.setGlobalParam (gpMasterGlue, 0.5f);
    auto a = std::make_unique<RandomMixSnapshot>();
    auto b = std::make_unique<RandomMixSnapshot>();
    takeSnapshot (p, *a);
    copyOriginalSnapshot (*b, *a);
    ASSERT_EQ (b->tracks[4].steps[7].locks.size(), 1u);
    EXPECT_EQ (b->tracks[4].steps[7].locks[0], (RandomMixLock { tpCutoff, 900.0f }));
    EXPECT_NE (b->master.globals[gpMasterGlue], 0.5f);
    copyOriginalSnapshot (*a, *a);
    EXPECT_EQ (a->tracks[4].steps[7].locks.size(), 1u);
}
