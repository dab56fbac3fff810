// Guards GENERATE and MUTATE's pattern writing: a rhythm that is not evenly spread or
// turns the wrong way, pulses or accents beyond their counts, steps beyond the track's
// length or fields the tools must not touch being written, MUTATE counting changes that a
// clamp undid, values leaving their ranges, an off step that keeps its accent, and a
// generator whose draws cannot be repeated from a seed.
#include "editor/steps/PatternGenerators.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

using namespace quav;

namespace
{
// Runs the Euclid and mutate tools and compares what they write and report with worked results.
// The helpers turn stored flags into lists of step numbers counted from 1, while the loops and
// stepIndex count from 0, so index 8 appears as step 9. Euclid output is checked against exact
// lists. Mutation draws at random, so those tests fix a seed and check relations instead, such as
// a count matching the fields that differ. Tests that need a processor build their own, so no
// pattern carries over between them.
std::vector<int> onSteps (const QUAVAudioProcessor& p, int track, int upTo = kNumSteps)
{
    std::vector<int> steps;
    for (int s = 0; s < upTo; ++s)
        if (p.pattern[(size_t)stepIndex (track, s)].load())
            steps.push_back (s + 1);
    return steps;
}

// Reads the accents without looking at the on flags, and over all steps rather than a length, so
// an accent left on a silent step shows up in the list.
std::vector<int> accentedSteps (const QUAVAudioProcessor& p, int track)
{
    std::vector<int> steps;
    for (int s = 0; s < kNumSteps; ++s)
        if (p.accents[(size_t)stepIndex (track, s)].load())
            steps.push_back (s + 1);
    return steps;
}

std::vector<int> hitsOf (const std::vector<bool>& hits)
{
    std::vector<int> steps;
    for (size_t i = 0; i < hits.size(); ++i)
        if (hits[i])
            steps.push_back ((int)i + 1);
    return steps;
}

// The empty braces set every tick to false before one is switched on. The enum value is the array
// index, so it must stay below kNumMutateTicks.
constexpr std::array<bool, gen::kNumMutateTicks> onlyTick (gen::MutateTick tick)
{
    std::array<bool, gen::kNumMutateTicks> ticks {};
    ticks[(size_t)tick] = true;
    return ticks;
}
} // namespace

TEST (PatternGenerators, EuclidSpreadsHitsEvenlyAndTurnsThem)
{
    struct Case
    {
        int length, pulses, rotate;
        std::vector<int> steps;
    };
    // Unrotated hit i falls on 1 plus i * length / pulses rounded up. For 5 pulses on 16 steps,
    // 3.2 becomes 4 and gives step 5, then 8, 11 and 14, so the gaps are 4, 3, 3, 3 and 3.
    // Rotation moves hits later.
    const Case cases[] = {
        { 16, 4, 0, { 1, 5, 9, 13 } },
        { 16, 4, 1, { 2, 6, 10, 14 } },
        { 8, 3, 0, { 1, 4, 7 } },
        { 16, 5, 0, { 1, 5, 8, 11, 14 } },
        { 12, 4, 13, { 2, 5, 8, 11 } }, // 13 turns as 1 on twelve steps
        { 4, 9, 0, { 1, 2, 3, 4 } },    // more pulses than steps: every step
        { 16, 0, 3, {} },
        { 1, 1, 0, { 1 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (hitsOf (gen::euclidHits (c.length, c.pulses, c.rotate)), c.steps)
            << "length " << c.length << " pulses " << c.pulses << " rotate " << c.rotate;
}

TEST (PatternGenerators, EuclidAccentsSpreadOverTheHits)
{
    struct Case
    {
        int accents, accentRotate;
        std::vector<int> accented;
        // The rotation the tool reports back, reduced by the number of hits. It is still reported
        // with no accents, as the case with 0 accents and rotation 2 expects.
        int shownRotation;
    };
    // Accents are spread over the four hits 1, 5, 9 and 13, not over the sixteen steps. Two
    // accents take the first and third hit, and a rotation of 1 moves them one hit on, to 5 and
    // 13.
    const Case cases[] = {
        { 2, 0, { 1, 9 }, 0 },
        { 2, 1, { 5, 13 }, 1 },
        { 9, 0, { 1, 5, 9, 13 }, 0 }, // more accents than hits: every hit
        { 0, 2, {}, 2 },
        { 1, 6, { 9 }, 2 }, // rotation 6 over four hits turns by 2
    };
    for (const auto& c : cases)
    {
        QUAVAudioProcessor p;
        const auto r = gen::applyEuclid (p, 3, 16, 4, 0, c.accents, c.accentRotate);
        EXPECT_EQ (accentedSteps (p, 3), c.accented) << "accents " << c.accents << " rotate " << c.accentRotate;
        // The reported steps are held to the same list as the stored flags, so the result and the
        // pattern cannot disagree.
        EXPECT_EQ (std::vector<int> (r.accentedSteps.begin(), r.accentedSteps.end()), c.accented);
        EXPECT_EQ (r.accents, (int)c.accented.size());
        EXPECT_EQ (r.accentRotation, c.shownRotation);
    }
}

TEST (PatternGenerators, EuclidWritesOnlyTheStepsOfTheLengthAndOnlyOnOffAndAccent)
{
    QUAVAudioProcessor p;
    // Every step is filled first, so a write past the length or to a field the tool must leave
    // alone shows as a lost value.
    for (int s = 0; s < kNumSteps; ++s)
    {
        const auto i = (size_t)stepIndex (0, s);
        p.pattern[i].store (true);
        p.accents[i].store (true);
        p.pitchLocks[i].store (5.0f);
        p.ratchets[i].store (3);
        p.sliceAddresses[i].store (2);
    }
    // No accents are asked for, so the eight steps inside the length must lose theirs while the
    // later ones keep them.
    const auto r = gen::applyEuclid (p, 0, 8, 3, 0, 0, 0);
    EXPECT_EQ (r.pulses, 3);
    // The list stops at 8 because the later steps were switched on above and must still be on.
    EXPECT_EQ (onSteps (p, 0, 8), (std::vector<int> { 1, 4, 7 }));
    for (int s = 0; s < kNumSteps; ++s)
    {
        const auto i = (size_t)stepIndex (0, s);
        if (s >= 8)
        {
            EXPECT_TRUE (p.pattern[i].load()) << s;
            EXPECT_TRUE (p.accents[i].load()) << s;
        }
        else
            EXPECT_FALSE (p.accents[i].load()) << s;
        EXPECT_EQ (p.pitchLocks[i].load(), 5.0f);
        EXPECT_EQ (p.ratchets[i].load(), 3);
        EXPECT_EQ (p.sliceAddresses[i].load(), 2);
    }
    EXPECT_TRUE (onSteps (p, 1).empty()) << "another track was written";
}

TEST (PatternGenerators, EuclidWithNoPulsesClearsTheLengthAndShowsNoRotation)
{
    QUAVAudioProcessor p;
    for (int s = 0; s < 16; ++s)
    {
        p.pattern[(size_t)stepIndex (2, s)].store (true);
        p.accents[(size_t)stepIndex (2, s)].store (true);
    }
    // Accents and a rotation are requested on purpose: with no hits to carry or turn them, both
    // must come back as 0.
    const auto r = gen::applyEuclid (p, 2, 16, 0, 0, 4, 3);
    EXPECT_TRUE (onSteps (p, 2).empty());
    EXPECT_TRUE (accentedSteps (p, 2).empty());
    EXPECT_EQ (r.accents, 0);
    EXPECT_EQ (r.accentRotation, 0);
}

TEST (PatternGenerators, MutateWithNoChanceChangesNothingButTheAccentsOfOffSteps)
{
    QUAVAudioProcessor p;
    p.pattern[(size_t)stepIndex (0, 0)].store (true);
    p.accents[(size_t)stepIndex (0, 0)].store (true);
    p.accents[(size_t)stepIndex (0, 1)].store (true); // an accent on a silent step
    juce::Random random (42);
    std::array<bool, gen::kNumMutateTicks> all;
    all.fill (true);
    const auto c = gen::mutate (p, 0, 16, 0.0, all, random);
    // Removing the stray accent from the silent second step is not counted as a change, so the sum
    // stays 0.
    EXPECT_EQ (c.rhythm + c.accent + c.pitch + c.probability + c.micro + c.ratchet, 0);
    EXPECT_EQ (onSteps (p, 0), (std::vector<int> { 1 }));
    EXPECT_EQ (accentedSteps (p, 0), (std::vector<int> { 1 }));
}

TEST (PatternGenerators, MutateCountsOnlyChangesThatStayedAfterTheClamp)
{
    // Every step is on and sits at the edge of its ranges, so about half the changes are
    // clamped away. The counts must equal the fields that really differ afterwards.
    struct Case
    {
        gen::MutateTick tick;
        std::function<void (QUAVAudioProcessor&, size_t)> set;
        std::function<bool (const QUAVAudioProcessor&, size_t)> changed;
        std::function<bool (const QUAVAudioProcessor&, size_t)> inRange;
        std::function<int (const gen::MutateCounts&)> count;
    };
    // Pitch, probability and ratchet start at their top and micro-timing at its bottom. Exact
    // float comparison works here because a value clamped back to the edge equals the literal that
    // was stored.
    const Case cases[] = {
        { gen::mutatePitch, [] (auto& p, size_t i) { p.pitchLocks[i].store (24.0f); },
          [] (const auto& p, size_t i) { return p.pitchLocks[i].load() != 24.0f; },
          [] (const auto& p, size_t i) { return p.pitchLocks[i].load() >= -24.0f && p.pitchLocks[i].load() <= 24.0f; },
          [] (const auto& c) { return c.pitch; } },
        { gen::mutateProbability, [] (auto& p, size_t i) { p.probabilities[i].store (1.0f); },
          [] (const auto& p, size_t i) { return p.probabilities[i].load() != 1.0f; },
          [] (const auto& p, size_t i)
          { return p.probabilities[i].load() >= 0.05f && p.probabilities[i].load() <= 1.0f; },
          [] (const auto& c) { return c.probability; } },
        { gen::mutateMicro, [] (auto& p, size_t i) { p.microtiming[i].store (-0.2f); },
          [] (const auto& p, size_t i) { return p.microtiming[i].load() != -0.2f; },
          [] (const auto& p, size_t i) { return p.microtiming[i].load() >= -0.2f && p.microtiming[i].load() <= 0.2f; },
          [] (const auto& c) { return c.micro; } },
        { gen::mutateRatchet, [] (auto& p, size_t i) { p.ratchets[i].store (4); },
          [] (const auto& p, size_t i) { return p.ratchets[i].load() != 4; },
          [] (const auto& p, size_t i) { return p.ratchets[i].load() >= 1 && p.ratchets[i].load() <= 4; },
          [] (const auto& c) { return c.ratchet; } },
    };
    for (const auto& c : cases)
    {
        QUAVAudioProcessor p;
        for (int s = 0; s < kNumSteps; ++s)
        {
            p.pattern[(size_t)stepIndex (1, s)].store (true);
            c.set (p, (size_t)stepIndex (1, s));
        }
        // Each case starts from the same seed, so its draws do not depend on the cases before it.
        juce::Random random (7);
        const auto counts = gen::mutate (p, 1, kNumSteps, 100.0, onlyTick (c.tick), random);
        int changed = 0;
        for (int s = 0; s < kNumSteps; ++s)
        {
            changed += c.changed (p, (size_t)stepIndex (1, s));
            EXPECT_TRUE (c.inRange (p, (size_t)stepIndex (1, s))) << "tick " << c.tick << " step " << s;
        }
        EXPECT_EQ (c.count (counts), changed) << "tick " << c.tick;
        // Without this, a tool that changed nothing and counted nothing would pass the comparison
        // above.
        EXPECT_GT (changed, 0) << "tick " << c.tick;
        // About 32 of the 64 steps should differ. If clamping failed, nearly all would, so 40
        // separates the two while leaving room for chance.
        EXPECT_LT (changed, 40) << "tick " << c.tick << ": a clamped change was stored";
    }
}

TEST (PatternGenerators, MutatePitchReachesTheTopOfTheRangeAndLeavesOffStepsAlone)
{
    QUAVAudioProcessor p;
    for (int s = 0; s < 16; ++s)
    {
        p.pattern[(size_t)stepIndex (0, s)].store (s % 2 == 0);
        // Half a unit below the top, so a rise of 0.5 or more must end at exactly 24. Off steps
        // get the same value, which makes a change to them visible.
        p.pitchLocks[(size_t)stepIndex (0, s)].store (23.5f);
    }
    juce::Random random (3);
    gen::mutate (p, 0, 16, 100.0, onlyTick (gen::mutatePitch), random);
    bool sawTop = false;
    for (int s = 0; s < 16; ++s)
    {
        const float v = p.pitchLocks[(size_t)stepIndex (0, s)].load();
        if (s % 2 == 1)
        {
            EXPECT_EQ (v, 23.5f) << "off step " << s << " was changed";
        }
        sawTop |= v == 24.0f;
        EXPECT_LE (v, 24.0f);
    }
    EXPECT_TRUE (sawTop);
}

TEST (PatternGenerators, MutateRhythmCountsFlipsWithinTheLengthAndOffStepsLoseTheirAccent)
{
    QUAVAudioProcessor p;
    for (int s = 0; s < kNumSteps; ++s)
    {
        p.pattern[(size_t)stepIndex (0, s)].store (true);
        p.accents[(size_t)stepIndex (0, s)].store (true);
    }
    juce::Random random (11);
    const auto c = gen::mutate (p, 0, 16, 100.0, onlyTick (gen::mutateRhythm), random);
    const auto on = onSteps (p, 0, 16);
    // All steps began on, so a flip can only switch one off. If 6 of the 16 flip, 10 remain and
    // the count must be 6.
    EXPECT_EQ (c.rhythm, 16 - (int)on.size());
    // The 48 steps past the length keep their accents, and inside it only steps still on do. With
    // 10 left on, 58 accents are expected.
    EXPECT_EQ (accentedSteps (p, 0).size(), on.size() + 48) << "off steps kept accents or steps past 16 changed";
    EXPECT_EQ (onSteps (p, 0).size(), on.size() + 48);
}

TEST (PatternGenerators, TheSeededGeneratorRepeatsItsDraws)
{
    const auto run = []
    {
        QUAVAudioProcessor p;
        for (int s = 0; s < 32; s += 3)
            p.pattern[(size_t)stepIndex (0, s)].store (true);
        // Seeding belongs inside the lambda: otherwise the second run would carry on from where
        // the first left the shared generator.
        gen::seedMutateRandom (1234);
        std::array<bool, gen::kNumMutateTicks> all;
        all.fill (true);
        gen::mutate (p, 0, 32, 60.0, all, gen::mutateRandom());
        std::vector<float> fields;
        for (int s = 0; s < 32; ++s)
        {
            const auto i = (size_t)stepIndex (0, s);
            // Flags and ratchets are cast to float so that one vector holds all six fields of the
            // 32 steps, and a single comparison covers 192 values.
            fields.insert (fields.end(),
                           { (float)p.pattern[i].load(), (float)p.accents[i].load(), p.pitchLocks[i].load(),
                             p.probabilities[i].load(), p.microtiming[i].load(), (float)p.ratchets[i].load() });
        }
        return fields;
    };
    EXPECT_EQ (run(), run());
}
