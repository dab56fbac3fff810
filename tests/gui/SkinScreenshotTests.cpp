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

#include <algorithm>
#include <array>
#include <vector>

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
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance &&
           std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

int distance (juce::Colour a, juce::Colour b)
{
    return std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen()) +
           std::abs (a.getBlue() - b.getBlue());
}

// The median of each channel over an area: the face of a key without its caption.
juce::Colour medianOf (const juce::Image& image, juce::Rectangle<int> area)
{
    std::array<std::vector<int>, 3> channels;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            channels[0].push_back (c.getRed());
            channels[1].push_back (c.getGreen());
            channels[2].push_back (c.getBlue());
        }
    for (auto& c : channels)
        std::nth_element (c.begin(), c.begin() + (std::ptrdiff_t) (c.size() / 2), c.end());
    const auto mid = [] (const std::vector<int>& c) { return (juce::uint8)c[c.size() / 2]; };
    return juce::Colour (mid (channels[0]), mid (channels[1]), mid (channels[2]));
}

// What one skin should put on the screen and what it did: the lit MUTE key of track 1 and
// the panel's top strip (the accent on dark panels, the text colour on light ones). The
// painters shade both, so the painted colours are compared with the skins' colours rather
// than matched exactly.
struct Probe
{
    juce::Colour expectedStrip, expectedKey, strip, key;
};

Probe probe (EditorHarness& h, const juce::Image& image, bool lightPanel)
{
    auto& e = h.editor();
    const auto& key = e.muteButtons[0];
    const auto face = e.getLocalArea (&key, key.getLocalBounds()).reduced (3, 2);
    return { e.lookAndFeel.skinColour (juce::Colour (lightPanel ? kDesignText : kDesignAccent), true),
             e.lookAndFeel.skinColour (juce::Colour (kDesignAccent), false),
             medianOf (image, { 20, 0, e.getWidth() - 40, 4 }), medianOf (image, face) };
}

// Each skin's painted colours lie near its own colours and nearer to them than to any other
// skin's.
void expectEachSkinOnScreen (const std::vector<Probe>& probes)
{
    for (size_t i = 0; i < probes.size(); ++i)
    {
        const auto& p = probes[i];
        EXPECT_LT (distance (p.strip, p.expectedStrip), 90) << "skin " << i << " strip " << p.strip.toString();
        EXPECT_LT (distance (p.key, p.expectedKey), 120) << "skin " << i << " key " << p.key.toString();
        for (size_t j = 0; j < probes.size(); ++j)
            if (j != i)
            {
                if (! near (p.expectedKey, probes[j].expectedKey, 8)) // DARK and ORIGINAL share their accent
                {
                    EXPECT_LT (distance (p.key, p.expectedKey), distance (p.key, probes[j].expectedKey))
                        << i << " vs " << j;
                }
                if (! near (p.expectedStrip, probes[j].expectedStrip, 8))
                {
                    EXPECT_LT (distance (p.strip, p.expectedStrip), distance (p.strip, probes[j].expectedStrip))
                        << i << " vs " << j;
                }
            }
    }
}

juce::Image sunset()
{
    juce::Image image (juce::Image::RGB, 640, 400, true);
    juce::Graphics g (image);
    g.setGradientFill (
        juce::ColourGradient (juce::Colour (0xff14213d), 0, 0, juce::Colour (0xff2b1a3a), 0, 400, false));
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

    std::vector<Probe> probes;
    e.applySkin (quav::skinDark);
    probes.push_back (probe (h, shoot (h, "skin-dark.png"), false));
    EXPECT_EQ (probes[0].expectedKey.getARGB(), kDesignAccent);
    e.applySkin (quav::skinOriginal);
    probes.push_back (probe (h, shoot (h, "skin-original.png"), true));

    const auto photo = sunset();
    auto skin = quav::photoskin::deriveSkinColours (photo);
    const auto copy = quav::photoskin::writePhotoCopy (photo, quav::settingsFileWithMigration ("Skins"));
    ASSERT_TRUE (copy.isNotEmpty());
    const int id = quav::addUserSkin ("sunset", skin, copy);
    e.applySkin (id);
    const auto shot = shoot (h, "skin-photo.png");
    probes.push_back (probe (h, shot, false));
    // The photo's teal is its one colourful cluster: the accent takes its hue.
    EXPECT_EQ (probes[2].expectedKey.getARGB(), skin.colours[quav::accent1]);
    EXPECT_NEAR (quav::photoskin::hueOf (skin.colours[quav::accent1]), quav::photoskin::hueOf (0xff1fb5a8), 0.02f);
    expectEachSkinOnScreen (probes);
    // The photo lies behind the panel: its teal band shows at the foot.
    const auto foot = medianOf (shot, { 2, e.getHeight() - 12, 12, 8 });
    EXPECT_NEAR (quav::photoskin::hueOf (foot.getARGB()), quav::photoskin::hueOf (0xff1fb5a8), 0.05f)
        << foot.toString();

    quav::removeUserSkin (id);
}

TEST (SkinScreenshot, TheThanksPageCoversThePanelWithItsDarkGradient)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.showThanksPage();
    const auto blank = h.windowImage(); // nothing has faded in yet
    for (int i = 0; i < 70; ++i)        // 2.3 s: every line and the footer have faded in
        static_cast<juce::Timer&> (e.thanksPage).timerCallback();
    const auto image = shoot (h, "thanks-page.png");
    const int bottom = e.getHeight() - 1;
    const auto brightPixels = [&e] (const juce::Image& shot)
    {
        int n = 0;
        for (int y = 0; y < e.getHeight(); y += 2)
            for (int x = 0; x < e.getWidth(); x += 2)
                n += shot.getPixelAt (x, y).getBrightness() > 0.6f ? 1 : 0;
        return n;
    };
    EXPECT_EQ (brightPixels (blank), 0);
    EXPECT_GT (brightPixels (image), 200); // the lines of text
    // Left edge, away from the drifting light and the grooves.
    EXPECT_TRUE (near (image.getPixelAt (3, 0), juce::Colour (0xff161615), 2)) << image.getPixelAt (3, 0).toString();
    EXPECT_TRUE (near (image.getPixelAt (3, bottom), juce::Colour (0xff0c0c0b), 2))
        << image.getPixelAt (3, bottom).toString();
    // The first groove: one dark pixel column at a quarter of the width.
    const int groove = juce::roundToInt (e.getWidth() * 0.25f);
    EXPECT_LT (image.getPixelAt (groove, bottom - 40).getBrightness(),
               image.getPixelAt (groove - 3, bottom - 40).getBrightness());
}
