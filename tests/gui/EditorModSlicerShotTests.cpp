// Guards what the MOD and SLICER pages put on screen in the DARK skin, read from the
// window's painted image: an ON key that is not drawn lit (or an OFF key drawn lit), and a
// slicer captions row that is missing a caption, drawn in the wrong colour or away from its
// row at y 476. Writes the pages to $QUAV_MOD_PAGE_SCREENSHOT and $QUAV_SLICER_PAGE_SCREENSHOT
// when set, for a person to look at.
#include "look/Skins.h"
#include "tests/PaintProbes.h"
#include "tests/gui/EditorHarness.h"

#include <gtest/gtest.h>

using namespace quav;
using quav::test::channelDistance;
using quav::test::EditorHarness;
using quav::test::pixelsNear;

namespace
{
constexpr int kCaptionY = 476, kCaptionW = 135, kCaptionH = 14, kCaptionX = 28;

juce::Image paintWindow (EditorHarness& h)
{
    h.editor().invalidatePanelCaches();
    h.editor().repaint();
    h.pump (30);
    return h.windowImage();
}
} // namespace

TEST (EditorModSlicerShot, ModPageDrawsTheOnKeyLitAndTheOffKeyDark)
{
    QUAVAudioProcessor p;
    LfoSettings off;
    off.on = false;
    p.setLfoSettings (0, 1, off);
    EditorHarness h (p);
    auto& e = h.editor();
    // The look as built: a new panel opens in NOSTALGIA, these pixels are DARK's.
    e.applySkin (quav::skinDark);
    ASSERT_EQ (e.lookAndFeel.skinIndex, 0) << "the DARK skin";
    h.click (e.pageTab (pageMod));
    const auto image = paintWindow (h);
    EXPECT_TRUE (quav::test::saveScreenshotIfAsked ("QUAV_MOD_PAGE_SCREENSHOT", image));

    const auto& on = e.lfoStrips[0].lfoOnButton;
    const auto& offKey = e.lfoStrips[1].lfoOnButton;
    ASSERT_TRUE (on.isShowing());
    EXPECT_EQ (on.getButtonText(), "ON");
    EXPECT_EQ (offKey.getButtonText(), "OFF");
    // ON and OFF are switches: a lit one is the switch's orange pill.
    const auto lit = e.lookAndFeel.skinColour (juce::Colour (0xffe55c2b), false);
    const auto face = e.lookAndFeel.skinColour (juce::Colour (0xff2d2c28), false);
    const auto probe = [&image] (const juce::Component& key)
    { return image.getPixelAt (key.getX() + 4, key.getY() + key.getHeight() / 2); };
    EXPECT_LT (channelDistance (probe (on), lit), 24) << probe (on).toDisplayString (false);
    EXPECT_GT (channelDistance (probe (offKey), lit), 60) << "an OFF key drawn lit";
    EXPECT_LT (channelDistance (probe (offKey), face), 24) << probe (offKey).toDisplayString (false);
}

TEST (EditorModSlicerShot, SlicerCaptionsRowSitsAtY476InTheCaptionColour)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.applySkin (quav::skinDark);
    h.click (e.pageTab (pageSlicer));
    const auto image = paintWindow (h);
    EXPECT_TRUE (quav::test::saveScreenshotIfAsked ("QUAV_SLICER_PAGE_SCREENSHOT", image));

    const auto text = e.lookAndFeel.skinColour (juce::Colour (0xffefeee9), true);
    std::vector<juce::Label*> captions { &e.slicerLabel };
    for (auto& c : e.sliceCaptions)
        captions.push_back (&c);
    ASSERT_EQ (captions.size(), 8u);
    for (size_t i = 0; i < captions.size(); ++i)
    {
        const juce::Rectangle<int> cell (kCaptionX + (int)i * kCaptionW, kCaptionY, kCaptionW, kCaptionH);
        EXPECT_EQ (captions[i]->getBounds(), cell) << captions[i]->getText();
        EXPECT_TRUE (captions[i]->isShowing()) << captions[i]->getText();
        EXPECT_GT (pixelsNear (image, cell, text), 8) << "caption " << captions[i]->getText() << " not drawn";
        // Centred: the cell's outer quarters hold no caption text for these short words.
        EXPECT_EQ (pixelsNear (image, cell.withWidth (12), text), 0) << captions[i]->getText();
    }
    EXPECT_EQ (pixelsNear (image, { kCaptionX, kCaptionY - 16, 8 * kCaptionW, 12 }, text), 0)
        << "caption text above its row";
}
