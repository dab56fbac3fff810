#pragma once

#include <cstdint>

// One pass over the host parameters that applies every change still pending that came
// before `before` (an input stamp), whether or not a LiveTracksHold lives: the hold's own
// beginning (what the host set before it goes in before the holder reads the tracks), its
// end and the render's replay (what the host set during it lands on what the holder left,
// not under it, in its place among the inputs kept meanwhile). Any thread; allocates nothing.
class QUAVAudioProcessor;

namespace quav::host
{
void applyHostValues (QUAVAudioProcessor& processor, std::uint64_t before) noexcept;
}
