#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <cstdint>

// Changing a sample's length without changing its pitch (waveform-similarity overlap-add).
// Runs on the warp worker's thread on buffers that belong to it.
namespace quav
{
inline constexpr double kMinStretchRatio = 0.1;
inline constexpr double kMaxStretchRatio = 10.0;
// Longest stretched result, in frames (about 25 minutes at 44.1 kHz). Longer results are
// refused: the buffer sizes are ints, and such a buffer would not be worth its memory.
inline constexpr int64_t kMaxStretchFrames = int64_t { 1 } << 26;

// The ratio a stretch really uses: limited to 0.1..10, 1 for a value that is not finite.
double limitStretchRatio (double ratio) noexcept;

// Frames of `sourceFrames` stretched by `ratio` (limited), halves rounded away from zero,
// at least 1. 64-bit throughout, so a long sample cannot overflow.
int64_t stretchedFrames (int64_t sourceFrames, double ratio) noexcept;

// Grain length, output hop and search range for a source of `sourceFrames` frames at
// `rate` (the rate sets the lengths; short sources shorten the grain).
struct StretchGrain
{
    int length = 128;
    int hop = 64;
    int search = 4;
};
StretchGrain stretchGrainFor (int64_t sourceFrames, double rate) noexcept;

enum class StretchResult
{
    done,
    stopped, // the stop flag was seen; the destination holds an unfinished result
    tooLong  // the result would pass kMaxStretchFrames; the destination is left empty
};

// Fills `destination` with `source` stretched by `ratio`: max(1, source channels) channels
// of stretchedFrames(...) frames, its previous content lost. Channel c reads source channel
// min(c, channels − 1). The stop flag is checked every 32nd grain. Allocation failures are
// the standard library's exceptions; the caller decides what a failed stretch means.
StretchResult timeStretch (const juce::AudioBuffer<float>& source, juce::AudioBuffer<float>& destination, double ratio,
                           double rate, const std::atomic<bool>& stop);
} // namespace quav
