#pragma once

#include "QuavConstants.h"

#include <array>

namespace quav
{
// One parameter lock of a step: a TrackParam row (−1 = empty slot) and its value.
struct StepLock
{
    int param = -1;
    float value = 0.0f;

    bool operator== (const StepLock&) const = default;
};

// One recorded scene switch of a SONG REC take.
struct SongTakeEvent
{
    int scene = 0;
    double positionSteps = 0.0;
};

// A stored scene. Scene storage and recall fill in the track snapshots.
struct Scene
{
    bool used = false;
};

// One XY pad (sixteen tracks and the master pad), guarded by the XY pad lock.
struct XyPad
{
    bool engaged = false;
    float x = 0.5f;
    float y = 0.5f;
};

// The fixed controller assignments the live MIDI input applies.
struct CcMapping
{
    int channel = 1;
    int number = 0;
    int kind = 0;
    int target = 0;
    int track = 0;
    float minimum = 0.0f;
    float maximum = 1.0f;
    bool inverted = false;
};
} // namespace quav
