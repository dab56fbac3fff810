/*
 * Copies one step between the processor and a StepRecord, leaving the plain fields to the field
 * helpers and handling the parameter locks here.
 */
#include "panels/StepRecord.h"

#include "editor/steps/StepFieldAccess.h"
#include "processor/PluginProcessor.h"

namespace quav
{
StepRecord readStepRecord (const QUAVAudioProcessor& p, int track, int step)
{
    auto r = readStepFields (p, track, step);
    if (! validTrack (track) || ! validStep (step))
        return r;
    // A negative param marks an empty slot, which is left out of the record.
    for (int slot = 0; slot < kNumLockSlots; ++slot)
        if (const auto lock = p.getStepLockSlot (track, step, slot); lock.param >= 0)
            r.locks.push_back (lock);
    return r;
}

void writeStepRecord (QUAVAudioProcessor& p, int track, int step, const StepRecord& r)
{
    writeStepFields (p, track, step, r);
    p.clearStepLocks (track, step);
    for (const auto& lock : r.locks)
        p.setStepLock (track, step, lock.param, lock.value);
}
} // namespace quav
