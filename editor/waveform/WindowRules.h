#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

// Where the SAMPLE page keys move a track's QUAV window (start and end, 0..1 of the sample)
// and which slices SCATTER gives the steps. Plain functions of the window, the transient
// list and a random source, so each rule can be checked on its own.
namespace quav::window
{
// The narrowest window the keys keep.
inline constexpr float kMinWidth = 0.005f;

// SHIFT: the next window of the same width, or the start of the sample when that window
// would pass the end. Windows of width 0 or of 0.999 and more stay where they are.
float shiftedStart (float start, float end);

// SNAP: the transient nearest to the start among those that leave room for the width
// (the first of equally near ones); none when no transient fits.
std::optional<float> snapStart (const std::vector<float>& transients, float start, float end);

// "<" (-1) and ">" (+1): the nearest transient more than 0.0005 before or after the start
// that leaves room for the width; none when there is no such transient.
std::optional<float> jumpStart (const std::vector<float>& transients, float start, float end, int direction);

// One on step and its slice (-1 = none).
struct StepSlice
{
    int step = -1;
    int slice = -1;
};

// SCATTER on a sliced track of `sliceCount` (at least 2) slices: shuffles the on steps and
// gives the first max(1, round(0.4 N)) of them a slice other than their own. Returns the
// changed steps with their new slices; nothing for no steps.
std::vector<StepSlice> scatterSlices (std::vector<StepSlice> onSteps, int sliceCount, juce::Random& random);

struct Span
{
    float start = 0.0f, end = 1.0f;
};

// SCATTER on an unsliced track: a new width from the current one (0.25 for a window over
// 0.8; halved, doubled or kept at random; 0.02..0.75) at a random start, or at a random
// transient that leaves room for it when `snap` is on.
Span scatterWindow (Span current, const std::vector<float>& transients, bool snap, juce::Random& random);

// The random source SCATTER draws from on the calling thread: seeded once, never again.
juce::Random& threadRandom();
} // namespace quav::window
