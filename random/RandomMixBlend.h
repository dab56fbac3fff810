#pragma once

#include "random/RandomMixSnapshot.h"

class QUAVAudioProcessor;

namespace quav::randommix
{
// Values closer than this to the live one are left alone (no store, no host update).
inline constexpr float kWriteTolerance = 1.0e-6f;

// Writes the mix h (0 the ORIGINAL, 1 the RANDOM side) into the processor. `live` is a
// snapshot of the processor as it stands; what differs there from `applied` is the user's
// own edit since the last blend and is folded into both sides first, so no blend undoes it.
// Knobs move along their rows' curves, steps switch one by one at their thresholds, and
// switches, lengths, insert types and LFOs switch at h 0.5. Master rows move linearly.
// Writes only what differs from the live state. Message thread.
void blendIntoProcessor (QUAVAudioProcessor& processor, RandomMixSnapshot& original, RandomMixSnapshot& randomSide,
                         const RandomMixSnapshot& applied, const RandomMixSnapshot& live, float h);
} // namespace quav::randommix
