#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

// The EQ graph's handles as the mouse meets them: where each band's dot sits for the knob
// values, which dot a press picks, and what a drag or a wheel step makes of the values.
namespace quav::eqgraph
{
inline constexpr int kHandles = 6;
inline constexpr int kLowCut = 0, kHighCut = 5;

// The knobs (indices into an EQ knob set) a handle moves; -1 none.
struct Handle
{
    int frequencyKnob, gainKnob, qKnob, slopeKnob;
};
inline constexpr std::array<Handle, kHandles> kHandleKnobs { {
    { 14, -1, -1, 15 }, // LOW CUT, on the centre line
    { 0, 1, 8, -1 },    // LOW
    { 2, 3, 9, -1 },    // LOW MID
    { 4, 5, 10, -1 },   // HIGH MID
    { 6, 7, 11, -1 },   // HIGH
    { 16, -1, -1, 17 }, // HIGH CUT, on the centre line
} };

struct Area
{
    float left, top, width, height;

    bool contains (juce::Point<int> p) const noexcept;
    float centre() const noexcept { return top + height / 2.0f; }
    float dbScale() const noexcept { return height / 2.0f - 6.0f; } // pixels per 15 dB
};

// On the MASTER page the graph is the smaller one right of the master knobs.
Area areaOnPage (bool masterPage) noexcept;

// A dot at `hertz` and `gainDb`: 20 Hz at the left edge, 20 kHz at the right.
juce::Point<float> handlePosition (const Area& area, float hertz, float gainDb) noexcept;
// The nearest handle strictly closer than 16 px, the lower number on a tie; -1 none.
int pickHandle (const std::array<juce::Point<float>, kHandles>& handles, juce::Point<float> point) noexcept;
// What a drag to x or y asks for (before the knob's own range).
float frequencyAt (const Area& area, float x) noexcept;
float gainAt (const Area& area, float y) noexcept;
// One wheel step, up or down.
double nextQ (double q, bool up) noexcept;
int nextSlope (int slope, bool up) noexcept;
} // namespace quav::eqgraph
