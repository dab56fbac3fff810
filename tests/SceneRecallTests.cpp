// Guards scene store and recall: a recall that misses part of the sound, the lanes, the
// LFOs or the locks, a stored value that reaches the live tracks without its recall clamp,
// insert or extras fields overwritten by a scene that never held them, an empty slot that
// changes something, and a recall on the audio thread that allocates.
#include "processor/dsp/InsertFx.h"
#include "processor/PluginProcessor.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace quav;

namespace
{
// Array indexes here are computed as int and cast once, at the end, so the arithmetic is done
// signed; a negative result would wrap to a huge index, so callers pass only indexes that exist.
size_t at (int i) { return static_cast<size_t> (i); }
size_t lockAt (int t, int s, int slot) { return at (stepIndex (t, s) * kNumLockSlots + slot); }

// Google Test builds a new fixture for each test, so every case starts from a freshly constructed
// processor and no scene slot or live value carries over. The helpers write the processor's live
// atomics, mostly directly; nothing reaches a scene slot until a test calls storeScene or
// setScene.
struct SceneRecall : ::testing::Test
{
    QUAVAudioProcessor p;

    // Lanes lie in one flat array, kNumLanes to a track, with kLaneCells values each. The cells
    // are filled before laneParam names the row, so the lane is not bound while it still holds old
    // values. The mask bit is or-ed in to keep the bits of the track's other lanes; the row must
    // be below 64 for the shift to be valid.
    void bindLane (int t, int lane, int row, float value)
    {
        const auto l = at (t * kNumLanes + lane);
        for (int c = 0; c < kLaneCells; ++c)
            p.laneValues[l * kLaneCells + at (c)].store (value);
        p.laneParam[l].store (row);
        p.trackLaneMask[at (t)].store (p.trackLaneMask[at (t)].load() | (uint64_t { 1 } << row));
    }

    // Frees the lanes by setting their row to -1 and zeroing the track's mask; the two must agree,
    // so both are written. The cell values stay behind, unbound.
    void unbindLanes (int t)
    {
        for (int l = 0; l < kNumLanes; ++l)
            p.laneParam[at (t * kNumLanes + l)].store (-1);
        p.trackLaneMask[at (t)].store (0);
    }

    // A few non-default values of every kind on track `t`.
    void dressTrack (int t, float level)
    {
        p.volume[at (t)].store (level);
        p.swing[at (t)].store (0.3f);
        p.sequenceLength[at (t)].store (12);
        p.filterKind[at (t)].store (3);
        p.filterOn[at (t)].store (true);
        p.setTrackCutoff (t, 1234.0f);
        p.insert[at (t * kInsertSlots)].store (2);
        p.fx[at (t * kTrackFxValues + 1)].store (0.9f);
        p.filterDrive[at (t)].store (0.4f);
        p.choke[at (t)].store (3);
        p.eq[at (t * kEqValues + 1)].store (6.0f);
        p.pattern[at (stepIndex (t, 5))].store (true);
        p.ratchets[at (stepIndex (t, 5))].store (3);
        p.setStepLock (t, 5, tpPan, -0.5f);
        // The settings are read, changed and written back whole, so the LFO fields not named here
        // keep their current values.
        auto lfo = p.getLfoSettings (t, 1);
        lfo.wave = 4;
        lfo.param[0] = tpCutoff;
        lfo.depth[0] = 0.5f;
        p.setLfoSettings (t, 1, lfo);
        bindLane (t, 2, tpVolume, 0.25f);
    }
};
} // namespace

// Stores a dressed track, wrecks the live values, recalls, and compares field by field. A value
// only proves the recall if it was changed after the store, so anything added to dressTrack and
// checked here also needs undoing before the recall.
TEST_F (SceneRecall, StoreThenRecallRestoresSoundPatternLanesLfosAndLocks)
{
    dressTrack (4, 0.8f);
    p.storeScene (3);
    const auto storedLfo = p.getLfoSettings (4, 1);

    // clearLiveScene leaves lanes, step locks and filter drive as they are, so the lines after it
    // undo those by hand. Without that, their checks would pass even if the recall skipped them.
    p.clearLiveScene();
    unbindLanes (4);
    p.clearStepLocks (4, 5);
    p.insert[at (4 * kInsertSlots)].store (0);
    p.filterDrive[at (4)].store (0.0f);
    p.setLfoSettings (4, 1, LfoSettings {});
    ASSERT_FALSE (p.pattern[at (stepIndex (4, 5))].load());

    // The flag is lowered first, so that finding it raised at the end can only be the work of the
    // recall.
    p.trackFilterClearRequest[4].store (false);
    const int counter = p.stateChangeCounter.load();
    ASSERT_TRUE (p.recallScene (3));
    // One recall counts as one state change, however many values it writes.
    EXPECT_EQ (p.stateChangeCounter.load(), counter + 1);

    EXPECT_FLOAT_EQ (p.volume[4].load(), 0.8f);
    EXPECT_FLOAT_EQ (p.swing[4].load(), 0.3f);
    EXPECT_EQ (p.sequenceLength[4].load(), 12);
    EXPECT_EQ (p.filterKind[4].load(), 3);
    EXPECT_TRUE (p.filterOn[4].load());
    EXPECT_FLOAT_EQ (p.filterCutoff[4].load(), 1234.0f);
    EXPECT_EQ (p.insert[at (4 * kInsertSlots)].load(), 2);
    EXPECT_FLOAT_EQ (p.fx[at (4 * kTrackFxValues + 1)].load(), 0.9f);
    EXPECT_FLOAT_EQ (p.filterDrive[4].load(), 0.4f);
    EXPECT_EQ (p.choke[4].load(), 3);
    EXPECT_FLOAT_EQ (p.eq[at (4 * kEqValues + 1)].load(), 6.0f);
    EXPECT_TRUE (p.pattern[at (stepIndex (4, 5))].load());
    EXPECT_EQ (p.ratchets[at (stepIndex (4, 5))].load(), 3);
    float lockValue = 0.0f;
    EXPECT_TRUE (p.getStepLock (4, 5, tpPan, lockValue));
    EXPECT_FLOAT_EQ (lockValue, -0.5f);
    EXPECT_EQ (p.getLfoSettings (4, 1), storedLfo);
    EXPECT_EQ (p.laneParam[at (4 * kNumLanes + 2)].load(), tpVolume);
    // bindLane gave every cell the same value, so any cell serves as the sample; 17 has no special
    // meaning.
    EXPECT_FLOAT_EQ (p.laneValues[at ((4 * kNumLanes + 2) * kLaneCells + 17)].load(), 0.25f);
    // unbindLanes zeroed the mask, so the recall has to set the row's bit again and not only
    // restore laneParam.
    EXPECT_NE (p.trackLaneMask[4].load() & (uint64_t { 1 } << tpVolume), 0u);
    EXPECT_TRUE (p.trackFilterClearRequest[4].load()); // the recalled filter starts clean
}

// A refused recall returns false and must leave both the sound and the change counter untouched,
// so a caller can tell that nothing happened.
TEST_F (SceneRecall, EmptyOrOutOfRangeSlotsChangeNothing)
{
    p.volume[0].store (0.5f);
    const int counter = p.stateChangeCounter.load();
    // Slot 2 is in range but was never stored; -1 and 16 lie just outside the two ends, and 1000
    // far outside.
    for (const int slot : { -1, 2, 16, 1000 })
        EXPECT_FALSE (p.recallScene (slot)) << slot;
    EXPECT_EQ (p.stateChangeCounter.load(), counter);
    EXPECT_FLOAT_EQ (p.volume[0].load(), 0.5f);

    p.storeScene (-1);
    p.storeScene (16);
    // Looking at every slot also catches a store that clamps its index, which would have turned -1
    // into slot 0 or 16 into slot 15.
    for (int s = 0; s < kNumScenes; ++s)
        EXPECT_FALSE (p.isSceneSlotUsed (s)) << s;
    p.storeScene (15); // the in-range pair of the refusals
    EXPECT_TRUE (p.isSceneSlotUsed (15));
}

// Plants out-of-range values through setScene, since the live setters might limit them first, and
// checks what the recall lets through to the live tracks.
TEST_F (SceneRecall, StoredStepValuesAreClampedOnTheWayBack)
{
    auto scene = std::make_unique<Scene>();
    auto& steps = scene->tracks[2].steps;
    steps[0].hold = -1.0f;
    steps[1].hold = 100.0f;
    // Infinity is not treated as a very large hold: it comes back as 0, while the finite 100 is
    // held at the upper limit of 64.
    steps[2].hold = std::numeric_limits<float>::infinity();
    steps[3].slice = -5;
    steps[4].ratchet = 0;
    steps[5].velocity = 300;
    steps[6].microtiming = 0.9f;
    steps[7].locks[0] = { 70, 0.5f }; // no such TrackParam
    steps[7].locks[1] = { tpPitch, 99.0f };
    scene->tracks[2].volume = 9.0f;
    scene->tracks[2].sequenceLength = 0;
    scene->tracks[2].filterCutoff = 1.0e9f;
    p.setScene (6, *scene);

    ASSERT_TRUE (p.recallScene (6));
    const auto h = [this] (int s) { return p.holds[at (stepIndex (2, s))].load(); };
    EXPECT_FLOAT_EQ (h (0), 0.0f);
    EXPECT_FLOAT_EQ (h (1), 64.0f);
    EXPECT_FLOAT_EQ (h (2), 0.0f);
    EXPECT_EQ (p.sliceAddresses[at (stepIndex (2, 3))].load(), -1);
    EXPECT_EQ (p.ratchets[at (stepIndex (2, 4))].load(), 1);
    EXPECT_EQ (p.velocities[at (stepIndex (2, 5))].load(), 127);
    EXPECT_FLOAT_EQ (p.microtiming[at (stepIndex (2, 6))].load(), 0.2f);
    EXPECT_EQ (p.lockParam[lockAt (2, 7, 0)].load(), tpPitch); // 70 refused, PITCH took the first slot
    // Locks are packed on recall: the refused entry in stored slot 0 leaves no gap, so PITCH moves
    // from slot 1 to slot 0 with 99 limited to 24, and the remaining slots read -1, which means
    // free.
    for (int slot = 1; slot < kNumLockSlots; ++slot)
        EXPECT_EQ (p.lockParam[lockAt (2, 7, slot)].load(), -1) << slot;
    EXPECT_FLOAT_EQ (p.lockValue[lockAt (2, 7, 0)].load(), 24.0f);
    EXPECT_FLOAT_EQ (p.volume[2].load(), 1.5f);
    EXPECT_EQ (p.sequenceLength[2].load(), 1);
    // The upper limit is asked of the processor and not written as a number, because the recall
    // must agree with whatever limit it currently applies.
    EXPECT_FLOAT_EQ (p.filterCutoff[2].load(), p.cutoffLimit());
}

// Two flags decide what a recall may write. insertsStored covers the insert and fx values of the
// whole scene; extras is set per track and covers filter drive, choke and the module switches.
// With a flag off, the scene's values are present but must be ignored, so they are chosen to
// differ from the live ones.
TEST_F (SceneRecall, ScenesWithoutInsertsOrExtrasLeaveThoseFieldsAlone)
{
    auto scene = std::make_unique<Scene>();
    scene->insertsStored = false;
    scene->tracks[1].insert = { 7, 7 };
    scene->tracks[1].fx.fill (0.1f);
    scene->tracks[1].extras = false;
    scene->tracks[1].filterDrive = 0.9f;
    scene->tracks[1].choke = 4;
    scene->tracks[1].moduleOn = { false, false, false };
    p.setScene (0, *scene);

    p.insert[at (1 * kInsertSlots)].store (3);
    p.fx[at (1 * kTrackFxValues)].store (0.6f);
    p.filterDrive[1].store (0.2f);
    p.choke[1].store (1);
    ASSERT_TRUE (p.recallScene (0));
    EXPECT_EQ (p.insert[at (1 * kInsertSlots)].load(), 3);
    EXPECT_FLOAT_EQ (p.fx[at (1 * kTrackFxValues)].load(), 0.6f);
    EXPECT_FLOAT_EQ (p.filterDrive[1].load(), 0.2f);
    EXPECT_EQ (p.choke[1].load(), 1);
    // This test never writes the live module switch, so true is its value from construction; the
    // scene's false must not have reached it.
    EXPECT_TRUE (p.moduleOn[at (1 * kTrackModules)].load());

    // The same scene with both blocks present does write them.
    scene->insertsStored = true;
    scene->tracks[1].extras = true;
    p.setScene (0, *scene);
    // The live values kept by the first recall are still in place, so a change from 3 to 7, or
    // from 0.2 to 0.9, can only come from this second recall.
    ASSERT_TRUE (p.recallScene (0));
    EXPECT_EQ (p.insert[at (1 * kInsertSlots)].load(), 7);
    EXPECT_FLOAT_EQ (p.filterDrive[1].load(), 0.9f);
    EXPECT_EQ (p.choke[1].load(), 4);
    EXPECT_FALSE (p.moduleOn[at (1 * kTrackModules)].load());
}

TEST_F (SceneRecall, RecallOnTheAudioThreadAllocatesNothing)
{
    // All tracks are dressed so that the recall has locks, lanes, LFOs and inserts to write
    // everywhere; an empty scene could miss an allocating path.
    for (int t = 0; t < kNumTracks; ++t)
        dressTrack (t, 0.7f);
    p.storeScene (9);
    p.clearLiveScene();

    bool recalled = false;
    std::size_t allocations = 0;
    {
        const ScopedAudioThread audio;
        const quav::test::ScopedAllocationCounter counter;
        recalled = p.recallScene (9);
        // The count is taken while the counter is alive and straight after the recall. The checks
        // wait until the scope has closed, so that whatever they allocate is not counted.
        allocations = counter.count();
    }
    EXPECT_TRUE (recalled);
    EXPECT_EQ (allocations, 0u);
    // The last track shows that the recall ran to the end, and did not stay free of allocations by
    // stopping early.
    EXPECT_FLOAT_EQ (p.volume[15].load(), 0.7f);
}

// Fixes the boundary of clearLiveScene: which fields return to their defaults and which survive.
// Other tests rely on the surviving ones, since they must undo them by hand.
TEST_F (SceneRecall, ClearLiveSceneBlanksThePatternButKeepsLocksLanesAndEq)
{
    dressTrack (0, 0.4f);
    p.clearLiveScene();
    EXPECT_FLOAT_EQ (p.volume[0].load(), 1.0f);
    EXPECT_EQ (p.sequenceLength[0].load(), kDefaultSequenceLength);
    EXPECT_FALSE (p.pattern[at (stepIndex (0, 5))].load());
    EXPECT_EQ (p.ratchets[at (stepIndex (0, 5))].load(), 1);
    EXPECT_FALSE (p.filterOn[0].load());
    EXPECT_FLOAT_EQ (p.filterCutoff[0].load(), p.cutoffLimit());
    EXPECT_EQ (p.insert[0].load(), 0);
    EXPECT_EQ (p.getLfoSettings (0, 1), LfoSettings {});
    // Left as they were:
    EXPECT_EQ (p.lockParam[lockAt (0, 5, 0)].load(), tpPan);
    EXPECT_EQ (p.laneParam[2].load(), tpVolume);
    EXPECT_FLOAT_EQ (p.eq[1].load(), 6.0f);
    EXPECT_FLOAT_EQ (p.filterDrive[0].load(), 0.4f);
    EXPECT_EQ (p.choke[0].load(), 3);
}

// Every sound row a scene keeps, and every switch, comes back from a recall: a row left out
// of the store or of the recall shows here as the value written after the store.
TEST_F (SceneRecall, EveryKeptRowAndSwitchComesBack)
{
    // These rows are skipped by all three loops below; any other row in the table is tested, so a
    // newly added row is checked until it is listed here.
    const std::vector<int> notKept { tpQuavIn, tpQuavOut, tpQuavScan, tpSampleGain, tpAccentLevel };
    const auto kept = [&] (int row) { return std::find (notKept.begin(), notKept.end(), row) == notKept.end(); };
    // Maps a fraction onto the row's own range, so one loop can serve rows of any scale: on a row
    // from -1 to 1, 0.3 gives -0.4 and 0.7 gives 0.4.
    const auto valueAt = [] (int row, float f)
    {
        const auto& r = trackParamRanges[row];
        return r.minimum + (r.maximum - r.minimum) * f;
    };
    using Switches = QUAVAudioProcessor::AtomicArray<bool, kNumTracks> QUAVAudioProcessor::*;
    // Pointers to members let one loop set, clear and check ten separate arrays. A failure prints
    // only the position in this list, counted from 0, so "switch 3" is loop.
    const Switches switches[] = { &QUAVAudioProcessor::mute,   &QUAVAudioProcessor::solo,          &QUAVAudioProcessor::reverse,
                                  &QUAVAudioProcessor::loop,   &QUAVAudioProcessor::once,          &QUAVAudioProcessor::smooth,
                                  &QUAVAudioProcessor::transientSnap, &QUAVAudioProcessor::grainOn, &QUAVAudioProcessor::sliceFlow,
                                  &QUAVAudioProcessor::bleed };
    const int t = 6;

    for (int row = 0; row < kNumTrackParams; ++row)
        if (kept (row))
            p.setTrackParam (t, row, valueAt (row, 0.3f));
    for (auto s : switches)
        (p.*s)[at (t)].store (true);
    p.storeScene (2);

    for (int row = 0; row < kNumTrackParams; ++row)
        if (kept (row))
            p.setTrackParam (t, row, valueAt (row, 0.7f));
    for (auto s : switches)
        (p.*s)[at (t)].store (false);
    ASSERT_TRUE (p.recallScene (2));

    for (int row = 0; row < kNumTrackParams; ++row)
    {
        if (! kept (row))
            continue;
        // The tolerance has a relative part for rows with large values and a small fixed part for
        // values near zero: 6000 may be off by about 6, while 0 may be off by 0.0001.
        EXPECT_NEAR (p.getTrackParam (t, row), valueAt (row, 0.3f), 1.0e-3f * std::abs (valueAt (row, 0.3f)) + 1.0e-4f)
            << trackParamRanges[row].name;
    }
    for (size_t k = 0; k < std::size (switches); ++k)
        EXPECT_TRUE ((p.*switches[k])[at (t)].load()) << "switch " << k;
}

// Knob, hit and recall each turn the fractional pool value into a slot, and must agree. An exact
// half goes to the even neighbour: 1.5 and 2.5 both give 2, and 3.5 gives 4. If one path rounded
// halves upwards, 2.5 would select slot 3 there and slot 2 elsewhere.
TEST_F (SceneRecall, PoolHalvesRoundToEvenOnEveryPath)
{
    const struct
    {
        float value;
        int slot;
    } cases[] = { { 0.5f, 0 }, { 1.5f, 2 }, { 2.5f, 2 }, { 3.5f, 4 }, { 62.5f, 62 },
                  { 63.5f, 64 }, { 2.49f, 2 }, { 2.51f, 3 }, { 64.0f, 64 } };
    for (const auto& c : cases)
    {
        p.setTrackParam (0, tpPool, c.value);
        EXPECT_EQ (p.activePoolSlot[0].load(), c.slot) << "knob " << c.value;
        {
            // getActivePoolSlot is called with sampleLock held; the inner scope releases it before
            // the store and recall below.
            const juce::ScopedLock lock (p.sampleLock);
            EXPECT_EQ (p.getActivePoolSlot (0), c.slot) << "hit " << c.value;
        }

        p.storeScene (1);
        // 7 matches none of the expected slots, so a recall that left the pool alone would fail in
        // every case.
        p.setTrackParam (0, tpPool, 7.0f);
        ASSERT_TRUE (p.recallScene (1));
        // The scene keeps the unrounded knob value; only activePoolSlot is rounded.
        EXPECT_FLOAT_EQ (p.poolSlot[0].load(), c.value);
        EXPECT_EQ (p.activePoolSlot[0].load(), c.slot) << "recall " << c.value;
    }
}
