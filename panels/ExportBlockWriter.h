#pragma once

#include "panels/ExportFiles.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <memory>
#include <vector>

namespace quav::exportfiles
{
// Writes the blocks of an export pass on a file thread of its own, so the render thread
// spends its time rendering: it hands over a copy of the channels the files take and goes
// on. (Rendering straight into the ring's slots, each cold in turn, made every block
// dearer than the copy.) The copies sit in a fixed ring made at construction; a full ring
// makes the render wait for the disk.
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
    // Render thread: waits until every queued block is written and ends the file
    // thread. Returns the writer that failed first, or none.
    CheckedWavWriter* finish();

private:
    void run() override;

    std::vector<juce::AudioBuffer<float>> slots;
    std::vector<int> usedChannels; // the channels the files take
    std::unique_ptr<juce::AbstractFifo> fifo;
    int wakeAt = 1; // blocks waiting before push wakes an idle file thread
    std::atomic<bool> fileThreadIdle { false };
    juce::WaitableEvent dataReady, spaceReady;
    std::vector<Target> targets;
    std::atomic<bool> ending { false };
    std::atomic<CheckedWavWriter*> failed { nullptr };
};
} // namespace quav::exportfiles
