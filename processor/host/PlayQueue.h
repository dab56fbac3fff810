#pragma once

#include "processor/QuavConstants.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>

namespace quav
{
// What an event of the play queue asks the render to do.
enum PlayQueueKind : int32_t
{
    pqNote = 0,         // value A = note number; velocity 0 is a note-off
    pqTrigger = 1,      // a hit of the track
    pqPoolTrigger = 2,  // a hit playing pool slot value A
    pqChordTrigger = 3, // a hit transposed by value A semitones with chord type value B
    pqRelease = 4,      // the pad that started the track's hit came up
    pqSlice = 5         // a direct hit: slice value A (−1 the whole window), reversed when
                        // value B is 1, with its accent and gap
};

// One event, seven 32-bit words; the pushers clamp the velocity, the render the rest.
struct PlayQueueEvent
{
    int32_t kind = pqNote;
    int32_t track = 0;
    int32_t valueA = 0;
    int32_t valueB = 0;
    float velocity = 0.0f;
    float accent = 1.0f;
    float gap = 0.0f;
};

// The road from the threads off the audio thread (pads, keys, the sonic map, auditions) to
// the render. Any number of writers, one reader (the audio thread); of the 64 slots one
// always stays free, so at most 63 events wait. Writers take turns on a spin lock held for
// one slot copy; the reader never waits and neither side allocates.
class PlayQueue
{
public:
    // Any thread but the audio thread. Drops the event when 63 already wait; false then.
    bool push (const PlayQueueEvent& event) noexcept
    {
        const juce::SpinLock::ScopedLockType writers (writerLock);
        if (fifo.getFreeSpace() < 1)
            return false;
        int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
        fifo.prepareToWrite (1, start1, size1, start2, size2);
        if (size1 + size2 < 1)
            return false;
        // The slot is filled completely before the write position moves, so the render
        // never sees half an event.
        slots[static_cast<size_t> (size1 > 0 ? start1 : start2)] = event;
        fifo.finishedWrite (1);
        return true;
    }

    // Audio thread: hands every waiting event to `handle` in push order, then frees them.
    template <typename Handler>
    int drain (Handler&& handle) noexcept
    {
        const int ready = fifo.getNumReady();
        if (ready <= 0)
            return 0;
        int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
        fifo.prepareToRead (ready, start1, size1, start2, size2);
        for (int i = 0; i < size1; ++i)
            handle (slots[static_cast<size_t> (start1 + i)]);
        for (int i = 0; i < size2; ++i)
            handle (slots[static_cast<size_t> (start2 + i)]);
        fifo.finishedRead (size1 + size2);
        return size1 + size2;
    }

    int getNumWaiting() const noexcept { return fifo.getNumReady(); }

private:
    juce::SpinLock writerLock;
    juce::AbstractFifo fifo { kPlayQueueSlots };
    std::array<PlayQueueEvent, kPlayQueueSlots> slots {};
};
} // namespace quav
