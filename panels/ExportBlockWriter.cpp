/*
 * Moves file writing off the render: push() copies a block into a ring of preallocated buffers,
 * and the thread in run() takes blocks out in order and writes each target's channel pair. The
 * ring is made for one pushing thread and one reading thread. The first writer to fail is kept in
 * an atomic that both sides check. Call finish() after the last push to have the remaining blocks
 * written and to learn of a failure.
 */
#include "panels/ExportBlockWriter.h"

#include <algorithm>

namespace quav::exportfiles
{
namespace
{
constexpr int kWaitMs = 5;
// The ring holds about this many bytes of blocks, so the disk's pauses (the page cache
// flushing) rarely stall the render: half a second of audio with sixteen stems.
constexpr size_t kRingBytes = size_t { 4 } << 20;
constexpr int kMinSlots = 16;
constexpr int kMaxSlots = 256;

// Sizes the ring by memory: 34 channels of 512 frames take 69632 bytes, so 4 MiB hold 60 slots.
// Small blocks stop at 256 slots, and large ones still get 16 even if that exceeds 4 MiB. The
// lower limits of 1 prevent a division by zero.
int slotCount (int channels, int frames)
{
    const auto bytes =
        static_cast<size_t> (std::max (channels, 1)) * static_cast<size_t> (std::max (frames, 1)) * sizeof (float);
    return static_cast<int> (
        std::clamp (kRingBytes / bytes, static_cast<size_t> (kMinSlots), static_cast<size_t> (kMaxSlots)));
}
} // namespace

ExportBlockWriter::ExportBlockWriter (int channels, int frames, std::vector<Target> t)
    : juce::Thread ("QUAV export files")
    , targets (std::move (t))
{
    // Lists each channel some target needs once, so push() copies shared channels a single time
    // and skips the rest.
    for (const auto& target : targets)
        for (const int c : { target.firstChannel, target.firstChannel + 1 })
            if (c >= 0 && c < channels && std::find (usedChannels.begin(), usedChannels.end(), c) == usedChannels.end())
                usedChannels.push_back (c);
    const int count = slotCount (channels, frames);
    slots.reserve (static_cast<size_t> (count));
    for (int i = 0; i < count; ++i)
        slots.emplace_back (channels, frames);
    // An AbstractFifo keeps one place free to tell full from empty, so count slots hold at most
    // count - 1 blocks.
    fifo = std::make_unique<juce::AbstractFifo> (count);
    wakeAt = std::max (1, count / 4);
    // Last, because run() uses the slots and the fifo as soon as it starts.
    startThread (juce::Thread::Priority::normal);
}

ExportBlockWriter::~ExportBlockWriter()
{
    finish();
}

// Waits while the ring is full, so a slow disk slows the render and no block is dropped. False
// means a writer has failed and the export can stop.
bool ExportBlockWriter::push (const juce::AudioBuffer<float>& block)
{
    while (fifo->getFreeSpace() == 0)
    {
        if (failed.load() != nullptr)
            return false;
        spaceReady.wait (kWaitMs);
    }
    {
        // The block counts as ready only when this scope ends, so the copy is complete before the
        // file thread can see it.
        const auto scope = fifo->write (1);
        auto& slot = slots[static_cast<size_t> (scope.blockSize1 > 0 ? scope.startIndex1 : scope.startIndex2)];
        const int frames = std::min (slot.getNumSamples(), block.getNumSamples());
        for (const int c : usedChannels)
            if (c < block.getNumChannels())
                slot.copyFrom (c, 0, block, c, 0, frames);
    }
    // Waking the file thread costs the render a system call: it is woken only once a
    // quarter of the ring waits for it (it also looks on its own every few milliseconds).
    if (fileThreadIdle.load() && fifo->getNumReady() >= wakeAt)
        dataReady.signal();
    return failed.load() == nullptr;
}

// Waits without a time limit until the ring is empty. A second call, such as the destructor's,
// finds the thread stopped and just returns the result. Null means no writer failed.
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
        if (fifo->getNumReady() == 0)
        {
            // Counts again after seeing the end flag: a block pushed between the first count and
            // the flag would otherwise be lost.
            if (ending.load() && fifo->getNumReady() == 0)
                return;
            fileThreadIdle.store (true);
            // The idle flag is raised before this second look, so a push that came too early to
            // see the flag is noticed here and not slept through.
            if (fifo->getNumReady() == 0 && ! ending.load())
                dataReady.wait (kWaitMs);
            fileThreadIdle.store (false);
            continue;
        }
        {
            const auto scope = fifo->read (1);
            const auto& slot =
                slots[static_cast<size_t> (scope.blockSize1 > 0 ? scope.startIndex1 : scope.startIndex2)];
            for (const auto& t : targets)
            {
                // After a failure nothing more is written, but blocks still leave the ring, so the
                // thread can reach its end.
                if (failed.load() != nullptr)
                    break;
                if (t.firstChannel + 1 >= slot.getNumChannels())
                    continue;
                const float* pair[2] = { slot.getReadPointer (t.firstChannel),
                                         slot.getReadPointer (t.firstChannel + 1) };
                if (! t.writer->write (pair, slot.getNumSamples()))
                    failed.store (t.writer);
            }
        }
        // Signalled after the read scope has closed, when the slot is really free for a waiting
        // push().
        spaceReady.signal();
    }
}
} // namespace quav::exportfiles
