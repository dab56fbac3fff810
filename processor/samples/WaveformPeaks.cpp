#include "processor/PluginProcessor.h"

#include <cmath>
#include <limits>

using namespace quav;

namespace
{
// The most frames scanned per hold of the sample lock: the audio thread waits on that
// lock, so a long sample is read in pieces it can slip in between.
constexpr int kPeakChunkFrames = 32768;
// A scan restarts when the audio changes under it, at most this many times.
constexpr int kPeakScanTries = 3;

// Frames [first, end) of column i of n over `frames` frames; every column covers at least
// one frame, so a sample shorter than n frames repeats frames.
void columnRange (int i, int n, int frames, int& first, int& end) noexcept
{
    first = static_cast<int> (static_cast<long long> (i) * frames / n);
    end = static_cast<int> (static_cast<long long> (i + 1) * frames / n);
    end = end < first + 1 ? first + 1 : std::min (end, frames);
}

// Where a scan stands between lock sections.
struct PeakScan
{
    int column = 0;
    int frame = 0; // next frame of the current column
    float peak = 0.0f;
};

// Scans up to `budget` frames of `audio` from `scan`; true when every column is done.
bool scanPeaks (const juce::AudioBuffer<float>& audio, int budget, PeakScan& scan, std::vector<float>& peaks) noexcept
{
    const int n = static_cast<int> (peaks.size());
    const int frames = audio.getNumSamples();
    const int channels = audio.getNumChannels();

    while (scan.column < n && budget > 0)
    {
        int first = 0, end = 0;
        columnRange (scan.column, n, frames, first, end);
        if (scan.frame < first)
            scan.frame = first;

        const int stop = end - scan.frame <= budget ? end : scan.frame + budget;
        for (int c = 0; c < channels; ++c)
        {
            const auto range = juce::FloatVectorOperations::findMinAndMax (audio.getReadPointer (c, scan.frame), stop - scan.frame);
            scan.peak = std::max ({ scan.peak, std::abs (range.getStart()), std::abs (range.getEnd()) });
        }
        budget -= stop - scan.frame;
        scan.frame = stop;

        if (scan.frame >= end)
        {
            peaks[static_cast<size_t> (scan.column)] = std::min (scan.peak, 1.0f);
            ++scan.column;
            scan.peak = 0.0f;
            scan.frame = 0;
        }
    }
    return scan.column >= n;
}
} // namespace

std::vector<float> QUAVAudioProcessor::getWaveformPeaks (int track, int columns, int poolSlotNumber)
{
    if (! validTrack (track))
        return {};
    const int n = std::max (columns, 1);

    // A pool sample never changes and the shared pointer keeps it alive: no lock needed.
    if (const auto sample = getPoolSample (poolSlotNumber))
    {
        if (sample->audio.getNumSamples() < 1 || sample->audio.getNumChannels() < 1)
            return {};
        std::vector<float> peaks (static_cast<size_t> (n), 0.0f);
        PeakScan scan;
        scanPeaks (sample->audio, std::numeric_limits<int>::max(), scan, peaks);
        return peaks;
    }

    const auto t = static_cast<size_t> (track);
    for (int attempt = 0; attempt < kPeakScanTries; ++attempt)
    {
        uint64_t generation = 0;
        int frames = 0, channels = 0;
        bool live = false;
        {
            const juce::ScopedLock lock (sampleLock);
            const auto& ts = trackSamples[t];
            generation = ts.audioGeneration;
            frames = ts.audio.getNumSamples();
            channels = ts.audio.getNumChannels();
            live = liveMode[t].load() != liveOff;
        }
        if (frames < 1 || channels < 1)
            return {};

        // The live ring keeps its identity while the render rewrites it every block, so
        // its peaks are always scanned afresh.
        if (! live)
        {
            const juce::ScopedLock cacheLock (peakCacheLock);
            const auto& cached = peakCache[t];
            if (cached.valid && cached.generation == generation && cached.columns == n)
                return cached.peaks;
        }

        std::vector<float> peaks (static_cast<size_t> (n), 0.0f);
        PeakScan scan;
        bool sameAudio = true, done = false;
        while (sameAudio && ! done)
        {
            const juce::ScopedLock lock (sampleLock);
            const auto& ts = trackSamples[t];
            sameAudio = ts.audioGeneration == generation && ts.audio.getNumSamples() == frames
                        && ts.audio.getNumChannels() == channels;
            if (sameAudio)
                done = scanPeaks (ts.audio, kPeakChunkFrames, scan, peaks);
        }
        if (! sameAudio)
            continue;

        if (! live)
        {
            const juce::ScopedLock cacheLock (peakCacheLock);
            auto& cached = peakCache[t];
            cached.valid = true;
            cached.generation = generation;
            cached.columns = n;
            cached.peaks = peaks;
        }
        return peaks;
    }
    return {};
}
