#pragma once

#include "processor/QuavConstants.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <bitset>

class QUAVAudioProcessor;

// What a step key shows of its step, as the component properties the look-and-feel reads,
// and the step's help text listing its locks. Pure readers of the processor, so the rules
// can be checked without a panel.
namespace quav
{
struct StepKeyMarks
{
    int lockCount = 0;
    int lockMask = 0; // one bit per lock group present
    juce::String help;
    bool outsideLength = false;
    int ratchet = 1;
    double probability = 1.0;
    double micro = 0.0;
    double pitchLock = 0.0;
    int sliceAddress = -1;
};

// The marks of one step of a track; a track outside 0..15 gives an empty step.
StepKeyMarks stepKeyMarks (const QUAVAudioProcessor&, int track, int step);

// Writes the marks into a key's properties (no change message; the next paint reads them).
void applyStepKeyMarks (juce::Component& key, const StepKeyMarks&);

// The TrackParam rows that hold a lock on any step of the track; empty for no track.
std::bitset<kNumTrackParams> lockedRows (const QUAVAudioProcessor&, int track);
} // namespace quav
