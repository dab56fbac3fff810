#pragma once

#include "processor/QuavConstants.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace quav::painting
{
// The EQ graph's response curve as it is filled and stroked, kept while the knob values, the
// sample rate, the graph's place and the pixel scale stay the same: designing the curve and
// stroking it cost more than the rest of the graph, and between knob moves they give the
// same shapes every paint. The strokes are kept as the outlines Graphics::strokePath would
// fill, so filling them gives its very pixels. Message thread only.
struct EqCurveShapes
{
    std::array<float, quav::kEqValues> values {};
    std::array<float, 6> place {}; // graph x0, top, width, height, sample rate, pixel scale
    bool made = false;

    juce::Path fill, wideStroke, narrowStroke;
};
} // namespace quav::painting
