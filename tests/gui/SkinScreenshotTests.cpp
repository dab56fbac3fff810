// Paints the panel in DARK, ORIGINAL and a skin made from a photo, and the thanks page, in a
// real window, and probes the pixels: a skin switch that leaves the painted panel or its keys
// in the old colours, a photo skin whose accent never reaches the screen, and a thanks page
// painted without its background. With QUAV_SCREENSHOT_DIR set the pictures are also saved
// there as PNG files.
#include "look/SkinFromPhoto.h"
#include "look/SkinPhotoCopy.h"
#include "look/Skins.h"
#include "project/SettingsFiles.h"
#include "tests/gui/EditorHarness.h"

#include <gtest/gtest.h>

using quav::test::EditorHarness;

namespace
{
constexpr juce::uint32 kDesignAccent = 0xffe55c2b;
constexpr juce::uint32 kDesignText = 0xffefeee9;

juce::Image shoot (EditorHarness& h, const char* fileName)
{
    h.editor().repaint();
    h.pump (40);
    auto image = h.windowImage();
    const auto folder = juce::SystemStats::getEnvironmentVariable ("QUAV_SCREENSHOT_DIR", {});
    if (folder.isNotEmpty())
    {
        const auto file = juce::File (folder).getChildFile (fileName);
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (image, out);
    }
    return image;
}

bool near (juce::Colour a, juce::Colour b, int tolerance)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
           && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

int countNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += near (image.getPixelAt (x, y), colour, tolerance) ? 1 : 0;
    return n;
}

struct Probe
{
    juce::Colour strip, litKey;
};

// The lit MUTE key of track 1 and the panel's top strip (the accent on dark panels, the
// text colour on light ones), as painted.
Probe probe (EditorHarness& h, const juce::Image& image, bool lightPanel)
{
    auto& e = h.editor();
    const auto& key = e.muteButtons[0];
    const auto face = e.getLocalArea (&key, key.getLocalBounds()).reduced (3, 0).withHeight (key.getHeight());
    const auto litKey = e.lookAndFeel.skinColour (juce::Colour (kDesignAccent), false);
    EXPECT_GT (countNear (image, face, litKey, 14), face.getWidth() * 2) << "the lit MUTE key";

    const auto strip = e.lookAndFeel.skinColour (juce::Colour (lightPanel ? kDesignText : kDesignAccent), true);
    const juce::Rectangle<int> stripArea (20, 1, e.getWidth() - 40, 3);
    EXPECT_GT (countNear (image, stripArea, strip, 14), stripArea.getWidth() * 3 * 9 / 10) << "the top strip";
    return { strip, litKey };
}

juce::Image sunset()
{
    juce::Image image (juce::Image::RGB, 640, 400, true);
    juce::Graphics g (image);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff14213d), 0, 0, juce::Colour (0xff2b1a3a), 0, 400, false));
    g.fillAll();
    g.setColour (juce::Colour (0xff1fb5a8));
    g.fillRect (0, 300, 640, 100);
    return image;
}
} // namespace

TEST (SkinScreenshot, DarkOriginalAndAPhotoSkinReachThePanelAndItsKeys)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    while (quav::userSkinCount() > 0)
        quav::removeUserSkin (quav::kFirstUserSkinId);
    e.muteButtons[0].setToggleState (true, juce::dontSendNotification);

    e.applySkin (quav::skinDark);
    const auto dark = probe (h, shoot (h, "skin-dark.png"), false);
    EXPECT_EQ (dark.litKey.getARGB(), kDesignAccent);

    e.applySkin (quav::skinOriginal);
    const auto original = probe (h, shoot (h, "skin-original.png"), true);
    EXPECT_FALSE (near (original.strip, dark.strip, 40));

    const auto photo = sunset();
    auto skin = quav::photoskin::deriveSkinColours (photo);
    const auto copy = quav::photoskin::writePhotoCopy (photo, quav::settingsFileWithMigration ("Skins"));
    ASSERT_TRUE (copy.isNotEmpty());
    const int id = quav::addUserSkin ("sunset", skin, copy);
    e.applySkin (id);
    const auto shot = shoot (h, "skin-photo.png");
    const auto fromPhoto = probe (h, shot, false);
    // The photo's teal is its one colourful cluster: the accent takes its hue.
    EXPECT_EQ (fromPhoto.litKey.getARGB(), skin.colours[quav::accent1]);
    EXPECT_NEAR (quav::photoskin::hueOf (skin.colours[quav::accent1]), quav::photoskin::hueOf (0xff1fb5a8), 0.02f);
    EXPECT_FALSE (near (fromPhoto.litKey, dark.litKey, 40));
    // The photo shows through behind the controls: its teal band reaches the lower panel.
    EXPECT_GT (countNear (shot, { 0, e.getHeight() - 60, 24, 40 }, juce::Colour (0xff1fb5a8), 60), 0);

    quav::removeUserSkin (id);
}

TEST (SkinScreenshot, TheThanksPageCoversThePanelWithItsDarkGradient)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.showThanksPage();
    const auto image = shoot (h, "thanks-page.png");
    const int bottom = e.getHeight() - 1;
    // Left edge, away from the drifting light and the grooves.
    EXPECT_TRUE (near (image.getPixelAt (3, 0), juce::Colour (0xff161615), 2)) << image.getPixelAt (3, 0).toString();
    EXPECT_TRUE (near (image.getPixelAt (3, bottom), juce::Colour (0xff0c0c0b), 2)) << image.getPixelAt (3, bottom).toString();
    // The first groove: one dark pixel column at a quarter of the width.
    const int groove = juce::roundToInt (e.getWidth() * 0.25f);
    EXPECT_LT (image.getPixelAt (groove, bottom - 40).getBrightness(), image.getPixelAt (groove - 3, bottom - 40).getBrightness());
}
