// Guards what the XY page paints in a real window: the dot drawn away from its pad value,
// a trail that does not fade or a point of age 1 still drawn, an outline that does not
// tell held, driven and recording apart, the Z bar drawn from the wrong value, and an OFF
// pad that can still be read as playable. Writes the painted page to $QUAV_XY_SCREENSHOT
// when set, for a person to look at.
#include "processor/ParamTables.h"
#include "tests/PaintProbes.h"
#include "tests/gui/EditorHarness.h"
#include "tests/gui/PanelPointer.h"

#include <gtest/gtest.h>

using namespace quav;
using quav::test::channelDistance;
using quav::test::EditorHarness;
using quav::test::pixelsNear;
using quav::test::PanelPointer;

namespace
{
const juce::Colour kPad (0xff151513), kLight (0xffe6e4dd), kLime (0xffc8db45), kOrange (0xffe55c2b),
    kAlarm (0xffe0582a);

juce::Image paintPage (EditorHarness& h)
{
    h.editor().repaint();
    h.pump (20);
    return h.windowImage();
}

juce::Point<int> dotAt (float x, float y)
{
    return { juce::roundToInt (336.0f + 588.0f * x), juce::roundToInt (626.0f - 144.0f * y) };
}
} // namespace

TEST (EditorXyPagePaint, DotTrailAndZBarSitWhereTheirValuesSay)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    h.click (e.xyTab);
    auto& pad = e.xyEditPad;
    pad.axisTargets = { tpPan, tpSendEcho, tpSendSpace, tpGrainMix };
    pad.axisValues = { 0.25f, 0.75f, 0.5f, 0.0f };
    p.setTrackParam (0, tpPan, -0.5f); // the lanes tick keeps the dot on the stored values
    p.setTrackParam (0, tpSendEcho, 0.75f);
    p.setTrackParam (0, tpSendSpace, 0.5f);
    p.setTrackParam (0, tpGrainMix, 0.0f);
    for (auto& point : pad.trail)
        point.fade = 1.0f;
    pad.trail[0] = { 0.7f, 0.3f, 0.0f }; // fresh: drawn
    pad.trail[1] = { 0.7f, 0.6f, 1.0f }; // spent: not drawn
    const auto image = paintPage (h);
    EXPECT_TRUE (quav::test::saveScreenshotIfAsked ("QUAV_XY_SCREENSHOT", image));

    const auto dot = dotAt (0.25f, 0.75f);
    EXPECT_LT (channelDistance (image.getPixelAt (dot.x, dot.y), kLight), 24) << "an idle dot is light";
    // A fresh point: radius 9, lime at 35 % over the pad.
    const auto trailColour = kPad.interpolatedWith (kLime, 0.35f);
    EXPECT_GT (pixelsNear (image, juce::Rectangle<int> (13, 13).withCentre (dotAt (0.7f, 0.3f)), trailColour), 100)
        << "a fresh trail point";
    EXPECT_EQ (pixelsNear (image, juce::Rectangle<int> (13, 13).withCentre (dotAt (0.7f, 0.6f)), trailColour), 0)
        << "a spent one is gone";
    // Z = 0.5: the bar's level runs from 480 + 74 = 554 down to 628.
    EXPECT_LT (channelDistance (image.getPixelAt (1088, 600), kOrange), 24);
    EXPECT_LT (channelDistance (image.getPixelAt (1088, 520), kPad), 24);
    EXPECT_LT (channelDistance (image.getPixelAt (1111, 600), kPad), 24) << "W is 0: an empty bar";
    // The idle outline is faint; the pad's face inside it is the pad colour.
    EXPECT_LT (channelDistance (image.getPixelAt (600, 500), kPad), 24);
    EXPECT_EQ (pixelsNear (image, { 340, 476, 580, 2 }, kLime, 40), 0);
}

TEST (EditorXyPagePaint, OutlineTellsHeldFromRecordingAndOffCoversThePad)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    h.click (e.xyTab);
    PanelPointer mouse (h);
    mouse.press (dotAt (0.5f, 0.5f));
    auto image = paintPage (h);
    EXPECT_GT (pixelsNear (image, { 400, 476, 400, 1 }, kPad.interpolatedWith (kLime, 0xb2 / 255.0f)), 390)
        << "held: a lime outline";
    EXPECT_LT (channelDistance (image.getPixelAt (dotAt (0.5f, 0.5f).x, dotAt (0.5f, 0.5f).y), kLime), 24)
        << "a held dot is lime";

    p.recording.store (true);
    p.transportRunning.store (true);
    image = paintPage (h);
    EXPECT_GT (pixelsNear (image, { 400, 475, 400, 3 }, kAlarm), 1150) << "recording: a red outline of 3";
    mouse.release (dotAt (0.5f, 0.5f));
    p.recording.store (false);
    p.transportRunning.store (false);

    h.click (e.xyPageKeys[xykeys::on]);
    image = paintPage (h);
    EXPECT_TRUE (quav::test::saveScreenshotIfAsked ("QUAV_XY_SCREENSHOT", image));
    const auto dot = dotAt (e.xyEditPad.axisValues[0], e.xyEditPad.axisValues[1]);
    EXPECT_GT (channelDistance (image.getPixelAt (dot.x, dot.y), kLight), 60) << "the OFF veil dims the dot";
    EXPECT_LT (channelDistance (image.getPixelAt (1080, 560), kPad), 24) << "the bars are drawn beside the veil";
}
