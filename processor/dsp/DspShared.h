#pragma once

#include <algorithm>
#include <cmath>

// Small signal helpers that the track filter, the echo, SPACE and the insert effects share.
// Header-only and allocation-free, so any audio-thread code may use them.
namespace quav
{
inline constexpr double kPi = 3.1415926535897932384626433832795;
inline constexpr double kTwoPi = 2.0 * kPi;

// The rational soft clipper: odd, monotonic on −3..3, and ±3 maps to ±1 with zero slope, so
// feedback loops that pass through it stay bounded whatever their gain.
inline float softClip (float x) noexcept
{
    x = std::clamp (x, -3.0f, 3.0f);
    const float x2 = x * x;
    return x * (27.0f + x2) / (27.0f + 9.0f * x2);
}

// Four-point Catmull-Rom between p0 and p1 at fraction t (0..1); pm1 and p2 are the outer
// neighbours.
inline float catmullRomPoint (float pm1, float p0, float p1, float p2, float t) noexcept
{
    return p0
           + t * (0.5f * (p1 - pm1)
                  + t * (pm1 - 2.5f * p0 + 2.0f * p1 - 0.5f * p2 + t * (1.5f * (p0 - p1) + 0.5f * (p2 - pm1))));
}

// Wraps an index into 0..length − 1 (length > 0), for indices at most one length outside.
inline int wrapIndex (int index, int length) noexcept
{
    if (index < 0)
        index += length;
    if (index >= length)
        index -= length;
    return index;
}

// Cubic read of a circular line `delay` samples behind `writeIndex` (the sample written
// next). The caller keeps delay within 1 .. length − 8 so that the four taps stay in the past.
inline float readCatmullRom (const float* line, int length, int writeIndex, double delay) noexcept
{
    double position = static_cast<double> (writeIndex) - delay;
    while (position < 0.0)
        position += length;
    const double whole = std::floor (position);
    const auto t = static_cast<float> (position - whole);
    // Below the length for any delay from 0 up: the modulo (a division) only for the rest.
    int i = static_cast<int> (whole);
    if (i >= length)
        i %= length;
    return catmullRomPoint (line[wrapIndex (i - 1, length)], line[i], line[wrapIndex (i + 1, length)],
                            line[wrapIndex (i + 2, length)], t);
}

// Linear read of a circular line `delay` samples behind `writeIndex`.
inline float readLinear (const float* line, int length, int writeIndex, double delay) noexcept
{
    double position = static_cast<double> (writeIndex) - delay;
    while (position < 0.0)
        position += length;
    const double whole = std::floor (position);
    const auto t = static_cast<float> (position - whole);
    // Below the length for any delay from 0 up: the modulo (a division) only for the rest.
    int i = static_cast<int> (whole);
    if (i >= length)
        i %= length;
    const float a = line[i];
    const float b = line[wrapIndex (i + 1, length)];
    return a + (b - a) * t;
}

// Replaces every NaN and infinity of `data` by 0: what an effect that found its memory
// non-finite has already written must not reach the bus.
inline void zeroNonFinite (float* data, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        if (! std::isfinite (data[i]))
            data[i] = 0.0f;
}

// Coefficient of the one-pole smoother y += (target − y) × c with time constant tau seconds.
inline double smoothingCoefficient (double tauSeconds, double rate) noexcept
{
    return 1.0 - std::exp (-1.0 / (tauSeconds * rate));
}

// Coefficient of a one-pole low-pass with its corner at `hertz`.
inline double cornerCoefficient (double hertz, double rate) noexcept
{
    return 1.0 - std::exp (-kTwoPi * hertz / rate);
}

// Advances a phase 0..1 by `increment` and wraps it back into 0..1.
inline double advancePhase (double phase, double increment) noexcept
{
    phase += increment;
    if (phase >= 1.0 || phase < 0.0)
        phase -= std::floor (phase);
    return phase;
}
} // namespace quav
