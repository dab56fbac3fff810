#include "processor/PluginProcessor.h"

#include <algorithm>
#include <cmath>

using namespace quav;

// The SCRUB page's finger on a track's waveform, and a track's WARP settings. Both run on
// the message thread; the warp lock is always taken before the sample lock.

namespace
{
constexpr float kMaxWarpBeats = 1024.0f;
constexpr double kScrubStopFadeSeconds = 0.01;
} // namespace

void QUAVAudioProcessor::scrubTrack (int track, float x)
{
    if (! validTrack (track) || ! std::isfinite (x))
        return;
    const auto t = static_cast<size_t> (track);
    if (liveMode[t].load() != liveOff)
        return;

    const bool running = scrubPosition[t].load() >= 0.0f;
    const juce::ScopedLock lock (sampleLock);
    auto& ts = trackSamples[t];
    auto& v = ts.voice;

    if (x >= 0.0f)
    {
        const float target = std::min (x, 1.0f);
        if (! running)
        {
            // The audio a hit would play now: the pool slot, else the warped audio, else
            // the track's own sample.
            const juce::AudioBuffer<float>* chosen = nullptr;
            double chosenRate = ts.sampleRate;
            const int slot = getActivePoolSlot (track);
            if (slot >= 1 && slot <= kNumPoolSlots)
                if (const auto& p = pool[static_cast<size_t> (slot - 1)]; p != nullptr && p->audio.getNumSamples() > 1)
                {
                    chosen = &p->audio;
                    chosenRate = p->sampleRate;
                }
            if (chosen == nullptr && warp[t].load() != 0)
                if (const auto* warped = validWarpedAudio (track); warped != nullptr && warped->getNumSamples() >= 2)
                    chosen = warped;

            const int frames = chosen != nullptr ? chosen->getNumSamples() : ts.audio.getNumSamples();
            if (frames >= 2)
            {
                v.playedBuffer = chosen;
                v.playedRate = chosenRate;
                v.position = (ts.quavStart + target * (ts.quavEnd - ts.quavStart)) * (frames - 1);
                v.velocity = 1.0f;
                v.regionVoice = false;
                v.active = true;
                scrubVelocity[t] = 0.0;
            }
        }
        // A track without audio keeps the position, so a later call only moves it.
        scrubPosition[t].store (target);
        return;
    }

    if (! running)
        return;
    scrubPosition[t].store (-1.0f);
    if (const int tail = moveVoiceToTail (track, true); tail >= 0)
        v.tails[static_cast<size_t> (tail)].fadeStep =
            static_cast<float> (1.0 / std::max (kScrubStopFadeSeconds * sampleRate.load(), 1.0));
    v.active = false;
}

void QUAVAudioProcessor::setWarp (int track, int mode)
{
    if (! validTrack (track))
        return;
    const auto t = static_cast<size_t> (track);
    if (mode != 0 && ! (warpBeats[t].load() > 0.0f))
    {
        // The estimate reads the sample under its own lock sections, before either lock here.
        const float estimate = estimateSampleBeats (track);
        const juce::ScopedLock warpGuard (warpLock);
        warpBeats[t].store (clampOr (estimate, 0.0f, kMaxWarpBeats, 0.0f));
        const juce::ScopedLock sampleGuard (sampleLock);
        warpBeatsSample[t] = trackSamples[t].path;
    }
    warp[t].store (clampInt (mode, 0, 2));
}

void QUAVAudioProcessor::setWarpBeats (int track, float beats)
{
    if (! validTrack (track))
        return;
    const auto t = static_cast<size_t> (track);
    const juce::ScopedLock warpGuard (warpLock);
    warpBeats[t].store (clampOr (beats, 0.0f, kMaxWarpBeats, 0.0f));
    const juce::ScopedLock sampleGuard (sampleLock);
    warpBeatsSample[t] = trackSamples[t].path;
}
