#pragma once

#include "processor/QuavConstants.h"
#include "processor/dsp/TrackFilter.h"

namespace quav
{
// The per-sample settings of a track filter, computed once per sample and used for both
// channels: the track filter's own coefficients.
using TrackFilterSetup = TrackFilterCoefficients;

// Insert slots: two per track (track × 2 + slot), then the two master slots.
inline constexpr int kTrackInsertSlots = kNumTracks * kInsertSlots;
inline constexpr int kMasterInsertSlotBase = kTrackInsertSlots;
inline constexpr int insertSlotIndex (int track, int slot) noexcept { return track * kInsertSlots + slot; }
} // namespace quav
