#pragma once

#include "processor/QuavConstants.h"
#include "processor/SettingsRecords.h"

#include <array>
#include <cstdint>
#include <vector>

class QUAVAudioProcessor;

// The part of the instrument that RANDOM MIX blends: per track its rows, steps, switches
// and LFOs, and the master rows, insert types and echo division. Everything else (chords,
// holds, lanes, samples, scenes, mute and solo ...) is never touched by the blend.
struct RandomMixLock
{
    int param = -1;
    float value = 0.0f;
    bool operator== (const RandomMixLock&) const = default;
};

struct RandomMixStep
{
    bool on = false;
    bool accent = false;
    float probability = 1.0f;
    float microtiming = 0.0f;
    float pitch = 0.0f;
    int ratchet = 1;
    int slice = -1;
    std::vector<RandomMixLock> locks; // the used lock slots in slot order, at most eight

    // Every field, floats exactly.
    bool operator== (const RandomMixStep&) const = default;
};

struct RandomMixTrack
{
    std::array<float, quav::kNumTrackParams> params {};
    std::array<RandomMixStep, quav::kNumSteps> steps {};
    bool filterOn = false;
    bool grainOn = false;
    int filterKind = 0;
    int length = 16;
    std::array<int, quav::kInsertSlots> insertType {};
    std::array<bool, quav::kInsertSlots> insertOn {};
    std::array<quav::LfoSettings, quav::kLfosPerTrack> lfos {};
};

struct RandomMixMaster
{
    std::array<float, quav::kNumGlobalParams> globals {};
    std::array<int, quav::kInsertSlots> masterFxType {};
    int echoDivision = 4;
    bool operator== (const RandomMixMaster&) const = default;
};

struct RandomMixSnapshot
{
    std::array<RandomMixTrack, quav::kNumTracks> tracks {};
    RandomMixMaster master;
};

namespace quav::randommix
{
// The three kept states the editor owns, by slot in its randomMixSnapshots.
enum Slot : size_t
{
    original = 0,
    randomSide = 1,
    applied = 2
};

// Fills every field from the live processor; the lock lists keep their storage.
void takeSnapshot (const QUAVAudioProcessor& processor, RandomMixSnapshot& snapshot);

// The 16 track records of `source` over `destination` (a copy onto itself changes nothing).
// The master record is the caller's to copy.
void copyOriginalSnapshot (RandomMixSnapshot& destination, const RandomMixSnapshot& source);

// A track row's value at mix h between o (h 0) and r (h 1), along the row's curve; exactly o
// when both sides are equal.
float blendTrackValue (int row, float o, float r, float h) noexcept;

// The mix above which step `step` of track `track` takes the RANDOM side (fixed per step).
float stepThreshold (int track, int step) noexcept;

// Whether a track's RandomMix record differs in anything the roll report counts: its rows
// (exactly), filter and grain switches, filter kind, inserts and steps. Length and LFOs are
// left out.
bool trackChanged (const RandomMixTrack& before, const RandomMixTrack& after) noexcept;
} // namespace quav::randommix
