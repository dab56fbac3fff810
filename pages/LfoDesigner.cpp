/*
 * Draws sixteen editable bars and turns mouse positions into their values. geometryOf maps the
 * component's size to the drawing area, and both drawAt and paint go through it, so the bar under
 * the mouse is the one that changes. The design array is the shared state: presses, drags and the
 * double-click write it, hand it to onChange and ask for a repaint.
 */
#include "pages/LfoDesigner.h"

#include <algorithm>
#include <cmath>

namespace quav
{
namespace
{
constexpr float kMargin = 8.0f;
constexpr juce::uint8 kGlowAlpha = 0x40;
constexpr float kTextHeight = 10.0f;
constexpr int kTextStrip = 12;

// The drawing area of a component of size w x h: width, height, centre line, point width.
struct Geometry
{
    float width, height, centre, step;
};

// At the default 304 x 140 the area is 288 x 124, the centre line lies at 70 and each point is 18
// wide. A component smaller than its margins gives 0 rather than a negative size.
Geometry geometryOf (int w, int h)
{
    const float width = std::max ((float)w - 2.0f * kMargin, 0.0f);
    const float height = std::max ((float)h - 2.0f * kMargin, 0.0f);
    return { width, height, kMargin + height / 2.0f, width / (float)kLfoDesignPoints };
}

bool isBeat (int point)
{
    return point % 4 == 0;
}
} // namespace

LfoDesignerComponent::LfoDesignerComponent (const Colours& c, const Points& points)
    : design (points)
    , colours (c)
{
    setSize (kWidth, kHeight);
}

LfoDesignerComponent::~LfoDesignerComponent() = default;

void LfoDesignerComponent::drawAt (juce::Point<float> position)
{
    const auto g = geometryOf (getWidth(), getHeight());
    // Both sizes are divisors below, so a component without a drawing area has to leave here.
    if (g.width <= 0.0f || g.height <= 0.0f)
        return;
    // x = 100 gives 16 * 92 / 288 = 5.1, so point 5; the clamp puts positions beyond the area on
    // point 0 or 15.
    const int point = std::clamp ((int)std::floor ((float)kLfoDesignPoints * (position.x - kMargin) / g.width), 0,
                                  kLfoDesignPoints - 1);
    // y grows downwards, hence centre minus y: at a height of 140, y = 39 gives (70 - 39) / 62 =
    // 0.5.
    design[(size_t)point] = std::clamp ((g.centre - position.y) / (g.height / 2.0f), -1.0f, 1.0f);
    if (onChange)
        onChange (design);
    repaint();
}

void LfoDesignerComponent::mouseDown (const juce::MouseEvent& e)
{
    drawAt (e.position);
}

void LfoDesignerComponent::mouseDrag (const juce::MouseEvent& e)
{
    drawAt (e.position);
}

void LfoDesignerComponent::mouseUp (const juce::MouseEvent&)
{
    if (onStrokeEnd)
        onStrokeEnd();
}

void LfoDesignerComponent::mouseDoubleClick (const juce::MouseEvent&)
{
    // The presses of the double-click have already drawn a point through mouseDown; the fill wipes
    // that too.
    design.fill (0.0f);
    if (onChange)
        onChange (design);
    repaint();
}

void LfoDesignerComponent::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const auto geo = geometryOf (w, h);
    g.fillAll (colours.background);
    if (geo.width > 0.0f)
    {
        g.setColour (colours.line);
        g.fillRect (juce::Rectangle<float> (kMargin, std::floor (geo.centre), geo.width, 1.0f));
    }
    for (int i = 0; i < kLfoDesignPoints; ++i)
    {
        const float x = kMargin + (float)i * geo.step;
        const float y = geo.centre - design[(size_t)i] * geo.height / 2.0f;
        const float top = std::min (geo.centre, y), length = std::abs (y - geo.centre);
        const auto colour = isBeat (i) ? colours.beat : colours.step;
        g.setColour (colour.withAlpha (kGlowAlpha));
        // The glow reaches 1.5 above and below the bar, so a point at 0 still shows as a strip 3
        // high.
        g.fillRect (juce::Rectangle<float> (x + 0.5f, top - 1.5f, std::max (geo.step - 1.0f, 0.0f),
                                            std::max (length + 3.0f, 0.0f)));
        g.setColour (colour);
        g.fillRect (juce::Rectangle<float> (x + 2.0f, top, geo.step - 4.0f, length));
    }
    g.setColour (colours.text);
    g.setFont (juce::Font (kTextHeight));
    const int strip = std::min (h, kTextStrip);
    g.drawText ("DRAW THE LFO  |  DOUBLE-CLICK TO CLEAR", juce::Rectangle<int> (0, h - strip, w, strip),
                juce::Justification::centred, true);
}
} // namespace quav
