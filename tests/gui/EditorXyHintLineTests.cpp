// Guards the XY page's line on how to play the pad: with HOLD on it kept saying
// "LET GO = BACK" after the dot was dragged and let go, though the dot stayed where it was
// left. The line must say what letting go does, in AXES and CORNERS mode, as HOLD is
// switched on and off with the real key.
#include "pages/XyRecords.h"
#include "processor/ParamTables.h"
#include "tests/gui/EditorHarness.h"
#include "tests/gui/PanelPointer.h"

#include <gtest/gtest.h>

using namespace quav;
using quav::test::EditorHarness;
using quav::test::PanelPointer;

namespace
{
constexpr const char* kAxesLine = "XY  |  DRAG THE PAD  |  SCROLL = Z  |  SHIFT+SCROLL = W  |  LET GO = BACK";
constexpr const char* kCornersLine =
    "XY  |  CORNERS  |  DRAG TOWARD A CORNER TO BRING IT IN  |  LET GO = BACK (HOLD KEEPS IT)";

juce::Point<int> padPoint (float fx, float fy)
{
    return { juce::roundToInt (336.0f + 588.0f * fx), juce::roundToInt (482.0f + 144.0f * (1.0f - fy)) };
}
} // namespace

TEST (EditorXyHintLine, TheLineAfterADragSaysWhatLettingGoDid)
{
    const struct
    {
        const char* what;
        bool corners;
        int holdClicks; // clicks on the HOLD key after the page was opened
        juce::String line;
        bool stays; // whether PAN stays where the drag left it
    } cases[] = {
        { "AXES, HOLD on", false, 1, juce::String (kAxesLine) + " (HOLD KEEPS IT)", true },
        { "AXES, HOLD on and off again", false, 2, kAxesLine, false },
        { "CORNERS, HOLD on", true, 1, kCornersLine, true },
        { "CORNERS, HOLD on and off again", true, 2, kCornersLine, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        QUAVAudioProcessor p;
        EditorHarness h (p);
        auto& e = h.editor();
        h.click (e.xyTab);
        ASSERT_EQ (e.currentPage, pageXy);
        if (c.corners)
            h.click (e.xyPageKeys[xykeys::mode]);
        // Targets that need no filter, so the move itself writes no line of its own.
        e.xyEditPad.axisTargets = { tpPan, tpSendEcho, tpSendSpace, tpGrainMix };
        e.xyEditPad.cornerTargets = { tpPan, tpSendEcho, tpSendSpace, tpGrainMix };
        e.storeXyPadState();
        for (int i = 0; i < c.holdClicks; ++i)
            h.click (e.xyPageKeys[xykeys::hold]);
        ASSERT_EQ (e.xyEditPad.hold, c.holdClicks % 2 == 1);

        const float panBefore = p.getTrackParam (0, tpPan);
        PanelPointer mouse (h);
        mouse.press (padPoint (0.5f, 0.5f));
        mouse.drag (padPoint (0.05f, 0.95f));
        mouse.release();
        h.pump();

        EXPECT_EQ (e.statusLabel.getText(), c.line);
        EXPECT_EQ (std::abs (p.getTrackParam (0, tpPan) - panBefore) > 0.01f, c.stays)
            << "PAN " << panBefore << " -> " << p.getTrackParam (0, tpPan);
    }
}

TEST (EditorXyHintLine, TheTabNamesHoldOfThePadItOpensOn)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    for (const bool hold : { true, false })
    {
        e.xyEditPad.hold = hold;
        e.storeXyPadState();
        h.click (e.pageTab (pageFilter));
        h.click (e.xyTab);
        EXPECT_EQ (e.statusLabel.getText(), hold ? juce::String (kAxesLine) + " (HOLD KEEPS IT)" : kAxesLine);
    }
}
