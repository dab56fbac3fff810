#pragma once

#include "processor/QuavConstants.h"

#include <juce_core/juce_core.h>

#include <array>

class QUAVAudioProcessor;

// The signal summary beside the step keys: how full and how busy the selected track's
// pattern is, in words and four figures. All 64 steps count, whatever the track's length.
namespace quav::signal
{
struct PatternSteps
{
    std::array<bool, kNumSteps> on {};
    std::array<int, kNumSteps> slice {};
    std::array<float, kNumSteps> pitch {}, micro {}, probability {};
    std::array<int, kNumSteps> ratchet {};
    int trackLanes = 0, globalLanes = 0;
};

struct Figures
{
    int count = 0, density = 0, motion = 0, variation = 0, slices = 0;
};

// The steps of `track` as the summary reads them; a track outside 0..15 reads as empty
// (global lanes still count).
PatternSteps readSteps (const QUAVAudioProcessor& p, int track);

Figures figuresOf (const PatternSteps& steps);
juce::String verdictOf (const Figures& figures);
juce::String summaryText (const PatternSteps& steps);
} // namespace quav::signal
