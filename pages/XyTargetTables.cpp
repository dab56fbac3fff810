/*
 * Holds the fixed lists of XY targets and translates between target ids, parameter rows and menu
 * item ids. Track rows keep their number as id while master row r becomes -1 - r, so a single int
 * tells both kinds apart by its sign. The slot menus turn an id into an item id and back, and the
 * reset, naming and random functions work on the same ids. The tables are constant, so the spans
 * handed out stay valid for the whole run.
 */
#include "pages/XyTargetTables.h"

#include "processor/ParamTables.h"

#include <algorithm>

namespace quav::xy
{
namespace
{
// The size must match the entries: a shorter list would be filled up with 0, which is a real track
// id.
constexpr std::array<int, 29> kTrackMenu {
    tpCutoff,     tpReso,       tpDrive,       tpFilterEnvAmount, tpPitch,    tpPan,
    tpVolume,     tpFx1A,       tpFx1B,        tpFx1Mix,          tpFx2A,     tpFx2B,
    tpFx2Mix,     tpSendEcho,   tpSendSpace,   tpGrainPos,        tpGrainMix, tpGrainSpray,
    tpQuavScan,   tpStart,      tpSliceRandom, tpSliceReverse,    tpSliceGap, tpEqLmidFreq,
    tpEqLmidGain, tpEqHmidFreq, tpEqHmidGain,  tpEqLowCut,        tpEqHighCut
};

// Row 0 becomes -1, since 0 is taken by a track row. The formula is its own inverse.
constexpr int masterId (int row) noexcept
{
    return -1 - row;
}

// Every master row but MASTER VOLUME and the master EQ, of which only LOW CUT and HIGH CUT stay.
constexpr bool inMasterMenu (int row) noexcept
{
    if (row == gpMasterVolume)
        return false;
    // The master EQ rows are found by their offset in the track EQ, so both EQs must keep their
    // rows in the same order.
    if (row >= gpMasterEqFirst && row <= gpMasterEqLast)
        return row == gpMasterEqFirst + (tpEqLowCut - tpEqLowFreq) ||
               row == gpMasterEqFirst + (tpEqHighCut - tpEqLowFreq);
    return true;
}

// The size has to equal the number of rows inMasterMenu lets through. One more would write past
// the array and fail to compile; one fewer would leave a track id 0 at the end.
constexpr std::array<int, 22> makeMasterMenu()
{
    std::array<int, 22> ids {};
    size_t n = 0;
    for (int row = 0; row < kNumGlobalParams; ++row)
        if (inMasterMenu (row))
            ids[n++] = masterId (row);
    return ids;
}
constexpr auto kMasterMenu = makeMasterMenu();

// The track menu without volume and the six EQ rows, so RANDOM leaves those alone.
constexpr std::array<int, 22> kRandomTrack { tpCutoff,       tpReso,       tpDrive,    tpFilterEnvAmount, tpPitch,
                                             tpPan,          tpFx1A,       tpFx1B,     tpFx1Mix,          tpFx2A,
                                             tpFx2B,         tpFx2Mix,     tpSendEcho, tpSendSpace,       tpGrainPos,
                                             tpGrainMix,     tpGrainSpray, tpQuavScan, tpStart,           tpSliceRandom,
                                             tpSliceReverse, tpSliceGap };

constexpr std::array<int, 9> kRandomMaster {
    masterId (gpEchoFeedback), masterId (gpEchoTime),     masterId (gpSpaceSize),
    masterId (gpSpaceDecay),   masterId (gpMasterTape),   masterId (gpMasterTilt),
    masterId (gpMasterFx1Mix), masterId (gpMasterFx2Mix), masterId (gpMasterEqFirst + (tpEqLowCut - tpEqLowFreq))
};

// RESET's master values, in GlobalParam order. They are the page's own: a project's master
// power-on values may change without changing what RESET on the pad means.
constexpr std::array<float, kNumGlobalParams> kMasterReset {
    350.0f, 0.4f,   0.6f,  0.25f,  0.8f,     0.55f,   0.35f, 0.4f,    0.1f, 0.8f,  0.0f, 0.0f, 0.5f,
    1.0f,   100.0f, 0.0f,  400.0f, 0.0f,     2500.0f, 0.0f,  8000.0f, 0.0f, 0.71f, 0.9f, 0.9f, 0.71f,
    0.0f,   0.0f,   30.0f, 0.0f,   18000.0f, 0.0f,    0.5f,  0.5f,    0.5f, 0.5f,  0.5f, 0.5f, 0.0f
};
} // namespace

std::span<const int> trackMenuTargets()
{
    return kTrackMenu;
}
std::span<const int> masterMenuTargets()
{
    return kMasterMenu;
}
std::span<const int> randomTrackPool()
{
    return kRandomTrack;
}
std::span<const int> randomMasterPool()
{
    return kRandomMaster;
}

// Target 0 becomes item 1 and target -5 becomes 1000 + 4 = 1004.
int menuIdOfTarget (int id) noexcept
{
    return id >= 0 ? id + 1 : kMasterMenuIdBase + (-1 - id);
}

// Item 0, a dismissed menu, would come out as -1, a master row, so callers must turn it away
// first.
int targetOfMenuId (int menuId) noexcept
{
    return menuId < kMasterMenuIdBase ? menuId - 1 : (kMasterMenuIdBase - 1) - menuId;
}

float masterResetDefault (int globalRow) noexcept
{
    // A row outside the table takes the value of the nearest end.
    return kMasterReset[(size_t)clampInt (globalRow, 0, kNumGlobalParams - 1)];
}

juce::String xyTargetName (int id)
{
    if (id >= 0)
        return trackRangeClamped (id).name;
    return globalParamRanges[clampInt (-1 - id, 0, kNumGlobalParams - 1)].name;
}

bool isXyFilterTarget (int id) noexcept
{
    return id == tpCutoff || id == tpReso || id == tpFilterEnvAmount || id == tpDrive;
}

std::vector<int> xyTargetsInUse (const XyPadRecord& pad)
{
    const auto& ids = pad.mode ? pad.cornerTargets : pad.axisTargets;
    std::vector<int> targets (ids.begin(), ids.end());
    // Sorting comes first because unique drops only neighbouring repeats: 29, 2, 2, 30 becomes 2,
    // 29, 30.
    std::sort (targets.begin(), targets.end());
    targets.erase (std::unique (targets.begin(), targets.end()), targets.end());
    return targets;
}

std::array<int, 4> pickRandomXyTargets (std::span<const int> pool, juce::Random& random)
{
    std::array<int, 4> picks {};
    // An empty pool returns four zeros and avoids a draw from a range of size 0.
    if (pool.empty())
        return picks;
    const int size = static_cast<int> (pool.size());
    for (size_t slot = 0; slot < picks.size(); ++slot)
    {
        // The limit lets the loop end even when the pool has fewer than four different ids.
        for (int draw = 0; draw < kRandomDrawsPerSlot; ++draw)
        {
            // The draw is stored first and then looked up among the earlier slots. Slot 0 has
            // none, so its first draw stands.
            picks[slot] = pool[(size_t)random.nextInt (size)];
            const auto earlier = picks.begin() + (std::ptrdiff_t)slot;
            if (std::find (picks.begin(), earlier, picks[slot]) == earlier)
                break;
        }
    }
    return picks;
}
} // namespace quav::xy
