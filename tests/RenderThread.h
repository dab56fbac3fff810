#pragma once

// A render on a thread of its own, empty 64-frame blocks one after another as a host's
// audio thread runs them, until the object goes. Before each block a callback may put MIDI
// into it (or do what a host does there); it has rendered a few blocks when the constructor
// returns.
#include "processor/PluginProcessor.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <functional>
#include <thread>

namespace quav::test
{
class RenderThread
{
public:
    using BeforeBlock = std::function<void (juce::MidiBuffer&, int block)>;

    RenderThread (QUAVAudioProcessor& processor, BeforeBlock beforeEachBlock)
        : p (processor), before (std::move (beforeEachBlock))
    {
        render = std::thread (
            [this]
            {
                juce::AudioBuffer<float> buffer (2, 64);
                juce::MidiBuffer midi;
                for (int block = 0; running.load(); ++block)
                {
                    buffer.clear();
                    midi.clear();
                    before (midi, block);
                    p.processBlock (buffer, midi);
                    blocks.fetch_add (1);
                }
            });
        waitForBlocks (3);
    }
    ~RenderThread()
    {
        running.store (false);
        render.join();
    }
    RenderThread (const RenderThread&) = delete;
    RenderThread& operator= (const RenderThread&) = delete;

    int blocksRendered() const { return blocks.load(); }
    void waitForBlocks (int count) const
    {
        while (blocks.load() < count)
            std::this_thread::yield();
    }

private:
    QUAVAudioProcessor& p;
    const BeforeBlock before;
    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    std::thread render;
};
} // namespace quav::test
