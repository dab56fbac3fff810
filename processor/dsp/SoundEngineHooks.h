#pragma once

#include "processor/QuavConstants.h"

namespace quav
{
// The per-sample settings of a track filter, computed once per sample and used for both
// channels. Until the filter kinds are built, a setup passes the signal through.
struct TrackFilterSetup
{
    float kind = 0.0f;
    float g = 0.0f, k = 0.0f, k1 = 0.0f, k2 = 0.0f;
    float a1 = 0.0f, a2 = 0.0f, a3 = 0.0f;
    float a1b = 0.0f, a2b = 0.0f, a3b = 0.0f;
    float G = 0.0f, q = 0.0f;
    float preGain = 1.0f, bias = 0.0f, postGain = 1.0f, stateDrive = 0.0f;
};

// Insert slots: two per track (track × 2 + slot), then the two master slots.
inline constexpr int kTrackInsertSlots = kNumTracks * kInsertSlots;
inline constexpr int kMasterInsertSlotBase = kTrackInsertSlots;
inline constexpr int insertSlotIndex (int track, int slot) noexcept { return track * kInsertSlots + slot; }
} // namespace quav
