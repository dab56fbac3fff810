/*
 * Reduces an audio buffer to columns of minimum, maximum and RMS. start fixes the shape and the
 * column count, scan fills columns in order and resumes where it stopped, and take moves the
 * result out, so another pass needs a new start.
 */
#include "editor/waveform/OverviewColumns.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quav::overview
{
void ColumnScan::start (int numFrames, int numChannels)
{
    columns = {};
    next = 0;
    frames = numFrames;
    channels = numChannels;
    count = numFrames > 0 && numChannels > 0 ? std::min (numFrames, kMaxColumns) : 0;
    columns.minima.reserve ((size_t)count);
    columns.maxima.reserve ((size_t)count);
    columns.rms.reserve ((size_t)count);
}

bool ColumnScan::scan (const juce::AudioBuffer<float>& audio, int frameBudget)
{
    juce::int64 read = 0;
    while (next < count && read < frameBudget)
    {
        const int i = next++;
        // Neighbouring columns share their border, so no frame is skipped: 5000 frames in 2048
        // columns start at 0, 2, 4 and 7. frames is 64-bit, which keeps the product from
        // overflowing.
        const auto first = frames * i / count;
        const auto end = std::clamp (frames * (i + 1) / count, first + 1, frames);
        float lowest = 1.0f, highest = -1.0f;
        double sum = 0.0;
        for (int c = 0; c < channels; ++c)
        {
            const float* data = audio.getReadPointer (c);
            for (auto f = first; f < end; ++f)
            {
                const float v = data[f];
                lowest = std::min (lowest, v);
                highest = std::max (highest, v);
                sum += (double)v * (double)v;
            }
        }
        columns.minima.push_back (std::clamp (lowest, -4.0f, 4.0f));
        columns.maxima.push_back (std::clamp (highest, -4.0f, 4.0f));
        // The mean runs over all channels together: 3 frames of 2 channels divide by 6.
        columns.rms.push_back ((float)std::sqrt (sum / (double)((end - first) * channels)));
        read += end - first;
    }
    return next >= count;
}

Columns computeColumns (const juce::AudioBuffer<float>& audio)
{
    ColumnScan scan;
    scan.start (audio.getNumSamples(), audio.getNumChannels());
    scan.scan (audio, std::numeric_limits<int>::max());
    return scan.take();
}
} // namespace quav::overview
