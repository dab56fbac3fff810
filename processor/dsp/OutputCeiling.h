#pragma once

#include <algorithm>
#include <cmath>

// The outputs' ceiling: what leaves the master bus, and the browser's preview added after
// it, passes through this curve. Header-only and allocation-free, for the audio thread.
namespace quav
{
inline constexpr float kClipKnee = 0.89f;
inline constexpr float kClipHeadroom = 0.11f;
// The curve only approaches 1.0, but in float a very loud sample would round onto it.
inline const float kBelowOne = std::nextafter (1.0f, 0.0f);

// Above the knee the curve bends toward 1.0 without ever reaching it. A NaN leaves as 0 and
// an infinity as the curve's limit, so the output stays a number whatever reaches it.
inline float busSoftClip (float y) noexcept
{
    const float magnitude = std::abs (y);
    if (magnitude <= kClipKnee)
        return y;
    if (! (magnitude > kClipKnee))
        return 0.0f;
    const float u = (magnitude - kClipKnee) / kClipHeadroom;
    // Argument order matters: for an infinite u the curve is NaN and std::min keeps its
    // first argument.
    return std::copysign (std::min (kBelowOne, kClipKnee + kClipHeadroom * u / (u + 1.0f)), y);
}
} // namespace quav
