#pragma once

#include "processor/QuavConstants.h"

namespace quav
{
// Insert slots: two per track (track × 2 + slot), then the two master slots.
inline constexpr int kTrackInsertSlots = kNumTracks * kInsertSlots;
inline constexpr int kMasterInsertSlotBase = kTrackInsertSlots;
inline constexpr int insertSlotIndex (int track, int slot) noexcept { return track * kInsertSlots + slot; }
} // namespace quav
