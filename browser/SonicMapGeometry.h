#pragma once

#include "browser/SonicMapAnalysis.h"

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cmath>

// Where things sit on the sonic map, from its width and height in pixels: the frame with
// its grid, the plot that holds the dot centres (the frame less 8 pixels on every side),
// and the size of a dot. Shared by painting and by the mouse, so that a dot is hit where it
// is drawn. Pure; any thread.
namespace quav::sonic
{
struct MapGeometry
{
    MapGeometry (int width, int height)
        : W (width)
        , H (height)
    {
    }

    float frameWidth() const { return static_cast<float> (std::max (0, W - 60)); }
    float frameHeight() const { return static_cast<float> (std::max (0, std::max (0, H - 26) - 44)); }
    float frameRight() const { return 30.0f + frameWidth(); }
    float frameBottom() const { return 26.0f + frameHeight(); }
    juce::Rectangle<float> frame() const { return { 30.0f, 26.0f, frameWidth(), frameHeight() }; }
    float plotWidth() const { return std::max (0.0f, frameWidth() - 16.0f); }
    float plotHeight() const { return std::max (0.0f, frameHeight() - 16.0f); }
    juce::Point<float> plotCentre() const { return { 38.0f + plotWidth() * 0.5f, 34.0f + plotHeight() * 0.5f }; }

    // The word PUNCHY, centred above the frame. The title line and the type chips share its
    // row, so the title ends short of it on the left and the chips stop short of it on the
    // right: nothing is written over it.
    juce::Rectangle<int> punchyWordBox() const
    {
        const int midX = static_cast<int> (30.0f + frameWidth() / 2.0f);
        return { midX - 40, 8, 80, 16 };
    }
    juce::Rectangle<int> titleBox() const { return { 8, 4, std::max (0, punchyWordBox().getX() - 6 - 8), 18 }; }
    // No chip may start left of this.
    int chipsLeftLimit() const { return std::max (W / 2, punchyWordBox().getRight() + 4); }

    // The row of keys along the bottom.
    int keyRowHeight() const { return std::min (26, std::max (0, H - 12)); }
    int keyRowTop() const { return std::max (0, H - 12) + 6 - keyRowHeight(); }

    // The word SOFT, centred under the frame.
    juce::Rectangle<int> softWordBox() const
    {
        const int midX = static_cast<int> (30.0f + frameWidth() / 2.0f);
        return { midX - 40, static_cast<int> (frameBottom()) + 1, 80, 14 };
    }
    // The trial line ("TRYING ON T1 ..."): under the frame, right of SOFT and above the
    // keys it speaks of. The top row already holds the title and the type chips, and a
    // line drawn there would cover the chips.
    juce::Rectangle<int> trialLineBox() const
    {
        const int top = static_cast<int> (frameBottom()) + 1;
        const int left = softWordBox().getRight() + 6;
        return { left, top, std::max (0, W - 8 - left), std::max (0, keyRowTop() - top) };
    }

    // Brightness rank grows to the right, punch rank upwards.
    juce::Point<float> centreOf (const MapDot& dot) const
    {
        return { 38.0f + dot.x * plotWidth(), 34.0f + (1.0f - dot.y) * plotHeight() };
    }

    int W, H;
};

// Longer sounds are bigger dots: 2.5 pixels for a click, 7 from about 7.8 seconds.
inline float dotRadius (float durationSeconds)
{
    const double r = 1.6 * std::log (1.0 + 2.0 * static_cast<double> (durationSeconds)) + 2.5;
    return static_cast<float> (std::clamp (r, 2.0, 7.0));
}
} // namespace quav::sonic
