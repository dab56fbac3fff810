#pragma once

#include "processor/QuavConstants.h"
#include "processor/SettingsRecords.h"
#include "state/XyPadText.h"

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

// One recorded scene switch of a SONG REC take: the take clock (16th steps) when the user
// arrived on the scene, and the loop length in steps at that moment.
struct SongTakeEvent
{
    int scene = 0;
    double position = 0.0;
    double loopLength = kDefaultSequenceLength;

    bool operator== (const SongTakeEvent&) const = default;
};

// One entry of the song list.
struct SongEntry
{
    int scene = 0;
    int cycles = 1;
    bool morph = false;

    bool operator== (const SongEntry&) const = default;
};

// One step of a stored pattern. Values are kept as stored; recall clamps them.
struct SceneStep
{
    bool on = false;
    int slice = -1;
    float pitch = 0.0f;
    float probability = 1.0f;
    float microtiming = 0.0f;
    int ratchet = 1;
    bool accent = false;
    int chord = 0;
    float hold = 0.0f;
    int velocity = 0;
    int condition = 0;
    std::array<StepLock, kNumLockSlots> locks {};

    bool operator== (const SceneStep&) const = default;
};

namespace detail
{
template <typename T, size_t N>
constexpr std::array<T, N> sameValues (T value) noexcept
{
    std::array<T, N> a {};
    for (auto& e : a)
        e = value;
    return a;
}
} // namespace detail

// One track of a stored scene; the defaults are those of an empty slot.
struct SceneTrack
{
    float volume = 1.0f;
    bool mute = false, solo = false;
    float swing = 0.0f;
    int sequenceLength = kDefaultSequenceLength;
    float pitch = 0.0f;
    float fineTune = 0.0f;
    bool reverse = false, loop = false, once = false, smooth = false, transientSnap = false;
    int filterType = 0;
    bool filterEnabled = false;
    float filterCutoff = 20000.0f;
    float filterResonance = 0.707f;
    float lfoRate = 0.25f, lfoDepth = 0.0f;
    std::array<LfoSettings, kLfosPerTrack> lfo {};
    float pan = 0.0f;
    std::array<int, kInsertSlots> insert {};
    std::array<float, kTrackFxValues> fx { 0.5f, 0.5f, 1.0f, 0.5f, 0.5f, 1.0f, 0.0f, 0.0f };
    float filterEnvAttack = 0.0f, filterEnvDecay = 0.2f, filterEnvSustain = 0.0f, filterEnvRelease = 0.1f;
    float filterEnvAmount = 0.0f;
    float ampAttack = 0.0f, ampDecay = 0.0f, ampSustain = 1.0f, ampRelease = 0.01f;
    bool grainEnabled = false;
    float grainSizeMs = 80.0f, grainPosition = 0.0f, grainSpray = 0.0f, grainMix = 0.0f;
    float grainDensity = 1.0f, grainPitch = 0.0f, grainStereo = 0.0f;
    float sliceRandom = 0.0f, sliceReverse = 0.0f, sliceGap = 0.0f;
    bool extras = false;
    float filterDrive = 0.0f;
    float spacePre = 0.0f, spaceLow = 0.0f, spaceHigh = 0.0f;
    float poolSlot = 0.0f;
    float sampleStart = 0.0f;
    int choke = 0;
    bool bleed = false;
    std::array<bool, kInsertSlots> insertOn { true, true };
    std::array<bool, kTrackModules> moduleOn { true, true, true };
    bool sliceFlow = false;
    std::array<float, kEqValues> eq { 100.0f, 0.0f, 400.0f, 0.0f, 2500.0f, 0.0f, 8000.0f, 0.0f, 0.71f,
                                      0.9f,   0.9f, 0.71f,  0.0f, 0.0f,    30.0f, 0.0f, 18000.0f, 0.0f };
    std::array<SceneStep, kNumSteps> steps {};
    std::array<int, kNumLanes> laneParam = detail::sameValues<int, kNumLanes> (-1);
    // Lane l's cells at l × 256 .. l × 256 + 255.
    std::array<float, kNumLanes * kLaneCells> laneValues {};

    bool operator== (const SceneTrack&) const = default;
};

// A stored scene: a plain record, copied whole (about 380 KB; keep it off the stack).
struct Scene
{
    bool used = false;
    bool insertsStored = false;
    std::array<SceneTrack, kNumTracks> tracks {};

    bool operator== (const Scene&) const = default;
};

// One XY pad (sixteen tracks and the master pad), guarded by the XY pad lock. Run-time
// state only; the pads' settings are saved as text.
struct XyPad
{
    bool engaged = false;
    bool handOnPad = false;
    bool wasPlayingAtTick = false;
    bool recorded = false;
    bool filterTurnedOn = false;
    int track = 0;
    XyPadSettings settings {};
    std::array<float, 2> centre { 0.5f, 0.5f };
    float x = 0.5f;
    float y = 0.5f;
    double phase = 0.0;
    double lastTickMs = 0.0;
    std::array<float, 2> driftFrom { 0.5f, 0.5f };
    std::array<float, 2> driftTo { 0.5f, 0.5f };
    int driftSegment = -1;
    std::array<float, 4> savedAxis {};
    std::array<float, 4> savedCorner {};
    std::array<float, 4> cornerValue {};
    // The targets' own values at engage, which the restore sets back: the pad coordinates
    // above cover a narrower span for some rows (CUTOFF, RESO) and cannot carry every value.
    std::array<float, 4> rawAxis {};
    std::array<float, 4> rawCorner {};
    // The live-tracks rewrite mark the rest values above were taken at.
    int rewriteSeen = 0;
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
