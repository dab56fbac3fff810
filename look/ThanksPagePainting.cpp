/*
 * Supplies the rows of a credits list and paints the page from four pieces of state: the laid-out
 * items, the clock, the scroll offset and the hovered index. Each paint works out the light's
 * position first, because the background and the brightness of the items both depend on it. The
 * items in view follow, then a footer that does not scroll. Painting advances nothing itself, so
 * movement needs the clock to change between repaints.
 */
#include "look/ThanksPage.h"

#include <cmath>

// The thanks page's list and its painting: a dark vertical gradient, a slowly drifting
// spot of warm light, three grooves, the items fading in one after another, and the hint
// at the foot.

namespace quav::thanks
{
namespace
{
// Colours are ARGB. The spot's leading byte, 0x12, is 18 of 255, about 7 % opacity, so it only
// tints the gradient beneath.
constexpr juce::uint32 kTop = 0xff161615;
constexpr juce::uint32 kBottom = 0xff0c0c0b;
constexpr juce::uint32 kSpot = 0x12fff4dc;
constexpr juce::uint32 kHeading = 0xff56544e;
constexpr juce::uint32 kSecondary = 0xff8a877e;
constexpr juce::uint32 kBright = 0xffdcd8cc;
constexpr float kFadeDelay = 0.25f;
constexpr float kFadePerItem = 0.018f;
constexpr float kFadeSeconds = 0.6f;
constexpr float kRuleLength = 56.0f;
constexpr float kRuleGap = 18.0f;

juce::Colour baseColour (int style)
{
    // Any style other than 2 or 3 falls through to the bright colour.
    return juce::Colour (style == 3 ? kHeading : style == 2 ? kSecondary : kBright);
}

void paintBackground (juce::Graphics& g, float w, float h, float spot)
{
    g.setGradientFill (juce::ColourGradient (juce::Colour (kTop), 0.0f, 0.0f, juce::Colour (kBottom), 0.0f, h, false));
    g.fillAll();
    const auto light = juce::Colour (kSpot);
    // Radial: the second point sets the radius, 0.55 of the width. It repeats the light's colour
    // at zero alpha, so the edge fades out without a change of hue.
    g.setGradientFill (juce::ColourGradient (light, spot, 0.35f * h, light.withAlpha ((juce::uint8)0), spot + 0.55f * w,
                                             0.35f * h, true));
    g.fillAll();

    for (int i = 1; i <= 3; ++i)
    {
        // Rounded to a whole pixel so the one-pixel lines stay sharp; a width of 1000 puts them at
        // 250, 500 and 750.
        const int x = juce::roundToInt ((float)i * w * 0.25f);
        g.setColour (juce::Colour (0x59000000));
        g.fillRect ((float)x, 0.0f, 1.0f, h);
        g.setColour (juce::Colour (0x06ffffff));
        g.fillRect ((float)x + 1.0f, 0.0f, 1.0f, h);
    }
}

void paintHeadingRules (juce::Graphics& g, const ThanksItem& item, juce::Rectangle<float> area, float fade)
{
    // Text 100 wide centred on 400 spans 350 to 450, which puts the rules at 276 to 332 and 468 to
    // 524.
    const float textWidth = item.font.getStringWidthFloat (item.text);
    const float middle = std::floor (area.getCentreY());
    const float textLeft = area.getCentreX() - textWidth / 2.0f;
    const float textRight = area.getCentreX() + textWidth / 2.0f;
    g.setColour (juce::Colour (kHeading).withAlpha (0.6f * fade));
    g.fillRect (textLeft - kRuleGap - kRuleLength, middle, kRuleLength, 1.0f);
    g.fillRect (textRight + kRuleGap, middle, kRuleLength, 1.0f);
}
} // namespace

const std::vector<ThanksRow>& thanksRows()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const std::vector<ThanksRow> rows {
        { 4, "Open source",
          "Every sound QUAV loads, draws and saves passes through code that others wrote and share." },
        { 0, "FRAMEWORK", {} },
        { 1, "JUCE  (GPL-3.0 and ISC)", {} },
        { 0, "AUDIO FILES", {} },
        { 1, "FLAC  (BSD-3-Clause)", {} },
        { 1, "Ogg Vorbis  (BSD-3-Clause)", {} },
        { 0, "IMAGES AND COMPRESSION", {} },
        { 1, "libpng  (libpng licence)", {} },
        { 1, "libjpeg  (IJG licence)", {} },
        { 1, "zlib  (zlib licence)", {} },
        { 0, "TESTING", {} },
        { 1, "GoogleTest  (BSD-3-Clause)", {} },
        { 3, "Thank you", "To everyone who writes, tests and shares these libraries." },
    };
    return rows;
}

void Page::paint (juce::Graphics& g)
{
    const float w = (float)getWidth(), h = (float)getHeight();
    // Swings between 0.08 and 0.92 of the width; one full swing takes about 90 units of the clock.
    const float spot = (std::sin (clock * 0.07f) * 0.42f + 0.5f) * w;
    paintBackground (g, w, h, spot);

    const auto bounds = getLocalBounds().toFloat();
    for (size_t i = 0; i < items.size(); ++i)
    {
        const auto& item = items[i];
        const auto area = item.area.translated (0.0f, -scroll);
        if (! area.intersects (bounds))
            continue;
        // An item of order 10 starts at 0.25 + 0.18 = 0.43 and is fully shown at 1.03.
        const float fade =
            juce::jlimit (0.0f, 1.0f, (clock - kFadeDelay - (float)item.order * kFadePerItem) / kFadeSeconds);
        if (fade <= 0.0f)
            continue;

        // A hovered item ignores the light. Others run from 1.06 under it to 0.86 at half a width
        // away; a quarter width away gives 0.96.
        const float lift =
            (int)i == hovered
                ? 1.25f
                : 0.86f + 0.2f * (1.0f - std::min (1.0f, std::abs (area.getCentreX() - spot) / (0.5f * w)));
        const auto base = baseColour (item.style);
        // The cap matters on hover: the bright colour's 0.86 times 1.25 would pass 1.
        const auto colour = base.withBrightness (std::min (1.0f, base.getBrightness() * lift));

        const auto box = area.toNearestInt();
        g.setFont (item.font);
        // Dark copy one pixel up, faint light copy one pixel down, then the text itself, which
        // must come last to cover both.
        g.setColour (juce::Colours::black.withAlpha (0.75f * fade));
        g.drawFittedText (item.text, box.translated (0, -1), juce::Justification::centred, 3, 0.9f);
        g.setColour (juce::Colours::white.withAlpha (0.05f * fade));
        g.drawFittedText (item.text, box.translated (0, 1), juce::Justification::centred, 3, 0.9f);
        g.setColour (colour.withAlpha (fade));
        g.drawFittedText (item.text, box, juce::Justification::centred, 3, 0.9f);

        if (item.style == 3)
            paintHeadingRules (g, item, area, fade);
    }

    // Starts to show at 1.5 on the clock and stops at 0.8 opacity from 2.3 on.
    g.setColour (juce::Colour (kHeading).withAlpha (juce::jlimit (0.0f, 0.8f, clock - 1.5f)));
    g.setFont (juce::Font (10.0f));
    g.drawText (footerText(), juce::Rectangle<float> (0.0f, h - 24.0f, w, 16.0f), juce::Justification::centred);
}
} // namespace quav::thanks
