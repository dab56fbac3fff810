#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cmath>

// Whether the back panel is light or dark under a skin: by the perceived brightness of the
// skin's panel colour. A light panel gets dark ink, a dark one light ink.
namespace quav::backpanel
{
inline constexpr double kLightAbove = 0.45;

inline double perceivedBrightness (juce::Colour c) noexcept
{
    const double r = c.getRed() / 255.0, g = c.getGreen() / 255.0, b = c.getBlue() / 255.0;
    return std::sqrt (0.241 * r * r + 0.691 * g * g + 0.068 * b * b);
}

// A panel exactly at the line counts as dark.
inline bool isLightPanel (double brightness) noexcept
{
    return brightness > kLightAbove;
}
} // namespace quav::backpanel
