#pragma once

#include "templates/SongTemplate.h"

#include <array>
#include <optional>
#include <string>

// A template's step figure as it lands on a track: the figure expanded to the steps it
// plays, and the pitch each hit takes from the hit and bar lists.
namespace quav
{
struct ExpandedFigure
{
    // One step-alphabet character per step; its size is the track's sequence length (1..64).
    std::string steps;
    // The pitch lock each step gets, already clamped to -24..24; 0 means none.
    std::array<float, kNumSteps> pitch {};
};

// Whether a figure may be written: 1..64 characters, all of the step alphabet.
bool isPlayableFigure (const std::string& steps);

// The figure's steps: a 16-character figure plays three times and then its lastBar (when
// that has exactly 16 characters, else itself once more), 64 steps; any other figure plays
// as it stands. Empty when the figure may not be written. The track index is not looked at.
std::optional<ExpandedFigure> expandFigure (const SongTemplateTrack& figure);
} // namespace quav
