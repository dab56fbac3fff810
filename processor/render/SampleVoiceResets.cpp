#include "processor/PluginProcessor.h"

// What the sample, live and pool operations do to the voices that play a track's audio.
// Every function expects the caller to hold sampleLock and neither allocates nor frees.

using namespace quav;

void QUAVAudioProcessor::silenceTrackVoicesLocked (int track) noexcept
{
    if (validTrack (track))
        trackSamples[static_cast<size_t> (track)].voice.silence();
}

void QUAVAudioProcessor::resetTrackVoicesLocked (int track) noexcept
{
    if (! validTrack (track))
        return;
    auto& v = trackSamples[static_cast<size_t> (track)].voice;
    v.silence();
    v.position = 0.0;
    v.regionVoice = false;
    v.regionStart = 0.0f;
    v.regionEnd = 1.0f;
    v.slicePitch = 0.0f;
}

void QUAVAudioProcessor::startLiveVoiceLocked (int track, double ringRate) noexcept
{
    if (! validTrack (track))
        return;
    auto& v = trackSamples[static_cast<size_t> (track)].voice;
    // Tails and ratchets of the sample must not go on reading the ring as if it were it.
    v.silence();
    v.playedBuffer = nullptr;
    v.playedRate = ringRate;
    v.position = 0.0;
    v.ampEnvelope.stage = 0;
    v.ampEnvelope.level = 0.0f;
    v.active = true;
}

void QUAVAudioProcessor::endLiveVoiceLocked (int track) noexcept
{
    if (! validTrack (track))
        return;
    auto& ts = trackSamples[static_cast<size_t> (track)];
    ts.voice.silence();
    ts.voice.playedBuffer = nullptr;
    ts.voice.playedRate = ts.sampleRate;
    ts.voice.position = 0.0;
}

void QUAVAudioProcessor::detachVoicesLocked (const juce::AudioBuffer<float>* audio) noexcept
{
    if (audio == nullptr)
        return;
    for (auto& ts : trackSamples)
    {
        auto& v = ts.voice;
        if (v.playedBuffer == audio)
        {
            v.playedBuffer = nullptr;
            v.playedRate = ts.sampleRate;
            v.active = false;
            v.ratchetsLeft = 0;
        }
        for (auto& tail : v.tails)
        {
            if (tail.active && tail.buffer == audio)
            {
                tail.active = false;
                tail.buffer = nullptr;
                v.tailCount = std::max (v.tailCount - 1, 0);
            }
        }
        // A finished tail may still name the sample; it must not outlive it.
        for (auto& tail : v.tails)
            if (tail.buffer == audio)
                tail.buffer = nullptr;
    }
}
