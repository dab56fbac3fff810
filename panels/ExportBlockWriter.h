#pragma once

#include "panels/ExportFiles.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <vector>

namespace quav::exportfiles
{
// Writes the blocks of an export pass on a file thread of its own, so the render thread
// spends its time rendering: it hands over a copy of each block and goes on. The copies sit
// in a fixed ring made at construction; a full ring makes the render wait for the disk.
class ExportBlockWriter : private juce::Thread
{
public:
    // One file and the first of the two channels of the block it takes.
    struct Target
    {
        CheckedWavWriter* writer = nullptr;
        int firstChannel = 0;
    };

    ExportBlockWriter (int channels, int frames, std::vector<Target> targets);
    ~ExportBlockWriter() override;

    // Render thread: queues a copy of the block. False once a write has failed.
    bool push (const juce::AudioBuffer<float>& block);
    // Render thread: waits until every queued block is written and ends the file thread.
    // Returns the writer that failed first, or none.
    CheckedWavWriter* finish();

private:
    void run() override;

    static constexpr int kSlots = 32;
    std::vector<juce::AudioBuffer<float>> slots;
    juce::AbstractFifo fifo { kSlots };
    juce::WaitableEvent dataReady, spaceReady;
    std::vector<Target> targets;
    std::vector<int> usedChannels;
    std::atomic<bool> ending { false };
    std::atomic<CheckedWavWriter*> failed { nullptr };
};
} // namespace quav::exportfiles
