// Guards letting go of an XY pad on a real panel: held bits left set (the render would keep
// ignoring lanes and scenes for those rows), a knob's hold cleared by the pad, host gestures
// left open, a spring-back recorded into the lanes or REC switched under the user, and a
// load or undo during a touch that writes the old state's values into the new one.
#include "tests/RecordingClock.h"
#include "processor/ParamTables.h"
#include "tests/gui/EditorHarness.h"

#include <gtest/gtest.h>

#include <map>

using namespace quav;
using quav::test::EditorHarness;

namespace
{
// Counts host change gestures by parameter index.
struct GestureCounter : juce::AudioProcessorListener
{
    // Reading a missing key gives 0, so an expected count of 1 catches a gesture that never came
    // as well as one sent twice.
    std::map<int, int> begun, ended;
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { ++begun[index]; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { ++ended[index]; }
};

// Gives -1 for a row with no host parameter. No callback counts under that key, so the expectation
// on it fails instead of passing by chance.
int hostIndex (QUAVAudioProcessor& p, int track, int row)
{
    auto* parameter = p.findHostParameter (track, row);
    return parameter != nullptr ? parameter->getParameterIndex() : -1;
}

// The one is 64 bits wide before the shift, so rows 32 to 63 work too; row must stay below 64. Row
// 3, for example, gives 8.
uint64_t bit (int row)
{
    return uint64_t { 1 } << row;
}

using quav::test::armRecording;
} // namespace

TEST (EditorXyTouch, LettingGoClearsOnlyTheXyHoldsAndEndsEveryGesture)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    GestureCounter gestures;
    p.addListener (&gestures);

    e.selectTrack (2);
    h.tick();
    ASSERT_EQ (e.xyEditIndex, 2);
    // CUTOFF is also one of the pad's targets, so the same bit is set in both hold words. A
    // release that cleared the wrong word, or both, shows up below.
    p.heldTrackParams[2].store (bit (tpCutoff)); // a knob holds CUTOFF meanwhile
    e.beginXyTouch();
    const uint64_t targets = bit (tpCutoff) | bit (tpReso) | bit (tpSendEcho) | bit (tpSendSpace);
    // Compared as a whole word: a target left out fails, and so does a bit for a row the pad does
    // not drive.
    EXPECT_EQ (p.heldByXyTrackParams[2].load(), targets);
    for (const int row : { tpCutoff, tpReso, tpSendEcho, tpSendSpace })
        EXPECT_EQ (gestures.begun[hostIndex (p, 2, row)], 1) << trackParamRanges[row].name;

    e.releaseXyTargets();
    EXPECT_EQ (p.heldByXyTrackParams[2].load(), 0u);
    EXPECT_EQ (p.heldTrackParams[2].load(), bit (tpCutoff)) << "the knob's hold is not the pad's to end";
    for (const int row : { tpCutoff, tpReso, tpSendEcho, tpSendSpace })
        EXPECT_EQ (gestures.ended[hostIndex (p, 2, row)], 1) << trackParamRanges[row].name;
    EXPECT_FALSE (e.xyEditPad.touched);
    // The counter is declared after the processor and so is destroyed first; it has to be off the
    // listener list by then.
    p.removeListener (&gestures);
}

TEST (EditorXyTouch, SpringBackIsNeverRecordedAndLeavesRecAlone)
{
    const struct
    {
        const char* what;
        bool corners, hold;
    } cases[] = {
        { "AXES: X and Y spring back, the wheel axes stay", false, false },
        { "CORNERS: all four spring back", true, false },
        { "HOLD: everything stays, the forced filter too", false, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A new processor and editor for each case, so no lane, value or filter state carries over
        // from the one before.
        QUAVAudioProcessor p;
        EditorHarness h (p);
        auto& e = h.editor();
        e.xyEditPad.mode = c.corners;
        e.xyEditPad.hold = c.hold;
        // The first two entries are X and Y, the last two the wheel axes. SEND ECHO is therefore a
        // wheel target here but a corner below, and CUTOFF is in the corner set alone.
        e.xyEditPad.axisTargets = { tpPan, tpPitch, tpSendEcho, tpGrainMix };
        e.xyEditPad.cornerTargets = { tpPan, tpPitch, tpSendEcho, tpCutoff };
        p.filterOn[0].store (false);
        // These must be in place before the touch begins, since they are the values a spring-back
        // returns to.
        p.setTrackParam (0, tpPan, -0.5f);
        p.setTrackParam (0, tpPitch, 12.0f);
        p.setTrackParam (0, tpSendEcho, 0.25f);
        armRecording (p);

        e.beginXyTouch();
        EXPECT_EQ (p.filterOn[0].load(), c.corners) << "only the corner set holds CUTOFF";
        for (const int row : { tpPan, tpPitch, tpSendEcho })
            p.applyXyTarget (row, 0, 0.9f);
        // Taken after the moves and before the release, so the later comparison sees only what
        // letting go adds.
        const uint64_t recorded = p.trackLaneMask[0].load();
        e.releaseXyTargets();

        const bool xyBack = ! c.hold;
        // With AXES, pan and pitch go back while the echo send keeps its 0.9; with CORNERS all
        // three go back; with HOLD none does.
        const bool wheelBack = c.corners && ! c.hold;
        EXPECT_NEAR (p.getTrackParam (0, tpPan), xyBack ? -0.5f : 0.8f, 1.0e-3f);
        // 0.9 of the way from -24 to 24 is 19.2, as 0.9 from -1 to 1 is 0.8 for pan.
        EXPECT_NEAR (p.getTrackParam (0, tpPitch), xyBack ? 12.0f : 19.2f, 1.0e-3f);
        EXPECT_NEAR (p.getTrackParam (0, tpSendEcho), wheelBack ? 0.25f : 0.9f, 1.0e-3f);
        // In the CORNERS case the touch had switched the filter on, so false here means the
        // release put it back off. In the other two it was never forced.
        EXPECT_EQ (p.filterOn[0].load(), c.corners && c.hold);
        EXPECT_TRUE (p.recording.load()) << "REC is never switched to keep the spring-back out of the lanes";
        EXPECT_EQ (p.trackLaneMask[0].load(), recorded) << "the spring-back wrote no lane";
        EXPECT_EQ (p.heldByXyTrackParams[0].load(), 0u);
    }
}

TEST (EditorXyTouch, ATextChangeDuringATouchLetsGoWithoutWritingOldValues)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    GestureCounter gestures;
    p.addListener (&gestures);
    p.filterOn[0].store (false);
    // 500 with the filter off is the state from before the touch. Written back after the load, it
    // would replace the loaded 3000 and switch the filter off.
    p.setTrackParam (0, tpCutoff, 500.0f);

    e.beginXyTouch(); // CUTOFF and RESO: the filter goes on for the touch
    ASSERT_TRUE (p.filterOn[0].load());
    p.applyXyTarget (tpCutoff, 0, 0.9f, false);

    // A load arrives with other pads and its own cutoff.
    juce::MemoryBlock loaded;
    {
        QUAVAudioProcessor other;
        other.setTrackParam (0, tpCutoff, 3000.0f);
        other.filterOn[0].store (true);
        // Starts from this processor's own text and replaces just its first line, so the other
        // lines stay as they were.
        auto lines = juce::StringArray::fromLines (p.getXyPadsText());
        lines.set (0, "0|1|1|5,6,30,29|29,30,19,25|0000|0,2,0.70");
        other.setXyPadsText (lines.joinIntoString ("\n"));
        other.getStateInformation (loaded);
    }
    // The touch is still on here, and the test never calls releaseXyTargets itself: the load and
    // the refresh after it have to end the touch.
    p.setStateInformation (loaded.getData(), (int)loaded.getSize());
    e.refreshAll();

    EXPECT_NEAR (p.getTrackParam (0, tpCutoff), 3000.0f, 0.5f) << "the loaded value stays";
    EXPECT_TRUE (p.filterOn[0].load()) << "the loaded filter switch stays";
    EXPECT_EQ (p.heldByXyTrackParams[0].load(), 0u);
    // Exactly one end, so the host gesture is neither left open by the load nor closed a second
    // time by the refresh.
    EXPECT_EQ (gestures.ended[hostIndex (p, 0, tpCutoff)], 1);
    EXPECT_FALSE (e.xyEditPad.touched);
    EXPECT_TRUE (e.xyEditPad.hold) << "the pad shows the loaded text";
    p.removeListener (&gestures);
}
