// Guards starting and handing over hits: what rings on (BLEED), what fades and how fast,
// which tail a fifth overlapping hit takes, choke groups, the pool picks of CYCLE and
// RANDOM against locks and LFOs, slice regions, LIVE GATE, and auditions arriving from
// another thread while the render runs. A fault here cuts sounds that should ring, leaves
// sounds that should stop, or plays the wrong sample.

#include "RenderTestHelpers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

using namespace quav;
using namespace quav::test;

namespace
{
// Each test gets a fresh processor at 48 kHz in blocks of 512, so times convert at 48 samples per
// millisecond: a 3 ms fade is 144 samples.
struct HitFixture : public ::testing::Test
{
    static constexpr double kRate = 48000.0;

    HitFixture()
    {
        // The buses come first because JUCE expects the bus layout to change only while the
        // processor is not prepared.
        p.enableAllBuses();
        p.prepareToPlay (kRate, 512);
        for (int t = 0; t < kNumTracks; ++t)
            makeTrackPlain (p, t);
    }

    // Drops the audio it renders and serves only to move voices and the clock on; a test that
    // looks at samples calls renderSamples itself.
    void render (int samples) { renderSamples (p, samples, 512); }

    QUAVAudioProcessor p;
};

// Counts the tail slots whose flag is still set. This is not tailCount, which the tests read for
// how many slots are in use.
int activeTails (const TrackVoice& v)
{
    int count = 0;
    for (const auto& tail : v.tails)
        count += tail.active ? 1 : 0;
    return count;
}
} // namespace

// The sample lasts one second and only 512 frames pass, so the first hit is far from its end when
// the second displaces it.
TEST_F (HitFixture, WithBleedTheOldHitRingsToItsEnd)
{
    putTrackAudio (p, 0, constantAudio (48000, 0.5f), kRate);
    p.bleed[0].store (true);
    p.startTrackHit (0, 1.0f, 1.0f);
    render (512);
    p.startTrackHit (0, 0.5f, 1.0f);
    const auto& v = voiceOf (p, 0);
    ASSERT_EQ (v.tailCount, 1);
    EXPECT_EQ (v.tails[0].fadeStep, 0.0f); // a one-shot tail plays on
    // The tail keeps the first hit's velocity of 1.0; taking the new hit's 0.5 would make the old
    // sound jump in level.
    EXPECT_FLOAT_EQ (v.tails[0].level, 1.0f);
    // Sample and render rate are equal, so 512 rendered samples move the old hit exactly 512
    // frames. The new hit has not been rendered yet and still stands at 0.
    EXPECT_NEAR (v.tails[0].position, 512.0, 1e-9);
    EXPECT_DOUBLE_EQ (v.position, 0.0);
}

// The release set on the track and the fade length in seconds expected from it; the two differ
// where the 3 ms minimum applies.
struct ReleaseCase
{
    float release;
    float seconds;
};

class FadeWithoutBleed : public HitFixture, public ::testing::WithParamInterface<ReleaseCase>
{
};

TEST_P (FadeWithoutBleed, OldHitFadesOverTheReleaseAtLeast3ms)
{
    const auto c = GetParam();
    putTrackAudio (p, 0, constantAudio (48000, 0.5f), kRate);
    p.setTrackParam (0, tpAmpRelease, c.release);
    p.startTrackHit (0, 1.0f, 1.0f);
    render (512);
    p.startTrackHit (0, 1.0f, 1.0f);
    const auto& v = voiceOf (p, 0);
    ASSERT_EQ (v.tailCount, 1);
    // fadeStep is the gain lost per sample. A fade of 0.003 s gives 1 / 144, and one of 0.25 s
    // gives 1 / 12000.
    EXPECT_NEAR (v.tails[0].fadeStep, 1.0f / (c.seconds * 48000.0f), 1e-9f);
}

// The first two releases lie below the minimum and must both come out as 3 ms; the third is longer
// and must pass through unchanged.
INSTANTIATE_TEST_SUITE_P (Releases, FadeWithoutBleed,
                          ::testing::Values (ReleaseCase { 0.0f, 0.003f }, ReleaseCase { 0.001f, 0.003f },
                                             ReleaseCase { 0.25f, 0.25f }));

TEST_F (HitFixture, FifthOverlappingHitReplacesTheQuietestTail)
{
    putTrackAudio (p, 0, constantAudio (48000, 0.5f), kRate);
    p.bleed[0].store (true);
    // Each hit's velocity becomes its tail's level when the next hit hands it over.
    for (const float velocity : { 0.9f, 0.3f, 0.8f, 0.7f, 0.6f })
    {
        p.startTrackHit (0, velocity, 1.0f);
        render (64);
    }
    // The loop's five hits have handed over four tails, 0.9, 0.3, 0.8 and 0.7, which fill slots 0
    // to 3. This sixth hit hands over 0.6 and finds no free slot, so the quietest one must give
    // way.
    p.startTrackHit (0, 1.0f, 1.0f);
    const auto& v = voiceOf (p, 0);
    EXPECT_EQ (v.tailCount, 4);
    // The other three stay in their slots: the new tail is written in place of the quietest, with
    // no shifting or sorting.
    EXPECT_FLOAT_EQ (v.tails[0].level, 0.9f);
    EXPECT_FLOAT_EQ (v.tails[1].level, 0.6f); // 0.3 was the quietest
    EXPECT_FLOAT_EQ (v.tails[2].level, 0.8f);
    EXPECT_FLOAT_EQ (v.tails[3].level, 0.7f);
}

TEST_F (HitFixture, ChokeSilencesTheGroupWithin6ms)
{
    putTrackAudio (p, 0, constantAudio (100, 0.0f), kRate); // a silent choker
    putTrackAudio (p, 1, constantAudio (48000, 0.5f), kRate);
    putTrackAudio (p, 2, constantAudio (48000, 0.5f), kRate);
    // Tracks 0 and 1 share group 2, and track 2 sits alone in group 3, so the hit on track 0 may
    // stop track 1 but not track 2.
    p.choke[0].store (2);
    p.choke[1].store (2);
    p.choke[2].store (3);
    p.startTrackHit (1, 1.0f, 1.0f);
    p.startTrackHit (2, 1.0f, 1.0f);
    render (512);
    {
        // Ratchets still to come are planted by hand, under the lock that guards the voices, so
        // that the zero expected below shows the choke cancels them. Left standing, they could
        // start the choked track again.
        const juce::ScopedLock lock (p.sampleLock);
        voiceOf (p, 1).ratchetsLeft = 2;
    }

    p.startTrackHit (0, 1.0f, 1.0f);
    EXPECT_FALSE (voiceOf (p, 1).active);
    EXPECT_EQ (voiceOf (p, 1).ratchetsLeft, 0);
    // A display value of -1 means no playhead is shown for the track.
    EXPECT_EQ (p.playheadDisplay[1].load(), -1.0f);
    EXPECT_TRUE (voiceOf (p, 2).active); // another group rings on

    const auto out = renderSamples (p, 600, 600, 1);
    // Sound is still there shortly after the choke, which shows a fade and not a hard cut that
    // would click.
    EXPECT_GT (std::abs (out.track[10]), 0.0f);
    // 0.006 * 48000 is 288 samples, so every sample from 289 to the end of the block must be
    // exactly zero.
    const int sixMs = static_cast<int> (0.006 * kRate);
    for (int i = sixMs + 1; i < 600; ++i)
        ASSERT_EQ (out.track[static_cast<size_t> (i)], 0.0f) << i;
}

// No choke group is set here, so both tracks hold the same value from the fixture. Sharing that
// value must not link them the way sharing group 2 does above.
TEST_F (HitFixture, GroupZeroChokesNothing)
{
    putTrackAudio (p, 0, constantAudio (100, 0.5f), kRate);
    putTrackAudio (p, 1, constantAudio (48000, 0.5f), kRate);
    p.startTrackHit (1, 1.0f, 1.0f);
    render (64);
    p.startTrackHit (0, 1.0f, 1.0f);
    EXPECT_TRUE (voiceOf (p, 1).active);
}

TEST_F (HitFixture, CyclePlaysTheOccupiedSlotsInTurn)
{
    putTrackAudio (p, 0, constantAudio (100, 0.5f), kRate);
    // The slots are filled out of order, so the expected 3, 7, 12 shows that the turn follows slot
    // numbers and not the order of loading.
    for (int slot : { 12, 3, 7 })
        putPoolAudio (p, slot, constantAudio (100, 0.25f), kRate);
    putPoolAudio (p, 20, constantAudio (1, 0.25f), kRate); // one frame: not occupied
    p.poolMode[0].store (1);
    std::vector<int> played;
    for (int i = 0; i < 7; ++i)
    {
        p.startTrackHit (0, 1.0f, 1.0f);
        played.push_back (p.activePoolSlot[0].load());
    }
    // Seven hits over three slots pass the wrap from 12 back to 3 twice.
    EXPECT_EQ (played, (std::vector<int> { 3, 7, 12, 3, 7, 12, 3 }));
    // Slot numbers start at 1 and the pool array at 0, so the last hit, on slot 3, plays pool[2].
    EXPECT_EQ (voiceOf (p, 0).playedBuffer, &p.pool[2]->audio);
}

TEST_F (HitFixture, RandomNeverRepeatsAndUsesEverySlot)
{
    putTrackAudio (p, 0, constantAudio (100, 0.5f), kRate);
    for (const int count : { 2, 3, 5 })
    {
        // Empties the pool left by the round before; otherwise slots of a larger set could be
        // picked and spoil the count. Each round then fills odd slots only, 1, 3 and 5 for a count
        // of three, so gaps are covered too.
        for (int slot = 1; slot <= kNumPoolSlots; ++slot)
        {
            const juce::ScopedLock lock (p.sampleLock);
            p.pool[static_cast<size_t> (slot - 1)].reset();
        }
        for (int i = 0; i < count; ++i)
            putPoolAudio (p, 2 * i + 1, constantAudio (100, 0.25f), kRate);
        p.poolMode[0].store (2);
        std::set<int> seen;
        // No slot has the number -1, so the first pick of each round is free.
        int previous = -1;
        for (int i = 0; i < 300; ++i)
        {
            p.startTrackHit (0, 1.0f, 1.0f);
            const int slot = p.activePoolSlot[0].load();
            // With two slots this forces strict alternation; with more it only forbids the same
            // slot twice running.
            ASSERT_NE (slot, previous) << count;
            previous = slot;
            seen.insert (slot);
        }
        // 300 picks from at most five slots are enough that a slot never seen points to a fault
        // and not to chance.
        EXPECT_EQ (static_cast<int> (seen.size()), count);
    }
}

TEST_F (HitFixture, PoolLockOverridesCycleAndRandom)
{
    putTrackAudio (p, 0, constantAudio (100, 0.5f), kRate);
    for (int slot : { 3, 5, 7 })
        putPoolAudio (p, slot, constantAudio (100, 0.25f), kRate);
    for (const int mode : { 1, 2 })
    {
        p.poolMode[0].store (mode);
        // The bare row number addresses track 0 in this flat array. Slot 5 is the middle of the
        // three, so CYCLE left in charge would move off it within the five hits.
        p.stepLockNow[tpPool].store (5.0f);
        for (int i = 0; i < 5; ++i)
        {
            p.startTrackHit (0, 1.0f, 1.0f);
            EXPECT_EQ (p.activePoolSlot[0].load(), 5);
            // -1 shows that a locked hit records no CYCLE or RANDOM pick.
            EXPECT_EQ (p.poolHitSlot[0], -1);
        }
    }
}

TEST_F (HitFixture, LfoOnPoolStepsAlongTheOccupiedSlots)
{
    for (int slot : { 2, 4, 6, 8 })
        putPoolAudio (p, slot, constantAudio (100, 0.25f), kRate);
    // getActivePoolSlot is called directly here and not through a hit, so the test itself holds
    // the lock that guards the pool.
    const juce::ScopedLock lock (p.sampleLock);
    EXPECT_EQ (p.getActivePoolSlot (0), 0); // POOL 0: the own sample
    p.lfoOffset[tpPool].store (0.2f);       // list 0, 2, 4, 6, 8: two places on
    EXPECT_EQ (p.getActivePoolSlot (0), 4);
    p.lfoOffset[tpPool].store (-0.2f);
    // From 0, two places back along 0, 2, 4, 6, 8 pass 8 and end on 6.
    EXPECT_EQ (p.getActivePoolSlot (0), 6); // wraps backwards
    p.setTrackParam (0, tpPool, 7.0f);      // an empty slot joins the list where it is
    p.lfoOffset[tpPool].store (0.1f);
    // The list is now 0, 2, 4, 6, 7, 8, and one place on from 7 is 8. Without 7 in the list there
    // would be no place to count from.
    EXPECT_EQ (p.getActivePoolSlot (0), 8);
    p.lfoOffset[tpPool].store (0.0f);
    EXPECT_EQ (p.getActivePoolSlot (0), 7);
    // Track 16 is one past the last and must yield 0, the own sample, without reading outside the
    // arrays.
    EXPECT_EQ (p.getActivePoolSlot (16), 0);
}

TEST_F (HitFixture, FixedModePlaysThePoolParameterAndFallsBackToTheOwnSample)
{
    putTrackAudio (p, 0, constantAudio (100, 0.5f), kRate);
    // The rate differs from the own sample's 48000, so playedRate tells which audio the voice
    // took.
    putPoolAudio (p, 9, constantAudio (200, 0.25f), 22050.0);
    p.setTrackParam (0, tpPool, 9.0f);
    p.startTrackHit (0, 1.0f, 1.0f);
    EXPECT_EQ (p.activePoolSlot[0].load(), 9);
    EXPECT_EQ (voiceOf (p, 0).playedRate, 22050.0);
    p.setTrackParam (0, tpPool, 10.0f); // empty slot
    p.startTrackHit (0, 1.0f, 1.0f);
    EXPECT_EQ (p.activePoolSlot[0].load(), 0);
    // A null playedBuffer stands for the track's own sample; a pool hit points to the slot's
    // audio, as in the CYCLE test.
    EXPECT_EQ (voiceOf (p, 0).playedBuffer, nullptr);
}

TEST_F (HitFixture, TriggersWithoutAudioOrOutOfRangeStartNothing)
{
    p.startTrackHit (0, 1.0f, 1.0f);
    EXPECT_FALSE (voiceOf (p, 0).active);
    EXPECT_EQ (p.triggerCount[0].load(), 0);
    // 16 is the first index past the tracks. The calls check nothing afterwards: what counts is
    // that they return without touching memory out of range.
    for (const int track : { -1, 16, 1000 })
    {
        p.startTrackHit (track, 1.0f, 1.0f);
        p.startSliceHit (track, 0, 1.0f, 1.0f, false, 0.0f);
        p.releaseTrackVoice (track);
    }
    // Audio is loaded first, so that the refusal of slice -1 comes from the index and not from an
    // empty track.
    putTrackAudio (p, 0, constantAudio (100, 0.5f), kRate);
    p.startSliceHit (0, -1, 1.0f, 1.0f, false, 0.0f);
    EXPECT_FALSE (voiceOf (p, 0).active);
    // Non-finite arguments still start the hit, but the NaN velocity is stored as 0. Passed on, it
    // would turn the track's output into NaN.
    p.startTrackHit (0, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity());
    EXPECT_TRUE (voiceOf (p, 0).active);
    EXPECT_EQ (voiceOf (p, 0).velocity, 0.0f);
}

// One slice hit and the region expected from it; start and end are fractions of the whole sample,
// and mean nothing where plays is false.
struct SliceCase
{
    int slice;
    bool flow;
    bool sliceMap;
    float gap;
    bool plays;
    float start;
    float end;
};

class SliceRegions : public HitFixture, public ::testing::WithParamInterface<SliceCase>
{
};

TEST_P (SliceRegions, RegionFromTheSliceList)
{
    const auto c = GetParam();
    // 1001 frames make the last index 1000, so a fraction turns into a round frame: 0.25 is frame
    // 250.
    putTrackAudio (p, 0, constantAudio (1001, 0.5f), kRate);
    {
        const juce::ScopedLock lock (p.sampleLock);
        auto& ts = p.trackSamples[0];
        // Both lists are filled with different values, so reading the wrong one shows: slice 1
        // starts at 0.25 in transients and at 0.3 in sliceStarts.
        ts.transients = { 0.0f, 0.25f, 0.5f, 0.75f };
        ts.sliceStarts = { 0.1f, 0.3f };
        ts.sliceMap = c.sliceMap;
        ts.quavEnd = 0.9f;
    }
    p.sliceFlow[0].store (c.flow);
    p.slicePitch[1].store (3.0f);
    p.startSliceHit (0, c.slice, 1.0f, 1.0f, false, c.gap);
    const auto& v = voiceOf (p, 0);
    ASSERT_EQ (v.active, c.plays);
    if (! c.plays)
        return;
    EXPECT_TRUE (v.regionVoice);
    EXPECT_FLOAT_EQ (v.regionStart, c.start);
    EXPECT_FLOAT_EQ (v.regionEnd, c.end);
    EXPECT_NEAR (v.position, c.start * 1000.0, 1e-3);
    EXPECT_EQ (p.lastTriggeredSlice.load(), c.slice);
    EXPECT_FLOAT_EQ (v.slicePitch, c.slice == 1 ? 3.0f : 0.0f);
}

// Slice 1 runs from 0.25 to the next start, 0.5; flow lets it run on to 1.0. A full gap still
// leaves a tenth of its length, 0.25 + 0.1 * 0.25 = 0.275. Slice 4 is past the four starts. With
// sliceMap the last region ends at quavEnd, 0.9, and not at 1.0.
INSTANTIATE_TEST_SUITE_P (
    Slices, SliceRegions,
    ::testing::Values (SliceCase { 1, false, false, 0.0f, true, 0.25f, 0.5f },
                       SliceCase { 3, false, false, 0.0f, true, 0.75f, 1.0f },
                       SliceCase { 4, false, false, 0.0f, false, 0.0f, 0.0f },
                       SliceCase { 1, true, false, 0.0f, true, 0.25f, 1.0f },
                       SliceCase { 1, false, false, 1.0f, true, 0.25f, 0.275f },
                       SliceCase { 1, false, true, 0.0f, true, 0.3f, 0.9f },
                       SliceCase { 0, true, true, 0.0f, true, 0.1f, 0.9f }));

TEST_F (HitFixture, ReverseSliceRunsBackwardsFromItsEnd)
{
    putTrackAudio (p, 0, constantAudio (1001, 0.5f), kRate);
    {
        const juce::ScopedLock lock (p.sampleLock);
        p.trackSamples[0].transients = { 0.0f, 0.5f };
    }
    p.startSliceHit (0, 0, 1.0f, 1.0f, true, 0.0f);
    // Slice 0 covers 0 to 0.5, so running backwards it starts at frame 500 and stands at 400 after
    // 100 samples.
    EXPECT_NEAR (voiceOf (p, 0).position, 500.0, 1e-3);
    EXPECT_FLOAT_EQ (p.playheadDisplay[0].load(), 0.5f);
    render (100);
    EXPECT_NEAR (voiceOf (p, 0).position, 400.0, 1e-3);
}

TEST_F (HitFixture, LiveGateNeverHoldsTheInputOpen)
{
    p.liveMode[0].store (2);
    // Full sustain with no decay would hold the gate open without end. The hit must override both:
    // sustain 0 and a decay of at least 0.02, so that the gate closes by itself.
    p.setTrackParam (0, tpAmpSustain, 1.0f);
    p.setTrackParam (0, tpAmpDecay, 0.0f);
    p.startTrackHit (0, 0.8f, 1.0f);
    const auto& env = voiceOf (p, 0).ampEnvelope;
    EXPECT_EQ (env.sustainLevel, 0.0f);
    EXPECT_FLOAT_EQ (env.decay, 0.02f);
    EXPECT_EQ (env.stage, 1);
    EXPECT_FLOAT_EQ (voiceOf (p, 0).velocity, 0.8f);

    // In mode 1 a hit starts nothing and must not be counted either.
    p.liveMode[0].store (1);
    const int before = p.triggerCount[0].load();
    p.startTrackHit (0, 1.0f, 1.0f);
    EXPECT_EQ (p.triggerCount[0].load(), before);
}

TEST_F (HitFixture, ReleaseFadesOverAtLeast5ms)
{
    putTrackAudio (p, 0, constantAudio (48000, 0.5f), kRate);
    p.setTrackParam (0, tpAmpRelease, 0.0f);
    // BLEED is on to show that it spares an old hit only from a new one: an explicit release fades
    // all the same. The minimum here is 5 ms, 240 samples, against 3 ms for a retrigger.
    p.bleed[0].store (true);
    p.startTrackHit (0, 1.0f, 1.0f);
    render (64);
    p.releaseTrackVoice (0);
    const auto& v = voiceOf (p, 0);
    EXPECT_FALSE (v.active);
    ASSERT_EQ (v.tailCount, 1);
    EXPECT_NEAR (v.tails[0].fadeStep, 1.0f / 240.0f, 1e-7f);
    EXPECT_EQ (p.playheadDisplay[0].load(), -1.0f);
}

TEST_F (HitFixture, LoopedGateEndsAtItsScheduledRelease)
{
    putTrackAudio (p, 0, constantAudio (48000, 0.5f), kRate);
    p.loop[0].store (true);
    p.pattern[stepIndex (0, 0)].store (true);
    p.holds[stepIndex (0, 0)].store (1.0f);
    p.playing.store (true);
    p.resetOnStart.store (true);
    render (5888); // step 0 with a gate of one step (6000 samples)
    EXPECT_TRUE (voiceOf (p, 0).active);
    // The gate ends at sample 6000, 112 samples into this call. The looped voice would never end
    // by itself, so only the scheduled release can stop it, and it must leave one fading tail.
    render (512);
    EXPECT_FALSE (voiceOf (p, 0).active);
    EXPECT_EQ (activeTails (voiceOf (p, 0)), 1);
}

TEST (SnapToZero, FindsTheNearestSignChangeWithin1point5ms)
{
    juce::AudioBuffer<float> audio (1, 1000);
    for (int i = 0; i < 1000; ++i)
        audio.setSample (0, i, i < 400 ? 0.5f : -0.5f);
    // Positions are fractions of the last index, 999. Frame 430 is 30 frames from the sign change
    // at 400, inside the window of 1.5 ms, which is 72 frames at 48 kHz.
    const float near = 430.0f / 999.0f;
    EXPECT_FLOAT_EQ (snapToZeroPoint (audio, 48000.0, near), 400.0f / 999.0f);
    const float far = 600.0f / 999.0f; // 200 frames away, more than 72
    EXPECT_FLOAT_EQ (snapToZeroPoint (audio, 48000.0, far), far);
    juce::AudioBuffer<float> tiny (1, 3);
    // A buffer of three frames gives the position back as it came.
    EXPECT_FLOAT_EQ (snapToZeroPoint (tiny, 48000.0, 0.5f), 0.5f);
}

TEST_F (HitFixture, SnapMovesTheStartOfTheOwnSample)
{
    juce::AudioBuffer<float> audio (1, 1001);
    for (int i = 0; i < 1001; ++i)
        audio.setSample (0, i, i < 220 ? 0.5f : -0.5f);
    putTrackAudio (p, 0, audio, kRate);
    // A start of 0.2 is frame 200 of 1000; the sign change at 220 is 20 frames on, within the 72
    // that snapping may move.
    p.setTrackParam (0, tpStart, 0.2f);
    p.transientSnap[0].store (true);
    p.startTrackHit (0, 1.0f, 1.0f);
    EXPECT_NEAR (voiceOf (p, 0).position, 220.0, 1e-3);
}

TEST_F (HitFixture, AuditionsFromAnotherThreadWhileTheRenderRuns)
{
    // Run under ThreadSanitizer this shows the auditions' reads of the generator, the
    // step locks and the LFO offsets race with nothing.
    putTrackAudio (p, 0, constantAudio (4800, 0.5f), kRate);
    for (int slot : { 1, 2, 3 })
        putPoolAudio (p, slot, constantAudio (100, 0.25f), kRate);
    // RANDOM makes hits from both threads draw from the same generator, and the two steps set
    // below make the render start hits of its own on the track being auditioned.
    p.poolMode[0].store (2);
    p.pattern[stepIndex (0, 0)].store (true);
    p.pattern[stepIndex (0, 2)].store (true);
    p.playing.store (true);
    p.resetOnStart.store (true);

    std::atomic<bool> stop { false };
    std::atomic<int> auditions { 0 };
    std::thread editor ([&] {
        while (! stop.load())
        {
            p.startTrackHit (0, 1.0f, 1.0f);
            p.startSliceHit (0, 0, 1.0f, 1.0f, false, 0.0f);
            auditions.fetch_add (1);
            std::this_thread::yield();
        }
    });
    // Render until the auditions have overlapped many blocks, pausing between blocks as
    // an audio device does (bounded, so a stalled thread fails the test instead of hanging).
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds (20);
    while (auditions.load() < 500 && std::chrono::steady_clock::now() < until)
    {
        render (512);
        std::this_thread::sleep_for (std::chrono::microseconds (200));
    }
    // The auditions go on during these last blocks; the thread is stopped only afterwards.
    render (4096);
    stop.store (true);
    editor.join();
    EXPECT_GE (auditions.load(), 500);
    EXPECT_GT (p.triggerCount[0].load(), 500);
    const juce::ScopedLock lock (p.sampleLock);
    EXPECT_GE (p.poolHitSlot[0], 1); // RANDOM kept picking among the three slots
    EXPECT_LE (p.poolHitSlot[0], 3);
}
