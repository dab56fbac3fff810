/*
 * Plain value records for the master effects and for one LFO, with the enums and upper limits that
 * go with them. The records check nothing themselves: the processor's setters apply the limits at
 * the end when a record is stored. A new record holds the defaults given here, which are also what
 * the processor returns for an LFO number out of range.
 */
#pragma once

#include "processor/QuavConstants.h"
#include "processor/dsp/EchoEngine.h"
#include "processor/dsp/InsertFx.h"
#include "processor/dsp/SpaceEngine.h"

#include <array>

namespace quav
{
// The master section as one value. The field names are also the attribute names of the
// state's FX element, so renaming one breaks stored projects.
struct FxSettings
{
    bool echoSync = true;
    int echoDivision = 4;
    float echoTimeMs = 350.0f;
    float echoFeedback = 0.4f;
    float echoTone = 0.6f;
    float echoWow = 0.25f;
    bool echoPingPong = true;
    float echoLevel = 0.8f;
    int echoType = 0;
    float spaceSize = 0.55f;
    float spaceDecay = 0.35f;
    float spaceDamp = 0.4f;
    float spacePredelay = 0.1f;
    bool spaceFreeze = false;
    float spaceLevel = 0.8f;
    int spaceType = 0;
    float masterGlue = 0.0f;
    float masterTape = 0.0f;
    float masterTilt = 0.5f;
    float masterVolume = 1.0f;
    float masterTranspose = 0.0f;
    std::array<float, kEqValues> masterEq { 100.0f, 0.0f, 400.0f, 0.0f, 2500.0f, 0.0f, 8000.0f, 0.0f, 0.71f,
                                            0.9f,   0.9f, 0.71f,  0.0f, 0.0f,    30.0f, 0.0f, 18000.0f, 0.0f };
    std::array<int, kInsertSlots> masterFxType { 0, 0 };
    std::array<bool, kInsertSlots> masterFxOn { true, true };
    std::array<float, kMasterFxValues> masterFx { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f };
    std::array<bool, kMasterModules> moduleOn { true, true, true, true };

    // Floats compare exactly, so a record with a NaN in it is unequal even to its own copy.
    bool operator== (const FxSettings&) const = default;
};

// One LFO of one track.
struct LfoSettings
{
    int wave = 1;      // SINE
    int trig = 0;      // FREE
    bool sync = true;
    int division = 7;  // 1/4
    float rate = 1.0f;
    float start = 0.0f;
    float fade = 0.0f;
    int follower = -1; // SELF
    std::array<float, kLfoDesignPoints> design {};
    // Paired by index with depth: param[k] is a track parameter row and depth[k] its amount,
    // limited to -1 to 1 when stored.
    std::array<int, kLfoDestinations> param { -1, -1, -1, -1 };
    std::array<float, kLfoDestinations> depth {};
    bool on = true;

    bool operator== (const LfoSettings&) const = default;
};

// The LFO waves and trigger modes, in `lfoWave` and `lfoTrig` order.
enum LfoWave : int
{
    waveTri,
    waveSine,
    waveSquare,
    waveSaw,
    waveRamp,
    waveExp,
    waveRandom,
    waveDrift,
    waveFollow,
    waveDesign,
    waveDesignSmooth
};
// Settings keep the bare number, so a mode inserted before the end changes what later numbers
// select.
enum LfoTrig : int
{
    trigFree,
    trigRestart,
    trigHold,
    trigOne,
    trigHalf
};

inline constexpr int kNumLfoDivisions = 14; // 1/64 .. 16 bars
// Follows the last enumerator, now 10; a wave added after it is capped away by the setter until
// this line names it.
inline constexpr int kLfoWaveMax = waveDesignSmooth;
inline constexpr int kLfoTrigMax = trigHalf;
inline constexpr int kLfoDivisionMax = kNumLfoDivisions - 1;
inline constexpr int kEchoDivisionMax = 8;
inline constexpr int kEchoTypeMax = kNumEchoKinds - 1;
inline constexpr int kSpaceTypeMax = kNumSpaceKinds - 1;
inline constexpr int kInsertTypeMax = itCount - 1;
} // namespace quav
