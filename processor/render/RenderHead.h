#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace quav
{
// The play head of an offline render: the render thread rewrites the position before every
// block and the processor it is attached to reads it back inside that block. Both happen on
// the render thread, so no lock is needed.
class RenderHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override { return info; }

    // The fields a render block needs: tempo, quarter-note position, time in samples and
    // whether the transport plays. Everything else stays absent.
    void set (double bpm, double ppq, juce::int64 timeInSamples, bool playing)
    {
        info = PositionInfo {};
        info.setBpm (bpm);
        info.setPpqPosition (ppq);
        info.setTimeInSamples (timeInSamples);
        info.setIsPlaying (playing);
    }

    PositionInfo info;
};

// Attaches a play head for the life of this object, and always detaches it again.
class ScopedPlayHead
{
public:
    ScopedPlayHead (juce::AudioProcessor& p, juce::AudioPlayHead& head)
        : processor (p)
    {
        processor.setPlayHead (&head);
    }
    ~ScopedPlayHead() { processor.setPlayHead (nullptr); }
    ScopedPlayHead (const ScopedPlayHead&) = delete;
    ScopedPlayHead& operator= (const ScopedPlayHead&) = delete;

private:
    juce::AudioProcessor& processor;
};
} // namespace quav
