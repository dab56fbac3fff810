#include "processor/PluginProcessor.h"

#include "processor/samples/AudioDecoding.h"
#include "processor/samples/SampleNames.h"

#include <cmath>

using namespace quav;

namespace
{
constexpr float kMinWindow = 0.005f;

// Only absolute paths name files here; a relative path would silently resolve against the
// working directory.
bool namesRegularFile (const juce::String& path)
{
    return path.isNotEmpty() && juce::File::isAbsolutePath (path) && isRegularFile (juce::File (path));
}

bool namesExistingFile (const juce::String& path)
{
    return path.isNotEmpty() && juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile();
}
} // namespace

bool QUAVAudioProcessor::loadTrackSample (int track, const juce::String& path)
{
    if (! validTrack (track) || ! namesRegularFile (path))
        return false;

    const auto t = static_cast<size_t> (track);
    setTrackLiveMode (track, 0);

    {
        juce::AudioBuffer<float> oldAudio;
        {
            const juce::ScopedLock lock (sampleLock);
            missingSamplePath[t] = {};

            // A file that fails to decode must not leave the previous sample playing. The
            // window goes back to 0..1, so slices are laid out again for it.
            auto& ts = trackSamples[t];
            ts.path = path;
            std::swap (oldAudio, ts.audio);
            ++ts.audioGeneration;
            ts.sampleGeneration = 0;
            ts.quavStart = 0.0f;
            ts.quavEnd = 1.0f;
            ts.transients.clear();
            ts.transientStrengths.clear();
            ts.sliceFree.clear();
            if (ts.sliceMode == sliceFree)
                ts.sliceMode = sliceGrid;
            clearSlicePitches (track);
            if (ts.sliceMap)
                rebuildSlices (track, false);
            resetTrackVoicesLocked (track);
            playheadDisplay[t].store (-1.0f);
        }
    } // the old audio is freed here, outside the lock

    auto decoded = decodeTrackSampleFile (formatManager, juce::File (path));
    if (! decoded.decoded)
        return true;
    // Scored here, outside the lock, so a slice rebuild under it only picks.
    auto strengths = scoreTransients (decoded.audio, decoded.sampleRate, decoded.transients);

    juce::AudioBuffer<float> replaced;
    std::vector<float> oldTransients, oldStrengths;
    {
        const juce::ScopedLock lock (sampleLock);
        auto& ts = trackSamples[t];
        if (liveMode[t].load() != liveOff)
        {
            // Live input was switched on while the file decoded: the new sample waits aside
            // and comes back when live input ends.
            std::swap (replaced, ts.keptAudio);
            ts.keptAudio = std::move (decoded.audio);
            ts.keptSampleRate = decoded.sampleRate;
            ts.keptSampleGeneration = nextSampleGeneration();
        }
        else
        {
            std::swap (replaced, ts.audio);
            ts.audio = std::move (decoded.audio);
            ts.sampleRate = decoded.sampleRate;
            ++ts.audioGeneration;
            ts.sampleGeneration = nextSampleGeneration();
            resetTrackVoicesLocked (track);
            playheadDisplay[t].store (-1.0f);
        }
        std::swap (oldTransients, ts.transients);
        std::swap (oldStrengths, ts.transientStrengths);
        ts.transients = std::move (decoded.transients);
        ts.transientStrengths = std::move (strengths);

        // Slice starts are positions in the sample: starts kept from the previous sample
        // would cut the new one in the wrong places.
        if (ts.sliceMap)
            rebuildSlices (track, false);
    }
    return true;
}

void QUAVAudioProcessor::clearTrackSample (int track)
{
    if (! validTrack (track))
        return;

    const auto t = static_cast<size_t> (track);
    juce::AudioBuffer<float> oldAudio, oldKept;
    {
        const juce::ScopedLock lock (sampleLock);
        auto& ts = trackSamples[t];
        missingSamplePath[t] = {};
        ts.path = {};
        std::swap (oldAudio, ts.audio);
        ++ts.audioGeneration;
        ts.sampleGeneration = 0;

        // A live track's kept-aside sample would otherwise come back when live input ends.
        std::swap (oldKept, ts.keptAudio);
        ts.keptSampleRate = 0.0;
        ts.keptSampleGeneration = 0;
        if (liveMode[t].load() != liveOff)
        {
            endLiveVoiceLocked (track);
            liveMode[t].store (liveOff);
        }

        ts.quavStart = 0.0f;
        ts.quavEnd = 1.0f;
        ts.transients.clear();
        ts.transientStrengths.clear();
        ts.sliceMap = false;
        ts.sliceStarts.clear();
        ts.sliceFree.clear();
        ts.sliceEdits.clear();
        resetTrackVoicesLocked (track);
    }
    playheadDisplay[t].store (-1.0f);
}

void QUAVAudioProcessor::stopAllVoices() noexcept
{
    const juce::ScopedLock lock (sampleLock);
    for (int t = 0; t < kNumTracks; ++t)
    {
        silenceTrackVoicesLocked (t);
        playheadDisplay[static_cast<size_t> (t)].store (-1.0f);
    }
}

//==============================================================================
float QUAVAudioProcessor::getQuavStart (int track) const
{
    if (! validTrack (track))
        return 0.0f;
    const juce::ScopedLock lock (sampleLock);
    return trackSamples[static_cast<size_t> (track)].quavStart;
}

float QUAVAudioProcessor::getQuavEnd (int track) const
{
    if (! validTrack (track))
        return 1.0f;
    const juce::ScopedLock lock (sampleLock);
    return trackSamples[static_cast<size_t> (track)].quavEnd;
}

void QUAVAudioProcessor::setQuavStart (int track, float value)
{
    if (! validTrack (track))
        return;
    if (! std::isfinite (value))
        value = 0.0f;
    const juce::ScopedLock lock (sampleLock);
    auto& ts = trackSamples[static_cast<size_t> (track)];
    ts.quavStart = value < 0.0f ? 0.0f : std::min (value, std::max (ts.quavEnd - kMinWindow, 0.0f));
}

void QUAVAudioProcessor::setQuavEnd (int track, float value)
{
    if (! validTrack (track))
        return;
    if (! std::isfinite (value))
        value = 1.0f;
    const juce::ScopedLock lock (sampleLock);
    auto& ts = trackSamples[static_cast<size_t> (track)];
    const float lower = std::min (ts.quavStart + kMinWindow, 1.0f);
    ts.quavEnd = value < lower ? lower : std::min (value, 1.0f);
}

void QUAVAudioProcessor::setQuavWindow (int track, float a, float b)
{
    if (! validTrack (track))
        return;
    a = clampOr (a, 0.0f, 1.0f, 0.0f);
    b = clampOr (b, 0.0f, 1.0f, 1.0f);
    float lower = std::min (a, b);
    float upper = std::max (a, b);
    if (upper - lower < kMinWindow)
        upper = std::min (lower + kMinWindow, 1.0f);

    const juce::ScopedLock lock (sampleLock);
    auto& ts = trackSamples[static_cast<size_t> (track)];
    ts.quavStart = lower;
    ts.quavEnd = upper;
    if (ts.sliceMap)
        rebuildSlices (track, true);
}

//==============================================================================
// The name and path getters copy under the lock and test the file system after leaving
// it: a slow or hung file system must never hold up the audio thread.
juce::String QUAVAudioProcessor::getTrackSamplePath (int track) const
{
    if (! validTrack (track))
        return {};
    juce::String path;
    {
        const juce::ScopedLock lock (sampleLock);
        path = trackSamples[static_cast<size_t> (track)].path;
    }
    return namesExistingFile (path) ? path : juce::String();
}

juce::String QUAVAudioProcessor::getTrackSampleName (int track) const
{
    const auto path = getTrackSamplePath (track);
    return path.isEmpty() ? juce::String() : juce::File (path).getFileNameWithoutExtension();
}

bool QUAVAudioProcessor::hasTrackSample (int track) const
{
    return getTrackSampleFrames (track) > 0;
}

int QUAVAudioProcessor::getTrackSampleFrames (int track) const
{
    if (! validTrack (track))
        return 0;
    const juce::ScopedLock lock (sampleLock);
    return trackSamples[static_cast<size_t> (track)].audio.getNumSamples();
}

juce::String QUAVAudioProcessor::getMissingSampleName (int track) const
{
    if (! validTrack (track))
        return {};
    juce::String path;
    {
        const juce::ScopedLock lock (sampleLock);
        path = missingSamplePath[static_cast<size_t> (track)];
    }
    return path.isEmpty() ? juce::String() : fileNameOfPath (path);
}
