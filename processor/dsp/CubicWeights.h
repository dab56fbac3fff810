#pragma once

// The four Catmull-Rom weights of a fraction, for reads that take several channels at one
// position: worked out once, each channel's read is then four products.
namespace quav
{
struct CubicWeights
{
    float before, at, after, next;

    // The read of the points p[-1], p[0], p[1] and p[2].
    float apply (const float* p) const noexcept { return before * p[-1] + at * p[0] + after * p[1] + next * p[2]; }
};

// The weights that catmullRomPoint gives its four points at fraction t (0..1).
inline CubicWeights catmullRomWeights (float t) noexcept
{
    const float t2 = t * t;
    return { t * (-0.5f + t * (1.0f - 0.5f * t)), 1.0f + t2 * (-2.5f + 1.5f * t), t * (0.5f + t * (2.0f - 1.5f * t)),
             t2 * (-0.5f + 0.5f * t) };
}
} // namespace quav
