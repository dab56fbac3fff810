#pragma once

#include "panels/ExportFiles.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <memory>
#include <vector>

namespace quav::exportfiles
{
// Writes the blocks of an export pass on a file thread of its own, so the render thread
// spends its time rendering. The render renders into one buffer that stays in the cache
// (rendering straight into the ring's slots, each cold in turn, made every block dearer
// than the copy) and only the channels the files take are copied into a slot of a fixed
// ring made at construction. A full ring makes the render wait for the disk.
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

    // Render thread: the buffer to render the next block into (`channels` by `frames`, its
    // contents left from the block before), once a slot is free; null once a write has
    // failed. Each call is followed by `publish` before the next.
    juce::AudioBuffer<float>* nextBlock();
    // Render thread: copies the block from `nextBlock` into the free slot and hands it to
    // the file thread.
    void publish();
    // Render thread: waits until every published block is written and ends the file
    // thread. Returns the writer that failed first, or none.
    CheckedWavWriter* finish();

    int getNumSlots() const noexcept { return static_cast<int> (slots.size()); }

private:
    void run() override;

    std::vector<juce::AudioBuffer<float>> slots;
    juce::AudioBuffer<float> hot;  // the buffer the render renders into
    std::vector<int> usedChannels; // the channels the files take
    std::unique_ptr<juce::AbstractFifo> fifo;
    int writing = -1; // the slot handed out by nextBlock, until published
    int wakeAt = 1;   // blocks waiting before publish wakes an idle file thread
    std::atomic<bool> fileThreadIdle { false };
    juce::WaitableEvent dataReady, spaceReady;
    std::vector<Target> targets;
    std::atomic<bool> ending { false };
    std::atomic<CheckedWavWriter*> failed { nullptr };
};
} // namespace quav::exportfiles
