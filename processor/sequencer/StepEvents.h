#pragma once

#include "processor/QuavConstants.h"

#include <cstdint>

namespace quav
{
// One hit (or gate end) of the current block. Every source fills every field.
struct StepEvent
{
    int offset = 0;         // sample in the block
    int track = 0;          // 0..15
    int slice = -1;         // −1 plays the whole QUAV window
    float velocity = 1.0f;  // 0..1
    float accent = 1.0f;    // above 1 means accented
    int ratchets = 1;       // 1..4
    float pitch = 0.0f;     // semitones
    bool fromStep = false;  // a pattern step or a step audition
    int step = -1;          // 0..63, −1 none
    int chord = 0;          // 0..11
    int poolSlot = -1;      // 0..64, −1 = the track's own choice
    float hold = 0.0f;      // gate length in steps
    bool isRelease = false; // ends a gate instead of starting a hit
    int releaseSerial = 0;
    int rawVelocity = 0; // 1..127, 0 none
};

// A step whose time rounds onto the end of its block: it plays at the start of the next
// block, which begins on its sample. Audio thread only.
struct DeferredStep
{
    int64_t k = -1;   // global step index, −1 none
    int step = 0;     // the track's step 0..63
    double due = 0.0; // the next block's start, in steps from the song origin
};

// One MIDI OUT message waiting for its block.
struct MidiOutMessage
{
    int offset = 0; // samples from the start of the current block
    uint8_t status = 0;
    uint8_t data1 = 0;
    uint8_t data2 = 0;
};

// The host's transport as the render needs it: each value with a flag saying whether it
// was supplied.
struct TransportPosition
{
    bool hasPpq = false;
    double ppq = 0.0;
    bool hasBpm = false;
    double bpm = 120.0;
    bool isPlaying = false;
};

} // namespace quav
