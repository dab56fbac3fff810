/*
 * Takes a copy of one track's sample and its settings, and writes such a copy back. A capture
 * notes the settings and the shape of the audio under one hold of the sample lock, then copies the
 * audio in pieces, and starts again if the shape has changed between two of them. A restore works
 * in a fixed order: live input off, audio, window and slice settings, slice pitches, and last live
 * input on again. The helpers whose names end in Locked expect the caller to hold the sample lock.
 */
#include "processor/TrackSampleCapture.h"

#include "processor/PluginProcessor.h"

#include <algorithm>

namespace quav
{
namespace
{
// Frames copied per hold of the lock: a sample of 100000 frames takes four holds, three full ones
// and a last one of 1696 frames.
constexpr int kCopyChunkFrames = 32768;
constexpr int kCopyAttempts = 3;

// What must stay the same during a chunked copy. The generation tells apart two samples that
// happen to have equal channels and length.
struct AudioShape
{
    int channels = 0;
    int frames = 0;
    uint64_t generation = 0;
    bool operator== (const AudioShape&) const = default;
};

// The sample's own audio: while live input runs the track plays its input ring and the
// sample waits aside.
const juce::AudioBuffer<float>& sampleAudioLocked (const TrackSample& ts, bool live)
{
    return live ? ts.keptAudio : ts.audio;
}

AudioShape shapeLocked (const TrackSample& ts, bool live)
{
    // Buffer and generation must come from the same side, the kept one or the playing one, or the
    // comparison between chunks would mix two samples.
    const auto& audio = sampleAudioLocked (ts, live);
    return { audio.getNumChannels(), audio.getNumSamples(), live ? ts.keptSampleGeneration : ts.sampleGeneration };
}

void copySettingsLocked (const QUAVAudioProcessor& p, int track, TrackSampleSnapshot& s)
{
    const auto& ts = p.trackSamples[static_cast<size_t> (track)];
    const bool live = p.liveMode[static_cast<size_t> (track)].load() != liveOff;
    s.path = ts.path;
    s.sampleRate = live ? ts.keptSampleRate : ts.sampleRate;
    s.transients = ts.transients;
    s.transientStrengths = ts.transientStrengths;
    s.quavStart = ts.quavStart;
    s.quavEnd = ts.quavEnd;
    s.sliceMap = ts.sliceMap;
    s.sliceMode = ts.sliceMode;
    s.sliceCount = ts.sliceCount;
    s.sliceStarts = ts.sliceStarts;
    s.sliceEdits = ts.sliceEdits;
    s.sliceFree = ts.sliceFree;
    s.sliceEditStart = ts.sliceEditStart;
    s.sliceEditEnd = ts.sliceEditEnd;
    s.sliceEditCount = ts.sliceEditCount;
    s.sliceEditMode = ts.sliceEditMode;
}

// One attempt at copying the audio chunk by chunk; false when the sample changed between
// two chunks (a load or live input switched meanwhile).
bool copyAudioInChunks (QUAVAudioProcessor& p, int track, TrackSampleSnapshot& s)
{
    AudioShape shape;
    bool live = false;
    {
        const juce::ScopedLock lock (p.sampleLock);
        live = p.liveMode[static_cast<size_t> (track)].load() != liveOff;
        shape = shapeLocked (p.trackSamples[static_cast<size_t> (track)], live);
        // Copied in the same hold as the shape, so the settings belong to the audio that the
        // chunks below are checked against.
        copySettingsLocked (p, track, s);
    }
    s.liveMode = p.liveMode[static_cast<size_t> (track)].load();
    // The memory is allocated between two holds, so the render never waits for it.
    s.audio.setSize (shape.channels, shape.frames);
    for (int start = 0; start < shape.frames; start += kCopyChunkFrames)
    {
        const int count = std::min (kCopyChunkFrames, shape.frames - start);
        const juce::ScopedLock lock (p.sampleLock);
        const auto& ts = p.trackSamples[static_cast<size_t> (track)];
        const bool liveNow = p.liveMode[static_cast<size_t> (track)].load() != liveOff;
        // Switching live input changes which buffer holds the sample, so it ends the attempt just
        // as a new shape does. The half-filled snapshot is harmless: the next attempt overwrites
        // the settings and sizes the buffer again.
        if (liveNow != live || ! (shapeLocked (ts, live) == shape))
            return false;
        const auto& audio = sampleAudioLocked (ts, live);
        for (int c = 0; c < shape.channels; ++c)
            s.audio.copyFrom (c, start, audio, c, start, count);
    }
    return true;
}

// Swaps the captured audio and transients into the track, which leaves them empty in the snapshot.
// Live input must be off already, since the sample goes into the playing buffer and the kept one
// is emptied.
void putAudioBack (QUAVAudioProcessor& p, int track, TrackSampleSnapshot& s)
{
    const auto t = static_cast<size_t> (track);
    // Declared outside the lock's scope so that they outlive it and carry the old buffers out.
    juce::AudioBuffer<float> oldAudio, oldKept;
    std::vector<float> oldTransients, oldStrengths;
    {
        const juce::ScopedLock lock (p.sampleLock);
        auto& ts = p.trackSamples[t];
        p.missingSamplePath[t] = {};
        ts.path = s.path;
        std::swap (oldAudio, ts.audio);
        std::swap (ts.audio, s.audio);
        std::swap (oldKept, ts.keptAudio);
        ts.keptSampleRate = 0.0;
        ts.keptSampleGeneration = 0;
        ts.sampleRate = s.sampleRate;
        ++ts.audioGeneration;
        // A new number rather than the captured one: to anything that compares generations this is
        // a different sample.
        ts.sampleGeneration = nextSampleGeneration();
        std::swap (oldTransients, ts.transients);
        std::swap (oldStrengths, ts.transientStrengths);
        std::swap (ts.transients, s.transients);
        std::swap (ts.transientStrengths, s.transientStrengths);
        p.resetTrackVoicesLocked (track);
    } // the replaced audio is freed here, outside the lock
    p.playheadDisplay[t].store (-1.0f);
}

// Has to run after the audio is back, because loading a sample resets the window and the slices.
// The transients are not touched here; they travel with the audio.
void putSettingsBack (QUAVAudioProcessor& p, int track, TrackSampleSnapshot& s)
{
    const juce::ScopedLock lock (p.sampleLock);
    auto& ts = p.trackSamples[static_cast<size_t> (track)];
    ts.quavStart = s.quavStart;
    ts.quavEnd = s.quavEnd;
    ts.sliceMap = s.sliceMap;
    ts.sliceMode = s.sliceMode;
    ts.sliceCount = s.sliceCount;
    std::swap (ts.sliceStarts, s.sliceStarts);
    std::swap (ts.sliceEdits, s.sliceEdits);
    std::swap (ts.sliceFree, s.sliceFree);
    ts.sliceEditStart = s.sliceEditStart;
    ts.sliceEditEnd = s.sliceEditEnd;
    ts.sliceEditCount = s.sliceEditCount;
    ts.sliceEditMode = s.sliceEditMode;
    p.resetTrackVoicesLocked (track);
}
} // namespace

TrackSampleSnapshot captureTrackSample (QUAVAudioProcessor& processor, int track)
{
    TrackSampleSnapshot snapshot;
    if (! validTrack (track))
        return snapshot;
    bool copied = false;
    for (int attempt = 0; attempt < kCopyAttempts && ! copied; ++attempt)
        copied = copyAudioInChunks (processor, track, snapshot);
    // Drops what a failed last attempt left behind. An empty buffer beside a path makes the
    // restore decode the file.
    if (! copied)
        snapshot.audio.setSize (0, 0);
    for (int j = 0; j < kMaxSlices; ++j)
        snapshot.slicePitches[static_cast<size_t> (j)] =
            processor.slicePitch[static_cast<size_t> (track * kMaxSlices + j)].load();
    snapshot.captured = true;
    return snapshot;
}

bool restoreTrackSample (QUAVAudioProcessor& processor, int track, TrackSampleSnapshot snapshot)
{
    if (! validTrack (track) || ! snapshot.captured)
        return false;

    // Both must be empty for the track to count as having had no sample; audio without a path is
    // still put back.
    if (snapshot.path.isEmpty() && snapshot.audio.getNumSamples() == 0)
        processor.clearTrackSample (track);
    else
    {
        processor.setTrackLiveMode (track, liveOff);
        if (snapshot.audio.getNumSamples() > 0)
            putAudioBack (processor, track, snapshot);
        else
            processor.loadTrackSample (track, snapshot.path);
        putSettingsBack (processor, track, snapshot);
    }
    for (int j = 0; j < kMaxSlices; ++j)
        processor.slicePitch[static_cast<size_t> (track * kMaxSlices + j)].store (
            snapshot.slicePitches[static_cast<size_t> (j)]);
    // Comes last, so that live input sets aside the restored sample and not the one it replaced.
    if (snapshot.liveMode != liveOff)
        processor.setTrackLiveMode (track, snapshot.liveMode);
    return true;
}
} // namespace quav
