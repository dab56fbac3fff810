#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

// The columns of the waveform overview: per column the lowest and highest sample value and
// the RMS level over all channels, at most 2048 columns whatever the sample's length.
namespace quav::overview
{
inline constexpr int kMaxColumns = 2048;

struct Columns
{
    std::vector<float> minima, maxima, rms;
};

// A pass over one buffer that can stop after a number of frames and go on later, so a
// caller can leave a lock between parts.
class ColumnScan
{
public:
    // Prepares for a buffer of this shape; no columns when either is below 1.
    void start (int frames, int channels);

    // Scans whole columns until at least `frameBudget` frames were read or every column is
    // done; true when done. The buffer must have the shape given to start.
    bool scan (const juce::AudioBuffer<float>& audio, int frameBudget);

    Columns take() { return std::move (columns); }

private:
    Columns columns;
    juce::int64 frames = 0;
    int channels = 0, count = 0, next = 0;
};

// The whole pass at once.
Columns computeColumns (const juce::AudioBuffer<float>& audio);
} // namespace quav::overview
