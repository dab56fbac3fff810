// Guards the grain laid over the panel's live parts: it must give exactly what drawing the
// translucent grain picture over the same pixels gives (a wrong blend formula, a channel
// order mix-up, an off-by-one row or column), and leave every pixel outside the area
// untouched, also where the area runs past the image.
#include "look/GrainLayer.h"

#include <gtest/gtest.h>

namespace
{
// A grain picture with every alpha from clear to opaque and colours up to their alpha.
juce::Image makeGrain (int w, int h, juce::int64 seed)
{
    juce::Image grain (juce::Image::ARGB, w, h, true);
    juce::Random random (seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const int alpha = (x + y) % 7 == 0 ? 255 : (x * 3 + y) % 11 == 0 ? 0 : random.nextInt (256);
            const juce::Colour c ((juce::uint8)random.nextInt (256), (juce::uint8)random.nextInt (256),
                                  (juce::uint8)random.nextInt (256), (juce::uint8)alpha);
            grain.setPixelAt (x, y, c);
        }
    return grain;
}

juce::Image makeTarget (int w, int h, juce::int64 seed)
{
    juce::Image target (juce::Image::RGB, w, h, false);
    juce::Random random (seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            target.setPixelAt (x, y, juce::Colour ((juce::uint32)random.nextInt() | 0xff000000u));
    return target;
}

juce::Image copyOf (const juce::Image& image)
{
    return image.createCopy();
}

int countDifferences (const juce::Image& a, const juce::Image& b)
{
    int n = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            n += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
    return n;
}
} // namespace

TEST (GrainLayer, LaysTheGrainExactlyAsDrawingThePictureDoes)
{
    const struct
    {
        juce::Rectangle<int> area;
    } cases[] = { { { 0, 0, 61, 37 } }, { { 5, 3, 17, 9 } }, { { 40, 20, 50, 50 } }, { { -8, -8, 20, 20 } } };
    const auto grain = makeGrain (61, 37, 3);
    quav::look::GrainLayer layer;
    layer.set (grain);
    ASSERT_TRUE (layer.isValid());

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.area.toString());
        const auto before = makeTarget (61, 37, 9);
        auto expected = copyOf (before);
        {
            juce::Graphics g (expected);
            g.reduceClipRegion (c.area);
            g.drawImageAt (grain, 0, 0);
        }
        auto laid = copyOf (before);
        layer.applyTo (laid, c.area);
        EXPECT_EQ (countDifferences (laid, expected), 0);
        // The grain changed something inside, so the comparison above is not vacuous.
        EXPECT_GT (countDifferences (laid, before), 0);
    }
}

TEST (GrainLayer, ClearedOrMismatchedLayerLeavesPixelsAlone)
{
    const auto before = makeTarget (20, 10, 4);
    quav::look::GrainLayer layer;
    auto untouched = copyOf (before);
    layer.applyTo (untouched, untouched.getBounds());
    EXPECT_EQ (countDifferences (untouched, before), 0);

    layer.set (makeGrain (20, 10, 5));
    auto argb = before.convertedToFormat (juce::Image::ARGB);
    const auto argbBefore = argb.createCopy();
    layer.applyTo (argb, argb.getBounds());
    EXPECT_EQ (countDifferences (argb, argbBefore), 0);

    layer.clear();
    EXPECT_FALSE (layer.isValid());
    auto afterClear = copyOf (before);
    layer.applyTo (afterClear, afterClear.getBounds());
    EXPECT_EQ (countDifferences (afterClear, before), 0);
}
