// Guards the key-cap pictures: a cap copied from a picture must look like the cap filled
// afresh, must follow the skin, the key colour, hover and press (a stale picture would show
// the previous skin's shadow or an unpressed key), and the pictures kept stay bounded.
#include "look/QuavHardwareLookAndFeel.h"
#include "tests/PaintProbes.h"

#include <gtest/gtest.h>

using namespace quav::test;

namespace
{
const juce::Colour kBackdrop (0xff8a8780);

juce::Image paintCap (const QuavHardwareLookAndFeel& lf, juce::Colour colour, bool highlighted, bool down,
                      float scale = 1.0f)
{
    return paintScaled (
        40, 24, scale,
        [&] (juce::Graphics& g) { quav::look::drawKeyCap (g, lf, colour, 40.0f, 24.0f, highlighted, down, false); },
        kBackdrop);
}

int largestDistance (const juce::Image& a, const juce::Image& b)
{
    int worst = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            worst = std::max (worst, channelDistance (a.getPixelAt (x, y), b.getPixelAt (x, y)));
    return worst;
}

bool samePixels (const juce::Image& a, const juce::Image& b)
{
    return largestDistance (a, b) == 0;
}
} // namespace

TEST (KeyCapPictures, APictureLooksLikeTheCapFilledAfresh)
{
    // A scale a hair off one device pixel per key pixel fills the shapes directly; the
    // picture may differ from it by rounding only.
    for (const auto colour : { juce::Colour (0xff2d2c28), juce::Colour (0xffe55c2b), juce::Colour (0xffc8db45) })
        for (const bool down : { false, true })
        {
            QuavHardwareLookAndFeel lf;
            const auto pictured = paintCap (lf, colour, false, down);
            const auto again = paintCap (lf, colour, false, down);
            const auto filled = paintCap (lf, colour, false, down, 1.0001f);
            EXPECT_EQ (lf.keyCaps.size(), 1u);
            EXPECT_TRUE (samePixels (pictured, again)) << "a cap copied from its picture changed";
            EXPECT_LE (largestDistance (pictured, filled), 3) << hex (colour) << (down ? " down" : " up");
        }
}

TEST (KeyCapPictures, EveryLookGetsItsOwnPicture)
{
    const juce::Colour key (0xff2d2c28);
    QuavHardwareLookAndFeel lf;
    lf.skinIndex = 0;
    (void)paintCap (lf, key, false, false);
    (void)paintCap (lf, key, true, false);
    (void)paintCap (lf, key, false, true);
    (void)paintCap (lf, key.brighter (0.5f), false, false);

    // Each skin in turn, drawn after the others' pictures exist, matches a look-and-feel that
    // never drew a cap before.
    for (int skin = 0; skin < 14; ++skin)
    {
        lf.skinIndex = skin;
        QuavHardwareLookAndFeel fresh;
        fresh.skinIndex = skin;
        for (const bool highlighted : { false, true })
            for (const bool down : { false, true })
                EXPECT_TRUE (samePixels (paintCap (lf, key, highlighted, down), paintCap (fresh, key, highlighted, down)))
                    << "skin " << skin << (highlighted ? " hover" : "") << (down ? " down" : "");
    }
    EXPECT_FALSE (samePixels (paintCap (lf, key, false, false), paintCap (lf, key, false, true)));
}

TEST (KeyCapPictures, ThePicturesKeptStayBounded)
{
    QuavHardwareLookAndFeel lf;
    for (juce::uint32 i = 0; i < quav::look::KeyCapCache::kMaxEntries + 40; ++i)
        (void)paintCap (lf, juce::Colour (0xff000000 | (i * 2654435761u & 0xffffff)), false, false);
    EXPECT_LE (lf.keyCaps.size(), quav::look::KeyCapCache::kMaxEntries);
    EXPECT_GE (lf.keyCaps.size(), 1u);
}
