#include "processor/PluginProcessor.h"

#include "processor/dsp/TimeStretch.h"

#include <algorithm>
#include <exception>
#include <new>

using namespace quav;

// The warp worker: watches every track and, once its warp settings, tempo, pitch and sample
// have held still for a while, renders the sample again at the tempo and hands the result
// to the voices.
//
// Locking: the warp lock before the sample lock, never the other way round. Neither is held
// while a render runs (a render of a long sample takes seconds, and the interface and
// state loads take the warp lock); each lock section is one short look, one copied chunk or
// the hand-over. A sample replaced while its render ran is recognised by its load
// generation, and the result is dropped.

namespace
{
constexpr int kWarpPollMs = 40;
constexpr double kWarpStableMs = 120.0;
constexpr int kCopyChunkFrames = 8192;
constexpr int kShortestWarpSource = 64;
constexpr float kMaxWarpBeats = 1024.0f;

// Every position that plays the track's warped audio is multiplied by `k`. Caller holds the
// sample lock.
void scaleWarpedPositions (TrackSample& ts, double k) noexcept
{
    auto& v = ts.voice;
    if (v.playedBuffer == &ts.warpedAudio)
    {
        v.position *= k;
        for (auto& g : v.grains)
            g.position *= k;
    }
    for (auto& tail : v.tails)
    {
        if (tail.buffer != &ts.warpedAudio)
            continue;
        tail.position *= k;
        tail.start *= k;
        tail.end *= k;
    }
}
} // namespace

QUAVAudioProcessor::WarpWorker::WarpWorker (QUAVAudioProcessor& owner) : juce::Thread ("QUAV warp"), processor (owner)
{
}

void QUAVAudioProcessor::WarpWorker::run()
{
    while (! threadShouldExit() && ! stopRequested.load())
    {
        wait (kWarpPollMs);
        if (threadShouldExit() || stopRequested.load())
            break;
        try
        {
            processor.runWarpPass (juce::Time::getMillisecondCounterHiRes(), stopRequested);
        }
        catch (const std::exception&)
        {
            // Nothing may leave a thread body (the process would end); the track is tried
            // again on a later pass.
        }
    }
}

void QUAVAudioProcessor::getWarpRequest (int track, WarpRequest& out) const
{
    out = WarpRequest {};
    if (! validTrack (track))
        return;
    const auto t = static_cast<size_t> (track);
    const int mode = warp[t].load();
    if (mode == 0)
        return;
    out.warp = mode;
    out.beats = warpBeats[t].load();
    const double bpm = currentBpm.load();
    out.tempo = bpm > 1.0 ? bpm : 120.0;
    out.pitch = static_cast<double> (pitch[t].load()) + fineTune[t].load() / 100.0 + masterTranspose.load();
    if (liveMode[t].load() != liveOff)
        return;
    const juce::ScopedLock lock (sampleLock);
    const auto& ts = trackSamples[t];
    if (ts.audio.getNumChannels() > 0)
    {
        out.frames = ts.audio.getNumSamples();
        out.sampleId = ts.sampleGeneration;
    }
}

void QUAVAudioProcessor::runWarpPass (double passTimeMs, const std::atomic<bool>& stop)
{
    for (int track = 0; track < kNumTracks && ! stop.load(); ++track)
        if (warpTrackIsDue (track, passTimeMs))
            handleWarpTrack (track, stop);
}

bool QUAVAudioProcessor::warpTrackIsDue (int track, double passTimeMs)
{
    if (! validTrack (track))
        return false;
    const auto t = static_cast<size_t> (track);
    WarpRequest now;
    getWarpRequest (track, now);

    const juce::ScopedLock warpGuard (warpLock);
    if (now == renderedWarp[t])
        return false;
    if (now != pendingWarp[t])
    {
        // Every change starts the wait again, so a moving knob or tempo renders nothing.
        pendingWarp[t] = now;
        pendingWarpSince[t] = passTimeMs;
        return false;
    }
    return passTimeMs - pendingWarpSince[t] >= kWarpStableMs;
}

void QUAVAudioProcessor::handleWarpTrack (int track, const std::atomic<bool>& stop)
{
    if (! validTrack (track))
        return;
    const auto t = static_cast<size_t> (track);
    auto& ts = trackSamples[t];

    // A sample the beats were not set for gets an estimate once; reloading the same path
    // keeps the beats the user chose.
    if (warp[t].load() != 0)
    {
        juce::String path;
        bool unknown = false;
        {
            const juce::ScopedLock warpGuard (warpLock);
            const juce::ScopedLock sampleGuard (sampleLock);
            path = ts.path;
            unknown = path.isNotEmpty() && path != warpBeatsSample[t];
        }
        if (unknown)
        {
            const float beats = estimateSampleBeats (track);
            const juce::ScopedLock warpGuard (warpLock);
            const juce::ScopedLock sampleGuard (sampleLock);
            // Stored only while nobody set the beats or changed the sample meanwhile.
            if (ts.path == path && warpBeatsSample[t] != path)
            {
                warpBeats[t].store (clampOr (beats, 0.0f, kMaxWarpBeats, 0.0f));
                warpBeatsSample[t] = path;
            }
        }
    }

    WarpRequest request;
    getWarpRequest (track, request);
    {
        const juce::ScopedLock warpGuard (warpLock);
        if (request == renderedWarp[t])
            return;
    }

    if (request.sampleId == 0 || request.frames < kShortestWarpSource || request.warp == 0 || ! (request.beats > 0.0f))
    {
        clearWarpResult (track, request);
        return;
    }

    WarpJob job;
    job.track = track;
    job.request = request;
    switch (copyWarpSource (job, stop))
    {
        case WarpCopyResult::copied: break;
        case WarpCopyResult::sampleChanged: warpDroppedCount.fetch_add (1); return;
        case WarpCopyResult::stopped: return;
        case WarpCopyResult::noMemory: clearWarpResult (track, request); return;
    }

    switch (renderWarpJob (job, stop))
    {
        case WarpRenderResult::done: handOverWarpResult (job, stop); break;
        case WarpRenderResult::stopped: break;
        case WarpRenderResult::failed: clearWarpResult (track, request); break;
    }
} // the job's buffers (the copy, and after a hand-over the old result) are freed here

WarpCopyResult QUAVAudioProcessor::copyWarpSource (WarpJob& job, const std::atomic<bool>& stop)
{
    if (! validTrack (job.track))
        return WarpCopyResult::sampleChanged;
    const auto& ts = trackSamples[static_cast<size_t> (job.track)];
    const auto& request = job.request;

    const auto same = [&ts, &request]
    {
        return ts.audio.getNumChannels() > 0 && ts.audio.getNumSamples() == request.frames
               && ts.sampleGeneration == request.sampleId;
    };

    // The markers are sized outside the lock and copied into that storage under it; a
    // marker list that changed between the two looks belongs to another sample.
    int channels = 1;
    size_t markerCount = 0;
    {
        const juce::ScopedLock lock (sampleLock);
        if (! same())
            return WarpCopyResult::sampleChanged;
        markerCount = ts.transients.size();
    }
    try
    {
        job.markers.resize (markerCount);
    }
    catch (const std::bad_alloc&)
    {
        return WarpCopyResult::noMemory;
    }
    {
        const juce::ScopedLock lock (sampleLock);
        if (! same() || ts.transients.size() != markerCount)
            return WarpCopyResult::sampleChanged;
        channels = ts.audio.getNumChannels();
        job.rate = std::max (ts.sampleRate, 1.0);
        std::copy (ts.transients.begin(), ts.transients.end(), job.markers.begin());
    }

    try
    {
        job.source.setSize (channels, request.frames, false, false, false);
        // Touched here, so the memory's first-use page faults are not taken under the lock.
        for (int c = 0; c < channels; ++c)
            juce::FloatVectorOperations::clear (job.source.getWritePointer (c), request.frames);
    }
    catch (const std::bad_alloc&)
    {
        return WarpCopyResult::noMemory;
    }

    for (int start = 0; start < request.frames; start += kCopyChunkFrames)
    {
        if (stop.load())
            return WarpCopyResult::stopped;
        const int count = std::min (kCopyChunkFrames, request.frames - start);
        const juce::ScopedLock lock (sampleLock);
        if (! same() || ts.audio.getNumChannels() != channels)
            return WarpCopyResult::sampleChanged;
        for (int c = 0; c < channels; ++c)
            job.source.copyFrom (c, start, ts.audio, c, start, count);
    }
    return WarpCopyResult::copied;
}

bool QUAVAudioProcessor::handOverWarpResult (WarpJob& job, const std::atomic<bool>& stop)
{
    if (stop.load() || ! validTrack (job.track))
        return false;
    const auto t = static_cast<size_t> (job.track);
    const auto& request = job.request;

    const juce::ScopedLock warpGuard (warpLock);
    const juce::ScopedLock sampleGuard (sampleLock);
    auto& ts = trackSamples[t];
    if (ts.audio.getNumChannels() == 0 || ts.audio.getNumSamples() != request.frames
        || ts.sampleGeneration != request.sampleId)
    {
        // Replaced while the render ran: renderedWarp stays, so a later pass renders anew.
        warpDroppedCount.fetch_add (1);
        return false;
    }

    const int oldFrames = ts.warpedAudio.getNumSamples();
    std::swap (ts.warpedAudio, job.result);
    const int newFrames = ts.warpedAudio.getNumSamples();
    ts.warpSourceFrames = request.frames;
    ts.warpSourceId = request.sampleId;
    // A note that sounds on across the hand-over keeps its relative place in the audio.
    if (oldFrames > 1 && newFrames > 1)
        scaleWarpedPositions (ts, static_cast<double> (newFrames - 1) / static_cast<double> (oldFrames - 1));
    renderedWarp[t] = request;
    warpHandOverCount.fetch_add (1);
    return true;
}

void QUAVAudioProcessor::clearWarpResult (int track, const WarpRequest& request)
{
    if (! validTrack (track))
        return;
    const auto t = static_cast<size_t> (track);
    juce::AudioBuffer<float> old;
    {
        const juce::ScopedLock warpGuard (warpLock);
        const juce::ScopedLock sampleGuard (sampleLock);
        auto& ts = trackSamples[t];
        auto& v = ts.voice;
        const int warpedFrames = ts.warpedAudio.getNumSamples();
        const int frames = ts.audio.getNumSamples();
        if (v.playedBuffer == &ts.warpedAudio)
        {
            // The note goes on in the plain sample at the same relative place.
            if (frames > 1 && warpedFrames > 1)
                scaleWarpedPositions (ts, static_cast<double> (frames - 1) / static_cast<double> (warpedFrames - 1));
            v.playedBuffer = nullptr;
            v.playedRate = ts.sampleRate;
        }
        for (auto& tail : v.tails)
        {
            if (tail.buffer != &ts.warpedAudio)
                continue;
            if (tail.active)
                v.tailCount = std::max (v.tailCount - 1, 0);
            tail.active = false;
            tail.buffer = nullptr;
        }
        std::swap (old, ts.warpedAudio);
        ts.warpSourceFrames = 0;
        ts.warpSourceId = 0;
        renderedWarp[t] = request;
    }
} // the old result is freed here, outside the locks
