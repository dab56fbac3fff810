#pragma once

#include "templates/SongTemplate.h"

#include <cstdint>
#include <initializer_list>
#include <span>

// The shape in which the four templates are written down: a head, a row per track (role
// and starting mix), a row per part in song order and a row per step figure with the parts
// it plays in. fillTemplate turns the rows into a SongTemplate record; a part's tracks are
// exactly the figures that name it, in figure-table order.
namespace quav::templatedata
{
// A set of part numbers (1..32), one bit each.
using PartSet = std::uint32_t;

constexpr PartSet inParts (std::initializer_list<int> partNumbers)
{
    PartSet set = 0;
    for (const int part : partNumbers)
        set |= PartSet (1) << (part - 1);
    return set;
}

struct TemplateHead
{
    const char* name;
    const char* description;
    double bpm;
    bool chokeHats;
};

struct TrackRow
{
    const char* role;
    float volume, pan, sendEcho, sendSpace, swing;
};

struct PartRow
{
    const char* name;
    int cycles;
    bool morph;
};

struct FigureRow
{
    int trackNumber; // 1..16, as the track is labelled on the panel
    const char* steps;
    const char* lastBar;
    const char* hitPitches;
    const char* barShift;
    PartSet parts;
};

void fillTemplate (SongTemplate& t, const TemplateHead& head, std::span<const TrackRow, kNumTracks> tracks,
                   std::span<const PartRow> parts, std::span<const FigureRow> figures);
} // namespace quav::templatedata
