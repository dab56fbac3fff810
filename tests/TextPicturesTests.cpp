// Guards the text pictures: text copied from a picture must look like the same text drawn
// by the renderer (same place, same glyph edges, same colour and opacity, the context left
// with the caller's colour and font), a changed string, colour, font or box must not show
// the previous picture, and the pictures kept stay bounded.
#include "look/Fonts.h"
#include "look/TextPictures.h"
#include "tests/PaintProbes.h"

#include <gtest/gtest.h>

#include <functional>

using namespace quav::test;

namespace
{
struct TextCall
{
    const char* name;
    juce::String text;
    juce::Font font;
    juce::Colour colour;
    juce::Rectangle<float> area;
    juce::Justification justification;
    int maximumLines; // 0: a single line as drawText lays it out
    bool ellipsis;
    float shiftY;
};

// Draws `call` at a whole-pixel offset (as a child component is painted) over a backdrop
// that varies across the image, then a patch in the context's colour and a glyph in its
// font: either through the pictures or through the renderer directly.
juce::Image paintCall (const TextCall& call, bool pictures, float scale = 1.0f)
{
    return paintScaled (
        200, 60, scale,
        [&] (juce::Graphics& g)
        {
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff20303a), 0.0f, 0.0f, juce::Colour (0xffd0c8a0),
                                                     200.0f, 60.0f, false));
            g.fillAll();
            g.setOrigin (13, 7);
            g.setColour (juce::Colours::red);
            g.setFont (quav::panelFont (20.0f));
            if (pictures)
            {
                if (call.maximumLines > 0)
                    quav::look::drawFittedText (g, call.text, call.font, call.colour, call.area.toNearestInt(),
                                                call.justification, call.maximumLines, 0.7f, call.shiftY);
                else
                    quav::look::drawText (g, call.text, call.font, call.colour, call.area, call.justification,
                                          call.ellipsis);
            }
            else
            {
                g.setColour (call.colour);
                g.setFont (call.font);
                const juce::Graphics::ScopedSaveState saved (g);
                g.addTransform (juce::AffineTransform::translation (0.0f, call.shiftY));
                if (call.maximumLines > 0)
                    g.drawFittedText (call.text, call.area.toNearestInt(), call.justification, call.maximumLines, 0.7f);
                else
                    g.drawText (call.text, call.area, call.justification, call.ellipsis);
            }
            g.fillRect (150, 40, 6, 6);
            g.drawSingleLineText ("W", 165, 48);
        },
        juce::Colours::black);
}

// Where two glyphs' blended edges share a pixel, the picture composites them before they
// meet the backdrop and the level can round one step apart; a wrong place, colour, font or
// a stale picture differs by far more.
constexpr int kRounding = 1;

int largestDistance (const juce::Image& a, const juce::Image& b)
{
    int worst = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            worst = std::max (worst, channelDistance (a.getPixelAt (x, y), b.getPixelAt (x, y)));
    return worst;
}

const TextCall kCalls[] = {
    { "centred caption",
      "STEP 16",
      quav::panelFont (10.0f, true),
      juce::Colour (0xffe6e4dd),
      { 4, 4, 60, 18 },
      juce::Justification::centred,
      1,
      false,
      0.0f },
    { "two fitted lines, translucent",
      "SHARED ECHO AND SPACE ARE ON MASTER",
      quav::panelFont (10.0f),
      juce::Colour (0x99ffffff),
      { 0, 0, 90, 30 },
      juce::Justification::topLeft,
      2,
      false,
      0.0f },
    { "squashed into a narrow box",
      "TRANSPOSE SEMITONES",
      quav::panelFont (11.0f, true),
      juce::Colour (0xffc8db45),
      { 2, 10, 70, 14 },
      juce::Justification::centredLeft,
      1,
      false,
      0.0f },
    { "key caption raised by a fraction",
      "16",
      quav::panelFont (13.0f),
      juce::Colour (0xff131211),
      { 3, 4, 30, 20 },
      juce::Justification::centred,
      2,
      false,
      -1.75f },
    { "line cut with an ellipsis",
      "04 / QUAV    A VERY LONG SAMPLE NAME.WAV",
      quav::panelFont (9.5f),
      juce::Colour (0xff9e9c94),
      { 0.0f, 2.0f, 120.0f, 16.0f },
      juce::Justification::centredLeft,
      0,
      true,
      0.0f },
    { "right-aligned on a fractional box",
      "CEILING",
      quav::panelFont (9.5f, true),
      juce::Colour (0xffe0582a),
      { 10.5f, 20.25f, 80.0f, 13.0f },
      juce::Justification::centredRight,
      0,
      false,
      0.0f },
};
} // namespace

TEST (TextPictures, TextFromAPictureLooksLikeTextDrawnDirectly)
{
    quav::look::clearTextPictures();
    for (const auto& call : kCalls)
    {
        SCOPED_TRACE (call.name);
        const auto direct = paintCall (call, false);
        const auto first = paintCall (call, true);
        const auto again = paintCall (call, true);
        EXPECT_LE (largestDistance (first, direct), kRounding);
        EXPECT_EQ (largestDistance (again, first), 0) << "the text copied from its picture changed";
    }
}

TEST (TextPictures, ScaledContextsGetTheTextDrawnDirectly)
{
    // Two device pixels per panel pixel: a picture made at one would be blurred or misplaced.
    for (const auto& call : kCalls)
    {
        SCOPED_TRACE (call.name);
        EXPECT_EQ (largestDistance (paintCall (call, true, 2.0f), paintCall (call, false, 2.0f)), 0);
    }
}

TEST (TextPictures, AChangeToAnythingDrawnShowsTheNewText)
{
    const TextCall base = kCalls[0];
    const std::pair<const char*, std::function<void (TextCall&)>> changes[] = {
        { "text", [] (TextCall& c) { c.text = "STEP 17"; } },
        { "colour", [] (TextCall& c) { c.colour = juce::Colour (0xffe55c2b); } },
        { "colour's opacity", [] (TextCall& c) { c.colour = c.colour.withAlpha ((juce::uint8)0x80); } },
        { "font height", [] (TextCall& c) { c.font = quav::panelFont (11.0f, true); } },
        { "font weight", [] (TextCall& c) { c.font = quav::panelFont (10.0f, false); } },
        { "box width", [] (TextCall& c) { c.area.setWidth (40.0f); } },
        { "box place", [] (TextCall& c) { c.area.translate (5.0f, 3.0f); } },
        { "justification", [] (TextCall& c) { c.justification = juce::Justification::centredLeft; } },
        { "shift", [] (TextCall& c) { c.shiftY = 1.25f; } },
    };
    for (const auto& [name, change] : changes)
    {
        SCOPED_TRACE (name);
        auto changed = base;
        change (changed);
        paintCall (base, true);
        EXPECT_LE (largestDistance (paintCall (changed, true), paintCall (changed, false)), kRounding);
    }
}

TEST (TextPictures, ThePicturesKeptStayBounded)
{
    quav::look::clearTextPictures();
    juce::Image image (juce::Image::RGB, 64, 16, true);
    juce::Graphics g (image);
    for (int i = 0; i < 5000; ++i)
        quav::look::drawText (g, juce::String (i), quav::panelFont (9.0f), juce::Colours::white, { 0, 0, 64, 16 },
                              juce::Justification::centred, false);
    EXPECT_GT (quav::look::cachedTextPictures(), 0u);
    EXPECT_LE (quav::look::cachedTextPictures(), 2000u);
}
