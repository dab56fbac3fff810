// Guards the MASTER page's effect section through the window: a master knob's TRACE status
// (stopped, recording, all lanes bound, a lane playing back, no play position yet), its lane
// overriding a knob the hand holds, a drag end that frees a hold or ends a host gesture its
// drag never began, host gestures left open by drags, wheel turns or double-clicks, the kind,
// division and master effect menus, and the master switches losing settings or undo steps.
#include "processor/ParamTables.h"
#include "tests/gui/FxPageTestSupport.h"

#include <gtest/gtest.h>

using namespace quav;
using namespace quav::test;

namespace
{
// One bit for each master row in the 64-bit mask of held rows, so row 3 gives 8. The row must lie
// within 0 to 63, as a larger or negative shift is undefined.
std::uint64_t bitOf (int param)
{
    return std::uint64_t { 1 } << param;
}

// Sets by hand the flags that the knob code reads, so no audio block has to run. All three follow
// the one argument; a test that needs another mix overwrites a flag afterwards.
void startRecording (QUAVAudioProcessor& p, bool on)
{
    p.transportRunning.store (on);
    p.recording.store (on);
    p.lastBlockRan.store (on);
}

// A free lane holds a negative number instead of a row, so the search is meant for real rows only.
// The result -1 means that no lane records this one.
int laneOf (QUAVAudioProcessor& p, int param)
{
    for (int lane = 0; lane < kNumLanes; ++lane)
        if (p.globalLaneParam[(size_t)lane].load() == param)
            return lane;
    return -1;
}

// Counts the host gestures of one parameter.
struct GestureCount final : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged (int, float) override {}
    // The conditional picks one of the two counters itself, not a copy of it, so the increment
    // lands in the member. Equal counts mean that each gesture the host saw begin was also ended.
    void parameterGestureChanged (int, bool starting) override { ++(starting ? begins : ends); }
    int begins = 0, ends = 0;
};
} // namespace

TEST (EditorMasterFx, KnobMovesRecordIntoLanesWithTheirStatusLines)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    auto fx = p.getFxSettings();
    // With sync on, the page offers the division key, as the menu test below finds it by default.
    // Sync goes off before the page opens so that the free time knob is on show.
    fx.echoSync = false;
    p.setFxSettings (fx);
    openPage (h, pageMaster);
    e.selectTrack (0);
    // A length other than 16, so the check at the end can tell a lane that took the selected
    // track's length from one with a fixed length.
    p.sequenceLength[0].store (12);
    auto& time = e.echoKnobs[0];
    ASSERT_TRUE (time.isShowing());

    // The order matters, as all rows share one processor: the second binds the lane that the
    // fourth and fifth rely on, the third fills the rest, and the sixth clears them all before its
    // turn.
    const struct
    {
        const char* what;
        bool recording, blockRan, fillLanes, clearLanes;
        juce::Slider* knob;
        const char* status; // nullptr: the line stays as it was
    } cases[] = {
        { "stopped, no lane", false, false, false, false, &time, nullptr },
        { "recording into a 12-step lane", true, true, false, false, &time, "TRACE  |  ECHO TIME  |  RECORDING" },
        { "16 lanes bound to others", true, true, true, false, &e.echoKnobs[1],
          "FX TRACE FULL  |  16 LANES  |  MENU > CLEAR TRACE" },
        { "the recorded row still records", true, true, false, false, &time, "TRACE  |  ECHO TIME  |  RECORDING" },
        { "stopped with a lane: playback follows it", false, false, false, false, &time,
          "TRACE ACTIVE ON ECHO TIME  |  PLAYBACK FOLLOWS THE RECORDING  |  MENU > CLEAR TRACE" },
        { "no play position yet is no full set", true, false, false, true, &e.echoKnobs[1], nullptr },
        { "stopped, lanes cleared", false, false, false, true, &time, nullptr },
    };
    std::array<float, kLaneCells> cells {};
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        if (c.clearLanes)
            p.clearGlobalLanes (-1);
        // Only free lanes are bound, and the row number moves on only with them. With ECHO TIME
        // already in one of 16 lanes, the other 15 get rows 14 to 28, which leaves none for the
        // second echo knob.
        if (c.fillLanes)
            for (int lane = 0, row = 0; lane < kNumLanes; ++lane)
                if (p.globalLaneParam[(size_t)lane].load() < 0)
                    p.setGlobalLane (lane, 14 + row++, 16, cells.data());
        startRecording (p, c.recording);
        // Has to follow startRecording, which has just set this flag to the recording state. The
        // sixth case needs the two apart: recording, but no block has run.
        p.lastBlockRan.store (c.blockRan);
        // A marker text that the editor does not write itself, so a turn that leaves the status
        // line alone can be told from one that writes the same line again.
        e.statusLabel.setText ("BEFORE", juce::dontSendNotification);
        const auto before = p.getFxSettings();
        turnKnob (h, *c.knob);
        EXPECT_NE (p.getFxSettings(), before) << "the knob changes the sound in any case";
        EXPECT_EQ (e.statusLabel.getText(), c.status != nullptr ? c.status : "BEFORE");
    }
    startRecording (p, false);

    // The recorded lane took the selected track's length.
    p.clearGlobalLanes (-1);
    startRecording (p, true);
    turnKnob (h, time, -60); // down: the turns above took it to its top
    const int lane = laneOf (p, gpEchoTime);
    ASSERT_GE (lane, 0);
    EXPECT_EQ (p.globalLaneLength[(size_t)lane].load(), 12);
    // The row number outlasts the drag, while the slider pointer beside it is cleared at the
    // release, as the next test checks.
    EXPECT_EQ (e.draggedGlobalKnob.track, gpEchoTime) << "the last touched master row";
}

TEST (EditorMasterFx, AHeldKnobOverridesItsLaneUntilLetGo)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    openPage (h, pageMaster);
    auto& feedback = e.echoKnobs[1];
    // Fills all 16 cells with the top value, so the lane plays 1.0 at whatever step the position
    // falls on. The first write also binds a lane to the row.
    for (int cell = 0; cell < 16; ++cell)
        p.writeGlobalLaneValue (gpEchoFeedback, 1.0f, 16, cell);
    ASSERT_GE (laneOf (p, gpEchoFeedback), 0);
    // These three stand in for a running render at step 2; with them set, blockGlobalParam reads
    // the lane, as the check below confirms before the knob is touched.
    p.steppingThisBlock.store (true);
    p.transportRunning.store (true);
    p.transportPosSteps.store (2.0);
    ASSERT_NEAR (p.blockGlobalParam (gpEchoFeedback), 1.0f, 1.0e-6f);

    const auto at = centreOnPanel (e, feedback);
    h.mouseDown (at);
    h.mouseDrag (at.translated (0, 30));
    const float hand = p.getFxSettings().echoFeedback;
    // Below both the lane's 1.0 and the 0.4 that an Alt-click resets this knob to, so the checks
    // that follow cannot match the hand's value by chance.
    ASSERT_LT (hand, 0.35f);
    EXPECT_NE (p.heldGlobalParams.load() & bitOf (gpEchoFeedback), 0u);
    EXPECT_FLOAT_EQ (p.blockGlobalParam (gpEchoFeedback), hand) << "the render plays the hand, not the lane";
    // The same ticks move a free knob to its lane's value, as the end of this test shows, so a
    // held knob that stays put proves that the hold is respected.
    h.tick (3);
    EXPECT_NEAR (feedback.getValue(), hand, 1.0e-6) << "lane following leaves a held knob alone";
    EXPECT_EQ (e.draggedGlobalKnob.slider, &feedback);

    // Released where the drag ended, so the release adds no movement. It must clear the held bit
    // and the slider pointer together, as the lane applies again only once the bit is gone.
    h.mouseUp (at.translated (0, 30));
    EXPECT_EQ (p.heldGlobalParams.load() & bitOf (gpEchoFeedback), 0u);
    EXPECT_EQ (e.draggedGlobalKnob.slider, nullptr);
    EXPECT_NEAR (p.blockGlobalParam (gpEchoFeedback), 1.0f, 1.0e-6f) << "after the release the lane applies again";
    h.tick (2);
    EXPECT_NEAR (feedback.getValue(), 1.0, 1.0e-4);
}

TEST (EditorMasterFx, HostGesturesBalanceAndADragEndsOnlyWhatItBegan)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    openPage (h, pageMaster);
    auto* parameter = p.findHostParameter (-1, gpEchoFeedback);
    ASSERT_NE (parameter, nullptr);
    GestureCount count;
    // The listener lives on the stack and must be removed before the test ends. The checks up to
    // that point are therefore EXPECT: an ASSERT would return early and leave the parameter
    // pointing at a destroyed object.
    parameter->addListener (&count);
    auto& knob = e.echoKnobs[1];
    const auto at = centreOnPanel (e, knob);

    turnKnob (h, knob);
    EXPECT_EQ (count.begins, 1);
    EXPECT_EQ (count.ends, 1);
    h.wheel (at, 0.2f);
    h.pump (5);
    h.wheel (at, -0.1f);
    h.pump (5);
    h.click (knob, juce::ModifierKeys (juce::ModifierKeys::altModifier));
    EXPECT_NEAR (knob.getValue(), 0.4, 1.0e-6);
    // One drag, two wheel turns and the Alt-click make at least four gestures. The exact number is
    // left open; what counts is that begins and ends agree.
    EXPECT_GE (count.begins, 4);
    EXPECT_EQ (count.begins, count.ends) << "every grab is let go for the host";

    // An end that no start of this knob began ends nothing.
    const int ends = count.ends;
    // Sets the bit with no gesture and no drag behind it, like a hold that belongs to someone
    // else. Calling onDragEnd without a start must neither end a host gesture nor clear this bit.
    p.heldGlobalParams.fetch_or (bitOf (gpEchoFeedback)); // another hand holds the row
    knob.onDragEnd();
    EXPECT_EQ (count.ends, ends);
    EXPECT_NE (p.heldGlobalParams.load() & bitOf (gpEchoFeedback), 0u);

    // A drag while another hand holds the row leaves that hold in place.
    turnKnob (h, knob);
    // This drag does begin a gesture of its own and must end it, but it found the bit already set,
    // so clearing it at the release would take away the other hold.
    EXPECT_EQ (count.begins, count.ends);
    EXPECT_NE (p.heldGlobalParams.load() & bitOf (gpEchoFeedback), 0u);

    // Another knob's release leaves the held knob as it is.
    p.heldGlobalParams.store (0);
    h.mouseDown (at);
    h.mouseDrag (at.translated (0, -10));
    // Calls the end handler of a knob that is not being dragged while the feedback knob is held.
    // The handler must recognise that the drag is not its own, or the lane would take over under
    // the hand.
    e.spaceKnobs[0].onDragEnd();
    EXPECT_EQ (e.draggedGlobalKnob.slider, &knob);
    EXPECT_NE (p.heldGlobalParams.load() & bitOf (gpEchoFeedback), 0u);
    h.mouseUp (at.translated (0, -10));
    EXPECT_EQ (p.heldGlobalParams.load(), 0u);
    EXPECT_EQ (count.begins, count.ends);
    parameter->removeListener (&count);
}

TEST (EditorMasterFx, KindDivisionAndEffectMenusStoreTheChoiceAsOneUndoStep)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.armHistory();
    openPage (h, pageMaster);
    ASSERT_TRUE (e.echoDivisionButton.isShowing());
    const struct
    {
        juce::TextButton* key;
        const char *ticked, *pick;
        // Asks the processor itself, so a key that only changes its caption does not pass. For
        // SPACE the insert slot must also hold its engine, not just the type number.
        std::function<bool()> stored;
    } cases[] = {
        { &e.echoTypeButton, "TAPE", "DIGITAL", [&p] { return p.getFxSettings().echoType == 1; } },
        { &e.spaceTypeButton, "HALL", "CLOUD", [&p] { return p.getFxSettings().spaceType == 5; } },
        { &e.echoDivisionButton, "1/8D", "1 BAR", [&p] { return p.getFxSettings().echoDivision == 8; } },
        { &e.masterFxTypeButtons[1], "OFF", "SPACE",
          [&p] { return p.masterFxType[1].load() == 13 && p.insertSlot (kTrackInsertSlots + 1)->hasSpaceEngine(); } },
        { &e.masterFxTypeButtons[0], "OFF", "FREQ SHIFT", [&p] { return p.masterFxType[0].load() == 11; } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.pick);
        const auto steps = e.undoHistory.size();
        pressForMenu (h, *c.key);
        EXPECT_TRUE (menuItemTicked (c.ticked));
        ASSERT_TRUE (pickMenuItem ({ c.pick }));
        h.pump (10);
        EXPECT_TRUE (c.stored());
        EXPECT_EQ (c.key->getButtonText(), c.pick);
        EXPECT_EQ (e.undoHistory.size(), steps + 1);
        // Lets time pass and a tick run, in case the same change is recorded a second time from
        // there; the history must still be one step longer.
        h.advance (300);
        h.tick();
        EXPECT_EQ (e.undoHistory.size(), steps + 1);

        // The same choice again changes nothing and records nothing; a dismissed menu neither.
        pressForMenu (h, *c.key);
        // The tick must have moved to the new choice. Picking it again and then closing a menu
        // unpicked both have to leave the setting and the history length alone.
        EXPECT_TRUE (menuItemTicked (c.pick));
        ASSERT_TRUE (pickMenuItem ({ c.pick }));
        h.pump (10);
        pressForMenu (h, *c.key);
        EXPECT_TRUE (closeMenus (h));
        EXPECT_TRUE (c.stored());
        EXPECT_EQ (e.undoHistory.size(), steps + 1);
    }
    // The last case set slot 0, so a single undo returns that slot to 0. Slot 1 was set one step
    // earlier and must keep its 13, which shows that the two choices are separate steps.
    e.undoStep();
    EXPECT_EQ (p.masterFxType[0].load(), 0);
    EXPECT_EQ (p.masterFxType[1].load(), 13);
}

TEST (EditorMasterFx, SwitchesKeepEverySettingWithStatusAndOneUndoStep)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.armHistory();
    openPage (h, pageMaster);
    auto fx = p.getFxSettings();
    fx.masterGlue = 0.7f;
    fx.masterTape = 0.3f;
    fx.masterTilt = 0.2f;
    // Gives the first slot a type so that its status line can name it, here DRIVE, while the
    // second slot stays empty.
    fx.masterFxType[0] = 1;
    fx.masterFx[1] = 0.9f;
    p.setFxSettings (fx);
    // The settings went straight into the processor, so the insert keys have to be refreshed
    // before they are clicked.
    e.refreshFxInserts();

    // Each flag is expected on at the start, so the first click switches off. In "MASTER FX 2  OFF
    // OFF" the first OFF is the name of the empty effect and the second the state of the switch.
    const struct
    {
        juce::TextButton* key;
        std::atomic<bool>* flag;
        const char *off, *on;
    } cases[] = {
        { &e.echoOnButton, &p.masterModuleOn[0], "MASTER  |  ECHO  OFF  (EVERY SETTING STAYS)", "MASTER  |  ECHO  ON" },
        { &e.spaceOnButton, &p.masterModuleOn[1], "MASTER  |  SPACE  OFF  (EVERY SETTING STAYS)",
          "MASTER  |  SPACE  ON" },
        { &e.busOnButton, &p.masterModuleOn[3], "MASTER  |  BUS  OFF  (EVERY SETTING STAYS)", "MASTER  |  BUS  ON" },
        { &e.masterFxOnKeys[0], &p.masterFxOn[0], "MASTER FX 1  DRIVE  OFF", "MASTER FX 1  DRIVE  ON" },
        { &e.masterFxOnKeys[1], &p.masterFxOn[1], "MASTER FX 2  OFF  OFF", "MASTER FX 2  OFF  ON" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.on);
        ASSERT_TRUE (c.key->isShowing());
        const auto steps = e.undoHistory.size();
        h.click (*c.key);
        EXPECT_FALSE (c.flag->load());
        EXPECT_EQ (e.statusLabel.getText(), c.off);
        EXPECT_EQ (e.undoHistory.size(), steps + 1);
        h.click (*c.key);
        EXPECT_TRUE (c.flag->load());
        EXPECT_EQ (e.statusLabel.getText(), c.on);
        // Switching back on is a step of its own and does not cancel the first, so each off and on
        // pair adds two.
        EXPECT_EQ (e.undoHistory.size(), steps + 2);
        h.advance (300);
        h.tick();
        EXPECT_EQ (e.undoHistory.size(), steps + 2);
        // Read again after every pair of clicks, so the pass that fails names the switch that lost
        // a setting. The values were chosen above and must survive all five switches in turn.
        const auto now = p.getFxSettings();
        EXPECT_FLOAT_EQ (now.masterGlue, 0.7f);
        EXPECT_FLOAT_EQ (now.masterTape, 0.3f);
        EXPECT_FLOAT_EQ (now.masterTilt, 0.2f);
        EXPECT_EQ (now.masterFxType[0], 1);
        EXPECT_FLOAT_EQ (now.masterFx[1], 0.9f);
    }
}
