#pragma once

#include "StateEncoding.h"

// The step attributes a TRACK and a SCENE_TRACK element share: the pattern, the per-step
// values, the parameter locks and the lanes ("trace"). Both elements gather their rows
// from wherever the track lives and hand them to the one writer, so the two texts cannot
// drift apart.
namespace quav::state
{
struct StepAttributeRows
{
    std::array<bool, kNumSteps> pattern {}, accents {};
    std::array<int, kNumSteps> sliceAddresses {}, ratchets {}, chords {}, velocities {}, conditions {};
    std::array<float, kNumSteps> pitchLocks {}, probabilities {}, microtiming {}, holds {};
    LockSlotReader lock;
    LaneBindingReader laneBinding;
    LaneCellReader laneCell;
};

// `pitchDecimals`: a live track writes its pitch locks with 2 decimals, a stored scene keeps 3.
void writeStepAttributes (juce::XmlElement& el, const StepAttributeRows& rows, int pitchDecimals);
} // namespace quav::state
