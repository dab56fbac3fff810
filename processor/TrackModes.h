#pragma once

namespace quav
{
// LIVE IN of a track (`liveMode`): its own sample, the audio input all the time, or the
// input opened by the steps through the amp envelope.
enum LiveMode : int
{
    liveOff,
    liveThru,
    liveGate
};

// How a hit picks its pool sample (`poolMode`): the track's POOL slot, the next occupied
// slot each hit, or any occupied slot but the last one.
enum PoolMode : int
{
    poolFixed,
    poolCycle,
    poolRandom
};

// How a track's slices are laid out (`sliceMode`); any other stored value slices like
// TRANSIENT.
enum SliceMode : int
{
    sliceGrid,
    sliceTransient,
    sliceFree
};
} // namespace quav
