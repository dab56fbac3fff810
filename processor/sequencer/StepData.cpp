/*
 * Edits and reads the per-step data of a track: its parameter locks, its sequence length and the
 * rotation of its steps. The data sits in flat arrays of atomics that step playback reads as well,
 * so the order of stores matters. A lock is a pair of parameter row and value in one of a step's
 * slots, and a negative row marks the slot as empty. Playback also calls in here: stepEventTime
 * looks up swing locks, and fireStep writes a pool lock while recording.
 */
#include "processor/PluginProcessor.h"

#include <algorithm>
#include <array>

using namespace quav;

namespace
{
// Does no range check; callers pass a track, step and slot they have already checked or looped
// within bounds.
size_t lockIndex (int track, int step, int slot) noexcept
{
    return static_cast<size_t> (stepIndex (track, step) * kNumLockSlots + slot);
}

size_t laneIndex (int track, int lane, int cell) noexcept
{
    return static_cast<size_t> ((track * kNumLanes + lane) * kLaneCells + cell);
}

// Whole-number division: rotatePattern moves lanes in blocks of this many cells, so even a
// full-length rotation stays within kLaneCells.
constexpr int kCellsPerStep = kLaneCells / kNumSteps;

// Moves the first `length` values of one track's steps by one place (d = +1 or −1),
// wrapping inside the length.
template <typename T, size_t N>
void rotateSteps (std::array<std::atomic<T>, N>& values, int track, int length, int d) noexcept
{
    // All values are read before any is stored, because each destination is also the source of
    // another step. The length must lie in 1..kNumSteps, which rotatePattern ensures.
    std::array<T, kNumSteps> scratch {};
    for (int i = 0; i < length; ++i)
        scratch[static_cast<size_t> (i)] = values[static_cast<size_t> (stepIndex (track, i))].load();
    // Adding length keeps the left side of % from going negative: with length 16 and d = −1, step
    // 0 goes to (0 − 1 + 16) % 16 = 15.
    for (int i = 0; i < length; ++i)
        values[static_cast<size_t> (stepIndex (track, (i + d + length) % length))].store (scratch[static_cast<size_t> (i)]);
}
} // namespace

// Returns false for an argument out of range, or when the row has no lock on this step and every
// slot is taken; nothing is stored then.
bool QUAVAudioProcessor::setStepLock (int track, int step, int row, float value) noexcept
{
    if (! validTrack (track) || ! validStep (step) || row < 0 || row >= kNumTrackParams)
        return false;

    const auto& range = trackParamRanges[row];
    const float lo = std::min (range.minimum, range.maximum);
    const float hi = std::max (range.minimum, range.maximum);
    const float clamped = clampOr (value, lo, hi, range.defaultValue);

    // The whole step is searched for the row before a free slot is taken, so a row holds at most
    // one slot. getStepLock relies on this, as it returns the first match.
    for (int slot = 0; slot < kNumLockSlots; ++slot)
    {
        const auto i = lockIndex (track, step, slot);
        if (lockParam[i].load() == row)
        {
            lockValue[i].store (clamped);
            return true;
        }
    }
    for (int slot = 0; slot < kNumLockSlots; ++slot)
    {
        const auto i = lockIndex (track, step, slot);
        if (lockParam[i].load() < 0)
        {
            // The value goes first: a reader that sees the row must see its value.
            lockValue[i].store (clamped);
            lockParam[i].store (row);
            return true;
        }
    }
    return false;
}

// On false, valueOut keeps what the caller put in it. A negative row is refused because it would
// match an empty slot.
bool QUAVAudioProcessor::getStepLock (int track, int step, int row, float& valueOut) const noexcept
{
    if (! validTrack (track) || ! validStep (step) || row < 0)
        return false;
    for (int slot = 0; slot < kNumLockSlots; ++slot)
    {
        const auto i = lockIndex (track, step, slot);
        if (lockParam[i].load() == row)
        {
            valueOut = lockValue[i].load();
            return true;
        }
    }
    return false;
}

QUAVAudioProcessor::StepLock QUAVAudioProcessor::getStepLockSlot (int track, int step, int slot) const noexcept
{
    if (! validTrack (track) || ! validStep (step) || slot < 0 || slot >= kNumLockSlots)
        return {};
    const auto i = lockIndex (track, step, slot);
    // The row is read before the value, the reverse of the order in which setStepLock stores them.
    const int row = lockParam[i].load();
    return row < 0 ? StepLock {} : StepLock { row, lockValue[i].load() };
}

void QUAVAudioProcessor::clearStepLocks (int track, int step) noexcept
{
    if (! validTrack (track) || ! validStep (step))
        return;
    // Emptying the row is enough: the old value stays behind, but readers check the row first.
    for (int slot = 0; slot < kNumLockSlots; ++slot)
        lockParam[lockIndex (track, step, slot)].store (-1);
}

void QUAVAudioProcessor::setSequenceLength (int track, int length) noexcept
{
    if (! validTrack (track))
        return;
    // The lower bound of 1 also keeps a pending length apart from 0, which collectStepEvents takes
    // as no request.
    const int clamped = clampInt (length, 1, kNumSteps);
    // A running track takes a new length at the render's next stepping block, so that it
    // never changes in the middle of one.
    if (transportRunning.load())
        pendingSequenceLength[static_cast<size_t> (track)].store (clamped);
    else
        sequenceLength[static_cast<size_t> (track)].store (clamped);
}

void QUAVAudioProcessor::rotatePattern (int track, int direction) noexcept
{
    if (! validTrack (track) || direction == 0)
        return;
    // Uses the length in force, not one still pending; steps beyond it stay where they are.
    const int length = clampInt (sequenceLength[static_cast<size_t> (track)].load(), 1, kNumSteps);
    if (length < 2)
        return;
    const int d = direction > 0 ? 1 : -1;

    // Each per-step array has to turn by the same length and direction, or a step would lose its
    // own settings.
    rotateSteps (pattern, track, length, d);
    rotateSteps (sliceAddresses, track, length, d);
    rotateSteps (pitchLocks, track, length, d);
    rotateSteps (probabilities, track, length, d);
    rotateSteps (microtiming, track, length, d);
    rotateSteps (ratchets, track, length, d);
    rotateSteps (accents, track, length, d);
    rotateSteps (chords, track, length, d);
    rotateSteps (holds, track, length, d);
    rotateSteps (velocities, track, length, d);
    rotateSteps (conditions, track, length, d);

    // Every lane of the track, bound or not, moves by one step's worth of cells.
    const int cells = length * kCellsPerStep;
    // If a step had 4 cells, length 16 and d = −1 would give 64 cells and a shift of −4, so cell 0
    // would land on (0 − 4 + 64) % 64 = 60.
    const int shift = d * kCellsPerStep;
    std::array<float, kLaneCells> laneScratch {};
    for (int lane = 0; lane < kNumLanes; ++lane)
    {
        for (int j = 0; j < cells; ++j)
            laneScratch[static_cast<size_t> (j)] = laneValues[laneIndex (track, lane, j)].load();
        for (int j = 0; j < cells; ++j)
            laneValues[laneIndex (track, lane, (j + shift + cells) % cells)].store (laneScratch[static_cast<size_t> (j)]);
    }

    // Locks keep their slot number and move with their step. A moved slot is emptied
    // before its value changes, so a reader never pairs a row with another step's value.
    std::array<int, kNumSteps> rowScratch {};
    std::array<float, kNumSteps> valueScratch {};
    for (int slot = 0; slot < kNumLockSlots; ++slot)
    {
        for (int i = 0; i < length; ++i)
        {
            const auto from = lockIndex (track, i, slot);
            rowScratch[static_cast<size_t> (i)] = lockParam[from].load();
            valueScratch[static_cast<size_t> (i)] = lockValue[from].load();
        }
        for (int i = 0; i < length; ++i)
        {
            const auto to = lockIndex (track, (i + d + length) % length, slot);
            lockParam[to].store (-1);
            lockValue[to].store (valueScratch[static_cast<size_t> (i)]);
            // An empty source slot brings its negative row along, so the destination stays empty.
            lockParam[to].store (rowScratch[static_cast<size_t> (i)]);
        }
    }
}
