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

// The XY page's line on how to play the pad. It ends with what letting go does: the dot
// springs back, unless HOLD keeps it where it was left, which CORNERS mode always names
// and AXES mode names while the pad's HOLD is on.
juce::String xyPageHint (bool corners, bool hold);
} // namespace quav::xy
