#pragma once

#include "processor/QuavConstants.h"

// The row tables behind every continuous setting. A row number is how knobs, locks,
// lanes, LFO destinations, XY targets, MIDI OUT and host parameters name a setting.
namespace quav
{
enum TrackParam : int
{
    tpVolume, tpPan, tpPitch, tpFine, tpSwing,
    tpCutoff, tpReso, tpFilterEnvAmount, tpFilterAttack, tpFilterDecay, tpFilterSustain, tpFilterRelease,
    tpAmpAttack, tpAmpDecay, tpAmpSustain, tpAmpRelease,
    tpGrainSize, tpGrainPos, tpGrainSpray, tpGrainMix,
    tpQuavIn, tpQuavOut, tpQuavScan,
    tpFx1A, tpFx1B, tpFx1Mix, tpFx2A, tpFx2B, tpFx2Mix, tpSendEcho, tpSendSpace,
    tpSampleGain, tpAccentLevel, tpGrainDensity, tpGrainPitch, tpGrainStereo,
    tpSliceRandom, tpSliceReverse, tpSliceGap,
    tpEqLowFreq, tpEqLowGain, tpEqLmidFreq, tpEqLmidGain, tpEqHmidFreq, tpEqHmidGain, tpEqHighFreq, tpEqHighGain,
    tpEqLowQ, tpEqLmidQ, tpEqHmidQ, tpEqHighQ, tpEqLowShape, tpEqHighShape,
    tpEqLowCut, tpEqLcutSlope, tpEqHighCut, tpEqHcutSlope,
    tpDrive, tpSpacePre, tpSpaceLow, tpSpaceHigh, tpPool, tpStart
};

enum GlobalParam : int
{
    gpEchoTime, gpEchoFeedback, gpEchoTone, gpEchoWow, gpEchoLevel,
    gpSpaceSize, gpSpaceDecay, gpSpaceDamp, gpSpacePre, gpSpaceLevel,
    gpMasterGlue, gpMasterTape, gpMasterTilt, gpMasterVolume,
    gpMasterEqFirst, // 14..31: the 18 master EQ values in track EQ order
    gpMasterEqLast = gpMasterEqFirst + kEqValues - 1,
    gpMasterFx1A, gpMasterFx1B, gpMasterFx1Mix, gpMasterFx2A, gpMasterFx2B, gpMasterFx2Mix,
    gpMasterTranspose
};

static_assert (tpStart == kNumTrackParams - 1);
static_assert (gpMasterTranspose == kNumGlobalParams - 1);

enum class Curve : int { linear = 0, exponential = 1, cubic = 2 };

struct TrackParamRange
{
    const char* name;
    const char* group;
    float minimum;
    float maximum;
    float defaultValue;
    Curve curve;
};

struct GlobalParamRange
{
    const char* name;
    float minimum;
    float maximum;
    float powerOn;
};

extern const TrackParamRange trackParamRanges[kNumTrackParams];
extern const GlobalParamRange globalParamRanges[kNumGlobalParams];

// Row lookup with the row limited to 0..62, as the position mappings want it.
const TrackParamRange& trackRangeClamped (int row) noexcept;

// Position 0..1 of a value on a track row's curve, and the value at a position.
float trackValueToPosition (int row, float value) noexcept;
float trackPositionToValue (int row, float position) noexcept;

// The same for a plain range with an optional logarithmic flag (master host parameters).
float rangeValueToPosition (float lo, float hi, bool logarithmic, float value) noexcept;
float rangePositionToValue (float lo, float hi, bool logarithmic, float position) noexcept;

// Clamp helpers that store a neutral value when the input is not finite, so that a NaN
// from a host or a file never reaches the sound path or a saved project.
float clampOr (float value, float lo, float hi, float fallback) noexcept;
double clampOr (double value, double lo, double hi, double fallback) noexcept;
int clampInt (int value, int lo, int hi) noexcept;

// The pool slot 0..64 a POOL value selects: the nearest slot, halves to the even one, so
// that a knob, a host, a lock and a scene recall holding the same value pick the same slot.
// A non-finite value selects 0 (the track's own sample).
int poolSlotOf (float value) noexcept;
} // namespace quav
