// Guards turning a photo into skin colours: the sampling grid reading the wrong pixels or
// transparent ones as colours, clusters that do not settle as the ties and seeds decide,
// light and dark photos getting the wrong ramps, and accents that ignore the photo's
// colours or take a second accent too close to the first.
#include "look/SkinFromPhoto.h"

#include <gtest/gtest.h>

using namespace quav;
using namespace quav::photoskin;

namespace
{
juce::Image filled (int w, int h, juce::uint32 argb)
{
    juce::Image image (juce::Image::ARGB, w, h, false);
    image.clear (image.getBounds(), juce::Colour (argb));
    return image;
}

// The top `share` of the rows in one colour, the rest in another.
juce::Image split (juce::uint32 top, juce::uint32 bottom, float share)
{
    auto image = filled (64, 64, bottom);
    image.clear ({ 0, 0, 64, juce::roundToInt (64 * share) }, juce::Colour (top));
    return image;
}

float hueGap (float a, float b)
{
    const float d = std::abs (a - b);
    return std::min (d, 1.0f - d);
}
} // namespace

TEST (SkinFromPhoto, TheGridReadsCornersInRowOrderAndTransparentPixelsAsBlack)
{
    auto image = filled (5, 3, 0xff102030);
    image.setPixelAt (4, 0, juce::Colour (0xffff0000)); // top right
    image.setPixelAt (0, 2, juce::Colour (0xff00ff00)); // bottom left
    image.setPixelAt (4, 2, juce::Colour (0x00ffffff)); // bottom right, fully transparent
    image.setPixelAt (2, 1, juce::Colour (0x80ffffff)); // half transparent white

    const auto samples = samplePhoto (image);
    ASSERT_EQ (samples.size(), 4096u);
    EXPECT_EQ (samples[0], 0xff102030u);
    EXPECT_EQ (samples[63], 0xffff0000u);
    EXPECT_EQ (samples[63 * 64], 0xff00ff00u);
    EXPECT_EQ (samples[4095], 0xff000000u);
    // Row 32 of 64 reads y = 2 * 32 / 63 = 1, column 32 reads x = 4 * 32 / 63 = 2: unpremultiplied.
    // (A premultiplied read would give mid grey; the stored pixel keeps 8 bits, so near white.)
    const auto half = juce::Colour (samples[32 * 64 + 32]);
    EXPECT_EQ (half.getAlpha(), 0xff);
    for (const auto channel : { half.getRed(), half.getGreen(), half.getBlue() })
        EXPECT_GE (channel, 0xf8);
    EXPECT_TRUE (samplePhoto ({}).empty());
}

TEST (SkinFromPhoto, OneMidGreyPixelGivesADarkSkinWithTheNeutralAccents)
{
    const auto image = filled (1, 1, 0xff7f7f7f);
    const auto samples = samplePhoto (image);
    const auto clusters = clusterSamples (samples);
    EXPECT_EQ (clusters[0].count, 4096); // equal distances go to the lowest cluster
    for (int k = 1; k < kClusterCount; ++k)
        EXPECT_EQ (clusters[(size_t)k].count, 0) << k;
    EXPECT_EQ (clusters[0].centre, 0xff7f7f7fu);

    EXPECT_FALSE (isLightPhoto (samples));
    EXPECT_EQ (pickBaseCluster (clusters, false), 0);
    EXPECT_EQ (pickExtremeCluster (clusters, false), 0);

    const auto skin = deriveSkinColours (image);
    EXPECT_EQ (skin.keepsDesignColours, 0);
    EXPECT_EQ (skin.colours[accent1], 0xfff2f2f2u);
    EXPECT_EQ (skin.colours[accent2], 0xff9aa0a8u);
    EXPECT_NEAR (lightnessOf (skin.colours[panelBase]), 0.11f, 0.005f);
    EXPECT_NEAR (lightnessOf (skin.colours[panelTop]), 0.90f, 0.005f);
    EXPECT_NEAR (lightnessOf (skin.colours[shadow]), 0.06f, 0.005f);
}

TEST (SkinFromPhoto, AMostlyWhitePhotoGivesALightSkinAtTheFixedLevels)
{
    const auto image = split (0xff202428, 0xfff8f6f0, 0.2f);
    const auto skin = deriveSkinColours (image);
    EXPECT_TRUE (isLightPhoto (samplePhoto (image)));

    struct Level
    {
        int slot;
        float lightness;
    };
    for (const auto [slot, lightness] :
         { Level { panelBase, 0.89f }, Level { panelMid, 0.66f }, Level { panelUpper, 0.38f },
           Level { panelTop, 0.12f }, Level { controlBase, 0.15f }, Level { controlTop, 0.91f },
           Level { shadow, 0.13f } })
        EXPECT_NEAR (lightnessOf (skin.colours[(size_t)slot]), lightness, 0.005f) << "slot " << slot;
    // Light, colourless: the accents that suit a light panel.
    EXPECT_EQ (skin.colours[accent1], 0xff141414u);
    EXPECT_EQ (skin.colours[accent2], 0xffd6dbe1u);
    for (const auto c : skin.colours)
        EXPECT_EQ (c >> 24, 0xffu);
}

TEST (SkinFromPhoto, TheRampsTakeTheHueOfTheFullestClusterWithTheSaturationCapped)
{
    // Dark blue-grey photo with a little orange: the panel keeps a hint of blue, at most 0.35.
    const auto skin = deriveSkinColours (split (0xffff8800, 0xff1c2a44, 0.1f));
    const auto base = skin.colours[panelBase];
    EXPECT_NEAR (hueOf (base), hueOf (0xff1c2a44), 0.03f);
    EXPECT_LE (hslSaturationOf (base), 0.35f + 0.02f);
    EXPECT_GT (hslSaturationOf (base), 0.2f);
}

TEST (SkinFromPhoto, OneSaturatedClusterTurnsTheSecondAccentRoundTheCircle)
{
    // Half dark grey, half a deep red: only the red cluster is colourful.
    const auto image = split (0xff333333, 0xff901010, 0.5f);
    const auto clusters = clusterSamples (samplePhoto (image));
    const auto accents = pickAccents (clusters, false);

    const float red = hueOf (0xff901010);
    EXPECT_NEAR (hueOf (accents[0]), red, 0.01f);
    EXPECT_NEAR (hueGap (hueOf (accents[1]), red), 0.42f, 0.01f);
    for (const auto a : accents)
    {
        EXPECT_GE (hsbSaturationOf (a), 0.55f - 0.005f);
        EXPECT_GE (brightnessOf (a), 0.85f - 0.005f);
    }
}

TEST (SkinFromPhoto, HuesCloseTheShortWayRoundDoNotMakeTheSecondAccent)
{
    // Hues 0.02 and 0.97 are 0.05 apart across zero; a blue is far from both.
    const auto nearA = juce::Colour (0.02f, 1.0f, 1.0f, 1.0f).getARGB();
    const auto nearB = juce::Colour (0.97f, 1.0f, 1.0f, 1.0f).getARGB();
    const auto blue = juce::Colour (0.6f, 1.0f, 1.0f, 1.0f).getARGB();

    const auto turned = pickAccents (clusterSamples (samplePhoto (split (nearA, nearB, 0.75f))), false);
    EXPECT_NEAR (hueGap (hueOf (turned[1]), hueOf (nearA)), 0.42f, 0.01f);

    const auto taken = pickAccents (clusterSamples (samplePhoto (split (nearA, blue, 0.75f))), false);
    EXPECT_NEAR (hueOf (taken[0]), hueOf (nearA), 0.01f);
    EXPECT_NEAR (hueOf (taken[1]), 0.6f, 0.01f);
}

TEST (SkinFromPhoto, BaseAndExtremeClustersFollowTheSideOfTheSkin)
{
    Clusters clusters;
    const juce::uint32 centres[] = { 0xff101010, 0xff404040, 0xff808080, 0xffc0c0c0, 0xfff0f0f0, 0xff606060 };
    const int counts[] = { 5, 40, 0, 40, 3, 0 };
    for (size_t k = 0; k < clusters.size(); ++k)
        clusters[k].centre = centres[k], clusters[k].count = counts[k];

    EXPECT_EQ (pickBaseCluster (clusters, false), 1); // darkest side, most samples
    EXPECT_EQ (pickBaseCluster (clusters, true), 3);  // equal counts: the lower index on its side
    EXPECT_EQ (pickExtremeCluster (clusters, true), 0);
    EXPECT_EQ (pickExtremeCluster (clusters, false), 4); // empty clusters never count

    // No cluster on the skin's side: the darkest for a dark skin.
    for (auto& c : clusters)
        if (lightnessOf (c.centre) < 0.5f)
            c.count = 0;
    EXPECT_EQ (pickBaseCluster (clusters, false), 3);
}
