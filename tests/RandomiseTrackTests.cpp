// Guards the random rolls: the same generator state on the same instrument gives the same
// roll, draw for draw as laid down (a recorded golden roll pins it); amount 0 changes and
// draws nothing; a full roll reaches its targets exactly and a half roll goes half-way on
// the row's own scale; inserts never become ECHO or SPACE; steps beyond the track's length
// and steps that are off are left alone; LFO rolls give distinct destinations.
#include "processor/PluginProcessor.h"
#include "StateTestFixtures.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quav;
using quav::test::blobOf;

namespace
{
// Drives randomiseTrack and randomiseLfo with seeded juce::Random generators and checks the
// parameters, steps and LFO settings they leave behind. Where the exact result matters, a second
// generator with the same seed replays the expected draws in order, which gives the target and
// also shows a draw too many or too few. Other tests roll many times and check ranges, or compare
// whole states through blobOf. The golden test runs goldenStart, one roll and takeGolden, so a
// changed order of draws shows up there.
constexpr int kTrack = 3;
// A drawn index of 0 to 8 picks the entry, so the order counts, and the doubled 0 comes up twice
// as often as any other pitch. The replay fails if this table and the processor's draw part ways.
constexpr float kPitches[] = { -12.0f, -7.0f, -5.0f, 0.0f, 0.0f, 3.0f, 5.0f, 7.0f, 12.0f };
constexpr int kFilterKinds[] = { 0, 5, 5, 1, 2, 6 };

// Takes a pointer to member, so a test can name the one part it wants. The other flags must start
// out false, or their parts would take draws that the replaying tests do not count.
RandomParts only (bool RandomParts::*part)
{
    RandomParts parts;
    parts.*part = true;
    return parts;
}

RandomParts everything()
{
    return { true, true, true, true, true, true, true, true, true, true, true, true, true };
}

// Gives the track audio and 8 grid slices, so the slice chip has something to pick.
void sliceTrack (QUAVAudioProcessor& p, int track)
{
    // Held until rebuildSlices is done, so code that takes sampleLock cannot meet the new audio
    // with the old slices.
    const juce::ScopedLock lock (p.sampleLock);
    auto& ts = p.trackSamples[static_cast<size_t> (track)];
    ts.audio.setSize (1, 8000);
    ts.audio.clear();
    ts.sliceMap = true;
    ts.sliceMode = 0;
    ts.sliceCount = 8;
    p.rebuildSlices (track, false);
}
} // namespace

TEST (RandomiseTrack, AmountZeroChangesNothingAndDrawsNothing)
{
    // NaN compares false with every number: a guard written as amount <= 0 would let it through,
    // while one that asks for amount > 0 turns it away like 0 and -0.5.
    for (const float amount : { 0.0f, -0.5f, std::numeric_limits<float>::quiet_NaN() })
    {
        QUAVAudioProcessor p;
        const auto before = blobOf (p);
        juce::Random r (99), untouched (99);
        p.randomiseTrack (kTrack, everything(), amount, r);
        p.randomiseLfo (kTrack, 0, { true, true, true, true }, amount, r);
        EXPECT_EQ (r.nextInt(), untouched.nextInt()) << amount;
        EXPECT_EQ (blobOf (p), before) << amount;
    }
    // A bad track or LFO draws nothing either.
    QUAVAudioProcessor p;
    // Track 16 is the first past 0 to 15, and LFO 3 the first past 0 to 2.
    juce::Random r (5), untouched (5);
    p.randomiseTrack (16, everything(), 1.0f, r);
    p.randomiseLfo (kTrack, 3, { true, true, true, true }, 1.0f, r);
    EXPECT_EQ (r.nextInt(), untouched.nextInt());
}

TEST (RandomiseTrack, PitchAtAmountOneIsTheDrawnTableEntry)
{
    QUAVAudioProcessor p;
    juce::Random seeds (17);
    for (int roll = 0; roll < 40; ++roll)
    {
        const auto seed = seeds.nextInt64();
        juce::Random r (seed), replay (seed);
        p.randomiseTrack (kTrack, only (&RandomParts::rollPitch), 1.0f, r);
        replay.nextFloat(); // the chance of the part, always taken at amount 1
        const float expected = kPitches[replay.nextInt (9)];
        EXPECT_EQ (p.getTrackParam (kTrack, tpPitch), expected) << seed;
        EXPECT_EQ (r.nextInt(), replay.nextInt()) << seed; // no other draw
    }
}

TEST (RandomiseTrack, PitchAtHalfAmountIsEitherKeptOrATableEntry)
{
    int changed = 0;
    QUAVAudioProcessor p;
    juce::Random r (23); // one stream for all rolls
    for (int roll = 0; roll < 200; ++roll)
    {
        // Pitch is kept or re-picked, not blended, so a start value outside the table tells a kept
        // pitch from a re-picked one.
        p.setTrackParam (kTrack, tpPitch, 1.0f); // in no table row
        p.randomiseTrack (kTrack, only (&RandomParts::rollPitch), 0.5f, r);
        const float pitch = p.getTrackParam (kTrack, tpPitch);
        if (pitch == 1.0f)
            continue;
        ++changed;
        EXPECT_NE (std::find (std::begin (kPitches), std::end (kPitches), pitch), std::end (kPitches)) << pitch;
    }
    // With an even chance about 100 of the 200 rolls change the pitch, with a standard deviation
    // near 7, so the limits lie some four deviations out. The fixed seed makes the count
    // repeatable.
    EXPECT_GT (changed, 70);
    EXPECT_LT (changed, 130);
}

// Replays the draws in the order the roll takes them: the chance of a re-pick, on or off, the
// kind, then the cutoff. The middle two are drawn only on a re-pick, the first and last on every
// roll, so a skipped or added draw moves the expected cutoff.
TEST (RandomiseTrack, FilterAtAmountOneReachesTheDrawnCutoffAndAtHalfGoesHalfWayOnTheLogScale)
{
    QUAVAudioProcessor p;
    juce::Random seeds (29);
    for (const float amount : { 1.0f, 0.5f })
    {
        for (int roll = 0; roll < 20; ++roll)
        {
            const auto seed = seeds.nextInt64();
            p.setTrackParam (kTrack, tpCutoff, roll % 2 == 0 ? 20000.0f : 150.0f);
            p.filterKind[kTrack] = roll % 3 == 0 ? 1 : 0;
            const float old = p.getTrackParam (kTrack, tpCutoff);
            const int oldKind = p.filterKind[kTrack];
            juce::Random r (seed), replay (seed);
            p.randomiseTrack (kTrack, only (&RandomParts::rollFilter), amount, r);

            int kind = oldKind;
            if (amount > replay.nextFloat())
            {
                const bool on = 0.8f > replay.nextFloat();
                kind = kFilterKinds[replay.nextInt (6)];
                EXPECT_EQ (p.filterOn[kTrack].load(), on) << seed;
                EXPECT_TRUE (p.trackFilterClearRequest[kTrack]);
            }
            EXPECT_EQ (p.filterKind[kTrack].load(), kind) << seed;
            const float u = replay.nextFloat();
            // Kinds 1 and 6 get a target from 40 up to 1500 Hz (40 × 37.5), the others from 300 up
            // to 12000 Hz (300 × 40). The kind after the re-pick chooses the range, not the one
            // before it.
            const float target = kind == 1 || kind == 6 ? 40.0f * std::pow (37.5f, u) : 300.0f * std::pow (40.0f, u);
            // Half-way on a log scale is the geometric mean: from 20000 Hz towards 200 Hz it is
            // sqrt (20000 × 200) = 2000 Hz, where a linear blend would give 10100 Hz.
            const double expected = amount == 1.0f ? target : std::sqrt (static_cast<double> (old) * target);
            EXPECT_NEAR (p.getTrackParam (kTrack, tpCutoff), expected, expected * 1e-4) << seed << " at " << amount;
        }
    }
}

TEST (RandomiseTrack, InsertsNeverBecomeEchoOrSpaceAndAPickedOffIsSwitchedOn)
{
    bool sawOff = false, sawChorus = false;
    QUAVAudioProcessor p;
    juce::Random r (31);
    for (int roll = 0; roll < 300; ++roll)
    {
        // Both slots go off before each roll, so finding them on proves that this roll switched
        // them on, even where it picked type 0.
        p.insertOn[kTrack * 2] = false;
        p.insertOn[kTrack * 2 + 1] = false;
        p.randomiseTrack (kTrack, only (&RandomParts::rollFx), 1.0f, r);
        for (int s = 0; s < 2; ++s)
        {
            const int type = p.insert[static_cast<size_t> (kTrack * 2 + s)];
            EXPECT_NE (type, 12) << roll;
            EXPECT_NE (type, 13) << roll;
            EXPECT_TRUE (p.insertOn[static_cast<size_t> (kTrack * 2 + s)]) << roll;
            sawOff = sawOff || type == 0;
            sawChorus = sawChorus || type == 4;
        }
    }
    EXPECT_TRUE (sawOff);
    EXPECT_TRUE (sawChorus);

    // A slot that is not re-picked keeps its type, even ECHO.
    int kept = 0;
    // The roll does not pick 12, so a 12 found afterwards was kept. With a re-pick chance of 0.2
    // about 40 of the 50 should stay, well above the limit of 20.
    for (int i = 0; i < 50; ++i)
    {
        p.insert[kTrack * 2] = 12;
        p.randomiseTrack (kTrack, only (&RandomParts::rollFx), 0.2f, r);
        kept += p.insert[kTrack * 2] == 12 ? 1 : 0;
    }
    EXPECT_GT (kept, 20);
}

TEST (RandomiseTrack, StepRollsStayWithinTheLengthAndOnTheStepsThatAreOn)
{
    QUAVAudioProcessor p;
    sliceTrack (p, kTrack);
    juce::Random r (37);
    for (int seed = 0; seed < 30; ++seed)
    {
        ResetParts steps;
        steps.resetSteps = true;
        p.resetTrack (kTrack, steps);
        // The track is 16 steps long. Its own steps start off and the ones beyond start on, so the
        // roll decides which steps inside the length may carry values, and a change beyond it
        // would show.
        for (int s = 0; s < kNumSteps; ++s)
            p.pattern[static_cast<size_t> (stepIndex (kTrack, s))] = s >= 16; // on beyond the length
        p.randomiseTrack (kTrack, everything(), 1.0f, r);
        for (int s = 0; s < kNumSteps; ++s)
        {
            const auto i = static_cast<size_t> (stepIndex (kTrack, s));
            const bool on = p.pattern[i];
            if (s >= 16)
            {
                ASSERT_TRUE (on) << s;
            }
            if (s >= 16 || ! on)
            {
                ASSERT_EQ (p.probabilities[i].load(), 1.0f) << seed << " step " << s;
                ASSERT_EQ (p.ratchets[i].load(), 1) << seed << " step " << s;
                ASSERT_EQ (p.microtiming[i].load(), 0.0f) << seed << " step " << s;
                ASSERT_EQ (p.pitchLocks[i].load(), 0.0f) << seed << " step " << s;
                ASSERT_EQ (p.sliceAddresses[i].load(), -1) << seed << " step " << s;
                ASSERT_EQ (p.getStepLockSlot (kTrack, s, 0).param, -1) << seed << " step " << s;
            }
            else
            {
                ASSERT_GE (p.ratchets[i].load(), 1);
                ASSERT_LE (p.ratchets[i].load(), 4);
                ASSERT_LE (std::abs (p.microtiming[i].load()), 0.2f);
                ASSERT_LT (p.sliceAddresses[i].load(), 8);
            }
        }
    }
}

TEST (RandomiseLfo, AFullRollGivesOneToThreeDistinctDestinationsAndTurnsTheLfoOn)
{
    QUAVAudioProcessor p;
    juce::Random r (41);
    for (int seed = 0; seed < 200; ++seed)
    {
        LfoSettings off;
        off.on = false;
        p.setLfoSettings (kTrack, 2, off);
        p.randomiseLfo (kTrack, 2, { false, false, true, false }, 1.0f, r);
        const auto lfo = p.getLfoSettings (kTrack, 2);
        EXPECT_TRUE (lfo.on);
        int count = 0;
        for (size_t d = 0; d < 4; ++d)
        {
            // A negative param marks an unused destination, whose depth must be 0. A used one
            // needs a depth other than 0, or it would have no effect.
            if (lfo.param[d] < 0)
            {
                EXPECT_EQ (lfo.depth[d], 0.0f);
                continue;
            }
            ++count;
            EXPECT_NE (lfo.depth[d], 0.0f);
            // Compares each pair once: 0 with 1 to 3, 1 with 2 and 3, 2 with 3. Unused slots have
            // already left through continue, and a later -1 differs from a used param, so free
            // slots do not count as duplicates.
            for (size_t e = d + 1; e < 4; ++e)
                EXPECT_NE (lfo.param[d], lfo.param[e]) << seed;
        }
        EXPECT_GE (count, 1);
        EXPECT_LE (count, 3);
        EXPECT_GE (lfo.param[0], 0);
    }
}

TEST (RandomiseLfo, NewDepthsOnAnLfoWithoutDestinationsOnlyTurnsItOn)
{
    QUAVAudioProcessor p;
    LfoSettings old;
    old.on = false;
    old.wave = 3;
    old.rate = 2.0f;
    old.sync = false;
    p.setLfoSettings (kTrack, 0, old);
    // Read back instead of comparing with old, so that whatever the setter does to the values is
    // not taken for a change made by the roll.
    const auto stored = p.getLfoSettings (kTrack, 0);
    juce::Random r (11);
    p.randomiseLfo (kTrack, 0, { false, false, false, true }, 1.0f, r);
    auto expected = stored;
    expected.on = true;
    EXPECT_EQ (p.getLfoSettings (kTrack, 0), expected);
}

TEST (RandomiseLfo, AShapeRollNeverPicksFollowDrawnShapesOrHold)
{
    QUAVAudioProcessor p;
    juce::Random r (43);
    for (int seed = 0; seed < 300; ++seed)
    {
        p.randomiseLfo (kTrack, 1, { true, true, false, false }, 1.0f, r);
        const auto lfo = p.getLfoSettings (kTrack, 1);
        EXPECT_LT (lfo.wave, 8);
        EXPECT_NE (lfo.trig, 2);
        EXPECT_GE (lfo.rate, 0.05f - 1e-6f);
        EXPECT_LE (lfo.rate, 8.0f + 1e-5f);
        EXPECT_LE (std::abs (lfo.fade), 0.6f);
    }
}

TEST (RandomiseTrack, TheSameGeneratorStateGivesTheSameRoll)
{
    QUAVAudioProcessor a, b;
    sliceTrack (a, kTrack);
    sliceTrack (b, kTrack);
    juce::Random ra (2026), rb (2026);
    // The tracks share one stream, so an extra draw on one track would shift the rolls of those
    // after it.
    for (int t = 0; t < kNumTracks; ++t)
    {
        a.randomiseTrack (t, everything(), 0.6f, ra);
        b.randomiseTrack (t, everything(), 0.6f, rb);
    }
    EXPECT_EQ (blobOf (a), blobOf (b));
    EXPECT_EQ (ra.nextInt(), rb.nextInt());
}

namespace
{
// The instrument the golden roll starts from: a sliced track with a pattern of its own.
void goldenStart (QUAVAudioProcessor& p)
{
    sliceTrack (p, kTrack);
    for (int s = 0; s < 16; s += 2)
        p.pattern[static_cast<size_t> (stepIndex (kTrack, s))] = true;
}

// Per-step values are folded into sums over all steps. Steps at their defaults count too, with 1
// for a ratchet or probability and -1 for a slice.
struct GoldenRoll
{
    float pitch, cutoff, reso, ampDecay, pan, sendEcho, grainSize, eqLowGain;
    int filterKind, insert1, insert2;
    bool filterOn, grainOn;
    uint64_t pattern; // bit s: step s on
    int ratchetSum, sliceSum;
    float probabilitySum, pitchLockSum;
    int lockedSteps;
    int lfoParam0;
    float lfoDepth0;
};

GoldenRoll takeGolden (QUAVAudioProcessor& p)
{
    GoldenRoll g {};
    const auto t = static_cast<size_t> (kTrack);
    g.pitch = p.getTrackParam (kTrack, tpPitch);
    g.cutoff = p.getTrackParam (kTrack, tpCutoff);
    g.reso = p.getTrackParam (kTrack, tpReso);
    g.ampDecay = p.getTrackParam (kTrack, tpAmpDecay);
    g.pan = p.getTrackParam (kTrack, tpPan);
    g.sendEcho = p.getTrackParam (kTrack, tpSendEcho);
    g.grainSize = p.getTrackParam (kTrack, tpGrainSize);
    g.eqLowGain = p.getTrackParam (kTrack, tpEqLowGain);
    g.filterKind = p.filterKind[t];
    g.insert1 = p.insert[t * 2];
    g.insert2 = p.insert[t * 2 + 1];
    g.filterOn = p.filterOn[t];
    g.grainOn = p.grainOn[t];
    for (int s = 0; s < kNumSteps; ++s)
    {
        const auto i = static_cast<size_t> (stepIndex (kTrack, s));
        // The 64-bit one is needed: shifting an int by 32 or more is undefined. Like the sums
        // below, the mask relies on g starting at zero.
        if (p.pattern[i])
            g.pattern |= uint64_t { 1 } << s;
        g.ratchetSum += p.ratchets[i];
        g.sliceSum += p.sliceAddresses[i];
        g.probabilitySum += p.probabilities[i];
        g.pitchLockSum += p.pitchLocks[i];
        g.lockedSteps += p.getStepLockSlot (kTrack, s, 0).param >= 0 ? 1 : 0;
    }
    const auto lfo = p.getLfoSettings (kTrack, 0);
    g.lfoParam0 = lfo.param[0];
    g.lfoDepth0 = lfo.depth[0];
    return g;
}
} // namespace

TEST (RandomiseTrack, AFullRollMatchesTheRecordedGoldenRoll)
{
    QUAVAudioProcessor p;
    goldenStart (p);
    juce::Random r (20261213);
    p.randomiseTrack (kTrack, everything(), 0.7f, r);
    const auto g = takeGolden (p);
    // Recorded once. The head of it follows from the draws by hand: u0 = 0.0265 < 0.7 re-picks
    // the filter, u1 ≥ 0.8 switches it off, the kind index 5 is HP24, so the cutoff target
    // is 40 × 37.5^u = 92.75 Hz and 0.7 of the way there from 20 kHz on the log scale is
    // 464.97 Hz; RESO goes 0.7 of the way from 0.7071 towards 0.5 × 2^(3u), giving 1.8696.
    EXPECT_EQ (g.filterKind, 6);
    EXPECT_FALSE (g.filterOn);
    EXPECT_NEAR (g.cutoff, 464.974f, 0.01f);
    EXPECT_NEAR (g.reso, 1.86964f, 1e-4f);
    EXPECT_NEAR (g.ampDecay, 0.33569f, 1e-4f);
    EXPECT_EQ (g.pan, 0.0f);
    EXPECT_NEAR (g.sendEcho, 0.166463f, 1e-5f);
    EXPECT_NEAR (g.grainSize, 140.23f, 0.01f);
    EXPECT_NEAR (g.eqLowGain, 0.559316f, 1e-4f);
    EXPECT_EQ (g.pitch, 3.0f);
    EXPECT_EQ (g.insert1, 6);
    EXPECT_EQ (g.insert2, 0);
    EXPECT_FALSE (g.grainOn);
    // Bits 0, 12 and 13: steps 0 and 12 were on at the start, step 13 is new, and the other six
    // even steps were switched off.
    EXPECT_EQ (g.pattern, uint64_t { 0x3001 });
    EXPECT_EQ (g.ratchetSum, 64);
    // The 61 steps that are off give -1 each, so the three that are on hold slices adding up to 6.
    EXPECT_EQ (g.sliceSum, -55);
    EXPECT_NEAR (g.probabilitySum, 63.8304f, 1e-3f);
    EXPECT_EQ (g.pitchLockSum, 0.0f);
    EXPECT_EQ (g.lockedSteps, 2);
    EXPECT_EQ (g.lfoParam0, -1);
    EXPECT_EQ (g.lfoDepth0, 0.0f);
    EXPECT_EQ (r.nextInt(), 1654548091); // the roll took exactly its draws
}
