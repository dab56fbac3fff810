// Guards the signal summary's figures and text: DENSITY rounded the wrong way at a tie or
// capped at 100, verdict rows that switch at the wrong figure, MOTION and VARIATION from
// the wrong fields or steps, slices counted on silent steps, steps past the length left
// out, and lines for lanes that are not bound.
#include "editor/steps/SignalSummary.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

using namespace quav;

namespace
{
// Turns on the first `count` steps and gives the rest of the fields neutral values: slice -1 for
// no slice, ratchet 1, chance 1. A case then sees only what it changes itself. `count` must not
// pass the size of `on`, because the loop does not check it.
signal::PatternSteps stepsOn (int count)
{
    signal::PatternSteps steps;
    steps.slice.fill (-1);
    steps.ratchet.fill (1);
    steps.probability.fill (1.0f);
    for (int s = 0; s < count; ++s)
        steps.on[(size_t)s] = true;
    return steps;
}
} // namespace

TEST (SignalSummary, DensityAndVerdictFollowTheNumberOfSteps)
{
    struct Case
    {
        int on;
        bool moving; // every step on carries a pitch of 12: MOTION 17
        int density;
        const char* verdict;
    };
    // DENSITY takes 32 steps as 100, so 64 steps give 200. A tie goes to the even figure: 4 * 100
    // / 32 = 12.5 becomes 12, while 12 * 100 / 32 = 37.5 becomes 38. Step counts sit on both sides
    // of each verdict switch: 8 and 9 (25 and 28), 16 and 17 (50 and 53), 24 and 25 (75 and 78).
    const Case cases[] = {
        { 4, false, 12, "PLENTY OF SPACE." }, // 12.5 goes to the even 12
        { 12, false, 38, "ROOM TO MOVE." },   // 37.5 goes to the even 38
        { 8, false, 25, "PLENTY OF SPACE." },   { 8, true, 25, "SMALL PATTERN. BIG MOVEMENT." },
        { 9, false, 28, "ROOM TO MOVE." },      { 9, true, 28, "MOVEMENT IN THE GAPS." },
        { 16, false, 50, "ROOM TO MOVE." },     { 17, false, 53, "DENSE, BUT STILL." },
        { 24, false, 75, "DENSE, BUT STILL." }, { 24, true, 75, "A LOT IS MOVING." },
        { 25, false, 78, "NO ROOM LEFT." },     { 25, true, 78, "EVERYTHING IS TALKING." },
        { 64, false, 200, "NO ROOM LEFT." },
    };
    for (const auto& c : cases)
    {
        auto steps = stepsOn (c.on);
        // Silent steps get the pitch too. MOTION is judged over the steps that are on, so it does
        // not depend on how many there are.
        if (c.moving)
            steps.pitch.fill (12.0f);
        const auto f = signal::figuresOf (steps);
        EXPECT_EQ (f.density, c.density) << c.on << " steps";
        EXPECT_EQ (signal::verdictOf (f), c.verdict) << c.on << " steps, moving " << c.moving;
    }
}

TEST (SignalSummary, MotionVariationAndSlicesComeFromTheStepsThatAreOn)
{
    struct Case
    {
        const char* label;
        std::function<void (signal::PatternSteps&)> set;
        int motion, variation, slices;
    };
    // The first two rows fit three equal shares for pitch, micro and ratchet: a pitch of 12 out of
    // 24 is half of one share, 0.5 / 3 = 16.7, shown as 17. The sign does not matter, and values
    // past 24, 0.2 and 4 still end at 100.
    const Case cases[] = {
        { "full movement",
          [] (auto& s)
          {
              s.pitch[0] = 24.0f;
              s.micro[0] = -0.2f;
              s.ratchet[0] = 4;
          },
          100, 0, 0 },
        { "half a pitch", [] (auto& s) { s.pitch[0] = 12.0f; }, 17, 0, 0 },
        { "beyond the ranges",
          [] (auto& s)
          {
              s.pitch[0] = -40.0f;
              s.micro[0] = 0.5f;
              s.ratchet[0] = 9;
          },
          100, 0, 0 },
        { "a silent step moves nothing",
          [] (auto& s)
          {
              s.pitch[1] = 24.0f;
              s.on[1] = false;
          },
          0, 0, 0 },
        { "half chances", [] (auto& s) { s.probability[0] = 0.5f; }, 0, 50, 0 },
        { "a negative chance", [] (auto& s) { s.probability[0] = -1.0f; }, 0, 100, 0 },
        { "slices 2, 2, 5, none and one on a silent step",
          [] (auto& s)
          {
              // Step 0 is already on from stepsOn (1). Slice 2 counts once although two steps use
              // it, -1 is no slice and step 9 is off, so 2 and 5 remain.
              s.on[1] = s.on[2] = s.on[3] = true;
              s.slice[0] = 2, s.slice[1] = 2, s.slice[2] = 5, s.slice[3] = -1;
              s.slice[9] = 7;
          },
          0, 0, 2 },
    };
    for (const auto& c : cases)
    {
        auto steps = stepsOn (1);
        c.set (steps);
        const auto f = signal::figuresOf (steps);
        EXPECT_EQ (f.motion, c.motion) << c.label;
        EXPECT_EQ (f.variation, c.variation) << c.label;
        EXPECT_EQ (f.slices, c.slices) << c.label;
    }
}

TEST (SignalSummary, TextOfAnEmptyPatternAndOfBoundLanes)
{
    auto steps = stepsOn (0);
    steps.globalLanes = 1;
    EXPECT_EQ (signal::summaryText (steps), "QUAV / SIGNAL\n\nEMPTY PATTERN.\n\nDENSITY    0%\nMOTION     0%\n"
                                            "VARIATION  0%\nSLICES     0\nFX TRACE   1/16");
    // Starting from fresh steps clears globalLanes, so the FX TRACE line has to disappear when
    // TRACE comes in.
    steps = stepsOn (4);
    steps.trackLanes = 3;
    EXPECT_EQ (signal::summaryText (steps), "QUAV / SIGNAL\n\nPLENTY OF SPACE.\n\nDENSITY    12%\nMOTION     0%\n"
                                            "VARIATION  0%\nSLICES     0\nTRACE      3/16");
}

TEST (SignalSummary, ReadsAllStepsOfTheTrackWhateverItsLength)
{
    QUAVAudioProcessor p;
    // Only step 0 lies inside a length of 4. A read that stopped at the length would count 1 step
    // instead of 4.
    p.sequenceLength[5].store (4);
    for (int s : { 0, 20, 40, 63 })
        p.pattern[(size_t)stepIndex (5, s)].store (true);
    p.pattern[(size_t)stepIndex (6, 0)].store (true); // another track
    EXPECT_EQ (signal::figuresOf (signal::readSteps (p, 5)).count, 4);
    EXPECT_EQ (signal::figuresOf (signal::readSteps (p, 16)).count, 0) << "no track reads as empty";
}
