#include "panels/ExportBlockWriter.h"

#include <algorithm>

namespace quav::exportfiles
{
namespace
{
constexpr int kWaitMs = 20;
}

ExportBlockWriter::ExportBlockWriter (int channels, int frames, std::vector<Target> t)
    : juce::Thread ("QUAV export files")
    , targets (std::move (t))
{
    for (const auto& target : targets)
        for (const int c : { target.firstChannel, target.firstChannel + 1 })
            if (c < channels && std::find (usedChannels.begin(), usedChannels.end(), c) == usedChannels.end())
                usedChannels.push_back (c);
    slots.reserve (kSlots);
    for (int i = 0; i < kSlots; ++i)
        slots.emplace_back (channels, frames);
    startThread (juce::Thread::Priority::normal);
}

ExportBlockWriter::~ExportBlockWriter()
{
    finish();
}

bool ExportBlockWriter::push (const juce::AudioBuffer<float>& block)
{
    while (fifo.getFreeSpace() == 0)
    {
        if (failed.load() != nullptr)
            return false;
        spaceReady.wait (kWaitMs);
    }
    {
        const auto scope = fifo.write (1);
        auto& slot = slots[static_cast<size_t> (scope.startIndex1)];
        const int frames = std::min (slot.getNumSamples(), block.getNumSamples());
        // Only the channels a file takes: without stems, the main pair alone.
        for (const int c : usedChannels)
            if (c < block.getNumChannels())
                slot.copyFrom (c, 0, block, c, 0, frames);
    }
    dataReady.signal();
    return failed.load() == nullptr;
}

CheckedWavWriter* ExportBlockWriter::finish()
{
    if (isThreadRunning())
    {
        ending.store (true);
        dataReady.signal();
        waitForThreadToExit (-1);
    }
    return failed.load();
}

void ExportBlockWriter::run()
{
    for (;;)
    {
        if (fifo.getNumReady() == 0)
        {
            if (ending.load() && fifo.getNumReady() == 0)
                return;
            dataReady.wait (kWaitMs);
            continue;
        }
        {
            const auto scope = fifo.read (1);
            const auto& slot = slots[static_cast<size_t> (scope.startIndex1)];
            for (const auto& t : targets)
            {
                if (failed.load() != nullptr)
                    break;
                const float* pair[2] = { slot.getReadPointer (t.firstChannel),
                                         slot.getReadPointer (t.firstChannel + 1) };
                if (! t.writer->write (pair, slot.getNumSamples()))
                    failed.store (t.writer);
            }
        }
        spaceReady.signal();
    }
}
} // namespace quav::exportfiles
