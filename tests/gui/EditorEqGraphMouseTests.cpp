// Guards the EQ graph's dots by mouse through the window: a pick at 16 px or more, a drag
// past a band's own frequency range, a cut dragged while off that stays silent (or a steep
// one made gentler), a double-click that resets the wrong value or goes on to drag, wheel
// steps of Q and slope, the MASTER page acting on the track's EQ, and a drag whose end
// leaves the lane record marks of the stroke behind.
#include "editor/sound/EqGraphGeometry.h"
#include "tests/gui/EditorHarness.h"
#include "tests/gui/PanelPointer.h"

#include <gtest/gtest.h>

using namespace quav;
using quav::test::EditorHarness;
using quav::test::PanelPointer;

namespace
{
// These numbers index kHandleKnobs and are also the band numbers that a press leaves in
// eqSelectedBand and eqDragBand, where -1 means that nothing is being dragged.
constexpr int kLowCut = 0, kLow = 1, kHighMid = 3, kHighCut = 5;

// Finds where a handle is drawn now, from the knobs of the page shown, in editor coordinates that
// PanelPointer can press. The result is a snapshot: once a knob moves, dot() has to be called
// again.
juce::Point<float> dot (QUAVAudioProcessorEditor& e, int handle)
{
    // A negative gainKnob marks a handle without a gain, such as a cut; its height is then worked
    // out for 0 dB.
    const auto& knobs = eqgraph::kHandleKnobs[(size_t)handle];
    const double gain = knobs.gainKnob >= 0 ? e.shownEqKnob (knobs.gainKnob).getValue() : 0.0;
    return eqgraph::handlePosition (eqgraph::areaOnPage (e.currentPage == pageMaster),
                                    (float)e.shownEqKnob (knobs.frequencyKnob).getValue(), (float)gain);
}

void openPage (EditorHarness& h, int page)
{
    h.click (h.editor().pageTab (page));
}
} // namespace

TEST (EditorEqGraphMouse, APickMustBeStrictlyCloserThanSixteenPixels)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    PanelPointer mouse (h);
    auto& e = h.editor();
    openPage (h, pageEq);
    // Another band is selected first, so a press that misses (HIGH MID stays) can be told from one
    // that picks LOW.
    e.selectEqBand (kHighMid);

    const auto low = dot (e, kLow);
    // Moving straight down makes the offset equal to the distance: 16.0 has to miss and 15.9 has
    // to hit.
    mouse.press (low.translated (0.0f, 16.0f));
    EXPECT_EQ (e.eqSelectedBand, kHighMid) << "16 px from every dot picks nothing";
    EXPECT_EQ (e.eqDragBand, -1);
    mouse.release();

    mouse.press (low.translated (0.0f, 15.9f));
    EXPECT_EQ (e.eqSelectedBand, kLow);
    EXPECT_EQ (e.eqDragBand, kLow);
    mouse.release();
    EXPECT_EQ (e.eqDragBand, -1);

    // Two dots on one spot: the lower band is taken.
    e.eqKnobs[4].setValue (400.0, juce::sendNotificationSync);
    e.eqKnobs[5].setValue (0.0, juce::sendNotificationSync);
    // Knobs 4 and 5 are frequency and gain of band 3, knobs 2 and 3 those of band 2. With 400 Hz
    // and 0 dB in both pairs the dots coincide.
    e.eqKnobs[2].setValue (400.0, juce::sendNotificationSync);
    e.eqKnobs[3].setValue (0.0, juce::sendNotificationSync);
    // 3 px aside is equally far from both dots, so only the tie rule can decide, and it has to
    // give band 2.
    mouse.click (dot (e, 2).translated (3.0f, 0.0f));
    EXPECT_EQ (e.eqSelectedBand, 2);
}

TEST (EditorEqGraphMouse, DragsStayInTheBandsRangeAndSwitchAnOffCutOn)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    PanelPointer mouse (h);
    auto& e = h.editor();
    openPage (h, pageEq);

    mouse.press (dot (e, kLow));
    // The target lies far to the right and high up, so one drag overshoots both values: frequency
    // has to stop at 500 Hz and gain at 15 dB.
    mouse.drag (juce::Point<float> (1300.0f, 400.0f));
    mouse.release();
    EXPECT_DOUBLE_EQ (e.eqKnobs[0].getValue(), 500.0) << "LOW stops at its own range";
    EXPECT_DOUBLE_EQ (e.eqKnobs[1].getValue(), 15.0);
    EXPECT_FLOAT_EQ (p.getTrackParam (0, tpEqLowFreq), 500.0f) << "the knob's own path stores it";

    // The first two rows start with the cut off (slope 0) and expect the drag to switch it on at
    // slope 2. The last two start on, one steeper and one gentler than 2, and have to keep their
    // own slope.
    const struct
    {
        int handle, slopeKnob;
        double slopeBefore, slopeAfter;
    } cuts[] = {
        { kLowCut, 15, 0.0, 2.0 }, { kHighCut, 17, 0.0, 2.0 }, { kLowCut, 15, 3.0, 3.0 }, { kHighCut, 17, 1.0, 1.0 }
    };
    for (const auto& c : cuts)
    {
        e.eqKnobs[(size_t)c.slopeKnob].setValue (c.slopeBefore, juce::sendNotificationSync);
        // Read anew for each row, because the earlier drag of the same cut has moved its dot.
        const auto from = dot (e, c.handle);
        mouse.press (from);
        mouse.drag (from.translated (12.0f, -20.0f));
        mouse.release();
        EXPECT_DOUBLE_EQ (e.eqKnobs[(size_t)c.slopeKnob].getValue(), c.slopeAfter) << "cut " << c.handle;
    }
}

TEST (EditorEqGraphMouse, DoubleClickResetsTheBandAndStartsNoDrag)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    PanelPointer mouse (h);
    auto& e = h.editor();
    openPage (h, pageEq);

    e.eqKnobs[5].setValue (6.0, juce::sendNotificationSync);
    // Only the gain is changed before the double-click, so this frequency has to survive both the
    // reset and the drag that follows.
    const double frequency = e.eqKnobs[4].getValue();
    const auto at = dot (e, kHighMid);
    mouse.click (at);
    // The second press completes the double-click and keeps the button down, so the move below
    // would drag the band if a drag had started.
    mouse.pressAgain (at);
    EXPECT_EQ (e.eqDragBand, -1);
    mouse.drag (at.translated (80.0f, -30.0f));
    mouse.release();
    EXPECT_DOUBLE_EQ (e.eqKnobs[5].getValue(), 0.0);
    EXPECT_DOUBLE_EQ (e.eqKnobs[4].getValue(), frequency) << "no drag follows the double-click";

    e.eqKnobs[17].setValue (2.0, juce::sendNotificationSync);
    const auto cut = dot (e, kHighCut);
    mouse.click (cut);
    mouse.pressAgain (cut);
    mouse.release();
    EXPECT_DOUBLE_EQ (e.eqKnobs[17].getValue(), 0.0) << "a double-click turns HIGH CUT off";
}

TEST (EditorEqGraphMouse, WheelStepsQAndSlopeOfTheSelectedBand)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    PanelPointer mouse (h);
    auto& e = h.editor();
    openPage (h, pageEq);
    // The wheel turns at this fixed point, not on a dot: the band it changes is the one selected
    // by the click before.
    const juce::Point<float> inGraph { 700.0f, 600.0f };

    mouse.click (dot (e, kLow));
    e.eqKnobs[8].setValue (0.71, juce::sendNotificationSync);
    mouse.wheel (inGraph, 0.0f, 0.1f);
    // 0.8165 is 0.71 times 1.15. On the way back 0.82 / 1.15 is about 0.713, which snaps to 0.71
    // again.
    EXPECT_NEAR (e.eqKnobs[8].getValue(), 0.82, 1.0e-6) << "0.8165 snaps to the knob's steps";
    mouse.wheel (inGraph, 0.3f, 0.0f);
    EXPECT_NEAR (e.eqKnobs[8].getValue(), 0.71, 1.0e-6) << "a sideways move counts as down";

    mouse.click (dot (e, kLowCut));
    e.eqKnobs[15].setValue (2.0, juce::sendNotificationSync);
    mouse.wheel (inGraph, 0.0f, 0.1f);
    EXPECT_DOUBLE_EQ (e.eqKnobs[15].getValue(), 3.0);
    mouse.wheel (inGraph, 0.0f, 0.1f);
    EXPECT_DOUBLE_EQ (e.eqKnobs[15].getValue(), 3.0) << "never past 48 dB";
}

TEST (EditorEqGraphMouse, MasterPageMovesTheMasterEq)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    PanelPointer mouse (h);
    auto& e = h.editor();
    openPage (h, pageMaster);
    ASSERT_TRUE (e.eqShowsMaster);
    // Kept to show at the end that dragging on the MASTER page leaves the track's own LOW
    // frequency alone.
    const double trackLow = e.eqKnobs[0].getValue();

    mouse.press (dot (e, kLow));
    mouse.drag (juce::Point<float> (1100.0f, 560.0f));
    mouse.release();
    EXPECT_DOUBLE_EQ (e.masterEqKnobs[0].getValue(), 500.0);
    EXPECT_NEAR (e.masterEqKnobs[1].getValue(), 15.0, 0.05);
    EXPECT_DOUBLE_EQ (e.eqKnobs[0].getValue(), trackLow);
}

TEST (EditorEqGraphMouse, ReleaseStartsTheNextRecordedStrokeAfresh)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    PanelPointer mouse (h);
    auto& e = h.editor();
    openPage (h, pageEq);
    ASSERT_EQ (e.selectedTrack, 0);
    // 7 plays the part of a mark left by a running stroke; any value other than -1, the cleared
    // state, would serve.
    for (auto& cell : p.trackLaneLastCell)
        cell.store (7);
    p.globalLaneLastCell.fill (7);

    mouse.press (dot (e, kLow));
    mouse.drag (dot (e, kLow).translated (30.0f, 0.0f));
    EXPECT_EQ (p.trackLaneLastCell[3].load(), 7) << "marks stay while the stroke runs";
    mouse.release();
    // trackLaneLastCell holds kNumLanes entries per track, one track after another, so track 1
    // starts at kNumLanes. The release has to clear the selected track's block and the global
    // marks and stop there.
    for (int lane = 0; lane < kNumLanes; ++lane)
    {
        EXPECT_EQ (p.trackLaneLastCell[(size_t)lane].load(), -1) << lane;
        EXPECT_EQ (p.globalLaneLastCell[(size_t)lane].load(), -1) << lane;
        EXPECT_EQ (p.trackLaneLastCell[(size_t)(kNumLanes + lane)].load(), 7)
            << "track 2's lanes are not this stroke's";
    }
}
