// Guards the held rows and host change gestures of the lock-target knobs: an end the host
// never saw begin (hosts and the framework reject it), a begin left open after a drag, a
// wheel turn, a double-click or the panel closing mid-drag, a held bit left set (lanes and
// automation would stay overridden), a lock-view move announced to the host or another
// track's fader moved inside a lock view without its hold and gesture, and a release
// that ends the gesture on the track selected now instead of the one the drag began on.
#include "tests/gui/KnobTestSupport.h"

#include <gtest/gtest.h>

using namespace quav;
using quav::test::centreOf;
using quav::test::EditorHarness;
using quav::test::GestureLog;
using quav::test::hostIndexOf;

namespace
{
bool held (QUAVAudioProcessor& p, int track, int row)
{
    return (p.heldTrackParams[(size_t)track].load() >> row) & 1u;
}

void doubleClick (EditorHarness& h, juce::Point<int> point)
{
    for (int i = 0; i < 2; ++i)
    {
        h.mouseDown (point);
        h.mouseUp (point);
        h.pump (5);
    }
}
} // namespace

TEST (EditorKnobGestures, DragWheelAndDoubleClickEachOpenAndCloseTheirGesture)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    h.click (e.pageTab (pageFilter));
    e.selectTrack (2);
    GestureLog log;
    p.addListener (&log);
    const int cutoff = hostIndexOf (p, 2, tpCutoff);
    const auto centre = centreOf (e, e.cutoffSlider);

    h.mouseDown (centre);
    h.mouseDrag (centre.translated (0, -40));
    EXPECT_TRUE (held (p, 2, tpCutoff)) << "the hand holds CUTOFF while dragging";
    EXPECT_EQ (log.events, std::vector<int> { cutoff });
    h.mouseUp (centre.translated (0, -40));
    h.pump (5);
    EXPECT_EQ (log.events, (std::vector<int> { cutoff, -cutoff - 1 }));

    h.wheel (centre, 0.2f);
    h.pump (5);
    doubleClick (h, centre);
    EXPECT_GE (log.events.size(), 6u) << "the wheel and the double-click told the host too";
    EXPECT_TRUE (log.paired());
    EXPECT_EQ (p.heldTrackParams[2].load(), 0u);
    p.removeListener (&log);
}

TEST (EditorKnobGestures, InsideALockViewOnlyAMoveOfTheTracksOwnValueIsHeldAndAnnounced)
{
    struct Case
    {
        const char* what;
        int track, row;
        bool movesTrack; // false: the move goes into the step's lock
        juce::Slider& (*knob) (QUAVAudioProcessorEditor&);
    };
    const Case cases[] = {
        { "CUTOFF of the selected track", 0, tpCutoff, false,
          [] (QUAVAudioProcessorEditor& e) -> juce::Slider& { return e.cutoffSlider; } },
        { "the level fader of another track", 3, tpVolume, true,
          [] (QUAVAudioProcessorEditor& e) -> juce::Slider& { return e.volumeSliders[3]; } },
    };
    for (const auto& c : cases)
    {
        QUAVAudioProcessor p;
        EditorHarness h (p);
        auto& e = h.editor();
        h.click (e.pageTab (pageFilter));
        e.showLockViewHint (4);
        GestureLog log;
        p.addListener (&log);
        const float before = p.getTrackParam (c.track, c.row);

        const auto centre = centreOf (e, c.knob (e));
        h.mouseDown (centre);
        h.mouseDrag (centre.translated (-30, 30));
        EXPECT_EQ (held (p, c.track, c.row), c.movesTrack) << c.what;
        h.mouseUp (centre.translated (-30, 30));
        h.pump (5);

        float locked = 0.0f;
        EXPECT_EQ (p.getStepLock (c.track, 4, c.row, locked), ! c.movesTrack) << c.what;
        EXPECT_EQ (p.getTrackParam (c.track, c.row) != before, c.movesTrack) << c.what;
        const int index = hostIndexOf (p, c.track, c.row);
        const auto announced = c.movesTrack ? std::vector<int> { index, -index - 1 } : std::vector<int> {};
        EXPECT_EQ (log.events, announced) << c.what;
        EXPECT_EQ (e.lockViewStep, 4) << c.what;
        EXPECT_EQ (p.heldTrackParams[(size_t)c.track].load(), 0u) << c.what;
        p.removeListener (&log);
    }
}

TEST (EditorKnobGestures, AReleaseEndsWhatItsDragBeganAfterTheTrackChanged)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    h.click (e.pageTab (pageFilter));
    e.selectTrack (1);
    GestureLog log;
    p.addListener (&log);

    const auto centre = centreOf (e, e.cutoffSlider);
    h.mouseDown (centre);
    h.mouseDrag (centre.translated (0, -40));
    e.selectTrack (9); // a control surface picks another track mid-drag
    h.mouseUp (centre.translated (0, -40));
    h.pump (5);

    EXPECT_EQ (log.events, (std::vector<int> { hostIndexOf (p, 1, tpCutoff), -hostIndexOf (p, 1, tpCutoff) - 1 }));
    EXPECT_EQ (p.heldTrackParams[1].load(), 0u);
    EXPECT_EQ (p.heldTrackParams[9].load(), 0u);
    p.removeListener (&log);
}

TEST (EditorKnobGestures, ClosingThePanelMidDragLetsGoOfWhatTheDragBegan)
{
    QUAVAudioProcessor p;
    GestureLog log;
    p.addListener (&log);
    p.heldTrackParams[0].store (uint64_t { 1 } << tpReso); // not the knob's to clear
    {
        EditorHarness h (p);
        auto& e = h.editor();
        h.click (e.pageTab (pageFilter));
        const auto centre = centreOf (e, e.cutoffSlider);
        h.mouseDown (centre);
        h.mouseDrag (centre.translated (0, -40));
        ASSERT_TRUE (held (p, 0, tpCutoff));
    }
    quav::test::releaseMouseButton();
    EXPECT_FALSE (held (p, 0, tpCutoff));
    EXPECT_TRUE (held (p, 0, tpReso));
    EXPECT_EQ (log.events.size(), 2u);
    EXPECT_TRUE (log.paired());
    p.removeListener (&log);
}

TEST (EditorKnobGestures, ClosingThePanelMidDragOnAMasterKnobLetsGoOfItsRow)
{
    QUAVAudioProcessor p;
    const uint64_t bit = uint64_t { 1 } << gpMasterEqFirst;
    {
        EditorHarness h (p);
        auto& e = h.editor();
        h.click (e.pageTab (pageMaster));
        const auto centre = centreOf (e, e.masterEqKnobs[0]);
        h.mouseDown (centre);
        h.mouseDrag (centre.translated (0, -20));
        ASSERT_NE (p.heldGlobalParams.load() & bit, 0u);
    }
    quav::test::releaseMouseButton();
    EXPECT_EQ (p.heldGlobalParams.load(), 0u);
}
