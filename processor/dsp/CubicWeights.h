#pragma once

#include "processor/dsp/DspShared.h"

// The four Catmull-Rom weights of a fraction, for reads that take several channels at one
// position: worked out once, each channel's read is then four products.
namespace quav
{
struct CubicWeights
{
    float before, at, after, next;

    // The read of the points p[-1], p[0], p[1] and p[2].
    float apply (const float* p) const noexcept { return before * p[-1] + at * p[0] + after * p[1] + next * p[2]; }

    float apply (float pm1, float p0, float p1, float p2) const noexcept
    {
        return before * pm1 + at * p0 + after * p1 + next * p2;
    }
};

// The weights that catmullRomPoint gives its four points at fraction t (0..1).
inline CubicWeights catmullRomWeights (float t) noexcept
{
    const float t2 = t * t;
    return { t * (-0.5f + t * (1.0f - 0.5f * t)), 1.0f + t2 * (-2.5f + 1.5f * t), t * (0.5f + t * (2.0f - 1.5f * t)),
             t2 * (-0.5f + 0.5f * t) };
}

// readCatmullRom of two circular lines of one length at one delay (the channels of a stereo
// line): the position, the wrapped indices and the weights are worked out once for both.
inline void readCatmullRomPair (const float* first, const float* second, int length, int writeIndex, double delay,
                                float& firstOut, float& secondOut) noexcept
{
    double position = static_cast<double> (writeIndex) - delay;
    while (position < 0.0)
        position += length;
    const double whole = std::floor (position);
    const auto weights = catmullRomWeights (static_cast<float> (position - whole));
    int i = static_cast<int> (whole);
    if (i >= length)
        i %= length;
    const int before = wrapIndex (i - 1, length), after = wrapIndex (i + 1, length), next = wrapIndex (i + 2, length);
    firstOut = weights.apply (first[before], first[i], first[after], first[next]);
    secondOut = weights.apply (second[before], second[i], second[after], second[next]);
}
} // namespace quav
