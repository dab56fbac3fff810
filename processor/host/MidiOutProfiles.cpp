/*
 * Maps a target device index to a row of fixed MIDI data. The rows form one constexpr table that
 * is checked while compiling, so a wrong controller count stops the build and never reaches the
 * render. The name and track count lookups go through the one clamping accessor, so an index out
 * of range cannot read past the table.
 */
#include "processor/host/MidiOutProfiles.h"

#include <algorithm>

namespace quav
{
namespace
{
// A row's position is its index, so inserting or reordering rows changes what an index selects.
// Controller entries a row leaves out are zero-filled, which the count check below relies on.
constexpr std::array<MidiOutProfile, kNumMidiOutProfiles> profiles { {
    { "OFF", 0, -1, -1, 0, {} },
    { "DIGITAKT II", 16, -1, 94, 15,
      { { { tpVolume, 95 }, { tpPan, 90 }, { tpCutoff, 74 }, { tpReso, 75 }, { tpFilterEnvAmount, 77 },
          { tpFilterAttack, 70 }, { tpFilterDecay, 71 }, { tpFilterSustain, 72 }, { tpFilterRelease, 73 },
          { tpAmpAttack, 79 }, { tpAmpDecay, 81 }, { tpAmpSustain, 82 }, { tpAmpRelease, 83 }, { tpSendEcho, 84 },
          { tpSendSpace, 85 } } } },
    { "DIGITAKT", 8, -1, 94, 13,
      { { { tpVolume, 95 }, { tpPan, 10 }, { tpCutoff, 74 }, { tpReso, 75 }, { tpFilterEnvAmount, 77 },
          { tpFilterAttack, 70 }, { tpFilterDecay, 71 }, { tpFilterSustain, 72 }, { tpFilterRelease, 73 },
          { tpAmpAttack, 78 }, { tpAmpDecay, 80 }, { tpSendEcho, 82 }, { tpSendSpace, 83 } } } },
    { "DIGITONE II", 16, -1, 94, 14,
      { { { tpVolume, 95 }, { tpPan, 89 }, { tpCutoff, 16 }, { tpReso, 17 }, { tpFilterEnvAmount, 24 },
          { tpFilterAttack, 20 }, { tpFilterDecay, 21 }, { tpFilterSustain, 22 }, { tpFilterRelease, 23 },
          { tpAmpAttack, 84 }, { tpAmpDecay, 86 }, { tpAmpRelease, 88 }, { tpSendEcho, 30 }, { tpSendSpace, 31 } } } },
    { "DIGITONE", 4, -1, 94, 15,
      { { { tpVolume, 95 }, { tpPan, 10 }, { tpCutoff, 23 }, { tpReso, 24 }, { tpFilterEnvAmount, 25 },
          { tpFilterAttack, 70 }, { tpFilterDecay, 71 }, { tpFilterSustain, 72 }, { tpFilterRelease, 73 },
          { tpAmpAttack, 104 }, { tpAmpDecay, 105 }, { tpAmpSustain, 106 }, { tpAmpRelease, 107 },
          { tpSendEcho, 13 }, { tpSendSpace, 14 } } } },
    { "TONVERK", 8, -1, 94, 8,
      { { { tpVolume, 95 }, { tpPan, 10 }, { tpAmpAttack, 83 }, { tpAmpDecay, 85 }, { tpAmpSustain, 86 },
          { tpAmpRelease, 87 }, { tpSendEcho, 44 }, { tpSendSpace, 45 } } } },
    { "OCTATRACK MKII", 8, 15, 49, 4,
      { { { tpVolume, 7 }, { tpPan, 8 }, { tpAmpAttack, 22 }, { tpAmpRelease, 24 } } } },
    { "DAW: DRUM RACK", 16, 0, -1, 0, {} },
    { "DAW: CHANNEL PER TRACK", 16, -1, -1, 0, {} },
} };

// Counts the entries with a non-zero cc and compares that with the number written by hand in the
// row. DIGITAKT lists 13 pairs, the other three entries stay 0, and 13 matches. Controller number
// 0 therefore cannot be listed, as it reads as an empty entry.
constexpr bool countsMatch()
{
    for (const auto& p : profiles)
    {
        int used = 0;
        for (const auto& c : p.controllers)
            used += c.cc != 0 ? 1 : 0;
        if (used != p.numControllers)
            return false;
    }
    return true;
}
static_assert (countsMatch(), "every profile's controller count must match its list");
} // namespace

const std::array<MidiOutProfile, kNumMidiOutProfiles>& getMidiOutProfiles() noexcept
{
    return profiles;
}

const MidiOutProfile& getMidiOutProfile (int index) noexcept
{
    // Clamping comes before the cast, since a negative int would turn into a huge size_t. Index -1
    // gives OFF and 9 gives the last row.
    return profiles[static_cast<size_t> (std::clamp (index, 0, kNumMidiOutProfiles - 1))];
}

juce::String getMidiOutProfileName (int index)
{
    return getMidiOutProfile (index).name;
}

int getMidiOutProfileTrackCount (int index) noexcept
{
    return getMidiOutProfile (index).deviceTracks;
}
} // namespace quav
