#pragma once

#include "pages/XyRecords.h"

#include <juce_core/juce_core.h>

#include <array>
#include <span>
#include <vector>

// What an XY pad can move: the target lists of the slot menus, the pools RANDOM draws from,
// the page's own master defaults for RESET, and target names. An id is 0..62 for a track
// row of the pad's track and -1..-39 for the master row ~id. Pure, any thread.
namespace quav::xy
{
inline constexpr int kMasterMenuIdBase = 1000;
inline constexpr int kRandomDrawsPerSlot = 50;

// Slot menu rows in menu order: 29 track ids, 22 master ids.
std::span<const int> trackMenuTargets();
std::span<const int> masterMenuTargets();

// The pools RANDOM draws from: 22 track ids, 9 master ids.
std::span<const int> randomTrackPool();
std::span<const int> randomMasterPool();

// Menu item id of a target (row + 1, or 1000 + master row) and the target of an item id.
int menuIdOfTarget (int id) noexcept;
int targetOfMenuId (int menuId) noexcept;

// The value RESET gives a master row (0..38), kept by the page itself.
float masterResetDefault (int globalRow) noexcept;

// The row's name ("CUTOFF", "MASTER FX1 MIX"); ids are limited to -39..62.
juce::String xyTargetName (int id);

// CUTOFF, RESO, F.ENV AMT and DRIVE: a touch switches the track's filter on for them, so
// a filter that is off does not make them silent.
bool isXyFilterTarget (int id) noexcept;

// The targets the pad moves now (corners in CORNERS mode, else axes), ascending, each once.
std::vector<int> xyTargetsInUse (const XyPadRecord& pad);

// Four draws from the pool, each slot drawing again while it repeats an earlier slot's pick,
// at most kRandomDrawsPerSlot times; the last draw stands even when it repeats.
std::array<int, 4> pickRandomXyTargets (std::span<const int> pool, juce::Random& random);
} // namespace quav::xy
