// Guards what the preview area paints in the DARK skin: kit pads drawn away from where they
// are hit, pads that do not show whether they hold a sample, are pressed or are under a
// drop, a missing sample not marked, and a waveform that is not drawn around its centre
// line. Reads pixels of the real browser painted under xvfb.
#include "tests/gui/BrowserHarness.h"

#include "browser/KitCardGeometry.h"
#include "look/QuavHardwareLookAndFeel.h"
#include "tests/PaintProbes.h"
#include "tests/support/TestAudioFiles.h"

#include <gtest/gtest.h>

using namespace quav;
using namespace quav::browser;
using quav::test::BrowserHarness;

namespace
{
struct DarkBrowser
{
    DarkBrowser()
    {
        h.browser().setLookAndFeel (&look);
        h.browser().getSkinColour = look.colourLookup (false);
        h.browser().realActions = true;
        h.browser().applyMode();
    }
    ~DarkBrowser() { h.browser().setLookAndFeel (nullptr); }

    QuavHardwareLookAndFeel look;
    BrowserHarness h;
};

juce::File writeTone (const juce::File& file, float amplitude)
{
    file.getParentDirectory().createDirectory();
    EXPECT_TRUE (test::writeAudioFile (file, 1, 8000.0, 8000, test::sine (1000.0, 8000.0, amplitude), 16));
    return file;
}

juce::Colour over (juce::Colour background, juce::Colour ink)
{
    return background.overlaidWith (ink);
}
} // namespace

TEST (BrowserPreviewPaint, TheKitCardShowsEachPadsState)
{
    DarkBrowser d;
    auto& h = d.h;
    auto& b = h.browser();
    const auto kits = h.library().getChildFile ("Kits");
    const auto hit = writeTone (h.home().getChildFile ("Hit.wav"), 0.5f);
    const auto kit = BrowserHarness::touch (kits.getChildFile ("Card.quavkit"),
                                            "<QUAV_KIT><TRACK sample=''/><TRACK sample=''/><TRACK sample='/nowhere/"
                                            "Lost.wav'/></QUAV_KIT>");
    h.click (b.kitsKey);
    b.audition (kit);
    b.dropOnKitPad (hit, 1);
    ASSERT_EQ (b.kitCardFile, kit);
    b.pressedKitPad = 4;
    b.dropKitPad = 7;
    const auto image = h.image();
    EXPECT_TRUE (test::saveScreenshotIfAsked ("QUAV_KIT_CARD_SHOT", image));

    const auto fill = b.skinned (0xff111110);
    const auto cell = [&] (int pad) { return kitPadBounds (b.getWidth(), b.columnWidths[2], pad); };
    // A probe inside the pad, clear of its texts and rounded corners.
    const auto body = [&] (int pad) { return image.getPixelAt (cell (pad).getRight() - 6, cell (pad).getY() + 23); };
    const struct
    {
        const char* name;
        int pad;
        juce::Colour expected;
    } cases[] = {
        { "empty", 0, b.skinned (0xff1a1917) },          { "with a sample", 1, b.skinned (0xff2d2c28) },
        { "missing sample", 2, b.skinned (0xff2d2c28) }, { "pressed", 4, over (fill, b.skinned (0xffe55c2b, 0x8c)) },
        { "empty, last", 15, b.skinned (0xff1a1917) },
    };
    for (const auto& c : cases)
        EXPECT_LT (test::channelDistance (body (c.pad), c.expected), 8)
            << c.name << " " << test::hex (body (c.pad)) << " vs " << test::hex (c.expected);

    // Every pad is drawn exactly where the hit test finds it: its body is hit, the gap is not.
    for (int pad = 0; pad < kKitPads; ++pad)
        EXPECT_EQ (b.kitPadAt ({ cell (pad).getRight() - 6, cell (pad).getY() + 23 }), pad);

    // The drop pad's outline is the lit colour, two pixels wide; others a dim single line.
    const auto lit = b.skinned (0xffc8db45);
    const auto dropEdge = image.getPixelAt (cell (7).getX(), cell (7).getCentreY());
    EXPECT_LT (test::channelDistance (dropEdge, lit), 40) << test::hex (dropEdge);
    const auto plainEdge = image.getPixelAt (cell (6).getX(), cell (6).getCentreY());
    EXPECT_GT (test::channelDistance (plainEdge, lit), 80) << test::hex (plainEdge);

    // The missing sample's name is red; the present one's is not.
    const auto nearestToRed = [&] (int pad)
    {
        int nearest = 255;
        const auto r = cell (pad);
        for (int y = r.getY() + 10; y < r.getY() + 22; ++y)
            for (int x = r.getX() + 4; x < r.getRight() - 4; ++x)
                nearest = std::min (nearest, test::channelDistance (image.getPixelAt (x, y), b.skinned (0xffe55c2b)));
        return nearest;
    };
    EXPECT_LT (nearestToRed (2), 40);
    EXPECT_GT (nearestToRed (1), 90);
}

TEST (BrowserPreviewPaint, TheWaveformIsDrawnAroundItsCentreLine)
{
    DarkBrowser d;
    auto& h = d.h;
    auto& b = h.browser();
    // 1 kHz at 8 kHz: every column holds two whole cycles, so each reaches +-0.5.
    b.audition (writeTone (h.library().getChildFile ("Hum.wav"), 0.5f));
    ASSERT_EQ (b.previewMax.size(), 420u);
    const auto image = h.image();
    EXPECT_TRUE (test::saveScreenshotIfAsked ("QUAV_PREVIEW_WAVEFORM_SHOT", image));
    const auto fill = b.skinned (0xff111110);
    const auto lit = b.skinned (0xffc8db45);
    const int x = b.getWidth() - b.columnWidths[2] + 8 + (b.columnWidths[2] - 28) / 2;

    // The centre line and +-0.4 of full scale are inside the shape; full scale is outside.
    for (const int y : { 111, 111 - 19, 111 + 19 })
        EXPECT_GT (test::inkShare (image.getPixelAt (x, y), fill, lit), 0.3) << y;
    for (const int y : { 111 - 40, 111 + 40 })
        EXPECT_LT (test::inkShare (image.getPixelAt (x, y), fill, lit), 0.08) << y;
    // Brightest at the middle of the gradient.
    EXPECT_GT (test::inkShare (image.getPixelAt (x, 111), fill, lit),
               test::inkShare (image.getPixelAt (x, 111 - 19), fill, lit));
}
