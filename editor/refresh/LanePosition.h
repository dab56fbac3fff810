#pragma once

// How the panel reads automation lanes: the play position between audio blocks, and a
// lane value as the 0..1 position an XY pad would need to give it. Pure, any thread.
namespace quav::lanes
{
// Maximum time the play position runs on past the last audio block.
inline constexpr double kMaxExtrapolationMs = 200.0;

// The play position in 16ths: the last block's position moved on by the time since it
// was published, at most kMaxExtrapolationMs (and never backwards).
double playPosition (double blockStep, double blockTimeMs, double nowMs, double sampleRate,
                     double samplesPerStep) noexcept;

// The pad position 0..1 that XY target `id` (0..62 a track row, -1..-39 a master row)
// shows for the parameter value `value`: the inverse of the pad's own mapping. 0 for an id
// outside those ranges.
float xyPositionOfValue (int id, float value) noexcept;
} // namespace quav::lanes
