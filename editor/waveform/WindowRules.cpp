/*
 * Works out new window positions and slice choices from plain values, without locks or editor
 * state. The window rules treat a position as usable only if the window's width still fits before
 * 1, and the searches return nothing when no transient qualifies, so the caller can leave the
 * window alone. The scatter rules draw from the random source they are given.
 */
#include "editor/waveform/WindowRules.h"

#include <algorithm>
#include <cmath>

namespace quav::window
{
namespace
{
constexpr float kJumpMargin = 0.0005f;
constexpr float kFullWidth = 0.999f;
constexpr float kScatterShare = 0.4f;
constexpr float kWideWindow = 0.8f;
constexpr float kWideBase = 0.25f;
constexpr float kMinScatterWidth = 0.02f, kMaxScatterWidth = 0.75f;

float keptWidth (float start, float end)
{
    // An empty or reversed window counts as kMinWidth: 0.3 to 0.3 gives 0.005.
    return std::max (end - start, kMinWidth);
}
} // namespace

float shiftedStart (float start, float end)
{
    const float width = end - start;
    // The test is written as a negation so that a NaN width also returns the start unchanged.
    if (! (width > 0.0f && width < kFullWidth))
        return start;
    float next = start + width;
    // The next window has to fit whole: 0.5 to 0.75 moves to 0.75, as 0.5 + 2 * 0.25 is just 1,
    // while 0.75 to 1 wraps to 0.
    if (start + 2.0f * width > 1.0f)
        next = 0.0f;
    return std::clamp (next, 0.0f, 1.0f - width);
}

std::optional<float> snapStart (const std::vector<float>& transients, float start, float end)
{
    const float limit = std::max (1.0f - keptWidth (start, end), 0.0f);
    std::optional<float> best;
    // The strict comparison keeps the earlier entry on a tie.
    for (const float t : transients)
        if (t >= 0.0f && t <= limit && (! best || std::abs (t - start) < std::abs (*best - start)))
            best = t;
    return best;
}

std::optional<float> jumpStart (const std::vector<float>& transients, float start, float end, int direction)
{
    const float limit = std::max (1.0f - keptWidth (start, end), 0.0f);
    std::optional<float> best;
    for (const float t : transients)
    {
        if (t > limit)
            continue;
        // The margin stops a jump from choosing the transient the window already sits on, so
        // repeated presses move on. The whole list is searched, so it need not be sorted.
        if (direction > 0 && t > start + kJumpMargin && (! best || t < *best))
            best = t;
        if (direction < 0 && t < start - kJumpMargin && (! best || t > *best))
            best = t;
    }
    return best;
}

std::vector<StepSlice> scatterSlices (std::vector<StepSlice> onSteps, int sliceCount, juce::Random& random)
{
    const int n = (int)onSteps.size();
    if (n == 0 || sliceCount < 2)
        return {};
    // Five steps give 2 changes; one step rounds to 0 and is raised to 1.
    const int changed = std::max (1, (int)std::round ((float)n * kScatterShare));
    // A Fisher-Yates shuffle, so the entries kept by the resize are a random choice of steps.
    for (int i = n - 1; i >= 1; --i)
        std::swap (onSteps[(size_t)i], onSteps[(size_t)random.nextInt (i + 1)]);
    onSteps.resize ((size_t)changed);
    for (auto& entry : onSteps)
    {
        const int current = entry.slice;
        int pick = random.nextInt (sliceCount);
        // The second draw adds 1 to sliceCount - 1, which cannot come back to the current slice:
        // with 4 slices, current 3 and a draw of 2, (3 + 1 + 2) % 4 = 2.
        if (pick == current)
            pick = (current + 1 + random.nextInt (sliceCount - 1)) % sliceCount;
        entry.slice = pick;
    }
    return onSteps;
}

Span scatterWindow (Span current, const std::vector<float>& transients, bool snap, juce::Random& random)
{
    const float width = current.end - current.start;
    float base = width > kWideWindow ? kWideBase : width;
    // One draw in five halves the width, one doubles it and three keep it. A width of 0.6 doubled
    // is 1.2 and is cut to 0.75.
    const int r = random.nextInt (5);
    if (r == 1)
        base *= 2.0f;
    else if (r == 0)
        base *= 0.5f;
    const float len = std::clamp (base, kMinScatterWidth, kMaxScatterWidth);
    const float limit = 1.0f - len;
    float start = random.nextFloat() * limit;
    if (snap && ! transients.empty())
    {
        std::vector<float> fitting;
        for (const float t : transients)
            if (t >= 0.0f && t <= limit)
                fitting.push_back (t);
        // If no transient leaves enough room, the random start drawn above stands.
        if (! fitting.empty())
            start = fitting[(size_t)random.nextInt ((int)fitting.size())];
    }
    start = std::clamp (start, 0.0f, limit);
    return { start, start + len };
}

juce::Random& threadRandom()
{
    // Each thread has its own generator, so calls need no lock. The reference must not be passed
    // to another thread.
    thread_local juce::Random random;
    return random;
}
} // namespace quav::window
