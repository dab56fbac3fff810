#include "processor/render/OfflineRender.h"

#include "platform/ThreadStops.h"
#include "processor/TrackSampleCapture.h"

#include <algorithm>
#include <cmath>

namespace quav::offline
{
namespace
{
constexpr int kMaxSettlePasses = 16;
// Later than the warp worker's settle time, so each pass after the first is due.
constexpr double kSettleStepMs = 130.0;

bool warpIsSettled (QUAVAudioProcessor& p)
{
    for (int t = 0; t < kNumTracks; ++t)
    {
        QUAVAudioProcessor::WarpRequest now;
        p.getWarpRequest (t, now);
        const juce::ScopedLock lock (p.warpLock);
        if (! (now == p.renderedWarp[static_cast<size_t> (t)]))
            return false;
    }
    return true;
}
} // namespace

double clampRenderBpm (double bpm) noexcept
{
    return std::isfinite (bpm) ? std::clamp (bpm, kMinRenderBpm, kMaxRenderBpm) : 120.0;
}

namespace
{
// What the live processor plays, copied for the render processor.
struct LiveSamples
{
    std::array<TrackAudio, kNumTracks> tracks;
    std::array<std::shared_ptr<const PoolSample>, kNumPoolSlots> pool;
};

LiveSamples copyLiveSamples (QUAVAudioProcessor& live)
{
    LiveSamples copy;
    for (int t = 0; t < kNumTracks; ++t)
    {
        // Copied in short lock sections; a sample that kept changing meanwhile comes out
        // empty and is then looked for on disk (and named when it is not there).
        auto snapshot = captureTrackSample (live, t);
        auto& a = copy.tracks[static_cast<size_t> (t)];
        if (snapshot.path.isEmpty() || snapshot.audio.getNumSamples() < 1)
            continue;
        a.path = snapshot.path;
        a.audio = std::move (snapshot.audio);
        a.sampleRate = snapshot.sampleRate;
        a.transients = std::move (snapshot.transients);
        a.transientStrengths = std::move (snapshot.transientStrengths);
    }
    // Pool samples never change once published: the render shares them.
    const juce::ScopedLock lock (live.sampleLock);
    copy.pool = live.pool;
    return copy;
}

void readyForRender (QUAVAudioProcessor& p, double rate)
{
    p.enableAllBuses();
    p.setRateAndBufferSizeDetails (rate, kRenderBlockFrames);
    p.prepareToPlay (rate, kRenderBlockFrames);
    // The render thread makes every warp result itself, at render time; a worker thread
    // racing it on wall time would make the output depend on the machine's speed.
    if (p.warpWorker != nullptr)
    {
        p.warpWorker->stopRequested.store (true);
        quav::platform::stopWithoutKill (*p.warpWorker);
    }
}

void finishRenderLoad (QUAVAudioProcessor& p)
{
    p.voiceRandom.setSeed (static_cast<juce::int64> (kRenderRandomSeed));
    p.stopTimer();
    p.xyDriveClock.stopTimer();
}
} // namespace

void prepareProcessor (QUAVAudioProcessor& p, const juce::MemoryBlock& state, double rate)
{
    readyForRender (p, rate);
    p.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    finishRenderLoad (p);
}

juce::StringArray prepareProcessorFrom (QUAVAudioProcessor& live, QUAVAudioProcessor& p, const juce::MemoryBlock& state,
                                        double rate)
{
    readyForRender (p, rate);
    auto samples = copyLiveSamples (live);
    std::array<juce::String, kNumTracks> playing;
    for (int t = 0; t < kNumTracks; ++t)
    {
        auto& a = samples.tracks[static_cast<size_t> (t)];
        playing[static_cast<size_t> (t)] = a.path;
        if (a.path.isNotEmpty())
            p.putTrackAudio (t, std::move (a));
    }
    {
        const juce::ScopedLock lock (p.sampleLock);
        p.pool = samples.pool;
    }

    // The reader keeps audio whose track names the same file, as an undo does.
    p.reuseLoadedSamples.store (true);
    p.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    p.reuseLoadedSamples.store (false);
    finishRenderLoad (p);

    juce::StringArray lacking;
    for (int t = 0; t < kNumTracks; ++t)
    {
        const auto& path = playing[static_cast<size_t> (t)];
        if (path.isNotEmpty() && p.getTrackSampleFrames (t) < 1)
            lacking.add ("T" + juce::String (t + 1) + " " + juce::File (path).getFileName());
    }
    const juce::ScopedLock lock (p.sampleLock);
    for (size_t i = 0; i < samples.pool.size(); ++i)
        if (samples.pool[i] != nullptr && p.pool[i] == nullptr)
            lacking.add ("POOL " + juce::String (i + 1) + " " + juce::File (samples.pool[i]->path).getFileName());
    return lacking;
}

void mirrorXyDrives (const QUAVAudioProcessor& live, QUAVAudioProcessor& render)
{
    struct Drive
    {
        int pad;
        int track;
        std::array<float, 2> centre;
    };
    std::vector<Drive> drives;
    {
        const juce::ScopedLock lock (live.xyPadLock);
        for (int i = 0; i < kNumXyPads; ++i)
        {
            const auto& pad = live.xyPads[static_cast<size_t> (i)];
            if (pad.engaged)
                drives.push_back ({ i, pad.track, pad.centre });
        }
    }
    for (const auto& d : drives)
        render.startXyDrive (d.pad, d.centre[0], d.centre[1], d.track);
    render.xyDriveClock.stopTimer();
    // The first tick at render time counts from zero, not from the wall clock.
    const juce::ScopedLock lock (render.xyPadLock);
    for (auto& pad : render.xyPads)
        if (pad.engaged)
            pad.lastTickMs = 0.0;
}

bool settleWarp (QUAVAudioProcessor& p, double bpm, const std::atomic<bool>& cancel)
{
    // Warp requests follow the tempo the render will run at from its first block.
    p.currentBpm.store (clampRenderBpm (bpm));
    double clock = 0.0;
    for (int pass = 0; pass < kMaxSettlePasses; ++pass)
    {
        if (cancel.load())
            return false;
        if (warpIsSettled (p))
            return true;
        p.runWarpPass (clock, cancel);
        clock += kSettleStepMs;
    }
    return ! cancel.load();
}

void RenderClock::advanceTo (QUAVAudioProcessor& p, double renderMs, const std::atomic<bool>& cancel)
{
    while (nextDriveMs <= renderMs)
    {
        p.runXyDriveTick (nextDriveMs);
        nextDriveMs += kDriveMs;
    }
    while (nextTimerMs <= renderMs)
    {
        p.advanceSongTake (nextTimerMs);
        p.pushHostParameters();
        nextTimerMs += kTimerMs;
    }
    while (nextWarpMs <= renderMs)
    {
        p.runWarpPass (nextWarpMs, cancel);
        nextWarpMs += kWarpMs;
    }
}

int loopLengthSteps (const QUAVAudioProcessor& p) noexcept
{
    int longestWithSteps = 0, longest = 1;
    for (int t = 0; t < kNumTracks; ++t)
    {
        const int len = std::clamp (p.sequenceLength[static_cast<size_t> (t)].load(), 1, kNumSteps);
        longest = std::max (longest, len);
        for (int s = 0; s < len; ++s)
            if (p.pattern[static_cast<size_t> (t * kNumSteps + s)].load())
            {
                longestWithSteps = std::max (longestWithSteps, len);
                break;
            }
    }
    return longestWithSteps > 0 ? longestWithSteps : longest;
}

double stepsToFrames (double steps, double rate, double bpm) noexcept
{
    return steps * 60.0 * rate / clampRenderBpm (bpm) / 4.0;
}
} // namespace quav::offline
