#pragma once

// One pass over the host parameters that applies every change still pending, whether or
// not a LiveTracksHold lives: the hold's own beginning (what the host set before it goes in
// before the holder reads the tracks) and its end (what the host set during it lands on
// what the holder left, not under it). Any thread; allocates nothing.
class QUAVAudioProcessor;

namespace quav::host
{
void applyHostValues (QUAVAudioProcessor& processor) noexcept;
}
