#pragma once

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cmath>

// Where the kit card's 16 pads sit in the preview area: four columns across the right-hand
// column, four rows of 26 pixels from y 64. The painter and the hit test share these cells,
// so a pad is hit exactly where it is drawn. Halves round to even, as the cells were laid out.
namespace quav::browser
{
inline constexpr int kKitPads = 16;
inline constexpr int kKitPadHeight = 26;

// Pad 0..15 (T1 top left, T16 bottom right) of a browser `width` wide whose right-hand
// column is `rightColumn` wide.
inline juce::Rectangle<int> kitPadBounds (int width, int rightColumn, int pad)
{
    const auto round = [] (double v) { return (int)std::nearbyint (v); };
    const double cell = std::max (0, rightColumn - 24) / 4.0;
    const int column = pad % 4, row = pad / 4;
    const int x = round (width - rightColumn + 8 + column * cell);
    const int y = round (64.0 + row * 30.5);
    return { x, y, round (std::max (cell - 4.0, 0.0)), kKitPadHeight };
}
} // namespace quav::browser
