#pragma once

#include <juce_core/juce_core.h>

#include <array>

// What an XY pad target would be at a pad value, as the XY page writes it beside the dot
// and in the pad's corners ("1.3 kHz", "L40", "+12 st", "350 ms"). Formatting only: no
// processor state is read. Pure, any thread.
namespace quav::xy
{
// The value text of target `id` (0..62 a track row, -1..-39 a master row) at pad value v.
juce::String xyAxisValueText (int id, float v);

// A pad point's caption in AXES mode from the X and Y targets: "CUTOFF 1.3 kHz  |  RESO 1.79".
juce::String xyAxisCaption (const std::array<int, 4>& axisTargets, float cx, float cy);
} // namespace quav::xy
