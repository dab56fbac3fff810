// Guards the undo history on a real panel: steps that are lost, doubled or taken while a
// button is held; a snapshot that fires too early, too late or after the panel closed; an
// undo or redo that does not bring back the exact state bytes; UNDO and REDO keys that
// show the wrong counts, labels or dimming; and a first baseline that lets the opening's
// own changes be undone; a pool slot load that is no step of its own, so UNDO empties the
// slot together with the edit before it.
#include "tests/StateTestFixtures.h"
#include "tests/gui/EditorHarness.h"
#include "tests/support/TestAudioFiles.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quav;
using quav::test::blobOf;
using quav::test::EditorHarness;

namespace
{
void setStep (QUAVAudioProcessor& p, int track, int step, bool on = true)
{
    p.pattern[(size_t)stepIndex (track, step)].store (on);
}

juce::Point<int> centreOf (QUAVAudioProcessorEditor& e, juce::Component& c)
{
    return e.getLocalArea (&c, c.getLocalBounds()).getCentre();
}
} // namespace

TEST (EditorHistory, UndoAndRedoRestoreTheExactBytesAndShowTheirCounts)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.armHistory();
    const auto before = blobOf (p);

    setStep (p, 2, 0);
    p.accents[(size_t)stepIndex (2, 0)].store (true);
    e.pushHistory();
    const auto after = blobOf (p);
    ASSERT_EQ (e.undoHistory.size(), 1u);
    EXPECT_EQ (e.undoHistory.back().label, "T3: steps, accents");
    EXPECT_EQ (e.undoButton.getButtonText(), "UNDO 1");
    EXPECT_EQ (e.undoButton.getTooltip(), "Undo: T3: steps, accents  (1 changes you can go back)");

    h.click (e.undoButton);
    EXPECT_EQ (e.statusLabel.getText(), "UNDO  |  T3: STEPS, ACCENTS  |  0 MORE");
    EXPECT_TRUE (blobOf (p) == before) << "undo gives back the state bytes from before the change";
    EXPECT_EQ (e.redoButton.getButtonText(), "REDO 1");
    EXPECT_TRUE (e.redoButton.isEnabled());
    EXPECT_NEAR (e.redoButton.getAlpha(), 1.0f, 1.0f / 255.0f);
    EXPECT_EQ (e.undoButton.getButtonText(), "UNDO");
    EXPECT_FALSE (e.undoButton.isEnabled());
    EXPECT_NEAR (e.undoButton.getAlpha(), 0.45f, 1.0f / 255.0f);

    h.click (e.redoButton);
    EXPECT_TRUE (blobOf (p) == after) << "redo gives back the state bytes from after the change";
    EXPECT_EQ (e.statusLabel.getText(), "REDO  |  T3: STEPS, ACCENTS  |  0 MORE");

    // The release on REDO asked for a snapshot: the restored bytes are the baseline, so no
    // spurious step follows.
    h.advance (300);
    h.tick();
    EXPECT_EQ (e.undoHistory.size(), 1u);
    EXPECT_TRUE (e.redoHistory.empty());
}

TEST (EditorHistory, FiftyOnePushesKeepFiftyAndAPushEmptiesRedo)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.armHistory();

    for (int s = 0; s < 51; ++s)
    {
        setStep (p, 0, s);
        e.pushHistory();
    }
    EXPECT_EQ (e.undoHistory.size(), 50u);
    EXPECT_EQ (e.undoButton.getButtonText(), "UNDO 50");

    e.undoStep();
    e.undoStep();
    EXPECT_EQ (e.redoButton.getButtonText(), "REDO 2");
    setStep (p, 5, 9);
    e.pushHistory();
    EXPECT_TRUE (e.redoHistory.empty());
    EXPECT_EQ (e.redoButton.getButtonText(), "REDO");
    EXPECT_EQ (e.redoButton.getTooltip(), "Nothing to redo");
    EXPECT_FALSE (e.redoButton.isEnabled());
    EXPECT_EQ (e.undoButton.getButtonText(), "UNDO 49");

    e.undoBackTo (2);
    EXPECT_EQ (e.statusLabel.getText(), "UNDO  |  WENT BACK 3 CHANGES  |  REDO BRINGS THEM BACK");
    EXPECT_EQ (e.undoButton.getButtonText(), "UNDO 46");
    EXPECT_EQ (e.redoButton.getButtonText(), "REDO 3");
}

TEST (EditorHistory, AReleaseOnAnyChildTakesOneSnapshotAfter250Ms)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.armHistory();

    setStep (p, 4, 4);
    const auto where = centreOf (e, e.ideaLabel);
    h.mouseDown (where);
    h.mouseUp (where);
    h.tick();
    EXPECT_TRUE (e.undoHistory.empty());
    h.advance (249);
    h.tick();
    EXPECT_TRUE (e.undoHistory.empty()) << "1 ms early";
    h.advance (1);
    h.tick();
    ASSERT_EQ (e.undoHistory.size(), 1u);
    EXPECT_EQ (e.undoHistory.back().label, "T5: steps");

    setStep (p, 4, 5);
    h.advance (1000);
    h.tick();
    EXPECT_EQ (e.undoHistory.size(), 1u) << "one release, one snapshot";
}

TEST (EditorHistory, AWheelRunTakesOneSnapshot700MsAfterTheLastMove)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.armHistory();
    const auto where = centreOf (e, e.ideaLabel);

    for (int move = 0; move < 5; ++move)
    {
        setStep (p, 6, move);
        h.wheel (where);
        h.advance (100);
        h.tick();
    }
    h.advance (599); // 699 ms after the last move
    h.tick();
    EXPECT_TRUE (e.undoHistory.empty());
    h.advance (1);
    h.tick();
    h.tick();
    ASSERT_EQ (e.undoHistory.size(), 1u);
    EXPECT_EQ (e.undoHistory.back().label, "T7: steps");
}

TEST (EditorHistory, NoSnapshotWhileAButtonIsHeld)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.armHistory();
    const auto where = centreOf (e, e.ideaLabel);

    // A click, then a press held well past the click's due time.
    h.mouseDown (where);
    h.mouseUp (where);
    setStep (p, 1, 1);
    h.mouseDown (where);
    h.advance (2000);
    h.tick();
    EXPECT_TRUE (e.undoHistory.empty()) << "taken while the button was held";

    h.mouseUp (where);
    h.advance (250);
    h.tick();
    EXPECT_EQ (e.undoHistory.size(), 1u);
}

TEST (EditorHistory, UndoSoonAfterAReleaseRecordsThenUndoesThatChange)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.armHistory();

    setStep (p, 0, 0);
    e.pushHistory();
    const auto afterFirst = blobOf (p);

    p.mute[3].store (true);
    const auto where = centreOf (e, e.ideaLabel);
    h.mouseDown (where);
    h.mouseUp (where);
    h.advance (100);
    h.click (e.undoButton);

    EXPECT_TRUE (blobOf (p) == afterFirst) << "exactly the unrecorded change is undone";
    EXPECT_EQ (e.statusLabel.getText(), "UNDO  |  T4: MUTE  |  1 MORE");
    EXPECT_EQ (e.undoHistory.size(), 1u);
    EXPECT_EQ (e.redoHistory.size(), 1u);
}

TEST (EditorHistory, AnEditBeforeArmingIsPartOfTheBaseline)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    // The harness holds the baseline back; here it comes as in the program, by the editor's
    // own timer, 800 ms after it is started.
    e.historyArmTimer.fireAfter (800);
    setStep (p, 8, 8);
    e.pushHistory();
    EXPECT_FALSE (e.historyReady);

    // The first baseline is taken 800 ms (real time) after opening.
    ASSERT_TRUE (WAIT_UNTIL (e.historyReady));
    EXPECT_EQ (e.undoButton.getButtonText(), "UNDO");
    EXPECT_EQ (e.undoButton.getTooltip(), "Nothing to undo yet");

    e.pushHistory();
    e.undoStep();
    EXPECT_EQ (e.statusLabel.getText(), "UNDO  |  NOTHING TO UNDO");
    EXPECT_TRUE (p.pattern[(size_t)stepIndex (8, 8)].load());
}

TEST (EditorHistory, ClosingBeforeArmingOrWithASnapshotPendingRunsNothingLater)
{
    QUAVAudioProcessor p;
    {
        EditorHarness h (p); // closed before its baseline is due
        h.editor().historyArmTimer.fireAfter (800);
    }
    juce::MemoryBlock pendingState;
    {
        EditorHarness h (p);
        auto& e = h.editor();
        e.armHistory();
        setStep (p, 3, 3);
        const auto where = centreOf (e, e.ideaLabel);
        h.mouseDown (where);
        h.mouseUp (where);
        ASSERT_GT (e.snapshotDueTime, 0.0);
        pendingState = blobOf (p);
    }
    // Past the first panel's baseline time: its timer would have fired by now.
    ASSERT_TRUE (quav::test::timersDueWithinRan (1000));
    ASSERT_TRUE (quav::test::postedMessagesRan());
    EXPECT_TRUE (blobOf (p) == pendingState);

    EditorHarness reopened (p);
    EXPECT_TRUE (reopened.editor().undoHistory.empty());
}

TEST (EditorHistory, RefreshAllTwiceRunsNoCallbackAndPushesNoStep)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.armHistory();
    int clicks = 0;
    e.muteButtons[2].onClick = [&clicks] { ++clicks; };
    e.stepKeys[7].onClick = [&clicks] { ++clicks; };
    p.mute[2].store (true);
    setStep (p, 0, 7);
    e.pushHistory();
    const auto steps = e.undoHistory.size();

    e.refreshAll();
    e.refreshAll();
    e.pushHistory();

    EXPECT_TRUE (e.muteButtons[2].getToggleState());
    EXPECT_TRUE (e.stepKeys[7].getToggleState());
    EXPECT_EQ (clicks, 0);
    EXPECT_EQ (e.undoHistory.size(), steps);
}

TEST (EditorHistory, UndoKeepsASampleWhoseFileHasGone)
{
    // The sample is in place before the panel opens, so it is in the first baseline however
    // late or early the panel's own 800 ms arming runs on a loaded machine.
    QUAVAudioProcessor p;
    const auto gone = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("quav-gone-kick.wav");
    {
        const juce::ScopedLock lock (p.sampleLock);
        auto& ts = p.trackSamples[1];
        ts.audio.setSize (1, 4800);
        for (int i = 0; i < 4800; ++i)
            ts.audio.setSample (0, i, 0.5f * std::sin (0.05f * (float)i));
        ts.sampleRate = 48000.0;
        ts.path = gone.getFullPathName();
    }
    EditorHarness h (p);
    auto& e = h.editor();
    e.armHistory();
    setStep (p, 1, 0);
    e.pushHistory();

    e.undoStep();
    e.redoStep();

    const juce::ScopedLock lock (p.sampleLock);
    EXPECT_EQ (p.trackSamples[1].audio.getNumSamples(), 4800);
    EXPECT_EQ (p.trackSamples[1].path, gone.getFullPathName());
}

TEST (EditorHistory, UndoShowsTheStepCaptionsOfTheRestoredTrack)
{
    // A caption names the step's slice and pitch: after undo it must name the restored ones.
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.armHistory();
    const auto i = (size_t)stepIndex (0, 4);
    p.pitchLocks[i].store (5.0f);
    e.pushHistory();
    e.refreshStepKeyCaptions();
    const auto lockedCaption = e.stepKeys[4].getButtonText();
    ASSERT_NE (lockedCaption, "5");

    h.click (e.undoButton);
    EXPECT_FLOAT_EQ (p.pitchLocks[i].load(), 0.0f);
    EXPECT_EQ (e.stepKeys[4].getButtonText(), "5");
    h.click (e.redoButton);
    EXPECT_EQ (e.stepKeys[4].getButtonText(), lockedCaption);
}

TEST (EditorHistory, APoolSlotLoadIsAStepOfItsOwn)
{
    quav::test::TempFolder folder;
    const auto tone = folder.file ("pad.wav");
    ASSERT_TRUE (quav::test::writeAudioFile (tone, 1, 44100.0, 4410, quav::test::sine (220.0, 44100.0)));
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.armHistory();
    setStep (p, 1, 4);
    e.pushHistory();
    const auto withStep = blobOf (p);

    ASSERT_EQ (e.browser->addFilesToPool ({ tone }, 3), 1);
    ASSERT_NE (p.getPoolSample (3), nullptr);
    ASSERT_EQ (e.undoHistory.size(), 2u) << "the pool load made no step";
    EXPECT_EQ (e.undoHistory.back().label, "POOL: slot 3");
    EXPECT_EQ (e.undoButton.getButtonText(), "UNDO 2");

    h.click (e.undoButton);
    EXPECT_EQ (e.statusLabel.getText(), "UNDO  |  POOL: SLOT 3  |  1 MORE");
    EXPECT_EQ (p.getPoolSample (3), nullptr);
    EXPECT_TRUE (p.pattern[(size_t)stepIndex (1, 4)].load()) << "the edit before the load was undone too";
    EXPECT_TRUE (blobOf (p) == withStep);

    h.click (e.redoButton);
    ASSERT_NE (p.getPoolSample (3), nullptr) << "REDO brings the slot back";
    EXPECT_EQ (p.getPoolSample (3)->path, tone.getFullPathName());
}
