#pragma once

#include <juce_graphics/juce_graphics.h>

// Where things lie on the back panel, in its own coordinates (width W): sixteen 22 px rows
// 25 px apart from y = 62, a 64-step grid from x = 260 to W − 24, each track's LENGTH edge
// and the MIDI OUT keys. A panel too narrow for the grid has a step width of 0: every
// division by it is guarded, and such a grid has no steps under the pointer.
namespace quav::backpanel
{
inline constexpr int kRowTop = 62, kRowPitch = 25, kRowHeight = 22, kRowsBottom = 462;
inline constexpr int kGridLeft = 260, kSideMargin = 24, kLengthGrab = 5;
inline constexpr int kMuteLeft = 226, kMuteRight = 251, kNameColumnRight = 226;
inline const juce::Rectangle<int> kDragOutKey { 270, 9, 168, 20 };

struct Geometry
{
    int width = 0;

    float stepWidth() const noexcept { return width > kGridLeft + kSideMargin ? (width - 284) / 64.0f : 0.0f; }
    float stepX (int step) const noexcept { return kGridLeft + step * stepWidth(); }
    float lengthEdgeX (int length) const noexcept { return kGridLeft + length * stepWidth(); }
    int keyPitch() const noexcept { return (width - 364) / 16; }

    // −1 outside the rows box.
    int rowAt (juce::Point<int> p) const noexcept;
    bool inRowsBox (juce::Point<int> p) const noexcept;
    bool onGrid (juce::Point<int> p) const noexcept;
    // The step under x on the grid, clamped to 0..63; −1 when the grid has no width.
    int stepAt (int x) const noexcept;
    bool onLengthEdge (juce::Point<int> p, int length) const noexcept;
    bool onDragOutKey (juce::Point<int> p) const noexcept;
    // The length a LENGTH drag to x asks for, 1..64 (the current one when the grid has no width).
    int lengthAt (int x, int current) const noexcept;
};
} // namespace quav::backpanel
