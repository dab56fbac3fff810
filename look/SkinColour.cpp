/*
 * Translates one design colour into a skin's colour through a chain of tests in which the first
 * match wins. A skin that keeps the design colours returns the input, the two hand-tuned skins
 * then try an exact table, saturated colours are moved onto the skin's accents by hue, and the
 * rest are placed by lightness on a line between two of the skin's colours. The helpers work on
 * byte channels without alpha, and nothing is stored between calls.
 */
#include "SkinColour.h"

#include <algorithm>
#include <cmath>

namespace quav
{
namespace
{
constexpr juce::uint32 kRule = 0; // no row for this surface: the general rule applies

struct ExactRow
{
    juce::uint32 design, onPanel, onControl;
};

// ORIGINAL and NOSTALGIA were tuned by hand colour for colour; these rows replace the
// general rule for them. A design colour matches only with all 32 bits, alpha included.
// clang-format off
constexpr ExactRow kExactRows[] = {
    { 0xff131211, 0xff242522, 0xff111210 },
    { 0xff151513, 0xff111210, 0xff111210 },
    { 0xff1a1917, 0xffe7e5dc, kRule },
    { 0xff21201e, 0xffdad8ce, 0xff1d1e1b },
    { 0xff242320, kRule, 0xff202020 },
    { 0xff242421, 0xffd1cfc5, kRule },
    { 0xff272724, 0xff242522, 0xff242522 },
    { 0xff282825, 0xffe4e2d7, 0xffd1cfc5 },
    { 0xff292825, 0xff252525, 0xff252525 },
    { 0xff2a2926, 0xff252724, 0xff252724 },
    { 0xff2d2c28, 0xff292a27, 0xff292a27 },
    { 0xff2e2e2a, 0xffc7c8bd, kRule },
    { 0xff383733, 0xff343434, 0xff343434 },
    { 0xff3d3c37, 0xff3a3b37, 0xff3a3b37 },
    { 0xff3e3d38, 0xffb7b6ad, 0xffbab8ae },
    { 0xff45443f, kRule, 0xff20211f },
    { 0xff484641, 0xff454740, 0xff454740 },
    { 0xff52514a, 0xffaaa89f, kRule },
    { 0xff57564f, kRule, 0xff555650 },
    { 0xff5d7a2f, 0xff6d8f39, 0xff6d8f39 },
    { 0xff77756b, 0xff8d8d86, kRule },
    { 0xff9e9c94, 0xff666860, 0xff8d8d86 },
    { 0xffb2ad9a, 0xff555650, kRule },
    { 0xffb9b5a3, 0xff555650, kRule },
    { 0xffc8db45, 0xffc8db45, 0xffc8db45 },
    { 0xffd9ff43, 0xffd9ff43, 0xffd9ff43 },
    { 0xffdcd9d0, 0xffdcdad0, 0xffdcdad0 },
    { 0xffe55c2b, 0xffe55c2b, 0xffe55c2b },
    { 0xffe6e4dd, 0xffe7e5dc, 0xffe7e5dc },
    { 0xffeeede9, 0xfff1efe6, 0xfff1efe6 },
    { 0xffef5b2a, 0xffef5b2a, 0xffef5b2a },
    { 0xffef6c35, 0xffef6c35, 0xffef6c35 },
    { 0xffefeee9, 0xff1d1e1b, 0xff20211f },
    { 0xfff0efec, 0xfff4f1e8, 0xfff4f1e8 },
    { 0xfff3ff9a, 0xfff3ff9a, 0xfff3ff9a },
    { 0xfff6f5f2, 0xfff4f4f4, 0xfff4f4f4 },
};
// clang-format on

constexpr juce::uint32 kReferenceAccent1 = 0xffe55c2b;
constexpr juce::uint32 kReferenceAccent2 = 0xffc8db45;

// A result of kRule has two sources: no row has this design colour, or its row leaves the
// requested surface to the rule. The caller treats both alike. The value 0 is free for this
// because the colours in the table have alpha 0xff.
juce::uint32 exactTableColour (juce::uint32 design, bool onPanel)
{
    for (const auto& row : kExactRows)
        if (row.design == design)
            return onPanel ? row.onPanel : row.onControl;
    return kRule;
}

struct Rgb
{
    int r, g, b;
    explicit Rgb (juce::uint32 argb)
        : r ((int)((argb >> 16) & 0xff))
        , g ((int)((argb >> 8) & 0xff))
        , b ((int)(argb & 0xff))
    {
    }
    int max() const { return std::max ({r, g, b}); }
    int min() const { return std::min ({r, g, b}); }
};

// HSB hue as a fraction of the circle, 0 for greys.
float hueOf (const Rgb& c)
{
    const int d = c.max() - c.min();
    if (d == 0)
        return 0.0f;
    float h;
    if (c.r == c.max())
        h = (float)(c.g - c.b) / (float)d;
    else if (c.g == c.max())
        h = 2.0f + (float)(c.b - c.r) / (float)d;
    else
        h = 4.0f + (float)(c.r - c.g) / (float)d;
    h /= 6.0f;
    // With red highest and blue above green the first branch goes negative; adding 1 brings the
    // hue back into the circle, so -0.1 becomes 0.9.
    return h < 0.0f ? h + 1.0f : h;
}

float saturationOf (const Rgb& c)
{
    return c.max() == 0 ? 0.0f : (float)(c.max() - c.min()) / (float)c.max();
}

float brightnessOf (const Rgb& c)
{
    return (float)c.max() / 255.0f;
}

// The design colour's saturation and brightness scaled by how the skin's accent differs
// from the design's, on the skin accent's hue.
juce::Colour accentColour (const Rgb& design, juce::uint32 target, juce::uint32 reference)
{
    const Rgb t (target), ref (reference);
    // Saturation and brightness carry over as ratios: a design colour equal to the reference gets
    // the target's own values, and one half as bright gets half the target's brightness. The 0.01
    // floors keep both divisions off zero.
    const float sat = saturationOf (design) * saturationOf (t) / std::max (saturationOf (ref), 0.01f);
    const float bri = brightnessOf (design) * brightnessOf (t) / std::max (brightnessOf (ref), 0.01f);
    return juce::Colour (hueOf (t), juce::jlimit (0.0f, 1.0f, sat), juce::jlimit (0.0f, 1.0f, bri), (juce::uint8)255);
}

// A point on the line through two skin colours. t is deliberately not clamped: past the
// ends the line continues, and only the result is clamped to the byte range.
juce::Colour rampColour (juce::uint32 from, juce::uint32 to, float t)
{
    const Rgb a (from), b (to);
    const auto channel = [t] (int x, int y) { return (juce::uint8)juce::jlimit (0, 255, (int)std::round ((float)x + (float)(y - x) * t)); };
    return juce::Colour (channel (a.r, b.r), channel (a.g, b.g), channel (a.b, b.b));
}
} // namespace

juce::Colour skinColourFor (int skinId, juce::Colour design, bool onPanel)
{
    const auto& skin = getSkin (skinId);
    const auto argb = design.getARGB();
    if (skin.keepsDesignColours == 1)
        return design;

    if (skinId == skinOriginal || skinId == skinNostalgia)
        if (const auto exact = exactTableColour (argb, onPanel); exact != kRule)
            return juce::Colour (exact);

    const Rgb c (argb);
    const float max = (float)c.max() / 255.0f;
    const float min = (float)c.min() / 255.0f;
    const float chroma = max - min;
    const float lightness = (max + min) * 0.5f;
    // This is 0 for pure black and pure white, hence the test before the division below.
    const float denominator = 1.0f - std::abs (2.0f * lightness - 1.0f);
    const float saturation = denominator > 0.0f ? chroma / denominator : 0.0f;

    if (chroma > 0.0f && lightness > 0.12f && lightness < 0.92f && saturation > 0.35f)
    {
        // In degrees: 0xffe55c2b has a hue of about 16 and follows accent1, 0xffc8db45 one of
        // about 68 and follows accent2.
        const float hue = hueOf (c) * 360.0f;
        if (hue < 40.0f || hue > 330.0f)
            return accentColour (c, skin.colours[accent1], kReferenceAccent1);
        if (hue >= 45.0f && hue <= 120.0f)
            return accentColour (c, skin.colours[accent2], kReferenceAccent2);
        // Hues from 40 up to 45 and from above 120 to 330 stay as designed, alpha included; the
        // accent and ramp paths return opaque colours.
        return design;
    }

    const auto& k = skin.colours;
    // In each ramp the subtracted number is the lightness where t is 0 and the divisor is the span
    // to t = 1. Black gives t = -0.23 here, a little beyond shadow. This darkest ramp is the same
    // for panel and controls.
    if (lightness < 0.085f)
        return rampColour (k[shadow], k[panelBase], (lightness - 0.07f) / 0.3f);
    // For example, 0xff242320 has lightness 0.133, so t is about 0.19; just under 0.4, t reaches
    // about 1.49, well past the mid colour.
    if (lightness < 0.4f)
        return rampColour (k[onPanel ? panelBase : controlBase], k[onPanel ? panelMid : controlMid], (lightness - 0.095f) / 0.205f);
    return rampColour (k[onPanel ? panelUpper : controlUpper], k[onPanel ? panelTop : controlTop], (lightness - 0.44f) / 0.49f);
}
} // namespace quav
