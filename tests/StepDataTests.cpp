// Guards the step data operations: a ninth lock that overwrites another, a re-lock that
// takes a second slot, a single-row clear that frees another row's slot, unclamped lock
// values, a length change that cuts into a running pattern, and a rotation that loses or
// misplaces values, lanes or locks.

#include "processor/PluginProcessor.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <random>
#include <tuple>

using quav::stepIndex;

namespace
{
// Flat index of one lock slot: a step's slots lie next to each other, so the step's index is
// multiplied by kNumLockSlots before the slot is added. Nothing is range checked, so callers must
// pass a valid track, step and slot.
size_t lockAt (int track, int step, int slot)
{
    return static_cast<size_t> (stepIndex (track, step) * quav::kNumLockSlots + slot);
}

// Lanes are stored track first, then lane, then cell. A step owns four cells, so step 3 covers
// cells 12 to 15 of its lane. As with lockAt, the arguments are not checked.
size_t laneAt (int track, int lane, int cell)
{
    return static_cast<size_t> ((track * quav::kNumLanes + lane) * quav::kLaneCells + cell);
}

// GoogleTest builds a new fixture for each test, so every test starts with its own processor and
// may reuse track numbers freely.
struct StepData : ::testing::Test
{
    QUAVAudioProcessor processor;
};

// Everything rotatePattern moves, read back for comparison.
struct TrackSnapshot
{
    std::vector<float> values;

    static TrackSnapshot of (const QUAVAudioProcessor& p, int t)
    {
        TrackSnapshot s;
        // Reads all kNumSteps steps, not just those inside the sequence length, so a rotation that
        // disturbs steps beyond the length also changes the snapshot.
        for (int i = 0; i < quav::kNumSteps; ++i)
        {
            const auto k = static_cast<size_t> (stepIndex (t, i));
            for (const float v : { float (p.pattern[k].load()), float (p.sliceAddresses[k].load()), p.pitchLocks[k].load(),
                                   p.probabilities[k].load(), p.microtiming[k].load(), float (p.ratchets[k].load()),
                                   float (p.accents[k].load()), float (p.chords[k].load()), p.holds[k].load(),
                                   float (p.velocities[k].load()), float (p.conditions[k].load()) })
                s.values.push_back (v);
            // Slots are recorded by position, so a lock that ends up in another slot of the right
            // step still counts as a difference.
            for (int slot = 0; slot < quav::kNumLockSlots; ++slot)
            {
                s.values.push_back (float (p.lockParam[lockAt (t, i, slot)].load()));
                s.values.push_back (p.lockValue[lockAt (t, i, slot)].load());
            }
        }
        for (int lane = 0; lane < quav::kNumLanes; ++lane)
            for (int cell = 0; cell < quav::kLaneCells; ++cell)
                s.values.push_back (p.laneValues[laneAt (t, lane, cell)].load());
        return s;
    }
};

// Fills one track with values that depend only on the seed. The plain fields are stored straight
// into the arrays, past any clamping setter, so ratchets run from 1 to 7. The sequence length is
// left to the caller.
void fillTrack (QUAVAudioProcessor& p, int t, unsigned seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> u (0.0f, 1.0f);
    for (int i = 0; i < quav::kNumSteps; ++i)
    {
        const auto k = static_cast<size_t> (stepIndex (t, i));
        p.pattern[k].store (u (rng) < 0.5f);
        // Gives -1 to 30: a draw of 0.02 scales to 0.64, truncates to 0 and becomes -1.
        p.sliceAddresses[k].store (static_cast<int> (u (rng) * 32.0f) - 1);
        p.pitchLocks[k].store (u (rng) * 24.0f);
        p.probabilities[k].store (u (rng));
        p.microtiming[k].store (u (rng) - 0.5f);
        p.ratchets[k].store (1 + static_cast<int> (u (rng) * 7.0f));
        p.accents[k].store (u (rng) < 0.3f);
        p.chords[k].store (static_cast<int> (u (rng) * 8.0f));
        p.holds[k].store (u (rng) * 4.0f);
        p.velocities[k].store (static_cast<int> (u (rng) * 127.0f));
        p.conditions[k].store (static_cast<int> (u (rng) * 20.0f));
        // About a third of the slots' turns set a lock. Each turn has its own row (0, 3, 6 and so
        // on), so there are never more rows than slots, even when a track is filled again over its
        // old locks.
        for (int slot = 0; slot < quav::kNumLockSlots; ++slot)
            if (u (rng) < 0.3f)
                p.setStepLock (t, i, slot * 3, u (rng));
    }
    for (int lane = 0; lane < quav::kNumLanes; ++lane)
        for (int cell = 0; cell < quav::kLaneCells; ++cell)
            p.laneValues[laneAt (t, lane, cell)].store (u (rng));
}
} // namespace

TEST_F (StepData, NinthLockRefusedAndRelockReusesItsSlot)
{
    // Fills all eight slots of the step. These are assertions because the refusal checked next
    // means nothing unless the step is full.
    for (int row = 0; row < 8; ++row)
        ASSERT_TRUE (processor.setStepLock (2, 5, row, 0.1f));
    EXPECT_FALSE (processor.setStepLock (2, 5, 8, 0.1f));
    float v = 0.0f;
    EXPECT_FALSE (processor.getStepLock (2, 5, 8, v));

    // The step is still full here, so this can only succeed by finding the slot that already holds
    // row 3.
    EXPECT_TRUE (processor.setStepLock (2, 5, 3, -0.5f));
    EXPECT_EQ (processor.getStepLockSlot (2, 5, 3).param, 3);
    EXPECT_FLOAT_EQ (processor.getStepLockSlot (2, 5, 3).value, -0.5f);
    // Rows 0 to 7 were locked in order and took slots 0 to 7, so each slot must still name the row
    // of its own number.
    for (int slot = 0; slot < 8; ++slot)
        EXPECT_EQ (processor.getStepLockSlot (2, 5, slot).param, slot);
}

TEST_F (StepData, LockValuesClampAndRowsAreChecked)
{
    float v = 0.0f;
    EXPECT_TRUE (processor.setStepLock (0, 0, quav::tpCutoff, 50000.0f));
    ASSERT_TRUE (processor.getStepLock (0, 0, quav::tpCutoff, v));
    EXPECT_FLOAT_EQ (v, 20000.0f);

    // Comparisons with NaN are false, so a clamp made of plain comparisons could let it through.
    // Here it must be stored as 0.
    EXPECT_TRUE (processor.setStepLock (0, 0, quav::tpPan, NAN));
    ASSERT_TRUE (processor.getStepLock (0, 0, quav::tpPan, v));
    EXPECT_FLOAT_EQ (v, 0.0f);

    struct Refusal
    {
        int track, step, row;
    };
    // Each entry breaks one bound and keeps the other two arguments valid: rows 63 and -1, tracks
    // 16 and -1, steps 64 and -1.
    const Refusal refusals[] = { { 0, 0, 63 }, { 0, 0, -1 }, { 16, 0, 1 }, { -1, 0, 1 }, { 0, 64, 1 }, { 0, -1, 1 } };
    for (const auto& r : refusals)
    {
        EXPECT_FALSE (processor.setStepLock (r.track, r.step, r.row, 0.5f));
        // A marker value: a failed read must leave the caller's variable as it was.
        float untouched = 7.0f;
        EXPECT_FALSE (processor.getStepLock (r.track, r.step, r.row, untouched));
        EXPECT_FLOAT_EQ (untouched, 7.0f);
    }
    // Slot 8 is one past the last, and reads as param -1, the same mark an empty slot carries.
    EXPECT_EQ (processor.getStepLockSlot (0, 0, 8).param, -1);
}

TEST_F (StepData, ClearThenTheNextLockTakesSlotZero)
{
    processor.setStepLock (1, 1, 4, 0.2f);
    processor.setStepLock (1, 1, 9, 0.3f);
    processor.clearStepLocks (1, 1);
    float v = 0.0f;
    for (int row = 0; row < quav::kNumTrackParams; ++row)
        EXPECT_FALSE (processor.getStepLock (1, 1, row, v)) << row;
    // Row 9 sat in slot 1 before the clear, so finding it in slot 0 shows that both slots were
    // freed.
    ASSERT_TRUE (processor.setStepLock (1, 1, 9, 0.4f));
    EXPECT_EQ (processor.getStepLockSlot (1, 1, 0).param, 9);
    processor.clearStepLocks (16, 0);
    processor.clearStepLocks (0, 64);
}

TEST_F (StepData, ClearingOneRowFreesItsSlotAndKeepsTheOthers)
{
    // The three rows take slots 0, 1 and 2, so clearing row 9 leaves a gap in the middle rather
    // than at the end.
    ASSERT_TRUE (processor.setStepLock (2, 7, 4, 0.2f));
    ASSERT_TRUE (processor.setStepLock (2, 7, 9, 0.3f));
    ASSERT_TRUE (processor.setStepLock (2, 7, 11, 0.4f));
    // The same row on the following step, to catch a clear that reaches past its own step's slots.
    ASSERT_TRUE (processor.setStepLock (2, 8, 9, 0.5f));

    EXPECT_TRUE (processor.clearStepLock (2, 7, 9));
    EXPECT_FALSE (processor.clearStepLock (2, 7, 9)) << "nothing left to clear";
    float v = 0.0f;
    EXPECT_FALSE (processor.getStepLock (2, 7, 9, v));
    EXPECT_TRUE (processor.getStepLock (2, 7, 4, v));
    EXPECT_FLOAT_EQ (v, 0.2f);
    EXPECT_TRUE (processor.getStepLock (2, 7, 11, v));
    EXPECT_FLOAT_EQ (v, 0.4f);
    EXPECT_TRUE (processor.getStepLock (2, 8, 9, v)) << "the next step keeps its lock";

    // With slots 0 and 2 taken, the new row must fill the gap at slot 1 instead of going on to
    // slot 3.
    ASSERT_TRUE (processor.setStepLock (2, 7, 20, 0.6f));
    EXPECT_EQ (processor.getStepLockSlot (2, 7, 1).param, 20) << "the freed slot is used again";
    for (const auto& [track, step, row] : { std::tuple { 16, 7, 4 }, std::tuple { 2, 64, 4 }, std::tuple { 2, 7, -1 } })
        EXPECT_FALSE (processor.clearStepLock (track, step, row)) << track << " " << step << " " << row;
    // The refused calls named row 4 with a wrong track or step, so the real lock on row 4 must
    // have survived them.
    EXPECT_TRUE (processor.getStepLock (2, 7, 4, v));
}

TEST_F (StepData, LockOperationsNeverAllocate)
{
    // Created after the fixture has built the processor, so only the three lock calls below fall
    // inside the count.
    quav::test::ScopedAllocationCounter counter;
    float v = 0.0f;
    processor.setStepLock (3, 3, 1, 0.5f);
    processor.getStepLock (3, 3, 1, v);
    processor.clearStepLocks (3, 3);
    EXPECT_EQ (counter.count(), 0u);
}

TEST_F (StepData, SequenceLength)
{
    // Pairs of requested and stored length. The range is 1 to 64, so 100 becomes 64 and -9 becomes
    // 1.
    const std::pair<int, int> cases[] = { { 0, 1 }, { 1, 1 }, { 2, 2 }, { 37, 37 }, { 64, 64 }, { 100, 64 }, { -9, 1 } };
    for (const auto& [requested, stored] : cases)
    {
        processor.setSequenceLength (6, requested);
        EXPECT_EQ (processor.sequenceLength[6].load(), stored) << requested;
    }

    // While the transport runs the length waits for the render.
    processor.setSequenceLength (6, 16);
    // Only the flag is set and no block is rendered, so a waiting length stays waiting. Of the two
    // requests the later wins: 8 replaces 12 while the active length remains 16.
    processor.transportRunning.store (true);
    processor.setSequenceLength (6, 12);
    processor.setSequenceLength (6, 8);
    EXPECT_EQ (processor.sequenceLength[6].load(), 16);
    EXPECT_EQ (processor.pendingSequenceLength[6].load(), 8);
    processor.setSequenceLength (16, 8);
}

TEST_F (StepData, RotateRightMovesEverythingOneStep)
{
    const int t = 4;
    processor.sequenceLength[t].store (16);
    // Step 15 is the last of 16, so its trigger must wrap round to step 0, while the one on step
    // 20 lies outside the length and must stay.
    processor.pattern[static_cast<size_t> (stepIndex (t, 15))].store (true);
    processor.velocities[static_cast<size_t> (stepIndex (t, 0))].store (99);
    processor.pattern[static_cast<size_t> (stepIndex (t, 20))].store (true);
    // Written straight into slot 5 with the lower slots empty, which setStepLock would not
    // produce. It shows that rotation carries slots over by position and does not pack them.
    processor.lockValue[lockAt (t, 3, 5)].store (0.25f);
    processor.lockParam[lockAt (t, 3, 5)].store (7);
    // Cells 12 to 15 belong to step 3, and each holds its own number so that a swapped order would
    // show. After the move cell 16 must hold 12, and cell 19 must hold 15.
    for (int cell = 12; cell < 16; ++cell)
        processor.laneValues[laneAt (t, 2, cell)].store (static_cast<float> (cell));
    processor.laneValues[laneAt (t, 2, 100)].store (5.0f);

    processor.rotatePattern (t, 3); // only the sign counts

    EXPECT_TRUE (processor.pattern[static_cast<size_t> (stepIndex (t, 0))].load());
    EXPECT_FALSE (processor.pattern[static_cast<size_t> (stepIndex (t, 15))].load());
    EXPECT_EQ (processor.velocities[static_cast<size_t> (stepIndex (t, 1))].load(), 99);
    EXPECT_TRUE (processor.pattern[static_cast<size_t> (stepIndex (t, 20))].load()); // beyond the length
    EXPECT_EQ (processor.lockParam[lockAt (t, 4, 5)].load(), 7);
    EXPECT_FLOAT_EQ (processor.lockValue[lockAt (t, 4, 5)].load(), 0.25f);
    // Step 3 takes over the empty slot of step 2, so the old lock must not remain as a second
    // copy.
    EXPECT_EQ (processor.lockParam[lockAt (t, 3, 5)].load(), -1);
    for (int cell = 16; cell < 20; ++cell)
        EXPECT_FLOAT_EQ (processor.laneValues[laneAt (t, 2, cell)].load(), static_cast<float> (cell - 4));
    EXPECT_FLOAT_EQ (processor.laneValues[laneAt (t, 2, 100)].load(), 5.0f); // beyond 4 × length
}

TEST_F (StepData, RotateWrapsLeftAtTheLength)
{
    const int t = 0;
    // With length 5, step 0 must wrap to step 4, not to the last step of the track. Its first lane
    // cell goes to cell 4 × 4 = 16.
    processor.sequenceLength[t].store (5);
    processor.chords[static_cast<size_t> (stepIndex (t, 0))].store (3);
    processor.laneValues[laneAt (t, 0, 0)].store (1.5f);
    processor.rotatePattern (t, -1);
    EXPECT_EQ (processor.chords[static_cast<size_t> (stepIndex (t, 4))].load(), 3);
    EXPECT_FLOAT_EQ (processor.laneValues[laneAt (t, 0, 16)].load(), 1.5f);
}

TEST_F (StepData, RotateThereAndBackRestoresEverything)
{
    // The shortest length that can rotate, a common one, an odd one and the full track.
    for (const int length : { 2, 16, 33, 64 })
    {
        SCOPED_TRACE (length);
        fillTrack (processor, 9, static_cast<unsigned> (length));
        processor.sequenceLength[9].store (length);
        const auto before = TrackSnapshot::of (processor, 9);
        processor.rotatePattern (9, 1);
        // Without this check, a rotation that did nothing at all would pass the comparison after
        // the way back.
        EXPECT_NE (TrackSnapshot::of (processor, 9).values, before.values);
        processor.rotatePattern (9, -1);
        EXPECT_EQ (TrackSnapshot::of (processor, 9).values, before.values);
    }
}

TEST_F (StepData, RotateDoesNothingForLengthOneDirectionZeroOrBadTrack)
{
    fillTrack (processor, 1, 7u);
    const auto before = TrackSnapshot::of (processor, 1);
    processor.sequenceLength[1].store (1);
    processor.rotatePattern (1, 1);
    // A length of 16 could rotate, so direction 0 is now the only reason for nothing to move.
    processor.sequenceLength[1].store (16);
    processor.rotatePattern (1, 0);
    processor.rotatePattern (16, 1);
    processor.rotatePattern (-1, 1);
    EXPECT_EQ (TrackSnapshot::of (processor, 1).values, before.values);
}
