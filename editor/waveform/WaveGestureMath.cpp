/*
 * Turns panel pixels into hits on markers, window edges and slice cards, and into positions and
 * pitches. Positions pass through the axis, which maps 0..1 of the sample onto the bounds less a
 * small inset. The hit tests report a miss as -1, and no state is kept between calls.
 */
#include "editor/waveform/WaveGestureMath.h"

#include <cmath>

namespace quav::wavegesture
{
namespace
{
constexpr float kMarkerReach = 6.0f;
constexpr int kCardWidthSum = 1084, kCardHeightSum = 84, kCardGap = 4, kMaxColumns = 16;
} // namespace

Axis axisOf (juce::Rectangle<int> bounds)
{
    // The inset is 5 px on each side: bounds at x 28 and 1080 wide give x0 33 and g 1070. A width
    // of 10 or less makes g zero or negative, so callers that divide by it need a guard.
    return { (float)bounds.getX() + 5.0f, (float)bounds.getWidth() - 10.0f };
}

bool inside (juce::Rectangle<int> bounds, juce::Point<int> p)
{
    return p.x >= bounds.getX() && p.x <= bounds.getRight() && p.y >= bounds.getY() && p.y <= bounds.getBottom();
}

bool inCardArea (juce::Point<int> p)
{
    // These are the first and last pixels inside kCardArea (28 + 1080 - 1 = 1107, 552 + 80 - 1 =
    // 631), so the two must change together.
    return p.x >= 28 && p.x <= 1107 && p.y >= 552 && p.y <= 631;
}

int markerAt (const std::vector<float>& starts, juce::Rectangle<int> bounds, juce::Point<int> p, bool alt)
{
    if (starts.empty() || bounds.getWidth() <= 0 || ! inside (bounds, p))
        return -1;
    const bool inStrip = p.y <= bounds.getY() + kMarkerStrip;
    if (! inStrip && ! alt)
        return -1;
    const auto axis = axisOf (bounds);
    const float x = (float)p.x;
    int best = -1;
    float bestDistance = kMarkerReach;
    for (size_t i = 0; i < starts.size(); ++i)
    {
        const float mx = axis.x0 + juce::jlimit (0.0f, 1.0f, starts[i]) * axis.g;
        // In the strip the distance runs from -6 at the middle of the flag, 6 px right of the
        // marker. A marker at 100 therefore answers for x between 94 and 118, both excluded.
        const float d = inStrip ? std::abs (x - (mx + kMarkerReach)) - kMarkerReach : std::abs (x - mx);
        if (d < bestDistance)
        {
            bestDistance = d;
            best = (int)i;
        }
    }
    return best;
}

int regionAt (const std::vector<float>& starts, float pos)
{
    if (starts.empty())
        return -1;
    int found = 0;
    // The scan does not stop early, so the result relies on ascending starts: with 0, 0.25 and
    // 0.5, position 0.3 gives 1.
    for (size_t i = 0; i < starts.size(); ++i)
        if (starts[i] <= pos)
            found = (int)i;
    return found;
}

Grab grabAt (float x, const Axis& axis, float start, float end)
{
    const float sx = axis.x0 + start * axis.g, ex = axis.x0 + end * axis.g;
    // The start edge is tested first and wins where both reaches overlap, as in a very narrow
    // window.
    if (std::abs (x - sx) <= (float)kEdgeGrab)
        return { 1, false };
    if (std::abs (x - ex) <= (float)kEdgeGrab)
        return { 3, false };
    if (sx < x && x < ex)
        return { 2, false };
    return { std::abs (x - ex) < std::abs (x - sx) ? 3 : 1, true };
}

float snapped (const std::vector<float>& transients, float t, float radius, bool& didSnap)
{
    didSnap = false;
    if (transients.empty())
        return t;
    float nearest = transients.front();
    for (const float u : transients)
        if (std::abs (t - u) < std::abs (t - nearest))
            nearest = u;
    // A negative radius turns snapping off, since even a distance of 0 exceeds it.
    if (std::abs (t - nearest) > radius)
        return t;
    didSnap = true;
    return juce::jlimit (0.0f, 1.0f, nearest);
}

int cardAt (int n, juce::Point<int> p)
{
    if (n < 1)
        return -1;
    // The width and height sums include one extra gap, so each card can be charged a full one. For
    // n = 20 there are 16 columns and 2 rows, with cards (1084 - 64) / 16 = 63 px wide and (84 -
    // 8) / 2 = 38 px high. Rows follow the full n even above the 32 cards that answer.
    const int cols = std::min (n, kMaxColumns), rows = (n + cols - 1) / cols;
    const int cw = (kCardWidthSum - kCardGap * cols) / cols, ch = (kCardHeightSum - kCardGap * rows) / rows;
    for (int i = 0; i < std::min (n, kMaxCards); ++i)
    {
        const int x = kCardArea.getX() + (cw + kCardGap) * (i % cols);
        const int y = kCardArea.getY() + (ch + kCardGap) * (i / cols);
        if (p.x >= x && p.x < x + cw && p.y >= y && p.y < y + ch)
            return i;
    }
    return -1;
}

float draggedPitch (float startPitch, int startY, int y)
{
    // 12 px up is 1.5 and rounds to 2 semitones; 3 px up is 0.375 and changes nothing.
    const float steps = std::round ((float)(startY - y) * 0.125f);
    return juce::jlimit ((float)-kMaxSlicePitch, (float)kMaxSlicePitch, startPitch + steps);
}

float pitchFromTrack (float trackPitch)
{
    // Clamping would not remove a NaN, so non-finite pitches become 0 first.
    if (! std::isfinite (trackPitch))
        return 0.0f;
    return juce::jlimit ((float)-kMaxSlicePitch, (float)kMaxSlicePitch, std::round (trackPitch));
}
} // namespace quav::wavegesture
