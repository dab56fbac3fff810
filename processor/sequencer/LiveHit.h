#pragma once

#include "processor/sequencer/StepEvents.h"

namespace quav
{
// A hit played live (a MIDI note or a queued pad): the whole window or one slice, once,
// unaccented, starting at its message's offset in the block.
inline StepEvent liveHitEvent (int track, int offset, float velocity, int slice, float pitch, int chord,
                               int poolSlot) noexcept
{
    StepEvent e;
    e.offset = offset;
    e.track = track;
    e.slice = slice;
    e.velocity = velocity;
    e.accent = 1.0f;
    e.ratchets = 1;
    e.pitch = pitch;
    e.fromStep = false;
    e.step = -1;
    e.chord = chord;
    e.poolSlot = poolSlot;
    e.hold = 0.0f;
    return e;
}
} // namespace quav
