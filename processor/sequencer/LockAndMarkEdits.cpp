#include "processor/PluginProcessor.h"

// Single-row edits of the step locks and lane record marks that the editor's knobs make.
// Atomics only: any thread, nothing allocates.

using namespace quav;

bool QUAVAudioProcessor::clearStepLock (int track, int step, int row) noexcept
{
    if (! validTrack (track) || ! validStep (step) || row < 0)
        return false;
    for (int slot = 0; slot < kNumLockSlots; ++slot)
    {
        auto& param = lockParam[static_cast<size_t> (stepIndex (track, step) * kNumLockSlots + slot)];
        if (param.load() == row)
        {
            param.store (-1);
            return true;
        }
    }
    return false;
}

void QUAVAudioProcessor::forgetTrackLaneRecordMarks (int track) noexcept
{
    if (! validTrack (track))
        return;
    for (int l = 0; l < kNumLanes; ++l)
        trackLaneLastCell[static_cast<size_t> (track * kNumLanes + l)].store (-1);
}
