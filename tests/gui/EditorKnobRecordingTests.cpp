// Guards motion recording by the lock-target knobs on a real panel: a drag that records
// nothing, into another row or track, or a lock on a step that does not play or is off; a
// knob held still that stops writing its lane; a release that leaves the lane marks set (the
// next take would draw a ramp from the old release point) or clears other tracks' or the
// master lanes' marks; and a drag or wheel burst recorded as more than one undo step.
#include "tests/gui/KnobTestSupport.h"

#include <gtest/gtest.h>

using namespace quav;
using quav::test::dragKnobUp;
using quav::test::EditorHarness;
using quav::test::laneClockNow;
using quav::test::recordWithTestClock;

namespace
{
// Finds which of a track's lanes is bound to a parameter row, or -1 for none. The lanes of all
// tracks lie in one array, kNumLanes to a track, so lane l of track 3 is at 3 * kNumLanes + l. The
// result counts within the track, not within that array.
int laneOf (QUAVAudioProcessor& p, int track, int row)
{
    for (int l = 0; l < kNumLanes; ++l)
        if (p.laneParam[(size_t)(track * kNumLanes + l)].load() == row)
            return l;
    return -1;
}

// A mask has one bit for each parameter row; the shift brings the row's bit down to bit 0.
bool rowBit (uint64_t mask, int row)
{
    return (mask >> row) & 1u;
}
} // namespace

TEST (EditorKnobRecording, ACutoffDragWithRecAndPlayRecordsATraceLane)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    h.click (e.pageTab (pageFilter));
    e.selectTrack (3);
    recordWithTestClock (p, 8.0);

    // The helper drags up for positive distances, so -120 goes down. An upward drag would leave
    // CUTOFF at its top and record no move.
    dragKnobUp (h, e.cutoffSlider, -120); // CUTOFF starts at its top

    const int lane = laneOf (p, 3, tpCutoff);
    ASSERT_GE (lane, 0) << "the move binds a lane of the selected track";
    // Track 0 must stay without lanes, which shows that the move went to the selected track.
    EXPECT_EQ (p.countTrackLanes (0), 0);
    EXPECT_TRUE (rowBit (p.trackLaneMask[3].load(), tpCutoff));
    // Reads the lane back at 8.0, the position the test clock was started with, and expects the
    // knob's own value there.
    EXPECT_NEAR (p.getTrackLaneValue (3, tpCutoff, 8.0), p.getTrackParam (3, tpCutoff), 1e-3);
    EXPECT_EQ (e.statusLabel.getText(), "TRACE  |  CUTOFF  |  RECORDING");
}

TEST (EditorKnobRecording, AKnobHeldStillKeepsWritingItsLaneUntilLetGo)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    h.click (e.pageTab (pageFilter));
    recordWithTestClock (p);

    const auto centre = quav::test::centreOf (e, e.cutoffSlider);
    h.mouseDown (centre);
    h.mouseDrag (centre.translated (0, 60));
    const int lane = laneOf (p, 0, tpCutoff);
    ASSERT_GE (lane, 0);
    // The lane number can index the whole array directly only because this is track 0, where the
    // offset is zero.
    const auto mark = [&p, lane] { return p.trackLaneLastCell[(size_t)lane].load(); };
    EXPECT_EQ (mark(), 0);

    laneClockNow() += 125.0; // one step on: cell 4
    // The mouse has not moved since the drag, so only this tick can have written the new cell. The
    // clock moved 125 ms, which is one step or four cells, so the mark goes from 0 to 4.
    h.tick();
    EXPECT_EQ (mark(), 4) << "the held knob wrote where the play position is now";
    EXPECT_NEAR (p.getTrackLaneValue (0, tpCutoff, 1.0), p.getTrackParam (0, tpCutoff), 1e-3);

    h.mouseUp (centre.translated (0, 60));
    h.pump (5);
    // -1 means that no cell was written last, so the next take starts without a ramp from this
    // one. The tick below must leave it so.
    EXPECT_EQ (mark(), -1);
    laneClockNow() += 125.0;
    h.tick();
    EXPECT_EQ (mark(), -1) << "a knob let go records no more";
}

// Drags twice over the same playing step, first with the step off and then on. Only the second
// drag may leave a lock, and no lane may appear in either case.
TEST (EditorKnobRecording, LocksModeLocksOnlyThePlayingStepAndOnlyWhenItIsOn)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    h.click (e.pageTab (pageFilter));
    e.recordMotionAsTrace = false;
    recordWithTestClock (p);
    // Sets the playing step by hand. Steps count from zero here, so 5 is the step called 6 in the
    // message below.
    p.currentStepPerTrack[0].store (5);

    float locked = 0.0f;
    dragKnobUp (h, e.cutoffSlider, -80);
    EXPECT_FALSE (p.getStepLock (0, 5, tpCutoff, locked)) << "step 6 is off";

    p.pattern[(size_t)stepIndex (0, 5)].store (true);
    dragKnobUp (h, e.cutoffSlider, -80);
    ASSERT_TRUE (p.getStepLock (0, 5, tpCutoff, locked));
    EXPECT_NEAR (locked, p.getTrackParam (0, tpCutoff), 1e-3);
    // The steps on both sides must stay without a lock.
    for (const int other : { 4, 6 })
        EXPECT_FALSE (p.getStepLock (0, other, tpCutoff, locked)) << other;
    EXPECT_EQ (p.countTrackLanes (0), 0) << "no lane in LOCKS mode";
}

TEST (EditorKnobRecording, TraceFullShowsOnlyForARowWithoutALane)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    h.click (e.pageTab (pageFilter));
    std::array<float, kLaneCells> cells {};
    cells.fill (0.5f);
    // Sixteen rows, one for each lane of the track. RESO is among them and CUTOFF is not, so the
    // first drag below finds no lane left while the second goes on in the lane it already has.
    const int rows[] = { tpReso,          tpFilterEnvAmount, tpFilterAttack, tpFilterDecay,
                         tpFilterSustain, tpFilterRelease,   tpAmpAttack,    tpAmpDecay,
                         tpAmpSustain,    tpAmpRelease,      tpGrainSize,    tpGrainPos,
                         tpGrainSpray,    tpGrainMix,        tpPan,          tpVolume };
    for (int l = 0; l < kNumLanes; ++l)
        p.setTrackLane (0, l, rows[l], cells.data());
    recordWithTestClock (p);

    dragKnobUp (h, e.cutoffSlider, -80);
    EXPECT_EQ (e.statusLabel.getText(), "TRACE FULL  |  16 LANES PER TRACK  |  MENU > CLEAR TRACE");

    dragKnobUp (h, e.resoSlider, 80);
    EXPECT_EQ (e.statusLabel.getText(), "TRACE  |  RESO  |  RECORDING");
}

TEST (EditorKnobRecording, LettingGoClearsTheLaneMarksOfTheKnobsTrackOnly)
{
    // markedTrack is the track whose marks must be cleared. For a fader it differs from the
    // selected track, so clearing by selection would fail.
    struct Case
    {
        const char* what;
        int selected, markedTrack;
        bool fader;
    };
    const Case cases[] = {
        { "CUTOFF follows the selected track", 3, 3, false },
        { "a level fader clears its own track", 3, 5, true },
    };
    for (const auto& c : cases)
    {
        QUAVAudioProcessor p;
        EditorHarness h (p);
        auto& e = h.editor();
        h.click (e.pageTab (pageFilter));
        e.selectTrack (c.selected);
        // Every mark gets the same value other than -1, so the check can tell cleared marks from
        // those left alone.
        for (auto& mark : p.trackLaneLastCell)
            mark.store (7);
        for (auto& mark : p.globalLaneLastCell)
            mark.store (7);

        if (c.fader)
        {
            const auto centre = quav::test::centreOf (e, e.volumeSliders[(size_t)c.markedTrack]);
            h.mouseDown (centre);
            h.mouseDrag (centre.translated (-20, 0));
            h.mouseUp (centre.translated (-20, 0));
            h.pump (5);
        }
        else
            dragKnobUp (h, e.cutoffSlider, -80);

        // Goes through all lanes of all tracks, not only the one that recorded: the whole of the
        // knob's track is cleared and nothing else.
        for (int t = 0; t < kNumTracks; ++t)
            for (int l = 0; l < kNumLanes; ++l)
                EXPECT_EQ (p.trackLaneLastCell[(size_t)(t * kNumLanes + l)].load(), t == c.markedTrack ? -1 : 7)
                    << c.what << ": track " << t + 1 << " lane " << l;
        for (auto& mark : p.globalLaneLastCell)
            EXPECT_EQ (mark.load(), 7) << c.what << ": the master lanes go on";
    }
}

// Counts undo steps after the gestures have come to rest: one for the drag with its lane, and one
// more for four wheel turns together.
TEST (EditorKnobRecording, ADragAndAWheelBurstAreOneUndoStepEach)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    h.click (e.pageTab (pageFilter));
    e.armHistory();
    recordWithTestClock (p);
    // Moves the time on and then ticks, so the editor gets a chance to close an undo step that has
    // been quiet long enough.
    const auto settle = [&h] (double ms)
    {
        h.advance (ms);
        h.tick();
    };

    dragKnobUp (h, e.cutoffSlider, -120);
    settle (300.0);
    EXPECT_EQ (e.undoHistory.size(), 1u) << "the drag, its lane and its value";

    const auto centre = quav::test::centreOf (e, e.resoSlider);
    const float resoBefore = p.getTrackParam (0, tpReso);
    // The turns come 100 ms apart, too close to count as separate changes, so the history must
    // still hold only the drag's step.
    for (int i = 0; i < 4; ++i)
    {
        h.wheel (centre, 0.2f);
        h.pump (5);
        settle (100.0);
    }
    EXPECT_NE (p.getTrackParam (0, tpReso), resoBefore);
    EXPECT_EQ (e.undoHistory.size(), 1u) << "no step while the wheel still turns";
    // After 700 ms without a turn the burst is over and becomes the second step.
    settle (700.0);
    EXPECT_EQ (e.undoHistory.size(), 2u);
}

TEST (EditorKnobRecording, AMasterKnobHeldStillKeepsWritingItsLane)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    h.click (e.pageTab (pageMaster));
    recordWithTestClock (p);
    auto& knob = e.masterEqKnobs[0];
    const auto centre = quav::test::centreOf (e, knob);
    h.mouseDown (centre);
    h.mouseDrag (centre.translated (0, -30));
    int lane = -1;
    for (int l = 0; l < kNumLanes; ++l)
        if (p.globalLaneParam[(size_t)l].load() == gpMasterEqFirst)
            lane = l;
    ASSERT_GE (lane, 0);
    // The first cell is remembered, not assumed, since the test only needs the later write to lie
    // beyond it.
    const int first = p.globalLaneLastCell[(size_t)lane].load();

    laneClockNow() += 125.0;
    h.tick();
    EXPECT_GT (p.globalLaneLastCell[(size_t)lane].load(), first) << "written on at the later position";
    // Lets go before the panel closes, so the gesture ends in the normal way.
    h.mouseUp (centre.translated (0, -30));
}
