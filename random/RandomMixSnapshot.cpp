/*
 * Copies the blended part of the processor into plain records, and supplies the interpolation,
 * step thresholds and change test that work on them. takeSnapshot() fills a whole record, track by
 * track and then the master. Values are loaded one at a time, so a change made meanwhile can show
 * up in part.
 */
#include "random/RandomMixSnapshot.h"

#include "processor/ParamTables.h"
#include "processor/PluginProcessor.h"

#include <algorithm>
#include <cmath>

namespace quav::randommix
{
namespace
{
size_t stepIndex (int track, int step) noexcept
{
    return (size_t)(track * kNumSteps + step);
}

void readStep (const QUAVAudioProcessor& p, int t, int j, RandomMixStep& step)
{
    const auto i = stepIndex (t, j);
    step.on = p.pattern[i].load();
    step.accent = p.accents[i].load();
    step.probability = p.probabilities[i].load();
    step.microtiming = p.microtiming[i].load();
    step.pitch = p.pitchLocks[i].load();
    // The same range writeStep() stores, so a ratchet of 0 reads as 1.
    step.ratchet = std::clamp (p.ratchets[i].load(), 1, 4);
    step.slice = p.sliceAddresses[i].load();
    // Snapshots are reused, so locks from the previous reading have to go first.
    step.locks.clear();
    for (int slot = 0; slot < kNumLockSlots; ++slot)
    {
        const auto lock = p.getStepLockSlot (t, j, slot);
        // A negative param marks an unused slot. Slot order is kept and matters: the same locks in
        // another order compare as a different step.
        if (lock.param >= 0)
            step.locks.push_back ({ lock.param, lock.value });
    }
}

void readTrack (const QUAVAudioProcessor& p, int t, RandomMixTrack& track)
{
    const auto ti = (size_t)t;
    for (int i = 0; i < kNumTrackParams; ++i)
        track.params[(size_t)i] = p.getTrackParam (t, i);
    for (int j = 0; j < kNumSteps; ++j)
        readStep (p, t, j, track.steps[(size_t)j]);
    track.filterOn = p.filterOn[ti].load();
    track.filterKind = std::clamp (p.filterKind[ti].load(), 0, 6);
    track.grainOn = p.grainOn[ti].load();
    // A length still waiting to take effect wins: pending 8 over a current 16 reads 8. Otherwise
    // the old length would be recorded.
    const int pending = p.pendingSequenceLength[ti].load();
    track.length = pending > 0 ? pending : std::clamp (p.sequenceLength[ti].load(), 1, kNumSteps);
    for (size_t s = 0; s < (size_t)kInsertSlots; ++s)
    {
        track.insertType[s] = p.insert[ti * kInsertSlots + s].load();
        track.insertOn[s] = p.insertOn[ti * kInsertSlots + s].load();
    }
    for (int k = 0; k < kLfosPerTrack; ++k)
        track.lfos[(size_t)k] = p.getLfoSettings (t, k);
}
} // namespace

void takeSnapshot (const QUAVAudioProcessor& p, RandomMixSnapshot& snapshot)
{
    for (int t = 0; t < kNumTracks; ++t)
        readTrack (p, t, snapshot.tracks[(size_t)t]);
    for (int i = 0; i < kNumGlobalParams; ++i)
        snapshot.master.globals[(size_t)i] = p.getGlobalParam (i);
    for (size_t s = 0; s < (size_t)kInsertSlots; ++s)
        snapshot.master.masterFxType[s] = p.masterFxType[s].load();
    snapshot.master.echoDivision = p.echoDivision.load();
}

void copyOriginalSnapshot (RandomMixSnapshot& destination, const RandomMixSnapshot& source)
{
    if (&destination == &source)
        return;
    // Plain assignment: the vectors of the destination's steps keep their storage.
    destination.tracks = source.tracks;
}

float blendTrackValue (int row, float o, float r, float h) noexcept
{
    // Skips the trip through position and back, whose rounding could shift a knob that both sides
    // agree on.
    if (r == o)
        return o;
    const float no = trackValueToPosition (row, o);
    const float nr = trackValueToPosition (row, r);
    // Mixes positions, not values: 0.2 and 0.6 at h 0.25 meet at position 0.3, which the row's
    // curve turns into a value.
    const float e = std::clamp (no + (nr - no) * h, 0.0f, 1.0f);
    return trackPositionToValue (row, e);
}

float stepThreshold (int track, int step) noexcept
{
    // A sine hash: the fractional part scatters the steps over 0 to 1 and is the same on each
    // call, so a step switches at the same h in both directions. Track 0, step 0 gives 0 and turns
    // RANDOM as soon as h leaves 0.
    const double w = std::sin ((double)track * 12.9898 + (double)step * 78.233) * 43758.5453;
    return (float)(w - std::floor (w));
}

bool trackChanged (const RandomMixTrack& b, const RandomMixTrack& a) noexcept
{
    // Comparing steps includes their lock lists; this longest comparison comes last and runs only
    // if everything before it is equal.
    return b.params != a.params || b.filterOn != a.filterOn || b.filterKind != a.filterKind || b.grainOn != a.grainOn ||
           b.insertType != a.insertType || b.insertOn != a.insertOn || b.steps != a.steps;
}
} // namespace quav::randommix
