/*
 * Holds the limits and starting values of the track and global rows and converts between a value
 * and its position 0..1. The track conversions take limits and curve from the row's table entry,
 * while the plain-range pair gets its limits and a logarithmic flag from the caller. Positions
 * pass through limit01 in both directions, so a non-finite one becomes 0. The tables are constant
 * and the functions keep no state, so calls need no order.
 */
#include "processor/ParamTables.h"

#include <algorithm>
#include <cmath>

namespace quav
{
namespace
{
constexpr Curve lin = Curve::linear;
constexpr Curve expo = Curve::exponential;
constexpr Curve cub = Curve::cubic;
} // namespace

// The TrackParam value is the index, so entries must stand in the enum's order: tpCutoff is 5 and
// entry 5 is CUTOFF. An entry left out would still compile, with the rows after it shifted and the
// last one zeroed. An exponential row needs a minimum above 0, because the mapping divides by it
// and takes a logarithm; a cubic row must start at 0, because its mapping uses the maximum alone.
const TrackParamRange trackParamRanges[kNumTrackParams] = {
    { "VOLUME", "MIX", 0.0f, 1.5f, 1.0f, lin },
    { "PAN", "MIX", -1.0f, 1.0f, 0.0f, lin },
    { "PITCH", "PITCH", -24.0f, 24.0f, 0.0f, lin },
    { "FINE", "PITCH", -100.0f, 100.0f, 0.0f, lin },
    { "SWING", "GROOVE", 0.0f, 1.0f, 0.0f, lin },
    { "CUTOFF", "FILTER", 20.0f, 20000.0f, 20000.0f, expo },
    { "RESO", "FILTER", 0.1f, 10.0f, 0.707f, expo },
    { "F.ENV AMT", "FILTER", -5.0f, 5.0f, 0.0f, lin },
    { "F.ATTACK", "FILTER", 0.0f, 10.0f, 0.0f, cub },
    { "F.DECAY", "FILTER", 0.0f, 10.0f, 0.2f, cub },
    { "F.SUSTAIN", "FILTER", 0.0f, 1.0f, 0.0f, lin },
    { "F.RELEASE", "FILTER", 0.0f, 10.0f, 0.1f, cub },
    { "A.ATTACK", "AMP", 0.0f, 10.0f, 0.0f, cub },
    { "A.DECAY", "AMP", 0.0f, 10.0f, 0.0f, cub },
    { "A.SUSTAIN", "AMP", 0.0f, 1.0f, 1.0f, lin },
    { "A.RELEASE", "AMP", 0.0f, 10.0f, 0.01f, cub },
    { "GRAIN SIZE", "GRAIN", 5.0f, 500.0f, 80.0f, expo },
    { "GRAIN POS", "GRAIN", 0.0f, 1.0f, 0.0f, lin },
    { "GRAIN SPRAY", "GRAIN", 0.0f, 1.0f, 0.0f, lin },
    { "GRAIN MIX", "GRAIN", 0.0f, 1.0f, 0.0f, lin },
    { "QUAV IN", "QUAV", -1.0f, 1.0f, 0.0f, lin },
    { "QUAV OUT", "QUAV", -1.0f, 1.0f, 0.0f, lin },
    { "QUAV SCAN", "QUAV", -0.5f, 0.5f, 0.0f, lin },
    { "FX1 A", "FX", 0.0f, 1.0f, 0.5f, lin },
    { "FX1 B", "FX", 0.0f, 1.0f, 0.5f, lin },
    { "FX1 MIX", "FX", 0.0f, 1.0f, 1.0f, lin },
    { "FX2 A", "FX", 0.0f, 1.0f, 0.5f, lin },
    { "FX2 B", "FX", 0.0f, 1.0f, 0.5f, lin },
    { "FX2 MIX", "FX", 0.0f, 1.0f, 1.0f, lin },
    { "SEND ECHO", "SENDS", 0.0f, 1.0f, 0.0f, lin },
    { "SEND SPACE", "SENDS", 0.0f, 1.0f, 0.0f, lin },
    { "SAMPLE GAIN", "MIX", -24.0f, 24.0f, 0.0f, lin },
    { "ACCENT LEVEL", "GROOVE", 0.0f, 1.0f, 0.5f, lin },
    { "GRAIN DENSITY", "GRAIN", 1.0f, 8.0f, 1.0f, lin },
    { "GRAIN PITCH", "GRAIN", 0.0f, 12.0f, 0.0f, lin },
    { "GRAIN STEREO", "GRAIN", 0.0f, 1.0f, 0.0f, lin },
    { "SLICE RANDOM", "SLICE", 0.0f, 1.0f, 0.0f, lin },
    { "SLICE REVERSE", "SLICE", 0.0f, 1.0f, 0.0f, lin },
    { "SLICE GAP", "SLICE", 0.0f, 1.0f, 0.0f, lin },
    { "EQ LOW FREQ", "EQ", 20.0f, 500.0f, 100.0f, expo },
    { "EQ LOW GAIN", "EQ", -15.0f, 15.0f, 0.0f, lin },
    { "EQ LMID FREQ", "EQ", 100.0f, 2000.0f, 400.0f, expo },
    { "EQ LMID GAIN", "EQ", -15.0f, 15.0f, 0.0f, lin },
    { "EQ HMID FREQ", "EQ", 600.0f, 10000.0f, 2500.0f, expo },
    { "EQ HMID GAIN", "EQ", -15.0f, 15.0f, 0.0f, lin },
    { "EQ HIGH FREQ", "EQ", 2000.0f, 20000.0f, 8000.0f, expo },
    { "EQ HIGH GAIN", "EQ", -15.0f, 15.0f, 0.0f, lin },
    { "EQ LOW Q", "EQ", 0.2f, 10.0f, 0.71f, expo },
    { "EQ LMID Q", "EQ", 0.2f, 10.0f, 0.9f, expo },
    { "EQ HMID Q", "EQ", 0.2f, 10.0f, 0.9f, expo },
    { "EQ HIGH Q", "EQ", 0.2f, 10.0f, 0.71f, expo },
    { "EQ LOW SHAPE", "EQ", 0.0f, 1.0f, 0.0f, lin },
    { "EQ HIGH SHAPE", "EQ", 0.0f, 1.0f, 0.0f, lin },
    { "EQ LOW CUT", "EQ", 20.0f, 20000.0f, 30.0f, expo },
    { "EQ LCUT SLOPE", "EQ", 0.0f, 3.0f, 0.0f, lin },
    { "EQ HIGH CUT", "EQ", 20.0f, 20000.0f, 18000.0f, expo },
    { "EQ HCUT SLOPE", "EQ", 0.0f, 3.0f, 0.0f, lin },
    { "DRIVE", "FILTER", 0.0f, 1.0f, 0.0f, lin },
    { "SPACE PRE", "FX", 0.0f, 250.0f, 10.0f, lin },
    { "SPACE LOW", "FX", -15.0f, 15.0f, 0.0f, lin },
    { "SPACE HIGH", "FX", -15.0f, 15.0f, 0.0f, lin },
    { "POOL", "SAMPLE", 0.0f, 64.0f, 0.0f, lin },
    { "START", "SAMPLE", 0.0f, 1.0f, 0.0f, lin },
};

// In GlobalParam order. There is no curve column: whoever maps one of these rows to a position
// passes the logarithmic flag itself. The last number is also what setGlobalParam stores for a
// non-finite value.
const GlobalParamRange globalParamRanges[kNumGlobalParams] = {
    { "ECHO TIME", 10.0f, 2000.0f, 350.0f },
    { "ECHO FEEDBACK", 0.0f, 1.05f, 0.4f },
    { "ECHO TONE", 0.0f, 1.0f, 0.6f },
    { "ECHO WOW", 0.0f, 1.0f, 0.25f },
    { "ECHO LEVEL", 0.0f, 1.5f, 0.8f },
    { "SPACE SIZE", 0.0f, 1.0f, 0.55f },
    { "SPACE DECAY", 0.0f, 1.0f, 0.35f },
    { "SPACE DAMP", 0.0f, 1.0f, 0.4f },
    { "SPACE PRE", 0.0f, 1.0f, 0.1f },
    { "SPACE LEVEL", 0.0f, 1.5f, 0.8f },
    { "MASTER GLUE", 0.0f, 1.0f, 0.0f },
    { "MASTER TAPE", 0.0f, 1.0f, 0.0f },
    { "MASTER TILT", 0.0f, 1.0f, 0.5f },
    { "MASTER VOLUME", 0.0f, 2.0f, 1.0f },
    { "MASTER EQ LOW FREQ", 20.0f, 500.0f, 100.0f },
    { "MASTER EQ LOW GAIN", -15.0f, 15.0f, 0.0f },
    { "MASTER EQ LMID FREQ", 100.0f, 2000.0f, 400.0f },
    { "MASTER EQ LMID GAIN", -15.0f, 15.0f, 0.0f },
    { "MASTER EQ HMID FREQ", 600.0f, 10000.0f, 2500.0f },
    { "MASTER EQ HMID GAIN", -15.0f, 15.0f, 0.0f },
    { "MASTER EQ HIGH FREQ", 2000.0f, 20000.0f, 8000.0f },
    { "MASTER EQ HIGH GAIN", -15.0f, 15.0f, 0.0f },
    { "MASTER EQ LOW Q", 0.2f, 10.0f, 0.71f },
    { "MASTER EQ LMID Q", 0.2f, 10.0f, 0.9f },
    { "MASTER EQ HMID Q", 0.2f, 10.0f, 0.9f },
    { "MASTER EQ HIGH Q", 0.2f, 10.0f, 0.71f },
    { "MASTER EQ LOW SHAPE", 0.0f, 1.0f, 0.0f },
    { "MASTER EQ HIGH SHAPE", 0.0f, 1.0f, 0.0f },
    { "MASTER EQ LOW CUT", 20.0f, 20000.0f, 30.0f },
    { "MASTER EQ LCUT SLOPE", 0.0f, 3.0f, 0.0f },
    { "MASTER EQ HIGH CUT", 20.0f, 20000.0f, 18000.0f },
    { "MASTER EQ HCUT SLOPE", 0.0f, 3.0f, 0.0f },
    { "MASTER FX1 A", 0.0f, 1.0f, 0.5f },
    { "MASTER FX1 B", 0.0f, 1.0f, 0.5f },
    { "MASTER FX1 MIX", 0.0f, 1.0f, 0.5f },
    { "MASTER FX2 A", 0.0f, 1.0f, 0.5f },
    { "MASTER FX2 B", 0.0f, 1.0f, 0.5f },
    { "MASTER FX2 MIX", 0.0f, 1.0f, 0.5f },
    { "MASTER TRANSPOSE", -24.0f, 24.0f, 0.0f },
};

// A row outside the table gets the nearest end: -1 reads VOLUME, 63 reads START.
const TrackParamRange& trackRangeClamped (int row) noexcept
{
    return trackParamRanges[std::clamp (row, 0, kNumTrackParams - 1)];
}

// std::clamp would let a NaN through, since its comparisons are all false, so that is tested
// first. Infinity gives 0 as well, not 1.
static float limit01 (float x) noexcept
{
    if (! std::isfinite (x))
        return 0.0f;
    return std::clamp (x, 0.0f, 1.0f);
}

// Half-way examples: CUTOFF at 632.5 Hz is log(31.6) / log(1000) = 0.5, A.DECAY at 1.25 s is
// cbrt(0.125) = 0.5, and PAN at 0 is 1 / 2. Values beyond the row's limits land on 0 or 1.
float trackValueToPosition (int row, float v) noexcept
{
    const auto& r = trackRangeClamped (row);
    // A non-finite value takes the position of the row's default, so PAN shows its centre and not
    // hard left.
    if (! std::isfinite (v))
        v = r.defaultValue;
    switch (r.curve)
    {
        case Curve::exponential:
            return limit01 (std::log (std::max (v, r.minimum) / r.minimum) / std::log (r.maximum / r.minimum));
        case Curve::cubic:
            return limit01 (std::cbrt (std::max (v, 0.0f) / r.maximum));
        case Curve::linear:
            break;
    }
    return limit01 ((v - r.minimum) / (r.maximum - r.minimum));
}

float trackPositionToValue (int row, float n) noexcept
{
    const auto& r = trackRangeClamped (row);
    n = limit01 (n);
    switch (r.curve)
    {
        case Curve::exponential:
            // Equal steps multiply by equal factors: CUTOFF runs 20, 200, 2000, 20000 Hz at 0,
            // 1/3, 2/3 and 1.
            return r.minimum * std::pow (r.maximum / r.minimum, n);
        case Curve::cubic:
            // The cube spends more of the travel on short times: half-way on a 10 s row is 1.25 s.
            return r.maximum * n * n * n;
        case Curve::linear:
            break;
    }
    return r.minimum + n * (r.maximum - r.minimum);
}

// With no default to fall back on, a non-finite value counts as `lo` and gives position 0.
float rangeValueToPosition (float lo, float hi, bool logarithmic, float v) noexcept
{
    if (! std::isfinite (v))
        v = lo;
    // A range that starts at 0 or below has no logarithm, so the flag is ignored there.
    // rangePositionToValue makes the same test; the two must agree or a value would not survive
    // the round trip.
    if (logarithmic && lo > 0.0f)
        return limit01 (std::log (std::max (v, lo) / lo) / std::log (hi / lo));
    // An empty or reversed range gives 0 instead of a division by zero.
    if (hi > lo)
        return limit01 ((v - lo) / (hi - lo));
    return 0.0f;
}

float rangePositionToValue (float lo, float hi, bool logarithmic, float n) noexcept
{
    n = limit01 (n);
    if (logarithmic && lo > 0.0f)
        return lo * std::pow (hi / lo, n);
    return lo + n * (hi - lo);
}

// The lower limit is applied last, so `lo` wins if the limits are ever crossed, a case std::clamp
// leaves undefined. Infinity gives the fallback, not the nearer limit, and the fallback itself is
// returned unclamped.
float clampOr (float value, float lo, float hi, float fallback) noexcept
{
    if (! std::isfinite (value))
        return fallback;
    return std::max (lo, std::min (value, hi));
}

double clampOr (double value, double lo, double hi, double fallback) noexcept
{
    if (! std::isfinite (value))
        return fallback;
    return std::max (lo, std::min (value, hi));
}

// The other way round from clampOr: with crossed limits `hi` wins.
int clampInt (int value, int lo, int hi) noexcept
{
    return std::min (std::max (value, lo), hi);
}

int poolSlotOf (float value) noexcept
{
    if (! std::isfinite (value))
        return 0;
    // Worked out by hand: the library's halves-to-even rounding follows the thread's
    // rounding mode, which a host may have changed.
    const float slot = std::clamp (value, 0.0f, static_cast<float> (kNumPoolSlots));
    // floor does not depend on the rounding mode, and the subtraction is exact in this range, so
    // comparing the fraction with 0.5 is reliable.
    const float below = std::floor (slot);
    const float fraction = slot - below;
    const int n = static_cast<int> (below);
    // 2.5 gives 2, 3.5 gives 4 and 2.6 gives 3. The top slot has no fraction, so n + 1 cannot pass
    // it.
    return fraction > 0.5f || (fraction == 0.5f && (n % 2) != 0) ? n + 1 : n;
}
} // namespace quav
