#pragma once

#include <juce_core/juce_core.h>

class QUAVAudioProcessor;

namespace quav
{
// Why moving a modulation or XY target makes no sound right now: empty when it is heard,
// else a short reason for the panel to show ("FILTER OFF", "FX 2 EMPTY", "SPACE LEVEL 0" ...).
// Targets 0..62 are the TrackParam rows of `track` (a track outside 0..15 gives empty);
// GlobalParam g is the target -1 - g. The first rule that applies wins. Message thread;
// the slice rule takes the sample lock for one short read.
juce::String inactiveTargetReason (const QUAVAudioProcessor& processor, int target, int track);
} // namespace quav
