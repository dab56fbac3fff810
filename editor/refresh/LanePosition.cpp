/*
 * Works out where playback is between two audio blocks and turns parameter values back into pad
 * positions. Track rows and master EQ rows share the curve inverse in byRow; the other master rows
 * use a linear span from globalSpan. Both paths end in clamp01, so values beyond a span stop at
 * its edge.
 */
#include "editor/refresh/LanePosition.h"

#include "processor/ParamTables.h"

#include <algorithm>
#include <cmath>

namespace quav::lanes
{
namespace
{
constexpr float kCutoffLow = 80.0f, kCutoffHigh = 20000.0f;
constexpr float kResoLow = 0.4f, kResoHigh = 8.0f;

float clamp01 (float v) noexcept
{
    // Tested first because std::clamp would let NaN through.
    return std::isfinite (v) ? std::clamp (v, 0.0f, 1.0f) : 0.0f;
}

float byRow (int row, float v) noexcept
{
    // Cutoff and resonance use fixed spans here instead of the row's own range. The logarithm
    // makes equal ratios equal distances: a cutoff near 1265 Hz, the geometric middle of 80 and
    // 20000, gives 0.5.
    const auto& r = trackRangeClamped (row);
    if (row == tpCutoff)
        return std::log (std::max (v, kCutoffLow) / kCutoffLow) / std::log (kCutoffHigh / kCutoffLow);
    if (row == tpReso)
        return std::log (std::max (v, kResoLow) / kResoLow) / std::log (kResoHigh / kResoLow);
    switch (r.curve)
    {
        case Curve::exponential:
            return std::log (std::max (v, r.minimum) / r.minimum) / std::log (r.maximum / r.minimum);
        // One eighth of the maximum gives 0.5.
        case Curve::cubic: return std::cbrt (std::max (v, 0.0f) / r.maximum);
        case Curve::linear:
        default: return (v - r.minimum) / (r.maximum - r.minimum);
    }
}

// The linear span the pad moves a master row over (the master EQ rows excepted).
void globalSpan (int g, float& lo, float& hi) noexcept
{
    lo = g == gpMasterTranspose ? -24.0f : g == gpEchoTime ? 10.0f : 0.0f;
    switch (g)
    {
        case gpEchoTime:
        case gpEchoFeedback:
        case gpEchoLevel:
        case gpSpaceLevel:
        case gpMasterVolume:
        case gpMasterTranspose: hi = globalParamRanges[g].maximum; break;
        default: hi = 1.0f; break;
    }
}
} // namespace

double playPosition (double blockStep, double blockTimeMs, double nowMs, double sampleRate,
                     double samplesPerStep) noexcept
{
    const double elapsed = std::clamp (nowMs - blockTimeMs, 0.0, kMaxExtrapolationMs);
    // At 48000 Hz and 6000 samples per step, 100 ms adds 0.8 of a step. The lower limit of 1
    // prevents a division by zero.
    const double position = blockStep + elapsed * 0.001 * sampleRate / std::max (samplesPerStep, 1.0);
    return std::isfinite (position) ? position : blockStep;
}

float xyPositionOfValue (int id, float value) noexcept
{
    if (id >= 0)
        return id < kNumTrackParams ? clamp01 (byRow (id, value)) : 0.0f;
    const int g = -1 - id;
    if (g >= kNumGlobalParams)
        return 0.0f;
    // Master EQ rows borrow the track EQ ranges by offset, so both groups must keep the same
    // order.
    if (g >= gpMasterEqFirst && g <= gpMasterEqLast)
        return clamp01 (byRow (tpEqLowFreq + (g - gpMasterEqFirst), value));
    float lo = 0.0f, hi = 1.0f;
    globalSpan (g, lo, hi);
    return lo >= hi ? 0.0f : clamp01 ((value - lo) / (hi - lo));
}
} // namespace quav::lanes
