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
    return loadTrackSampleFile (track, path) == SampleLoadResult::loaded;
}

SampleLoadResult QUAVAudioProcessor::loadTrackSampleFile (int track, const juce::String& path)
{
    if (! validTrack (track) || ! namesRegularFile (path))
        return SampleLoadResult::refused;

    // Decoded before anything changes: a file that turns out not to be audio (a text file
    // named like a WAV, a damaged header) leaves the track playing what it played, with its
    // name, window and missing path untouched.
    auto decoded = decodeTrackSampleFile (formatManager, juce::File (path));
    if (! decoded.decoded || decoded.audio.getNumSamples() < 1)
        return SampleLoadResult::decodeFailed;
    // Scored here, outside the lock, so a slice rebuild under it only picks.
    auto strengths = scoreTransients (decoded.audio, decoded.sampleRate, decoded.transients);

    setTrackLiveMode (track, 0);
    putTrackAudio (track, { path, std::move (decoded.audio), decoded.sampleRate, std::move (decoded.transients),
                            std::move (strengths) });
    return SampleLoadResult::loaded;
}

void QUAVAudioProcessor::putTrackAudio (int track, TrackAudio&& in)
{
    if (! validTrack (track))
        return;

    const auto t = static_cast<size_t> (track);
    TrackAudio released;
    {
        const juce::ScopedLock lock (sampleLock);
        auto& ts = trackSamples[t];
        missingSamplePath[t] = {};
        released.path = ts.path;
        ts.path = in.path;
        if (liveMode[t].load() != liveOff)
        {
            // Live input was switched on meanwhile: the new sample waits aside and comes
            // back when live input ends.
            std::swap (released.audio, ts.keptAudio);
            released.sampleRate = ts.keptSampleRate;
            ts.keptAudio = std::move (in.audio);
            ts.keptSampleRate = in.sampleRate;
            ts.keptSampleGeneration = nextSampleGeneration();
        }
        else
        {
            std::swap (released.audio, ts.audio);
            released.sampleRate = ts.sampleRate;
            ts.audio = std::move (in.audio);
            ts.sampleRate = in.sampleRate;
            ++ts.audioGeneration;
            ts.sampleGeneration = nextSampleGeneration();
        }
        std::swap (released.transients, ts.transients);
        std::swap (released.transientStrengths, ts.transientStrengths);
        std::swap (ts.transients, in.transients);
        std::swap (ts.transientStrengths, in.transientStrengths);

        // Slice starts are positions in the sample: starts kept from the previous sample
        // would cut the new one in the wrong places. The window goes back to 0..1.
        ts.quavStart = 0.0f;
        ts.quavEnd = 1.0f;
        ts.sliceFree.clear();
        if (ts.sliceMode == sliceFree)
            ts.sliceMode = sliceGrid;
        clearSlicePitches (track);
        if (ts.sliceMap)
            rebuildSlices (track, false);
        resetTrackVoicesLocked (track);
        playheadDisplay[t].store (-1.0f);
    }
    // Kept (or freed) here, after the lock: audio is never freed under it.
    releasedAudio.keep (std::move (released));
}

void QUAVAudioProcessor::clearTrackSample (int track)
{
    if (! validTrack (track))
        return;

    const auto t = static_cast<size_t> (track);
    juce::AudioBuffer<float> oldAudio, oldKept;
    TrackAudio released;
    {
        const juce::ScopedLock lock (sampleLock);
        auto& ts = trackSamples[t];
        const bool live = liveMode[t].load() != liveOff;
        missingSamplePath[t] = {};
        released.path = ts.path;
        released.sampleRate = live ? ts.keptSampleRate : ts.sampleRate;
        ts.path = {};
        std::swap (oldAudio, ts.audio);
        ++ts.audioGeneration;
        ts.sampleGeneration = 0;

        // A live track's kept-aside sample would otherwise come back when live input ends.
        std::swap (oldKept, ts.keptAudio);
        ts.keptSampleRate = 0.0;
        ts.keptSampleGeneration = 0;
        if (live)
        {
            endLiveVoiceLocked (track);
            liveMode[t].store (liveOff);
        }

        ts.quavStart = 0.0f;
        ts.quavEnd = 1.0f;
        std::swap (released.transients, ts.transients);
        std::swap (released.transientStrengths, ts.transientStrengths);
        ts.sliceMap = false;
        ts.sliceStarts.clear();
        ts.sliceFree.clear();
        ts.sliceEdits.clear();
        resetTrackVoicesLocked (track);
        // While live input runs the track plays its input ring; the sample is the kept one.
        released.audio = std::move (live ? oldKept : oldAudio);
    }
    playheadDisplay[t].store (-1.0f);
    releasedAudio.keep (std::move (released));
}

//==============================================================================
size_t ReleasedTrackAudio::bytesOf (const TrackAudio& a) noexcept
{
    return static_cast<size_t> (a.audio.getNumChannels()) * static_cast<size_t> (a.audio.getNumSamples()) *
           sizeof (float);
}

void ReleasedTrackAudio::keep (TrackAudio&& released)
{
    if (released.path.isEmpty() || released.audio.getNumSamples() < 1 || bytesOf (released) > kMaxBytes)
        return;
    std::deque<TrackAudio> dropped; // freed after the lock
    {
        const juce::ScopedLock sl (lock);
        for (auto it = entries.begin(); it != entries.end();)
        {
            if (it->path == released.path)
            {
                bytes -= bytesOf (*it);
                dropped.push_back (std::move (*it));
                it = entries.erase (it);
            }
            else
            {
                ++it;
            }
        }
        bytes += bytesOf (released);
        entries.push_front (std::move (released));
        while (entries.size() > kMaxEntries || bytes > kMaxBytes)
        {
            bytes -= bytesOf (entries.back());
            dropped.push_back (std::move (entries.back()));
            entries.pop_back();
        }
    }
}

bool ReleasedTrackAudio::take (const juce::String& path, TrackAudio& out)
{
    if (path.isEmpty())
        return false;
    const juce::ScopedLock sl (lock);
    for (auto it = entries.begin(); it != entries.end(); ++it)
    {
        if (it->path == path)
        {
            bytes -= bytesOf (*it);
            out = std::move (*it);
            entries.erase (it);
            return true;
        }
    }
    return false;
}

size_t ReleasedTrackAudio::size() const
{
    const juce::ScopedLock sl (lock);
    return entries.size();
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
//
// A track has a sample when its path names a file, or when it holds the audio decoded from
// that path: a file deleted or moved after loading (or a sample that came with a swap, a
// paste or an undo) still plays, so every view must show it and let it be unloaded or saved.
QUAVAudioProcessor::TrackSampleFile QUAVAudioProcessor::getTrackSampleFile (int track) const
{
    if (! validTrack (track))
        return {};
    juce::String path;
    bool holdsAudio = false;
    {
        const juce::ScopedLock lock (sampleLock);
        const auto& ts = trackSamples[static_cast<size_t> (track)];
        path = ts.path;
        // While live input runs, `audio` is the input ring and the sample waits aside.
        holdsAudio = (liveMode[static_cast<size_t> (track)].load() != liveOff ? ts.keptAudio : ts.audio)
                         .getNumSamples() > 0;
    }
    if (path.isEmpty())
        return {};
    if (namesExistingFile (path))
        return { path, false };
    return holdsAudio ? TrackSampleFile { path, true } : TrackSampleFile {};
}

juce::String QUAVAudioProcessor::getTrackSamplePath (int track) const
{
    return getTrackSampleFile (track).path;
}

bool QUAVAudioProcessor::isTrackSampleFileGone (int track) const
{
    return getTrackSampleFile (track).gone;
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
