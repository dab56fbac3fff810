#include "processor/PluginProcessor.h"

#include <new>

using namespace quav;

namespace
{
// The ring holds two seconds of input at the rate the track plays it.
constexpr double kRingSeconds = 2.0;
constexpr double kRingFallbackRate = 48000.0;
constexpr int kRingChannels = 2;
constexpr int kMinRingFrames = 8;
// Tries before giving up when other threads keep switching the same track meanwhile.
constexpr int kLiveSwitchTries = 4;
} // namespace

void QUAVAudioProcessor::setTrackLiveMode (int track, int mode)
{
    if (! validTrack (track))
        return;

    const auto t = static_cast<size_t> (track);
    const int newMode = clampInt (mode, liveOff, liveGate);
    const double current = sampleRate.load();
    const double ringRate = current > 0.0 ? current : kRingFallbackRate;

    for (int attempt = 0; attempt < kLiveSwitchTries; ++attempt)
    {
        // The ring is made before the lock is taken. Whether it is needed is decided again
        // under the lock: a racing call may have switched the track meanwhile.
        juce::AudioBuffer<float> ring;
        if (newMode != liveOff && liveMode[t].load() == liveOff)
        {
            try
            {
                ring.setSize (kRingChannels, static_cast<int> (kRingSeconds * ringRate));
                ring.clear();
            }
            catch (const std::bad_alloc&)
            {
                return;
            }
        }

        juce::AudioBuffer<float> released;
        {
            const juce::ScopedLock lock (sampleLock);
            auto& ts = trackSamples[t];
            const int currentMode = liveMode[t].load();

            if (newMode != liveOff && currentMode == liveOff)
            {
                if (ring.getNumSamples() == 0)
                    continue; // switched off meanwhile: make the ring, outside the lock

                ts.keptAudio = std::move (ts.audio);
                ts.keptSampleRate = ts.sampleRate;
                ts.keptSampleGeneration = ts.sampleGeneration;
                ts.audio = std::move (ring);
                ts.sampleRate = ringRate;
                ++ts.audioGeneration;
                ts.sampleGeneration = nextSampleGeneration();
                ts.ringWrite = 0;
                ts.ringBlockStart = 0;
                startLiveVoiceLocked (track, ringRate);
            }
            else if (newMode == liveOff && currentMode != liveOff)
            {
                std::swap (released, ts.audio);
                ts.audio = std::move (ts.keptAudio);
                ts.keptAudio = juce::AudioBuffer<float>();
                ts.sampleRate = ts.keptSampleRate;
                ts.keptSampleRate = 0.0;
                ++ts.audioGeneration;
                // The sample that comes back is the one that left: a warp result made from
                // it before live input went on still fits it.
                ts.sampleGeneration = ts.keptSampleGeneration;
                ts.keptSampleGeneration = 0;
                endLiveVoiceLocked (track);
                playheadDisplay[t].store (-1.0f);
            }
            liveMode[t].store (newMode);
        }
        return; // the released ring and any unused one are freed here, outside the lock
    }
}

void QUAVAudioProcessor::writeLiveInput (const juce::AudioBuffer<float>& input, int capturedFrames,
                                         int numFrames) noexcept
{
    if (numFrames <= 0)
        return;

    bool anyLive = false;
    for (auto& m : liveMode)
        anyLive = anyLive || m.load() != 0;
    if (! anyLive)
        return;

    const juce::ScopedTryLock lock (sampleLock);
    if (! lock.isLocked())
        return;

    const int inputChannels = input.getNumChannels();
    const int captured = inputChannels > 0 ? juce::jlimit (0, std::min (numFrames, input.getNumSamples()), capturedFrames) : 0;

    for (int track = 0; track < kNumTracks; ++track)
    {
        const auto t = static_cast<size_t> (track);
        if (liveMode[t].load() == liveOff)
            continue;

        auto& ts = trackSamples[t];
        auto& ring = ts.audio;
        const int ringFrames = ring.getNumSamples();
        if (ringFrames <= kMinRingFrames || ring.getNumChannels() != kRingChannels)
            continue;

        int write = juce::jlimit (0, ringFrames - 1, ts.ringWrite);
        ts.ringBlockStart = write;

        for (int c = 0; c < kRingChannels; ++c)
        {
            // A mono input feeds both sides of the ring.
            const float* source = captured > 0 ? input.getReadPointer (std::min (c, inputChannels - 1)) : nullptr;
            float* dest = ring.getWritePointer (c);
            int done = 0;
            int w = write;
            while (done < numFrames)
            {
                const int run = std::min (numFrames - done, ringFrames - w);
                const int fromInput = juce::jlimit (0, run, captured - done);
                if (fromInput > 0)
                    juce::FloatVectorOperations::copy (dest + w, source + done, fromInput);
                if (run > fromInput)
                    juce::FloatVectorOperations::clear (dest + w + fromInput, run - fromInput);
                done += run;
                w = (w + run) % ringFrames;
            }
        }
        ts.ringWrite = static_cast<int> ((static_cast<long long> (write) + numFrames) % ringFrames);
    }
}

int QUAVAudioProcessor::liveInputChannelCount() const
{
    if (deviceInputCounter)
        return deviceInputCounter();
    return getTotalNumInputChannels();
}
