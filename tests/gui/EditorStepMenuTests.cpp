// Guards the step key's right-click menu and press tracking, through real mouse events and
// the menu's result handler: a right-click that toggles the step or leaves a swallow armed
// that eats a later click, the release of a long press that toggles the step, a choice
// that writes the wrong field or no undo step (or one before the change), a clear that
// leaves locks, and pastes that copy or drop locks or land on the wrong page or track.
#include "editor/steps/StepFieldAccess.h"
#include "editor/steps/StepKeyProperties.h"
#include "editor/steps/StepMenuItems.h"
#include "tests/gui/EditorHarness.h"

#include <gtest/gtest.h>

using namespace quav;
using quav::test::EditorHarness;

namespace
{
// Each field that a choice in the table below clears or sets starts away from that choice's value,
// so a write that never happens shows up in the comparison.
StepRecord busyRecord()
{
    return { true, 2, -5.0f, 0.25f, 0.1f, 3, true, 4, 2.0f, 100, 5 };
}

// Differs from busyRecord() in every field but the on flag, so a paste onto a busy step that
// misses one of those fields fails the comparison.
StepRecord otherRecord()
{
    return { true, 7, 12.0f, 0.5f, -0.05f, 2, false, 1, 0.5f, 64, 10 };
}

// Counts on the processor's side through stepKeyMarks(), not from the marks a key holds, so a key
// that was not refreshed cannot change the result.
int lockCount (const QUAVAudioProcessor& p, int track, int step)
{
    return stepKeyMarks (p, track, step).lockCount;
}

juce::Point<int> centreOf (QUAVAudioProcessorEditor& e, juce::Component& c)
{
    return e.getLocalArea (&c, c.getLocalBounds()).getCentre();
}

// A move with the right button held, as the window system sends it during a right drag.
void rightDrag (EditorHarness& h, juce::Point<int> panelPoint)
{
    // The peer takes positions relative to its own component, so the panel point is converted to
    // the window first. The right button stays in the modifiers because JUCE would take a move
    // without any button as the release.
    auto& window = h.peer().getComponent();
    h.peer().handleMouseEvent (
        juce::MouseInputSource::InputSourceType::mouse, window.getLocalPoint (&h.editor(), panelPoint.toFloat()),
        juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier), juce::MouseInputSource::defaultPressure,
        juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
}

// The first item under the menu's section header: "~" before the text when disabled.
juce::String firstItem (const juce::PopupMenu& menu)
{
    // The iterator is told not to go into submenus, so just the top level counts. A menu that
    // holds nothing but headers gives an empty string.
    for (juce::PopupMenu::MenuItemIterator it (menu, false); it.next();)
        if (! it.getItem().isSectionHeader)
            return (it.getItem().isEnabled ? "" : "~") + it.getItem().text;
    return {};
}

bool closeOpenMenus (EditorHarness& h)
{
    // The answer is taken before the messages are pumped, since it tells whether a menu was open
    // at the time of the call. Pumping then lets the dismissal finish before the test goes on.
    const bool wasOpen = juce::PopupMenu::dismissAllActiveMenus();
    h.pump (20);
    return wasOpen;
}
} // namespace

TEST (EditorStepMenu, RightClickOpensTheMenuAndLeavesTheStepAsItWas)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    for (const bool on : { false, true })
    {
        SCOPED_TRACE (on ? "lit step" : "off step");
        // Each pass has a key of its own, so the left click that ends the first pass has no effect
        // on the second.
        const int step = on ? 6 : 2;
        p.pattern[(size_t)stepIndex (0, step)].store (on);
        e.refreshAll();
        auto& key = e.stepKeys[(size_t)step];
        // A key's click writes a status line of its own, so this text surviving shows that no
        // click got through.
        e.statusLabel.setText ("BEFORE", juce::dontSendNotification);

        h.click (key, true);
        EXPECT_EQ (p.pattern[(size_t)stepIndex (0, step)].load(), on);
        EXPECT_EQ (key.getToggleState(), on) << "the released click was swallowed";
        EXPECT_EQ (e.statusLabel.getText(), "BEFORE");
        EXPECT_FALSE (e.rightPress) << "the menu consumes the right press";
        EXPECT_EQ (e.ignoredClickStep, -1);
        // The menu is built again from the step's facts rather than read from the one on screen.
        // TRIG can be chosen for a lit step and is greyed out, hence the "~", for an empty one.
        EXPECT_EQ (firstItem (stepmenu::makeStepMenu (e.stepMenuFacts (step))),
                   on ? "TRIG   |   ON" : "~TRIG   |   EMPTY");
        // This check also closes the menu, which has to be gone before the left click below, or
        // the menu would take that click.
        EXPECT_TRUE (closeOpenMenus (h)) << "no menu opened";

        // The next left click is a click again.
        h.click (key);
        EXPECT_EQ (p.pattern[(size_t)stepIndex (0, step)].load(), ! on);
        EXPECT_EQ (key.getToggleState(), ! on);
    }
}

// A right press released away from its key brings no click for a swallow to use up. If the press
// armed one and left it, the next real click on that key would do nothing, which is what the last
// click here tests.
TEST (EditorStepMenu, ARightPressDraggedOffTheKeyLeavesNoClickSwallowed)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    auto& key = e.stepKeys[3];
    h.mouseDown (centreOf (e, key), true);
    rightDrag (h, centreOf (e, e.stepKeys[12]));
    h.mouseUp (centreOf (e, e.stepKeys[12]));
    h.pump (5);
    // The result is ignored on purpose: whether this gesture opens a menu is not part of the test,
    // but none may stay open for the click below.
    closeOpenMenus (h);
    EXPECT_FALSE (p.pattern[(size_t)stepIndex (0, 3)].load());

    h.click (key);
    EXPECT_TRUE (p.pattern[(size_t)stepIndex (0, 3)].load()) << "the first click after the drag was eaten";
    EXPECT_FALSE (p.pattern[(size_t)stepIndex (0, 12)].load());
}

TEST (EditorStepMenu, APressIsTimedAndTheReleaseOfALongPressLeavesTheStep)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    auto& key = e.stepKeys[5];
    const auto at = centreOf (e, key);

    // Moving the harness clock before the press makes the expected press time differ from the time
    // the panel was opened.
    h.advance (250);
    h.mouseDown (at);
    EXPECT_EQ (e.pressedStepKey, 5);
    EXPECT_DOUBLE_EQ (e.stepPressTime, h.nowMs);
    EXPECT_FALSE (e.rightPress);

    // The lock view as the long press opens it.
    e.lockViewStep = 5;
    // The state of a long press is set by hand, without waiting for one to be detected, so this
    // test covers the release alone.
    e.lockViewByHold = true;
    h.mouseUp (at);
    h.pump (5);
    EXPECT_EQ (e.pressedStepKey, -1);
    EXPECT_FALSE (e.lockViewByHold) << "the release consumes the long press";
    EXPECT_FALSE (p.pattern[(size_t)stepIndex (0, 5)].load());
    EXPECT_FALSE (key.getToggleState());
    EXPECT_EQ (e.ignoredClickStep, -1);
    EXPECT_FALSE (closeOpenMenus (h)) << "a left press opens no menu";

    // Once the view is gone, the key clicks as before.
    e.lockViewStep = -1;
    h.click (key);
    EXPECT_TRUE (p.pattern[(size_t)stepIndex (0, 5)].load());
}

// Runs each menu id on a step that is reset to the same record, locks and clipboard, then compares
// the fields, lock count, status text, key and undo history. Undoing the choice must bring back
// exactly the state before it.
TEST (EditorStepMenu, EveryChoiceWritesItsFieldAndChangesAreOneUndoStepEach)
{
    constexpr int kStep = 4;
    struct Case
    {
        int id;
        StepRecord after;
        // The step starts with two locks. Clearing a single field keeps both, as does a paste; ids
        // 90 and 95 are the ones that remove them.
        int locksAfter;
        juce::String status;
        bool undoStep;
    };
    const auto busy = busyRecord();
    // Builds the expected record as a copy of the busy one with a single edit, so comparing whole
    // records also proves that the choice touched no other field.
    const auto change = [busy] (auto edit)
    {
        auto r = busy;
        edit (r);
        return r;
    };
    const juce::String hold = "  |  A LOOP TRACK LETS GO AFTER IT, MIDI OUT HOLDS THE NOTE";
    // For conditions the value written is the id less 180: 194 gives 14. In the velocity line, 64
    // of 127 is shown as 50%.
    const Case cases[] = {
        { 1, change ([] (auto& r) { r.on = false; }), 2, "STEP 5  |  TRIG CLEARED", true },
        { 2, change ([] (auto& r) { r.pitch = 0.0f; }), 2, "STEP 5  |  PITCH LOCK CLEARED", true },
        { 3, change ([] (auto& r) { r.slice = -1; }), 2, "STEP 5  |  SLICE LOCK CLEARED", true },
        { 4, change ([] (auto& r) { r.probability = 1.0f; }), 2, "STEP 5  |  PROBABILITY CLEARED", true },
        { 5, change ([] (auto& r) { r.microTiming = 0.0f; }), 2, "STEP 5  |  MICROTIMING CLEARED", true },
        { 6, change ([] (auto& r) { r.ratchet = 1; }), 2, "STEP 5  |  RATCHET CLEARED", true },
        { 7, change ([] (auto& r) { r.accent = false; }), 2, "STEP 5  |  ACCENT OFF", true },
        { 90, StepRecord {}, 0, "STEP 5  |  ENTIRE STEP CLEARED", true },
        { 95, busy, 0, "STEP 5  |  LOCKS CLEARED", true },
        { 100, busy, 2, "QUAV  |  STEP COPIED", false },
        { 101, otherRecord(), 2, "QUAV  |  STEP PASTED", true },
        { 140, change ([] (auto& r) { r.gate = 0.0f; }), 2, "STEP 5  |  HOLD NONE  |  AS BEFORE", true },
        { 142, change ([] (auto& r) { r.gate = 1.0f; }), 2, "STEP 5  |  HOLD 1 STEPS" + hold, true },
        { 141, change ([] (auto& r) { r.gate = 0.5f; }), 2, "STEP 5  |  HOLD 0.5 STEPS" + hold, true },
        { 160, change ([] (auto& r) { r.velocity = 0; }), 2, "STEP 5  |  VELOCITY FULL  |  AS BEFORE", true },
        { 166, change ([] (auto& r) { r.velocity = 64; }), 2, "STEP 5  |  VELOCITY 64  |  LEVEL 50%, MIDI OUT SENDS 64",
          true },
        { 180, change ([] (auto& r) { r.condition = 0; }), 2, "STEP 5  |  CONDITION NONE  |  PLAYS EVERY PASS", true },
        { 194, change ([] (auto& r) { r.condition = 14; }), 2,
          "STEP 5  |  CONDITION FIRST  |  PLAYS ONLY THE FIRST PASS AFTER PLAY", true },
    };

    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.armHistory();
    for (const auto& c : cases)
    {
        SCOPED_TRACE ("id " + juce::String (c.id));
        writeStepFields (p, 0, kStep, busy);
        // Starts from no locks, so the two set next are the only ones whatever the case before
        // left behind.
        p.clearStepLocks (0, kStep);
        ASSERT_TRUE (p.setStepLock (0, kStep, tpCutoff, 900.0f));
        ASSERT_TRUE (p.setStepLock (0, kStep, tpAmpDecay, 0.3f));
        // Refilled for every case because id 100 replaces the clipboard with the busy step.
        // Without this, id 101 would paste busy onto busy and prove nothing.
        e.stepClipboard = otherRecord();
        e.stepClipboardFull = true;
        e.refreshAll();
        e.refreshStepKeyCaptions();
        // Puts the direct writes above into the history before its size is read. Otherwise they
        // would be mixed with the choice's own change, and undo would go back past the busy
        // record.
        e.pushHistory();
        const auto undoSteps = e.undoHistory.size();

        e.applyStepMenuChoice (kStep, c.id);
        EXPECT_EQ (readStepFields (p, 0, kStep), c.after);
        EXPECT_EQ (lockCount (p, 0, kStep), c.locksAfter);
        EXPECT_EQ (e.statusLabel.getText(), c.status);
        if (c.id == 100)
        {
            EXPECT_EQ (e.stepClipboard, busy) << "COPY STEP took the step";
        }
        EXPECT_EQ (e.stepKeys[(size_t)kStep].getToggleState(), c.after.on);
        EXPECT_EQ (e.stepKeys[(size_t)kStep].getButtonText(), e.stepCaptionFor (kStep));
        ASSERT_EQ (e.undoHistory.size(), undoSteps + (c.undoStep ? 1 : 0));
        if (c.undoStep)
        {
            e.undoStep();
            EXPECT_EQ (readStepFields (p, 0, kStep), busy) << "the undo step does not hold the change alone";
            // For id 95 this is the check that matters, as the fields never changed and only the
            // locks have to come back.
            EXPECT_EQ (lockCount (p, 0, kStep), 2);
        }
    }
}

TEST (EditorStepMenu, AConditionSwitchesAnOffStepOnAndNoneLeavesItAsItIs)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    // NONE comes first, while the step is still off and has no condition, so a choice that always
    // lights the step is caught here.
    e.applyStepMenuChoice (8, 180);
    EXPECT_FALSE (p.pattern[(size_t)stepIndex (0, 8)].load()) << "NONE switched the step on";
    EXPECT_FALSE (e.stepKeys[8].getToggleState());

    e.applyStepMenuChoice (8, 181);
    EXPECT_TRUE (p.pattern[(size_t)stepIndex (0, 8)].load());
    EXPECT_TRUE (e.stepKeys[8].getToggleState()) << "the key is lit with its step";
    EXPECT_EQ (p.conditions[(size_t)stepIndex (0, 8)].load(), 1);

    // HOLD and VELOCITY leave the on state alone.
    e.applyStepMenuChoice (9, 145);
    // On the same off step, 145 stores a hold of 4 steps and 163 a velocity of 100, and neither
    // may switch it on.
    e.applyStepMenuChoice (9, 163);
    EXPECT_FALSE (p.pattern[(size_t)stepIndex (0, 9)].load());
    EXPECT_FLOAT_EQ (p.holds[(size_t)stepIndex (0, 9)].load(), 4.0f);
    EXPECT_EQ (p.velocities[(size_t)stepIndex (0, 9)].load(), 100);
}

// Copies from track 1 and pastes onto track 5, which has locks of its own, then checks all 64
// steps: covered ones must match their source, the others must stay at their defaults, and locks
// must stay where they were on the target.
TEST (EditorStepMenu, PagesAndPatternsPasteTheirFieldsOntoTheShownPlaceAndKeepTheTargetsLocks)
{
    struct Case
    {
        const char* label;
        int copyId, pasteId;
        int sourcePage, targetPage;
        // `first` is the source step where the copied range begins, not the step where it is
        // pasted.
        int first, count; // steps the clipboard covers
        juce::String pasted;
    };
    const Case cases[] = {
        { "page 1 onto page 3", 110, 111, 0, 2, 0, 16, "QUAV  |  PAGE PASTED" },
        { "page 4 onto page 2", 110, 111, 3, 1, 48, 16, "QUAV  |  PAGE PASTED" },
        { "pattern", 120, 121, 1, 3, 0, 64, "QUAV  |  PATTERN PASTED" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        QUAVAudioProcessor p;
        EditorHarness h (p);
        auto& e = h.editor();
        e.armHistory();
        // Track 1: a record on every step, locks on the even steps.
        for (int s = 0; s < kNumSteps; ++s)
        {
            // Taking the record by s % 3 tells pages apart: step 0 is busy, but step 16 is not, as
            // 16 % 3 is 1. The slice alone could not, since s % 8 repeats on every page; it shows
            // shifts within a page instead.
            auto r = s % 3 == 0 ? busyRecord() : otherRecord();
            r.slice = s % 8;
            writeStepFields (p, 0, s, r);
            if (s % 2 == 0)
                p.setStepLock (0, s, tpCutoff, 500.0f + (float)s);
        }
        // Track 5: one lock on every fourth step.
        for (int s = 0; s < kNumSteps; s += 4)
            p.setStepLock (4, s, tpReso, 0.4f);
        e.refreshAll();
        e.showStepPageKeys (c.sourcePage);
        const int anyStep = 16 * c.sourcePage + 3;
        e.applyStepMenuChoice (anyStep, c.copyId);
        // The setup wrote straight to the processor and pushed nothing, so any entry here would
        // come from the copy.
        EXPECT_EQ (e.undoHistory.size(), 0u) << "copying changes nothing";

        // Track and page change between copy and paste, so a paste that goes back to where the
        // copy was made fails.
        e.selectTrack (4);
        e.showStepPageKeys (c.targetPage);
        e.pushHistory();
        const auto undoSteps = e.undoHistory.size();
        e.applyStepMenuChoice (16 * c.targetPage + 1, c.pasteId);
        EXPECT_EQ (e.statusLabel.getText(), c.pasted);
        EXPECT_EQ (e.undoHistory.size(), undoSteps + 1);

        // A pattern lands on step 0 whatever page is shown, while a page lands on the start of the
        // shown one.
        const int target = c.count == kNumSteps ? 0 : 16 * c.targetPage;
        for (int s = 0; s < kNumSteps; ++s)
        {
            const bool covered = s >= target && s < target + c.count;
            // The source is read live from track 1, which the paste must not touch. For page 4
            // onto page 2, target step index 20 is compared with 48 + 20 - 16 = 52.
            const auto expected = covered ? readStepFields (p, 0, c.first + s - target) : StepRecord {};
            ASSERT_EQ (readStepFields (p, 4, s), expected) << "track 5 step " << s + 1;
            // Index 2 catches copied locks: its source has one, but the count here must stay 0.
            // Index 4 has a lock on both tracks, so dropping the target's and adding none gives 0,
            // and adding the source's gives 2.
            ASSERT_EQ (lockCount (p, 4, s), s % 4 == 0 ? 1 : 0) << "track 5 step " << s + 1 << " locks";
            // Keys of the hidden pages are checked as well, so refreshing just the sixteen on
            // screen is not enough.
            ASSERT_EQ (e.stepKeys[(size_t)s].getToggleState(), expected.on) << "key " << s + 1;
            ASSERT_EQ (e.stepKeys[(size_t)s].getButtonText(), e.stepCaptionFor (s));
        }
    }
}
