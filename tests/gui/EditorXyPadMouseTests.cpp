// Guards the XY pad played with the mouse through the window: a dot placed off the pad's
// own geometry, corners sharing a target that overwrite each other instead of adding their
// pulls, an axis target written twice, a strip drag that jumps to the pad, a wheel that
// moves the wrong axis or by the wrong step, a driven pad whose targets the hand writes
// beside the drive (or whose drive never resumes), and a closed panel that leaves the
// touch's holds set.
#include "processor/ParamTables.h"
#include "tests/gui/EditorHarness.h"
#include "tests/gui/PanelPointer.h"

#include <gtest/gtest.h>

using namespace quav;
using quav::test::EditorHarness;
using quav::test::PanelPointer;

namespace
{
// The panel point of a pad position.
juce::Point<int> padPoint (float fx, float fy)
{
    // The pad covers 588 by 144 panel pixels from (336, 482). Pad y grows upward while panel y
    // grows downward, hence 1 - fy. Rounding to whole pixels shifts some positions: 0.3 in y gives
    // 582.8, so 583, which reads back as about 0.2986. Checks against such points need a
    // tolerance, while 0.5 and 0.75 land exactly.
    return { juce::roundToInt (336.0f + 588.0f * fx), juce::roundToInt (482.0f + 144.0f * (1.0f - fy)) };
}

// The ASSERT ends only this helper when it fails; the calling test carries on.
void showXyPage (EditorHarness& h)
{
    h.click (h.editor().xyTab);
    ASSERT_EQ (h.editor().currentPage, pageXy);
}

// Reads a target on the pad's 0..1 scale, not in the parameter's own units: PAN resting in the
// middle has the value 0 in getTrackParam but the position 0.5 here.
float position (QUAVAudioProcessor& p, int id, int track = 0)
{
    return p.getXyTargetPosition (id, track);
}

// Replaces only the target list of the chosen mode, in the order X, Y, Z, W for AXES. The store
// comes last so that the processor gets the mode and the targets together.
void useTargets (QUAVAudioProcessorEditor& e, bool corners, std::array<int, 4> ids)
{
    e.xyEditPad.mode = corners;
    (corners ? e.xyEditPad.cornerTargets : e.xyEditPad.axisTargets) = ids;
    e.storeXyPadState();
}

// A panel closed with the button down leaves the desktop's mouse pressed; the next press
// would arrive as a drag. Lets go of it through a window of its own.
void releaseMouse()
{
    // A separate processor keeps this window from touching the holds and values the caller checks
    // next.
    QUAVAudioProcessor other;
    EditorHarness h (other);
    h.mouseUp ({ 5, 5 });
    h.pump (5);
}

void wheelWith (EditorHarness& h, juce::Point<int> at, float deltaY, juce::ModifierKeys keys)
{
    // The modifiers are global JUCE state, so they are cleared after the wheel turn; otherwise
    // later events in the run would still count as shifted.
    juce::ModifierKeys::currentModifiers = keys;
    h.wheel (at, deltaY);
    juce::ModifierKeys::currentModifiers = {};
}
} // namespace

TEST (EditorXyPadMouse, PressPlacesTheDotByThePadGeometryAndDrivesBothAxes)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    showXyPage (h);
    useTargets (e, false, { tpPan, tpSendEcho, tpSendSpace, tpGrainMix });

    // Literal pixels, so the cases do not lean on padPoint. For (483, 518), x is 147 / 588 = 0.25
    // and y is 1 - 36 / 144 = 0.75. The last case lies 5 pixels outside the right and bottom edges
    // and is still taken, clamped to the corner.
    const struct
    {
        juce::Point<int> at;
        float fx, fy;
    } cases[] = {
        { { 330, 482 }, 0.0f, 1.0f }, // left of 336 clamps to 0
        { { 924, 626 }, 1.0f, 0.0f },   { { 630, 554 }, 0.5f, 0.5f },
        { { 483, 518 }, 0.25f, 0.75f }, { { 929, 631 }, 1.0f, 0.0f },
    };
    for (const auto& c : cases)
    {
        PanelPointer mouse (h);
        mouse.press (c.at);
        EXPECT_NEAR (e.xyEditPad.axisValues[0], c.fx, 1.0e-6) << c.at.toString();
        EXPECT_NEAR (e.xyEditPad.axisValues[1], c.fy, 1.0e-6) << c.at.toString();
        EXPECT_NEAR (position (p, tpPan), c.fx, 1.0e-4) << c.at.toString();
        EXPECT_NEAR (position (p, tpSendEcho), c.fy, 1.0e-4) << c.at.toString();
        mouse.release (c.at);
    }
    EXPECT_FALSE (e.xyEditPad.touched);
    EXPECT_NEAR (p.getTrackParam (0, tpPan), 0.0f, 1.0e-6) << "without HOLD the pad springs back";
}

TEST (EditorXyPadMouse, SharedCornersAddTheirPullsAndOneAxisTargetTakesX)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    showXyPage (h);
    // The pulls start from these values: a plus corner covers the way up to 1, a minus corner the
    // way down to 0.
    p.setTrackParam (0, tpSendEcho, 0.2f);
    p.setTrackParam (0, tpGrainMix, 0.6f);

    // W and X both move SEND ECHO; Y is a "-" corner on GRAIN MIX.
    useTargets (e, true, { tpSendEcho, tpSendEcho, tpGrainMix, tpFx1Mix });
    // Set after useTargets has stored the pad, so it changes only the editor's copy, which is the
    // one the press works from.
    e.xyEditPad.cornerMinus = { false, false, true, false };
    PanelPointer mouse (h);
    mouse.press (padPoint (0.5f, 0.5f));
    // In the middle each corner weighs 0.25, so W and X each add 0.8 * 0.25 = 0.2 and SEND ECHO
    // reaches 0.6. Were one to overwrite the other, it would stop at 0.4.
    EXPECT_NEAR (position (p, tpSendEcho), 0.2f + 0.8f * 0.5f, 1.0e-4) << "two quarter pulls, summed";
    EXPECT_NEAR (position (p, tpGrainMix), 0.6f - 0.6f * 0.25f, 1.0e-4);
    EXPECT_FLOAT_EQ (e.xyEditPad.cornerValues[0], e.xyEditPad.cornerValues[1]);
    // The bottom left gives Y the full weight and W and X none. Pulls are measured from the values
    // before the touch, not from the last step, so SEND ECHO is back at 0.2 while the button is
    // still down.
    mouse.drag (padPoint (0.0f, 0.0f));
    EXPECT_NEAR (position (p, tpGrainMix), 0.0f, 1.0e-4) << "a full-weight minus corner takes its target to 0";
    EXPECT_NEAR (position (p, tpSendEcho), 0.2f, 1.0e-4);
    mouse.release (padPoint (0.0f, 0.0f));
    EXPECT_NEAR (p.getTrackParam (0, tpGrainMix), 0.6f, 1.0e-5) << "every corner springs back";

    useTargets (e, false, { tpPan, tpPan, tpSendSpace, tpSendEcho });
    // The two coordinates differ widely, so the result shows which axis wrote PAN: 0.1 would mean
    // y did.
    mouse.press (padPoint (0.75f, 0.1f));
    EXPECT_NEAR (position (p, tpPan), 0.75f, 1.0e-4) << "X and Y on one target: x wins";
    mouse.release (padPoint (0.75f, 0.1f));
}

TEST (EditorXyPadMouse, StripsAndTheWheelSetZAndW)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    showXyPage (h);
    useTargets (e, false, { tpPan, tpGrainMix, tpSendSpace, tpSendEcho });
    const float panBefore = p.getTrackParam (0, tpPan);

    PanelPointer mouse (h);
    mouse.press ({ 1088, 554 }); // Z strip, half way: (554 - 476) / -156 + 1 = 0.5
    EXPECT_NEAR (e.xyEditPad.axisValues[2], 0.5f, 1.0e-6);
    // The strip that was pressed keeps the drag wherever the pointer goes, and only the height
    // counts: 1 - (515 - 476) / 156 = 0.75.
    mouse.drag ({ 600, 515 }); // over the pad: stays on Z
    EXPECT_NEAR (e.xyEditPad.axisValues[2], 0.75f, 1.0e-6);
    EXPECT_NEAR (position (p, tpSendSpace), 0.75f, 1.0e-4);
    EXPECT_FLOAT_EQ (p.getTrackParam (0, tpPan), panBefore) << "the dot's targets are not touched";
    mouse.release ({ 600, 515 });
    EXPECT_NEAR (position (p, tpSendSpace), 0.75f, 1.0e-4) << "Z keeps its value after the release";

    mouse.press ({ 1110, 632 - 156 }); // W strip, top
    EXPECT_NEAR (position (p, tpSendEcho), 1.0f, 1.0e-4);
    mouse.release ({ 1110, 476 });

    h.wheel (padPoint (0.5f, 0.5f), -0.1f);
    EXPECT_NEAR (e.xyEditPad.axisValues[2], 0.70f, 1.0e-6) << "a wheel step of 0.1 moves Z by 0.05";
    wheelWith (h, padPoint (0.5f, 0.5f), -0.1f, juce::ModifierKeys::shiftModifier);
    EXPECT_NEAR (e.xyEditPad.axisValues[3], 0.95f, 1.0e-6) << "Shift moves W";
    EXPECT_NEAR (position (p, tpSendEcho), 0.95f, 1.0e-4);
    EXPECT_NEAR (e.xyEditPad.axisValues[2], 0.70f, 1.0e-6);
    EXPECT_EQ (p.heldByXyTrackParams[0].load(), 0u) << "a wheel turn holds nothing";

    // Only the mode changes here. In AXES mode this turn would have taken Z from 0.70 to 0.75.
    useTargets (e, true, e.xyEditPad.cornerTargets);
    h.wheel (padPoint (0.5f, 0.5f), 0.1f);
    EXPECT_NEAR (e.xyEditPad.axisValues[2], 0.70f, 1.0e-6) << "no wheel in CORNERS mode";
}

TEST (EditorXyPadMouse, DragLeavesAFadingTrailAndAPadThatIsOffTakesNothing)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    showXyPage (h);
    PanelPointer mouse (h);
    mouse.press (padPoint (0.1f, 0.1f));
    mouse.drag (padPoint (0.2f, 0.2f));
    mouse.release (padPoint (0.2f, 0.2f));
    // The trail is a ring and trailHead is the slot written next, so the newest point lies one
    // before it. Adding kXyTrailPoints keeps the index from going negative when the head is at 0.
    const int newest = (e.xyEditPad.trailHead + kXyTrailPoints - 1) % kXyTrailPoints;
    EXPECT_NEAR (e.xyEditPad.trail[(size_t)newest].x, 0.2f, 1.0e-3);
    EXPECT_FLOAT_EQ (e.xyEditPad.trail[(size_t)newest].fade, 0.0f);
    h.tick (5);
    EXPECT_NEAR (e.xyEditPad.trail[(size_t)newest].fade, 0.2f, 1.0e-5) << "the display ages it 0.04 a tick";
    // With the 5 ticks before, 35 * 0.04 would make 1.4; the fade stops at 1.
    h.tick (30);
    EXPECT_FLOAT_EQ (e.xyEditPad.trail[(size_t)newest].fade, 1.0f);

    h.click (e.xyPageKeys[xykeys::on]);
    ASSERT_FALSE (e.xyEditPad.on);
    const float cutoff = p.getTrackParam (0, tpCutoff);
    mouse.press (padPoint (0.9f, 0.9f));
    EXPECT_FALSE (e.xyEditPad.touched);
    EXPECT_FLOAT_EQ (p.getTrackParam (0, tpCutoff), cutoff);
    mouse.release (padPoint (0.9f, 0.9f));
}

TEST (EditorXyPadMouse, GrabbingADrivenPadTakesItOverAndLettingGoMovesTheCentre)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    showXyPage (h);
    h.click (e.driveKey);
    ASSERT_TRUE (e.xyEditDrive.driveOn);

    PanelPointer mouse (h);
    mouse.press (padPoint (0.2f, 0.3f));
    {
        const juce::ScopedLock lock (p.xyPadLock);
        EXPECT_TRUE (p.xyPads[0].handOnPad);
        // The tolerance covers the pixel rounding in padPoint: y comes back as about 0.2986 and x
        // as about 0.2007.
        EXPECT_NEAR (p.xyPads[0].x, 0.2f, 2.0e-3);
        EXPECT_NEAR (p.xyPads[0].y, 0.3f, 2.0e-3);
    }
    mouse.release (padPoint (0.2f, 0.3f));
    // Declared last, so it unlocks before the editor and the processor that owns the lock are
    // destroyed.
    const juce::ScopedLock lock (p.xyPadLock);
    EXPECT_FALSE (p.xyPads[0].handOnPad);
    EXPECT_NEAR (p.xyPads[0].centre[0], 0.2f, 2.0e-3);
    EXPECT_NEAR (p.xyPads[0].centre[1], 0.3f, 2.0e-3);
    EXPECT_TRUE (p.xyPads[0].engaged) << "the drive carries on";
}

TEST (EditorXyPadMouse, ClosingThePanelDuringATouchLetsGo)
{
    QUAVAudioProcessor p;
    const float cutoff = p.getTrackParam (0, tpCutoff);
    {
        EditorHarness h (p);
        showXyPage (h);
        // No release follows, so the touch still holds its targets when the block ends and the
        // window closes. The holds live in the processor, which outlives the window, so closing
        // has to clear them.
        PanelPointer (h).press (padPoint (0.1f, 0.9f));
        ASSERT_NE (p.heldByXyTrackParams[0].load(), 0u);
    }
    releaseMouse();
    EXPECT_EQ (p.heldByXyTrackParams[0].load(), 0u);
    EXPECT_FLOAT_EQ (p.getTrackParam (0, tpCutoff), cutoff);

    {
        EditorHarness h (p);
        showXyPage (h);
        h.click (h.editor().driveKey);
        // This time the hand is on a driven pad. Closing must act like a let-go: the hand comes
        // off and the drive's centre moves to the dot.
        PanelPointer (h).press (padPoint (0.6f, 0.4f));
    }
    releaseMouse();
    {
        const juce::ScopedLock lock (p.xyPadLock);
        EXPECT_FALSE (p.xyPads[0].handOnPad) << "the drive goes on without the closed panel's hand";
        EXPECT_NEAR (p.xyPads[0].centre[0], 0.6f, 1.0e-3);
    }
    // The drive belongs to the processor and runs on without a panel, so the test stops it itself.
    p.stopXyDrive (0);
}

TEST (EditorXyPadMouse, ARefreshKeepsAHeldPadUntilTheTextChanges)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    showXyPage (h);
    PanelPointer mouse (h);
    mouse.press (padPoint (0.3f, 0.3f));
    const auto held = p.heldByXyTrackParams[0].load();
    e.refreshAll();
    EXPECT_TRUE (e.xyEditPad.touched) << "the same text changes nothing";
    EXPECT_EQ (p.heldByXyTrackParams[0].load(), held);
    mouse.release (padPoint (0.3f, 0.3f));

    // A hand on a driven pad when the text changes under it (an undo): the drive takes over.
    h.click (e.driveKey);
    mouse.press (padPoint (0.3f, 0.3f));
    auto lines = juce::StringArray::fromLines (p.getXyPadsText());
    lines.set (0, lines[0].replace ("|0,2,0.70", "|3,2,0.70"));
    p.setXyPadsText (lines.joinIntoString ("\n"));
    e.refreshAll();
    EXPECT_FALSE (e.xyEditPad.touched);
    {
        const juce::ScopedLock lock (p.xyPadLock);
        EXPECT_FALSE (p.xyPads[0].handOnPad);
        EXPECT_EQ (p.xyPads[0].settings.driveShape, 3);
    }
    // The refresh has already ended the touch, but the mouse button is still down and has to come
    // up before the window closes.
    mouse.release (padPoint (0.3f, 0.3f));
    p.stopXyDrive (0);
}
