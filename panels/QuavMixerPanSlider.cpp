/*
 * Paints the pan slider entirely by itself, in layers from the groove up to the thumb, so later
 * shapes cover earlier ones.
 */
#include "panels/QuavMixerPanSlider.h"

#include <cmath>

namespace
{
constexpr juce::uint32 kSlot = 0xff151513, kLeft = 0xff4cc26a, kRight = 0xffe0463c, kGuideLeft = 0x2e4cc26a;
constexpr juce::uint32 kGuideRight = 0x2ee0463c, kCentreTick = 0x73e6e4dd, kCentreThumb = 0xffe6e4dd;
constexpr juce::uint8 kBarAlpha = 0xf2, kDisabledBarAlpha = 0x66;
// Within this of the centre the control reads "C" and draws no bar.
constexpr float kCentre = 0.005f;

// Toward white by 0.4 (each channel 255 - (255 - c) / 1.4), opaque.
juce::Colour lighter (juce::uint32 c)
{
    return juce::Colour (c).brighter (0.4f).withAlpha ((juce::uint8)0xff);
}
} // namespace

void QuavMixerPanSlider::paint (juce::Graphics& g)
{
    const float w = (float)getWidth(), h = (float)getHeight();
    const float v = juce::jlimit (-1.0f, 1.0f, (float)getValue());
    const float cx = 3.0f + (w - 6.0f) / 2.0f, cy = h / 2.0f;
    // The reach stops 3 px short of the groove's ends, half a thumb's width. At a width of 106 the
    // centre is 53 and the reach 47: full left puts the thumb's middle at 6, and its edge at 3,
    // where the groove begins.
    const float r = (w - 6.0f) / 2.0f - 3.0f;
    const float px = cx + v * r;
    const bool off = std::abs (v) <= kCentre;
    const auto side = v < 0.0f ? kLeft : kRight;

    g.setColour (juce::Colour (kSlot));
    g.fillRoundedRectangle (3.0f, cy - 2.5f, std::max (w - 6.0f, 0.0f), 5.0f, 2.5f);
    if (! off)
    {
        g.setColour (juce::Colour (side).withAlpha (isEnabled() ? kBarAlpha : kDisabledBarAlpha));
        // The smaller x and the absolute width let one call draw either side: at that width, -0.5
        // gives a bar from 29.5 to 53.
        g.fillRoundedRectangle (std::min (px, cx), cy - 2.5f, std::abs (px - cx), 5.0f, 2.0f);
    }
    g.setColour (juce::Colour (kGuideLeft));
    g.fillRect (4.0f, cy + 3.5f, std::max (r - 2.0f, 0.0f), 1.0f);
    g.setColour (juce::Colour (kGuideRight));
    g.fillRect (cx + 3.0f, cy + 3.5f, std::max (r - 2.0f, 0.0f), 1.0f);
    g.setColour (juce::Colour (kCentreTick));
    g.fillRect (cx - 0.5f, cy - 4.5f, 1.0f, 9.0f);
    g.setColour (off ? juce::Colour (kCentreThumb) : lighter (side));
    g.fillRoundedRectangle (px - 3.0f, cy - 5.5f, 6.0f, 11.0f, 2.0f);
}
