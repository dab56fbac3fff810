/*
 * Converts between band values and pixels of the EQ graph, without keeping any state. A press
 * places the dots with handlePosition and picks one with pickHandle; a drag then goes back through
 * frequencyAt and gainAt, which invert the same scales. The wheel steps use no geometry.
 */
#include "editor/sound/EqGraphGeometry.h"

#include <algorithm>
#include <cmath>

namespace quav::eqgraph
{
namespace
{
constexpr float kLowestHz = 20.0f, kHighestHz = 20000.0f;
constexpr float kDecades = 6.9077554f; // ln 1000: the graph spans 20 Hz to 20 kHz
constexpr float kPickRadius = 16.0f;
constexpr float kGainSpanDb = 15.0f;
constexpr double kQStep = 1.15;
constexpr int kSteepestSlope = 3;
} // namespace

bool Area::contains (juce::Point<int> p) const noexcept
{
    return juce::Rectangle<float> (left, top, width, height).contains (p.toFloat());
}

Area areaOnPage (bool masterPage) noexcept
{
    return masterPage ? Area { 600.0f, 558.0f, 508.0f, 76.0f } : Area { 28.0f, 540.0f, 1080.0f, 92.0f };
}

juce::Point<float> handlePosition (const Area& area, float hertz, float gainDb) noexcept
{
    // A knob at 0 (no track) would put the dot at minus infinity; it sits at the edge as drawn.
    const float f = std::isfinite (hertz) ? std::clamp (hertz, kLowestHz, kHighestHz) : kLowestHz;
    // On the EQ page 200 Hz is a third of the way, x = 28 + 360 = 388. Gain is not limited here.
    return { area.left + std::log (f / kLowestHz) * area.width / kDecades,
             area.centre() - gainDb / kGainSpanDb * area.dbScale() };
}

int pickHandle (const std::array<juce::Point<float>, kHandles>& handles, juce::Point<float> point) noexcept
{
    int picked = -1;
    float best = kPickRadius;
    for (int i = 0; i < kHandles; ++i)
        if (const float d = handles[(size_t)i].getDistanceFrom (point); d < best)
        {
            best = d;
            picked = i;
        }
    return picked;
}

float frequencyAt (const Area& area, float x) noexcept
{
    // A drag past either side holds the end frequency; halfway gives about 632 Hz.
    const float u = std::clamp ((x - area.left) / area.width, 0.0f, 1.0f);
    return kLowestHz * std::pow (1000.0f, u);
}

float gainAt (const Area& area, float y) noexcept
{
    // The full 15 dB is reached 6 pixels inside the edge.
    return std::clamp ((area.centre() - y) / area.dbScale() * kGainSpanDb, -kGainSpanDb, kGainSpanDb);
}

double nextQ (double q, bool up) noexcept
{
    // Steps are ratios, so up then down returns to the start but for rounding; the caller limits
    // the range.
    return up ? q * kQStep : q * (1.0 / kQStep);
}

int nextSlope (int slope, bool up) noexcept
{
    return std::clamp (slope + (up ? 1 : -1), 0, kSteepestSlope);
}
} // namespace quav::eqgraph
