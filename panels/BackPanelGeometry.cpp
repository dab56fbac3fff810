/*
 * Turns pointer positions into rows, steps and LENGTH values from the panel's width alone. The row
 * and grid tests take in the left and top borders and leave out the right and bottom ones.
 */
#include "panels/BackPanelGeometry.h"

#include <cmath>

namespace quav::backpanel
{
bool Geometry::inRowsBox (juce::Point<int> p) const noexcept
{
    return p.x >= kSideMargin && p.x < width - kSideMargin && p.y >= kRowTop && p.y < kRowsBottom;
}

int Geometry::rowAt (juce::Point<int> p) const noexcept
{
    // The box is 400 px high, 16 pitches, so a hit gives 0..15; the 3 px gap under a row counts as
    // that row.
    return inRowsBox (p) ? (p.y - kRowTop) / kRowPitch : -1;
}

bool Geometry::onGrid (juce::Point<int> p) const noexcept
{
    return stepWidth() > 0.0f && p.x >= kGridLeft && p.x < width - kSideMargin && p.y >= kRowTop && p.y < kRowsBottom;
}

int Geometry::stepAt (int x) const noexcept
{
    const float sw = stepWidth();
    if (sw <= 0.0f)
        return -1;
    return juce::jlimit (0, 63, (int)((float)(x - kGridLeft) / sw));
}

bool Geometry::onLengthEdge (juce::Point<int> p, int length) const noexcept
{
    if (! inRowsBox (p) || stepWidth() <= 0.0f)
        return false;
    const float edge = lengthEdgeX (juce::jlimit (1, 64, length));
    return std::abs ((float)p.x - edge) <= (float)kLengthGrab;
}

bool Geometry::onDragOutKey (juce::Point<int> p) const noexcept
{
    return p.x >= 270 && p.x <= 437 && p.y >= 9 && p.y <= 28;
}

int Geometry::lengthAt (int x, int current) const noexcept
{
    const float sw = stepWidth();
    if (sw <= 0.0f)
        return current;
    // Rounds to the nearest edge where stepAt truncates: with 12 px steps, x = 304 is 3.67 steps
    // in, so step 3 but length 4.
    return juce::jlimit (1, 64, juce::roundToInt ((float)(x - kGridLeft) / sw));
}
} // namespace quav::backpanel
