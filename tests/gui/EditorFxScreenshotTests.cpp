// Paints the FX, MASTER and EQ pages in a real window in the DARK skin (whose design colours
// pass the skin lookup unchanged) and probes the picture: the FLAT key where the EQ section
// puts it on each page, and nothing of the SPACE knobs on the FX page while no insert holds
// SPACE. With QUAV_SCREENSHOT_DIR set the three pictures are also saved there as PNG files.
#include "look/Skins.h"
#include "tests/PaintProbes.h"
#include "tests/gui/FxPageTestSupport.h"

#include <gtest/gtest.h>

using namespace quav;
using namespace quav::test;

namespace
{
constexpr juce::uint32 kKeyFace = 0xff2d2c28, kKeyText = 0xffe6e4dd, kKnobTrack = 0xffc8db45, kKnobThumb = 0xffe55c2b;

int countNear (const juce::Image& image, juce::Rectangle<int> area, juce::uint32 colour, int tolerance)
{
    return pixelsNear (image, area, juce::Colour (colour), tolerance + 1);
}

juce::Image paintPage (EditorHarness& h, int page, const char* fileName)
{
    openPage (h, page);
    h.editor().repaint();
    h.pump (20);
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

// The key's face: its fill runs in a vertical gradient that passes the design colour two
// thirds of the way down, the same across the whole row; and its caption is drawn on it.
void expectKeyAt (const juce::Image& image, juce::Rectangle<int> key, const char* what)
{
    const juce::Rectangle<int> faceRow (key.getX() + 2, key.getY() + 15, key.getWidth() - 4, 1);
    EXPECT_GT (countNear (image, faceRow, kKeyFace, 3), faceRow.getWidth() * 4 / 5) << what << ": the key face";
    EXPECT_GT (countNear (image, key.reduced (4), kKeyText, 40), 8) << what << ": its caption";
}
} // namespace

TEST (EditorFxScreenshot, FxMasterAndEqPagesInTheDarkSkin)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    // The look as built: a new panel opens in NOSTALGIA, these pixels are DARK's.
    e.applySkin (quav::skinDark);
    ASSERT_EQ (e.lookAndFeel.skinColour (juce::Colour (kKeyFace), false), juce::Colour (kKeyFace));
    p.insert[0].store (1); // DRIVE
    p.insert[1].store (4); // CHORUS

    const juce::Rectangle<int> spaceKnobs (640, 470, 170, 84);
    const auto withoutSpace = paintPage (h, pageFx, "fx-page.png");
    EXPECT_EQ (countNear (withoutSpace, spaceKnobs, kKnobTrack, 30), 0) << "no SPACE knob ring";
    EXPECT_EQ (countNear (withoutSpace, spaceKnobs, kKnobThumb, 30), 0) << "no SPACE knob thumb";
    EXPECT_EQ (countNear (withoutSpace, spaceKnobs, kKeyText, 40), 0) << "no SPACE caption or value";
    // The insert knobs of the same page are drawn with their values, so the probe can see a knob.
    EXPECT_GT (countNear (withoutSpace, { 110, 498, 150, 60 }, kKeyText, 40), 8);

    p.insert[1].store (13); // SPACE
    e.refreshFxInserts();
    const auto withSpace = paintPage (h, pageFx, "fx-page-space.png");
    EXPECT_GT (countNear (withSpace, spaceKnobs, kKeyText, 40), 8) << "a SPACE insert shows its knobs there";

    const auto eq = paintPage (h, pageEq, "eq-page.png");
    expectKeyAt (eq, { 1044, 510, 58, 22 }, "FLAT on the EQ page");
    const auto master = paintPage (h, pageMaster, "master-page.png");
    expectKeyAt (master, { 522, 598, 62, 21 }, "FLAT on the MASTER page");
}
