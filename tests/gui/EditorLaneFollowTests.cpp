// Guards knobs and the XY dot that follow automation lanes while the transport plays: a
// knob left on the lane's value after the stop (or reset on every tick, fighting the
// user), a position that runs on past the last audio block, a knob moved under the hand
// that holds it, the selected track's knobs pulled off the step locks an open lock view
// shows, and an XY dot that does not follow its targets' lanes.
#include "editor/sound/KnobScale.h"
#include "editor/refresh/LanePosition.h"
#include "processor/ParamTables.h"
#include "tests/gui/KnobTestSupport.h"

#include <gtest/gtest.h>

using namespace quav;
using quav::test::centreOf;
using quav::test::EditorHarness;

namespace
{
// A lane on `row` of `track` that ramps from `from` at step 0 to `to` at its end.
void rampLane (QUAVAudioProcessor& p, int track, int lane, int row, float from, float to)
{
    std::array<float, kLaneCells> cells {};
    for (int c = 0; c < kLaneCells; ++c)
        cells[(size_t)c] = from + (to - from) * (float)c / (float)(kLaneCells - 1);
    p.setTrackLane (track, lane, row, cells.data());
}

// The transport plays and the last block, at `step`, was published now.
void play (QUAVAudioProcessor& p, EditorHarness& h, double step = 0.0)
{
    p.sampleRate.store (48000.0);
    p.lastBlockSamplesPerStep.store (6000.0); // 8 steps a second
    p.lastBlockStep.store (step);
    p.lastBlockTimeMs.store (h.nowMs);
    p.transportRunning.store (true);
}

double shown (const juce::Slider& knob, float value, int row)
{
    return knobValueForParameter (row, value, knob.getValue());
}
} // namespace

TEST (EditorLaneFollow, AKnobFollowsItsLaneAndGoesBackOnceWhenTheTransportStops)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    auto& fader = e.volumeSliders[3];
    rampLane (p, 3, 0, tpVolume, 0.0f, 1.5f);
    play (p, h);

    // The fader shows the value on its own 0.01 steps.
    const double step = fader.getInterval() / 2.0 + 1.0e-9;
    h.tick();
    EXPECT_NEAR (fader.getValue(), shown (fader, p.getTrackLaneValue (3, tpVolume, 0.0), tpVolume), step);

    const struct
    {
        double advanceMs, position;
    } moves[] = { { 100.0, 0.8 }, { 100.0, 1.6 }, { 5000.0, 1.6 } }; // at most 200 ms past the block
    for (const auto& m : moves)
    {
        h.advance (m.advanceMs);
        h.tick();
        EXPECT_NEAR (fader.getValue(), shown (fader, p.getTrackLaneValue (3, tpVolume, m.position), tpVolume), step)
            << "after " << m.advanceMs << " ms";
    }

    p.transportRunning.store (false);
    h.tick();
    EXPECT_NEAR (fader.getValue(), shown (fader, p.getTrackParam (3, tpVolume), tpVolume), step);
}

TEST (EditorLaneFollow, LeavingTheLaneResetsTheKnobOnce)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    h.click (e.pageTabs[pageFilter]);
    auto& knob = e.cutoffSlider;
    ASSERT_TRUE (knob.isShowing());
    rampLane (p, 0, 0, tpCutoff, 500.0f, 500.0f);
    play (p, h);
    h.tick();
    EXPECT_NEAR (knob.getValue(), shown (knob, 500.0f, tpCutoff), 1.0e-3);

    p.transportRunning.store (false);
    h.tick();
    EXPECT_NEAR (knob.getValue(), shown (knob, p.getTrackParam (0, tpCutoff), tpCutoff), 1.0e-3);
    knob.setValue (knob.getMinimum(), juce::dontSendNotification);
    h.tick();
    EXPECT_DOUBLE_EQ (knob.getValue(), knob.getMinimum()) << "the way back happens once";
}

TEST (EditorLaneFollow, TheHandAndAnOpenLockViewKeepKnobsOffTheLane)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    rampLane (p, 0, 0, tpVolume, 0.3f, 0.3f);
    rampLane (p, 3, 0, tpVolume, 0.3f, 0.3f);
    play (p, h);

    auto& held = e.volumeSliders[3];
    h.mouseDown (centreOf (e, held));
    const double before = held.getValue(); // a press on a fader may move it by itself
    h.tick();
    EXPECT_DOUBLE_EQ (held.getValue(), before) << "the hand's knob stays";
    h.mouseUp (centreOf (e, held));
    h.pump (5);
    h.tick();
    EXPECT_NEAR (held.getValue(), shown (held, 0.3f, tpVolume), 1.0e-6) << "after the release it joins the lane";

    p.transportRunning.store (false);
    h.tick();
    h.mouseDown (centreOf (e, e.stepKeys[2]));
    h.advance (350.0);
    h.tick();
    h.mouseUp (centreOf (e, e.stepKeys[2]));
    h.pump (5);
    ASSERT_EQ (e.lockViewStep, 2);
    const double selectedBefore = e.volumeSliders[0].getValue();
    play (p, h);
    h.tick();
    EXPECT_DOUBLE_EQ (e.volumeSliders[0].getValue(), selectedBefore) << "the selected track shows the step";
    EXPECT_NEAR (e.volumeSliders[3].getValue(), shown (e.volumeSliders[3], 0.3f, tpVolume), 1.0e-6);
}

TEST (EditorLaneFollow, TheXyDotFollowsItsTargetsLanesAndLeavesATrail)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    h.click (e.xyTab);
    ASSERT_EQ (e.currentPage, pageXy);

    h.tick();
    EXPECT_NEAR (e.xyEditPad.axisValues[0], e.automatedControlPosition (tpCutoff, 0), 1.0e-6);
    EXPECT_NEAR (e.automatedControlPosition (tpCutoff, 0), p.getXyTargetPosition (tpCutoff, 0), 1.0e-6)
        << "stopped: the stored value's position";
    EXPECT_FALSE (e.xyPlayingRecording);

    rampLane (p, 0, 0, tpCutoff, 1264.9f, 1264.9f); // the pad's middle
    EXPECT_NEAR (e.automatedControlPosition (tpCutoff, 0), p.getXyTargetPosition (tpCutoff, 0), 1.0e-6)
        << "a bound lane does not count while the transport stops";
    play (p, h);
    const int head = e.xyEditPad.trailHead;
    h.tick();
    EXPECT_NEAR (e.xyEditPad.axisValues[0], 0.5f, 1.0e-4);
    EXPECT_TRUE (e.xyPlayingRecording);
    EXPECT_NEAR (e.xyEditPad.trail[(size_t)head].x, 0.5f, 1.0e-4);
    EXPECT_FLOAT_EQ (e.xyEditPad.trail[(size_t)head].fade, 0.25f);
    h.tick();
    EXPECT_EQ (e.xyEditPad.trailHead, (head + 1) % kXyTrailPoints) << "a dot that stays adds no point";
}
