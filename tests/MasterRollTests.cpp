// Guards the master part of a random roll: draws taken in another order (the same seed
// would then give a different master), blends that overshoot or ignore the amount, insert
// slots given the shared echo or SPACE, fields outside the roll that move, and an in-use
// test that skips a track the user has started to fill.
#include "random/MasterRoll.h"

#include "processor/ParamTables.h"
#include "processor/PluginProcessor.h"
#include "tests/support/TestAudioFiles.h"

#include <gtest/gtest.h>

using namespace quav;
using namespace quav::randommix;

namespace
{
// The draws written out one by one, in the order the roll promises.
FxSettings expectedRoll (FxSettings fx, float w, juce::Random r)
{
    const auto to = [w] (float old, float x) { return old + (x - old) * w; };
    const float r1 = r.nextFloat(), r2 = r.nextFloat(), r3 = r.nextFloat(), r4 = r.nextFloat();
    fx.echoFeedback = to (fx.echoFeedback, 0.2f + 0.5f * r1);
    fx.echoTone = to (fx.echoTone, 0.3f + 0.6f * r2);
    fx.echoWow = to (fx.echoWow, 0.6f * r3);
    if (r4 < w)
        fx.echoDivision = r.nextInt (9);
    const float r5 = r.nextFloat(), r6 = r.nextFloat(), r7 = r.nextFloat(), r8 = r.nextFloat(), r9 = r.nextFloat(),
                r10 = r.nextFloat();
    fx.spaceSize = to (fx.spaceSize, 0.3f + 0.6f * r5);
    fx.spaceDecay = to (fx.spaceDecay, 0.2f + 0.6f * r6);
    fx.spaceDamp = to (fx.spaceDamp, 0.2f + 0.6f * r7);
    fx.masterGlue = to (fx.masterGlue, 0.6f * r8);
    fx.masterTape = to (fx.masterTape, 0.5f * r9);
    fx.masterTilt = to (fx.masterTilt, 0.35f + 0.3f * r10);
    for (int slot = 0; slot < 2; ++slot)
    {
        const float g = r.nextFloat();
        if (g >= 0.5f * w)
            continue;
        const float v = r.nextFloat();
        int type = v < 0.6f ? r.nextInt (15) + 1 : 0;
        if (type == 12 || type == 13)
            type = 15;
        fx.masterFxType[(size_t)slot] = type;
        for (int k = 0; k < 3; ++k)
            fx.masterFx[(size_t)(slot * 3 + k)] = 0.3f + 0.4f * r.nextFloat();
    }
    return fx;
}
} // namespace

TEST (MasterRoll, DrawsFollowTheFixedOrderForManySeedsAndAmounts)
{
    int slotsRedrawn = 0, divisionsDrawn = 0;
    for (const float amount : { 0.3f, 0.8f, 1.0f, 1.7f })
        for (juce::int64 seed = 1; seed <= 60; ++seed)
        {
            FxSettings start;
            start.echoLevel = 0.33f;
            start.masterFxOn = { false, true };
            juce::Random mine (seed);
            FxSettings rolled = start;
            rollMaster (rolled, amount, mine);
            const auto expected = expectedRoll (start, std::min (amount, 1.0f), juce::Random (seed));
            ASSERT_EQ (rolled, expected) << "seed " << seed << " amount " << amount;
            EXPECT_NE (rolled.masterFxType[0], 12);
            EXPECT_NE (rolled.masterFxType[1], 13);
            EXPECT_FLOAT_EQ (rolled.echoLevel, 0.33f);
            EXPECT_EQ (rolled.masterFxOn, start.masterFxOn) << "the on flags are the user's";
            slotsRedrawn += rolled.masterFxType != start.masterFxType ? 1 : 0;
            divisionsDrawn += rolled.echoDivision != start.echoDivision ? 1 : 0;
        }
    EXPECT_GT (slotsRedrawn, 0) << "the seeds must reach the slot re-draws";
    EXPECT_GT (divisionsDrawn, 0);
}

TEST (MasterRoll, AmountZeroOrBelowLeavesTheRecord)
{
    for (const float amount : { 0.0f, -2.0f })
    {
        FxSettings fx;
        juce::Random r (7);
        rollMaster (fx, amount, r);
        EXPECT_EQ (fx, FxSettings {});
    }
}

TEST (RollInUse, TracksInUseByEachRule)
{
    QUAVAudioProcessor p;
    for (int t = 0; t < kNumTracks; ++t)
        for (int j = 0; j < kNumSteps; ++j)
            p.pattern[(size_t)(t * kNumSteps + j)].store (false);
    quav::test::TempFolder folder;
    const auto hit = folder.file ("hit.wav");
    ASSERT_TRUE (quav::test::writeAudioFile (hit, 1, 44100.0, 2000, quav::test::sine (440.0, 44100.0)));
    ASSERT_TRUE (p.loadTrackSample (0, hit.getFullPathName()));
    // A file that does not decode still names a sample, as a download still on its way does.
    const auto notYet = folder.file ("cloud.wav");
    notYet.replaceWithText ("not audio yet");
    // A load refuses it and changes nothing; a project that names it leaves it named.
    ASSERT_FALSE (p.loadTrackSample (1, notYet.getFullPathName()));
    {
        const juce::ScopedLock lock (p.sampleLock);
        p.trackSamples[1].path = notYet.getFullPathName();
    }
    ASSERT_EQ (p.getTrackSampleFrames (1), 0);
    p.setTrackParam (2, tpPool, 3.0f);
    p.setTrackParam (3, tpPool, 0.5f); // rounds to 0 (halves to even)
    p.setTrackParam (4, tpPool, 1.5f); // rounds to 2
    p.pattern[(size_t)(5 * kNumSteps + 63)].store (true);
    const std::vector<bool> expected { true,  true,  true,  false, true,  true,  false, false,
                                       false, false, false, false, false, false, false, false };
    for (int t = 0; t < kNumTracks; ++t)
        EXPECT_EQ (trackInUse (p, t), expected[(size_t)t]) << "track " << t;
    EXPECT_FALSE (trackInUse (p, -1));
    EXPECT_FALSE (trackInUse (p, 16));
}
