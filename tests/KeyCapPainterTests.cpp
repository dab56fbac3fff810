// Guards the button painters: a key cap whose depth does not follow its height, a pressed
// face that stays up, a caption that does not ride with the face (or moves on the flat
// NOSTALGIA keys), a pulse drawn at or below its threshold or over a tab, and the light
// skins' toggles drawn in a skinned orange. Keys are painted into images (eight device
// pixels per key pixel where fractions matter) and read at computed points.
#include "look/QuavHardwareLookAndFeel.h"
#include "tests/PaintProbes.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quav::test;

namespace
{
constexpr float kScale = 8.0f;
const juce::Colour kKey (0xff2d2c28);

double luminance (juce::Colour c)
{
    return 0.299 * c.getRed() + 0.587 * c.getGreen() + 0.114 * c.getBlue();
}

juce::Image paintKey (QuavHardwareLookAndFeel& lf, juce::TextButton& b, bool down, float scale = kScale)
{
    return paintScaled (b.getWidth(), b.getHeight(), scale,
                        [&] (juce::Graphics& g) { lf.drawButtonBackground (g, b, kKey, false, down); });
}

// The left end of the key's top light, found on the row through it: where the row first
// stands out from the row one key pixel below.
double topLightLeft (const juce::Image& image, double lightCentreY, double jump)
{
    const int row = (int)std::floor (lightCentreY * kScale);
    const int below = row + (int)kScale;
    for (int x = 0; x < image.getWidth() / 2; ++x)
        if (luminance (image.getPixelAt (x, row)) - luminance (image.getPixelAt (x, below)) > jump)
            return (x + 0.5) / kScale;
    return -1.0;
}

struct DepthCase
{
    int height;
    float depth;
};

class KeyDepth : public ::testing::TestWithParam<DepthCase>
{
};

TEST_P (KeyDepth, FaceLightAndPressFollowTheKeyHeight)
{
    const auto c = GetParam();
    QuavHardwareLookAndFeel lf;
    juce::TextButton key;
    key.setSize (60, c.height);

    // The light runs from the depth inwards, one pixel under the face top; a pressed face
    // sinks by three quarters of the depth and its light dims (alpha 0x57, pressed 0x14).
    const double upTop = 0.5, downTop = 0.5 + 0.75 * c.depth;
    const auto up = paintKey (lf, key, false), down = paintKey (lf, key, true);
    EXPECT_NEAR (topLightLeft (up, upTop + 1.5, 30.0), c.depth + 0.5, 0.15);
    EXPECT_NEAR (topLightLeft (down, downTop + 1.5, 8.0), c.depth + 0.5, 0.15);
    EXPECT_LT (topLightLeft (down, upTop + 1.5, 8.0), 0.0) << "a pressed key still shows its light on top";
}

INSTANTIATE_TEST_SUITE_P (Heights, KeyDepth,
                          ::testing::Values (DepthCase { 13, 1.5f }, DepthCase { 20, 2.28f }, DepthCase { 35, 4.0f },
                                             DepthCase { 60, 4.0f }));

// The vertical centre of the caption's ink, in key pixels.
double captionCentre (QuavHardwareLookAndFeel& lf, juce::TextButton& key, bool down)
{
    // Glyphs land on whole device pixels: sixteen per key pixel keep that error small.
    constexpr float scale = 16.0f;
    const auto image = paintScaled (key.getWidth(), key.getHeight(), scale,
                                    [&] (juce::Graphics& g) { lf.drawButtonText (g, key, false, down); });
    double ink = 0.0, weighted = 0.0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const double share = image.getPixelAt (x, y).getBrightness();
            ink += share;
            weighted += share * (y + 0.5);
        }
    return weighted / ink / scale;
}

struct CaptionCase
{
    int height;
    float upShift, downShift;
};

class CaptionRide : public ::testing::TestWithParam<CaptionCase>
{
};

TEST_P (CaptionRide, CaptionRidesOnTheFaceExceptOnFlatKeys)
{
    const auto c = GetParam();
    juce::TextButton key ("HX");
    key.setSize (80, c.height);
    key.setColour (juce::TextButton::textColourOffId, juce::Colours::white);

    QuavHardwareLookAndFeel flat;
    flat.skinIndex = 9;
    const double still = captionCentre (flat, key, false);
    EXPECT_NEAR (captionCentre (flat, key, true), still, 0.05) << "a flat key's caption moved when pressed";

    QuavHardwareLookAndFeel raised;
    EXPECT_NEAR (captionCentre (raised, key, false) - still, c.upShift, 0.07);
    EXPECT_NEAR (captionCentre (raised, key, true) - still, c.downShift, 0.07);
}

INSTANTIATE_TEST_SUITE_P (Heights, CaptionRide,
                          ::testing::Values (CaptionCase { 13, -0.78f, 0.39f }, CaptionCase { 20, -1.2f, 0.6f },
                                             CaptionCase { 35, -2.0f, 1.0f }));

struct PulseCase
{
    const char* what;
    const char* role;
    double pulse; // below 0: no property
    bool framed;
};

class Pulse : public ::testing::TestWithParam<PulseCase>
{
};

TEST_P (Pulse, PulseFramesKeysAndTogglesAboveItsThreshold)
{
    const auto c = GetParam();
    QuavHardwareLookAndFeel lf;
    juce::TextButton key;
    key.setSize (40, 24);
    key.getProperties().set ("quavRole", c.role);
    const auto plain = paintKey (lf, key, false, 1.0f);
    if (c.pulse >= 0.0)
        key.getProperties().set ("quavPulse", c.pulse);
    const auto pulsed = paintKey (lf, key, false, 1.0f);

    // The frame's left band, 2.5 pixels from x = 1.5 at full strength.
    const auto before = plain.getPixelAt (2, 12), after = pulsed.getPixelAt (2, 12);
    if (c.framed)
        EXPECT_GT (inkShare (after, before, juce::Colour (0xffe55c2b)), 0.85) << c.what << ": " << hex (after);
    else
        EXPECT_EQ (hex (after), hex (before)) << c.what;
    // Inside the frame only the white veil remains.
    const auto centreBefore = plain.getPixelAt (20, 12), centreAfter = pulsed.getPixelAt (20, 12);
    if (c.framed)
        EXPECT_GT (luminance (centreAfter), luminance (centreBefore) + 10.0) << c.what;
    else
        EXPECT_EQ (hex (centreAfter), hex (centreBefore)) << c.what;
}

INSTANTIATE_TEST_SUITE_P (Cases, Pulse,
                          ::testing::Values (PulseCase { "key at full pulse", "", 1.0, true },
                                             PulseCase { "toggle at full pulse", "toggle", 1.0, true },
                                             PulseCase { "key at the threshold", "", 0.01, false },
                                             PulseCase { "key without the property", "", -1.0, false },
                                             PulseCase { "tab at full pulse", "tab", 1.0, false }));

struct FillCase
{
    const char* what;
    const char* role;
    int skin;
    bool on;
    juce::uint32 centre; // the fill in the middle of the key
};

class ButtonFill : public ::testing::TestWithParam<FillCase>
{
};

TEST_P (ButtonFill, TogglesAndFlatKeysFillAsTheirSkinAsks)
{
    const auto c = GetParam();
    QuavHardwareLookAndFeel lf;
    lf.skinIndex = c.skin;
    juce::TextButton key;
    key.setSize (40, 20);
    key.getProperties().set ("quavRole", c.role);
    key.setToggleState (c.on, juce::dontSendNotification);
    const auto image = paintScaled (40, 20, 1.0f,
                                    [&] (juce::Graphics& g)
                                    { lf.drawButtonBackground (g, key, juce::Colour (0xff808080), false, c.on); });
    EXPECT_EQ (hex (image.getPixelAt (20, 10)), hex (juce::Colour (c.centre))) << c.what;
}

INSTANTIATE_TEST_SUITE_P (
    Cases, ButtonFill,
    ::testing::Values (FillCase { "toggle on, DARK: orange", "toggle", 0, true, 0xffe55c2b },
                       FillCase { "toggle on, ORIGINAL: fixed dark", "toggle", 1, true, 0xff292a27 },
                       FillCase { "toggle on, NOSTALGIA: fixed dark", "toggle", 9, true, 0xff292a27 },
                       FillCase { "toggle off, DARK", "toggle", 0, false, 0xff242320 },
                       FillCase { "flat key up keeps its colour", "", 9, false, 0xff808080 },
                       FillCase { "flat key pressed darkens", "", 9, true, 0xff686868 }));

TEST (TabLook, UnderlineLightsForASaturatedColourOrWhileOn)
{
    struct Case
    {
        juce::uint32 background;
        bool on;
        juce::uint32 underline;
    };
    const Case cases[] = {
        { 0xffe55c2b, false, 0xffc8db45 }, // orange: bright and saturated
        { 0xff2d2c28, false, 0xff57564f }, // dark grey: not lit
        { 0xff2d2c28, true, 0xffc8db45 },  // the same grey, but the tab is on
        { 0xff5a3020, false, 0xffc8db45 }, // V 0.35 + saturated: lit
        { 0xff4a4a4a, false, 0xff57564f }, // mid grey, V < 0.5, no colour
    };
    for (const auto& c : cases)
    {
        QuavHardwareLookAndFeel lf;
        juce::TextButton tab;
        tab.setSize (60, 25);
        tab.getProperties().set ("quavRole", "tab");
        tab.setToggleState (c.on, juce::dontSendNotification);
        const auto image = paintScaled (
            60, 25, 1.0f,
            [&] (juce::Graphics& g) { lf.drawButtonBackground (g, tab, juce::Colour (c.background), false, false); });
        // h' = 24: the underline ends at 24.5; its last full row is 23.
        EXPECT_EQ (hex (image.getPixelAt (30, 23)), hex (juce::Colour (c.underline)))
            << hex (juce::Colour (c.background));
    }
}
} // namespace
