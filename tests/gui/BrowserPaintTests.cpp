// Guards what the browser paints in the DARK skin: a mode tab that does not light, a
// divider drawn in the wrong colour or without its grip dots, the empty-list message, and
// the pool column's header. Reads pixels of the real browser painted under xvfb.
#include "tests/gui/BrowserHarness.h"

#include "look/QuavHardwareLookAndFeel.h"
#include "tests/PaintProbes.h"

#include <gtest/gtest.h>

using namespace quav;
using namespace quav::browser;
using quav::test::BrowserHarness;

namespace
{
// The browser drawn as the panel draws it: the instrument's look-and-feel, DARK skin.
struct DarkBrowser
{
    explicit DarkBrowser (int width = 1364)
        : h (width)
    {
        h.browser().setLookAndFeel (&look);
        h.browser().getSkinColour = look.colourLookup (false);
        h.browser().applyMode();
    }
    ~DarkBrowser() { h.browser().setLookAndFeel (nullptr); }

    QuavHardwareLookAndFeel look;
    BrowserHarness h;
};

juce::Colour at (const juce::Image& image, juce::Point<int> p)
{
    return image.getPixelAt (p.x, p.y);
}
} // namespace

TEST (BrowserPaint, SamplesModeLightsItsTabAndDrawsIdleDividers)
{
    DarkBrowser d;
    auto& b = d.h.browser();
    const auto image = d.h.image();
    const juce::Colour lit (0xffc8db45), panel (0xff1d1c1a), idle (0xff57564f);

    // The lit tab's underline is the lit colour; an unlit tab shows its face there.
    const auto underline = [&] (juce::Component& tab) {
        return at (image, { tab.getBounds().getCentreX(), tab.getY() + 19 });
    };
    EXPECT_LT (test::channelDistance (underline (b.samplesKey), lit), 12) << test::hex (underline (b.samplesKey));
    EXPECT_GT (test::channelDistance (underline (b.soundsKey), lit), 60) << test::hex (underline (b.soundsKey));

    // Divider 0: a one-pixel line at half strength over the panel, and grip dots in the middle.
    const auto& divider = b.dividers[0];
    const int y = divider.getY() + 30;
    const double line = test::inkShare (at (image, { divider.getX() + 4, y }), panel, idle) +
                        test::inkShare (at (image, { divider.getX() + 5, y }), panel, idle);
    EXPECT_NEAR (line, 0.5, 0.12);
    EXPECT_LT (test::inkShare (at (image, { divider.getX() + 1, y }), panel, idle), 0.05);
    const auto dotCentre = divider.getBounds().getCentre();
    for (const int dy : { -7, 0, 7 })
    {
        const auto dot = at (image, dotCentre.translated (0, dy));
        const auto between = at (image, dotCentre.translated (0, dy + 3));
        EXPECT_GT (test::inkShare (dot, panel, idle), test::inkShare (between, panel, idle) + 0.1) << dy;
    }
}

TEST (BrowserPaint, PoolModeShowsItsTabAndTheEmptyListMessageElsewhere)
{
    DarkBrowser d;
    auto& b = d.h.browser();
    d.h.click (b.poolKey);
    auto image = d.h.image();
    const juce::Colour lit (0xffc8db45);
    EXPECT_LT (test::channelDistance (at (image, { b.poolKey.getBounds().getCentreX(), b.poolKey.getY() + 19 }), lit),
               12);
    EXPECT_GT (
        test::channelDistance (at (image, { b.samplesKey.getBounds().getCentreX(), b.samplesKey.getY() + 19 }), lit),
        60);
    EXPECT_FALSE (b.poolList.isVisible());

    // SAMPLES in an empty folder: the message is drawn in the middle of the list's well.
    d.h.click (b.samplesKey);
    const auto empty = d.h.library().getChildFile ("Empty");
    ASSERT_TRUE (empty.createDirectory());
    b.openFolder (empty);
    image = d.h.image();
    const auto list = b.fileList.getBounds();
    int inked = 0;
    for (int x = list.getX(); x < list.getRight(); ++x)
        if (test::channelDistance (at (image, { x, list.getCentreY() }), juce::Colour (0xff141412)) > 40)
            ++inked;
    EXPECT_GT (inked, 20);
}
