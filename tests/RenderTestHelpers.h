#pragma once

// Small fixtures shared by the render, voice and hit tests: a play head the test steers,
// audio put straight onto a track or a pool slot, and block-by-block rendering.

#include "processor/PluginProcessor.h"

#include <functional>
#include <memory>
#include <vector>

namespace quav::test
{
// A host transport the test sets field by field; `hasPosition` false is a host that
// returns no position at all.
class FakePlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        if (! hasPosition)
            return {};
        PositionInfo info;
        if (hasBpm)
            info.setBpm (bpm);
        if (hasPpq)
            info.setPpqPosition (ppq);
        info.setIsPlaying (playing);
        return info;
    }

    bool hasPosition = true;
    bool hasBpm = true;
    bool hasPpq = true;
    bool playing = false;
    double bpm = 120.0;
    double ppq = 0.0;
};

// `frames` frames of a constant value (both channels when stereo).
inline juce::AudioBuffer<float> constantAudio (int frames, float value, int channels = 1)
{
    juce::AudioBuffer<float> audio (channels, frames);
    for (int c = 0; c < channels; ++c)
        juce::FloatVectorOperations::fill (audio.getWritePointer (c), value, frames);
    return audio;
}

// A ramp 0..1 over the buffer, so a read position can be told from the output value.
inline juce::AudioBuffer<float> rampAudio (int frames)
{
    juce::AudioBuffer<float> audio (1, frames);
    for (int i = 0; i < frames; ++i)
        audio.setSample (0, i, static_cast<float> (i) / static_cast<float> (std::max (frames - 1, 1)));
    return audio;
}

inline void putTrackAudio (QUAVAudioProcessor& p, int track, const juce::AudioBuffer<float>& audio, double rate)
{
    const juce::ScopedLock lock (p.sampleLock);
    auto& ts = p.trackSamples[static_cast<size_t> (track)];
    ts.audio.makeCopyOf (audio);
    ts.sampleRate = rate;
    ts.quavStart = 0.0f;
    ts.quavEnd = 1.0f;
}

inline void putPoolAudio (QUAVAudioProcessor& p, int slot, const juce::AudioBuffer<float>& audio, double rate)
{
    auto sample = std::make_shared<PoolSample>();
    sample->audio.makeCopyOf (audio);
    sample->sampleRate = rate;
    sample->path = "pool" + juce::String (slot);
    const juce::ScopedLock lock (p.sampleLock);
    p.pool[static_cast<size_t> (slot - 1)] = std::move (sample);
}

// Instant attack and full sustain, so a hit sounds at full level from its first sample.
inline void makeTrackPlain (QUAVAudioProcessor& p, int track)
{
    p.setTrackParam (track, tpAmpAttack, 0.0f);
    p.setTrackParam (track, tpAmpDecay, 0.0f);
    p.setTrackParam (track, tpAmpSustain, 1.0f);
}

inline TrackVoice& voiceOf (QUAVAudioProcessor& p, int track)
{
    return p.trackSamples[static_cast<size_t> (track)].voice;
}

// First channel of a track's own output bus in the process buffer; −1 while disabled.
inline int trackBusChannel (QUAVAudioProcessor& p, int track)
{
    const auto* bus = p.getBus (false, track + 1);
    return bus != nullptr && bus->isEnabled() ? p.getChannelIndexInProcessBlockBuffer (false, track + 1, 0) : -1;
}

// Renders `total` samples in blocks whose sizes `nextBlock` gives. Collects the main
// output's left channel and, for `listenTrack`, the left channel of that track's own
// output: the voices' signal before the master chain, which reshapes "Main".
struct RenderedAudio
{
    std::vector<float> main;
    std::vector<float> track;
};

inline RenderedAudio renderSamples (QUAVAudioProcessor& p, int total, const std::function<int()>& nextBlock,
                                    int listenTrack = -1)
{
    RenderedAudio out;
    out.main.reserve (static_cast<size_t> (total));
    const int channels = std::max (p.getTotalNumOutputChannels(), 2);
    const int listen = listenTrack >= 0 ? trackBusChannel (p, listenTrack) : -1;
    juce::MidiBuffer midi;
    int done = 0;
    while (done < total)
    {
        const int n = std::min (std::max (nextBlock(), 1), total - done);
        juce::AudioBuffer<float> buffer (channels, n);
        buffer.clear();
        p.processBlock (buffer, midi);
        for (int i = 0; i < n; ++i)
        {
            out.main.push_back (buffer.getSample (0, i));
            if (listen >= 0)
                out.track.push_back (buffer.getSample (listen, i));
        }
        done += n;
    }
    return out;
}

inline RenderedAudio renderSamples (QUAVAudioProcessor& p, int total, int block, int listenTrack = -1)
{
    return renderSamples (p, total, [block] { return block; }, listenTrack);
}

// Sample indices where the signal leaves silence.
inline std::vector<int> onsets (const std::vector<float>& signal)
{
    std::vector<int> result;
    for (size_t i = 0; i < signal.size(); ++i)
        if (signal[i] != 0.0f && (i == 0 || signal[i - 1] == 0.0f))
            result.push_back (static_cast<int> (i));
    return result;
}
} // namespace quav::test
