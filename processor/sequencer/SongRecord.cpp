#include "processor/PluginProcessor.h"

#include <cmath>

using namespace quav;

// SONG REC: while armed and the transport runs, the processor's timer logs which scene pad
// the user is on and for how long; the take then becomes the song list. Message thread.

namespace
{
constexpr double kMinTakeBpm = 20.0;
constexpr double kMaxTickMs = 250.0;
constexpr double kMsPerMinuteOverSteps = 15000.0; // 60000 ms per minute / 4 steps per beat
constexpr double kShortestVisit = 0.25;           // of a loop: shorter visits are dropped
} // namespace

void QUAVAudioProcessor::setSongRecording (bool on)
{
    const juce::ScopedLock lock (songRecordLock);
    if (on == songRecording.load())
        return;
    if (on)
    {
        songTake.clear();
        songTakePosition = 0.0;
        songTakeLastTick = juce::Time::getMillisecondCounterHiRes();
        songTakeRunning = false;
        songRecording.store (true);
    }
    else
    {
        commitSongTake();
    }
}

void QUAVAudioProcessor::advanceSongTake (double nowMs)
{
    const juce::ScopedLock lock (songRecordLock);
    const double elapsed = std::isfinite (nowMs - songTakeLastTick) ? nowMs - songTakeLastTick : 0.0;
    songTakeLastTick = nowMs;

    if (! songRecording.load())
        return;

    if (! transportRunning.load() || songListPlaying.load())
    {
        // Stopping the transport (or starting the song list) turns the take into the song.
        if (songTakeRunning && ! songTake.empty())
            commitSongTake();
        songTakeRunning = false;
        return;
    }

    // The clock counts 16ths at the current tempo; it does not move on the first tick
    // after the transport starts, so the first visit begins at the take's start.
    if (songTakeRunning)
        songTakePosition += std::max (currentBpm.load(), kMinTakeBpm) * std::clamp (elapsed, 0.0, kMaxTickMs)
                            / kMsPerMinuteOverSteps;

    const bool newScene = songTake.empty() || songTake.back().scene != songTakeScene;
    if (songTakeScene >= 0 && newScene && songTake.size() < static_cast<size_t> (kMaxSongTakeEvents))
        songTake.push_back ({ songTakeScene, songTakePosition, getLoopLengthBeats() * 4.0 });

    songTakeRunning = true;
}

void QUAVAudioProcessor::commitSongTake()
{
    // Kept visits last until the next kept visit, so a skipped visit's time counts toward
    // the visit before it.
    std::array<SongTakeEvent, kMaxSongTakeEvents> kept {};
    size_t keptCount = 0;
    const size_t n = std::min (songTake.size(), kept.size());
    for (size_t i = 0; i < n; ++i)
    {
        const auto& e = songTake[i];
        const double end = i + 1 < n ? songTake[i + 1].position : songTakePosition;
        if (end - e.position < std::max (e.loopLength, 1.0) * kShortestVisit)
            continue;
        if (keptCount > 0 && kept[keptCount - 1].scene == e.scene)
            continue;
        kept[keptCount++] = e;
    }

    std::vector<SongEntry> entries;
    for (size_t k = 0; k < keptCount && entries.size() < static_cast<size_t> (kNumSongEntries); ++k)
    {
        const auto& e = kept[k];
        const double end = k + 1 < keptCount ? kept[k + 1].position : songTakePosition;
        // Halves round to even, as the default rounding mode does.
        const double loops = std::nearbyint ((end - e.position) / std::max (e.loopLength, 1.0));
        const int cycles = std::isfinite (loops) ? static_cast<int> (std::clamp (loops, 1.0, 64.0)) : 1;
        entries.push_back ({ clampInt (e.scene, 0, kNumScenes - 1), cycles, false });
    }

    songTake.clear();
    songRecording.store (false);

    if (! entries.empty())
    {
        setSongEntries (entries);
        songChangeCounter.fetch_add (1);
    }
}
