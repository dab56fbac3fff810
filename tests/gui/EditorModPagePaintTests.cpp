// Guards what the MOD page paints in a real window: an LFO output meter drawn from the
// wrong LFO or track, past its end for an output outside -1..1, lit while the LFO moves
// nothing, and the reason a moving LFO is silent missing or shown when it is heard. Writes
// the painted page to $QUAV_MOD_SCREENSHOT when set, for a person to look at.
#include "look/Skins.h"
#include "tests/gui/EditorHarness.h"

#include <gtest/gtest.h>

using namespace quav;
using quav::test::EditorHarness;

namespace
{
int channelDistance (juce::Colour a, juce::Colour b)
{
    return std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()) });
}

// Pixels of `area` within a few steps of `colour`.
int pixelsNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += channelDistance (image.getPixelAt (x, y), colour) < 24 ? 1 : 0;
    return n;
}

juce::Image paintModPage (EditorHarness& h)
{
    h.editor().refreshLfoPanel();
    h.editor().repaint();
    h.pump (20);
    return h.windowImage();
}

void saveIfAsked (const juce::Image& image)
{
    const auto path = juce::SystemStats::getEnvironmentVariable ("QUAV_MOD_SCREENSHOT", {});
    if (path.isEmpty())
        return;
    juce::File target (path);
    target.deleteFile();
    juce::FileOutputStream out (target);
    ASSERT_TRUE (out.openedOk());
    juce::PNGImageFormat png;
    ASSERT_TRUE (png.writeImageToStream (image, out));
}
} // namespace

TEST (EditorModPagePaint, MetersFollowEachLfoAndTheSilentOneSaysWhy)
{
    QUAVAudioProcessor p;
    LfoSettings moving;
    moving.param = { tpCutoff, -1, -1, -1 };
    moving.depth = { 0.5f, 0.0f, 0.0f, 0.0f };
    p.setLfoSettings (0, 0, moving);
    LfoSettings idle; // no destination: moves nothing
    p.setLfoSettings (0, 1, idle);
    LfoSettings follow = moving;
    follow.wave = waveFollow;
    p.setLfoSettings (0, 2, follow);
    p.filterOn[0].store (false);
    p.lfoDisplay[0].store (0.5f);
    p.lfoDisplay[1].store (-3.0f);
    p.lfoDisplay[2].store (0.0f);
    p.lfoDisplay[3].store (1.0f); // the next track's first LFO: never drawn here

    EditorHarness h (p);
    auto& e = h.editor();
    // The look as built: a new panel opens in NOSTALGIA, these pixels are DARK's.
    e.applySkin (quav::skinDark);
    h.click (e.pageTab (pageMod));
    const auto image = paintModPage (h);
    saveIfAsked (image);

    const auto panel = [&e] (juce::uint32 c) { return e.lookAndFeel.skinColour (juce::Colour (c), true); };
    const auto lime = panel (0xffc8db45), idleBar = panel (0xff57564f), trough = panel (0xff151513);
    const auto accent = panel (0xffe55c2b);

    // LFO 1 at +0.5: lit half a meter-half right of its centre (x 99), the trough left of it.
    EXPECT_LT (channelDistance (image.getPixelAt (99 + 30, 593), lime), 24);
    EXPECT_LT (channelDistance (image.getPixelAt (99 - 30, 593), trough), 24);
    EXPECT_LT (channelDistance (image.getPixelAt (99 + 50, 593), trough), 24) << "the bar runs past +0.5";

    // LFO 2 at -3: unlit, exactly the whole left half of its meter (centre 389).
    EXPECT_LT (channelDistance (image.getPixelAt (389 - 70, 593), idleBar), 24);
    EXPECT_LT (channelDistance (image.getPixelAt (389 - 76, 593), trough), 24) << "the bar runs past the meter";
    EXPECT_LT (channelDistance (image.getPixelAt (389 + 30, 593), trough), 24);

    // LFO 3 at 0 draws no bar; its captions give way to the FOLLOW source key.
    EXPECT_LT (channelDistance (image.getPixelAt (679 + 30, 593), trough), 24);

    // Only the moving LFO whose filter is off names a reason, in the accent colour.
    EXPECT_GT (pixelsNear (image, { 213, 602, 96, 12 }, accent), 10) << "no reason under LFO 1";
    EXPECT_EQ (pixelsNear (image, { 290 + 213, 602, 96, 12 }, accent), 0) << "a reason under the idle LFO 2";
    EXPECT_GT (pixelsNear (image, { 580 + 213, 602, 96, 12 }, accent), 10) << "no reason under LFO 3";

    p.filterOn[0].store (true);
    const auto heard = paintModPage (h);
    EXPECT_EQ (pixelsNear (heard, { 213, 602, 96, 12 }, accent), 0) << "a reason for an LFO that is heard";
}
