#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// The arithmetic of the waveform and slice-card gestures, apart from the editor so that
// every edge of it can be checked without a window. Positions along the waveform are 0..1
// of the sample; pixels are panel pixels. Pure functions.
namespace quav::wavegesture
{
// The slice cards of the SLICER page.
inline const juce::Rectangle<int> kCardArea { 28, 552, 1080, 80 };
inline constexpr int kMaxCards = 32;
// The strip along the top of the waveform where slice markers answer without Alt.
inline constexpr int kMarkerStrip = 16;
inline constexpr int kEdgeGrab = 9;
inline constexpr float kSnapPixels = 18.0f;
inline constexpr int kMaxSlicePitch = 24;

// Sample position p sits at x0 + p * g.
struct Axis
{
    float x0 = 0.0f, g = 0.0f;
};
Axis axisOf (juce::Rectangle<int> bounds);

// True while the point lies in the bounds (inclusive of the right and bottom edges, as the
// gestures take them).
bool inside (juce::Rectangle<int> bounds, juce::Point<int> p);
bool inCardArea (juce::Point<int> p);

// Index of the slice marker under the point, -1 for none. In the marker strip a marker m
// answers for |x - (m + 6)| - 6 < 6; below it only while Alt is held, for |x - m| < 6. The
// nearest wins, the first of equals.
int markerAt (const std::vector<float>& starts, juce::Rectangle<int> bounds, juce::Point<int> p, bool alt);

// The slice region holding position `pos`: the last start at or before it (0 before the
// first), -1 for an empty list.
int regionAt (const std::vector<float>& starts, float pos);

// What a press away from the markers takes hold of: 1 the start edge, 2 the whole window,
// 3 the end edge. `jumps` is set when the press lies outside the window, so the nearer
// edge moves to it at once.
struct Grab
{
    int mode = 0;
    bool jumps = false;
};
Grab grabAt (float x, const Axis& axis, float start, float end);

// The transient nearest to t (the first of equal distances) when within `radius`; else t.
float snapped (const std::vector<float>& transients, float t, float radius, bool& didSnap);

// The card under the point for n slices, -1 when none; at most 32 cards answer.
int cardAt (int n, juce::Point<int> p);

// A slice's pitch dragged from startY to y: 8 px up is one semitone, halves away from zero,
// clamped to +-24.
float draggedPitch (float startPitch, int startY, int y);

// The track's pitch as a slice pitch: the nearest whole semitone, clamped to +-24.
float pitchFromTrack (float trackPitch);
} // namespace quav::wavegesture
