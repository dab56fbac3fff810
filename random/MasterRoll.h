#pragma once

#include "processor/SettingsRecords.h"

#include <juce_core/juce_core.h>

class QUAVAudioProcessor;

namespace quav::randommix
{
// Rolls the master section in place: echo, SPACE and bus fields move towards random
// targets by `amount` (clamped to 0..1), the echo division and the two master insert slots
// are re-drawn by chance. Draws in a fixed order from `random`; amount 0 leaves the record
// as it was (the draws are still made).
void rollMaster (FxSettings& fx, float amount, juce::Random& random);

// Whether a track is in use for an ALL TRACKS roll: it holds audio, names a sample (one
// still downloading too), plays a pool sample or has a step on.
bool trackInUse (const QUAVAudioProcessor& processor, int track);
} // namespace quav::randommix
