// Guards a step's lock view on a real panel: a view that opens before the press has lasted
// 350 ms, on a right press or on a press with a modifier, a releasing click that toggles the
// step, knobs that do not show the step's locks (or show a 0..1 lock unscaled on a percent
// knob, or a time on a knob whose travel covers half its row at half its value, before and
// after Esc), a turn that changes the track or its SUSTAIN or filter switch instead of the
// step, a refused lock reported as written, and a view that stays open (or leaves the knobs
// on the step's values) after a click, Esc or a track change.
#include "tests/gui/KnobTestSupport.h"

#include <gtest/gtest.h>

using namespace quav;
using quav::test::centreOf;
using quav::test::dragKnobUp;
using quav::test::EditorHarness;
using quav::test::valueBoxText;

namespace
{
// The status text that follows "STEP n" once the view is open. Callers put the number in front
// counted from one, so key index 4 must read "STEP 5" plus this.
const juce::String kOpened = "  |  LOCK VIEW  |  TURN A CONTROL TO LOCK IT  |  CLICK THE STEP OR ESC TO FINISH";

// Presses a step key and keeps it down.
void pressStep (EditorHarness& h, int step)
{
    auto& e = h.editor();
    h.mouseDown (centreOf (e, e.stepKeys[(size_t)step]));
    // A failed ASSERT leaves only this helper, not the calling test, which runs on with no key
    // held. The step number in the failure message then tells which press did not register.
    ASSERT_EQ (e.pressedStepKey, step);
}

// Lets go at the same point the press used, so press and release together make a click on the key
// and not a stroke across the row.
void releaseStep (EditorHarness& h, int step)
{
    auto& e = h.editor();
    h.mouseUp (centreOf (e, e.stepKeys[(size_t)step]));
    h.pump (5);
}

// The tick has to come between the clock step and the release: the editor compares the held time
// in its tick, and a release before it would end the press as an ordinary click. On return the
// view is open and no button is down.
void openByPress (EditorHarness& h, int step)
{
    pressStep (h, step);
    h.advance (350.0);
    h.tick();
    releaseStep (h, step);
}

bool marked (QUAVAudioProcessorEditor& e, int step)
{
    // The mark is a property on the key component. A key that was not marked yet has no such
    // property, hence the false default.
    return (bool)e.stepKeys[(size_t)step].getProperties().getWithDefault ("quavLockView", false);
}
} // namespace

TEST (EditorLockView, A350MsPressOpensTheViewAndItsReleaseLeavesTheStepAlone)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    pressStep (h, 4);
    // The harness clock adds up: 349 ms, then 1 ms more makes exactly 350, so the two checks pin
    // the limit from both sides and show that 350 itself already opens the view.
    h.advance (349.0);
    h.tick();
    EXPECT_EQ (e.lockViewStep, -1) << "not before 350 ms";
    h.advance (1.0);
    h.tick();
    EXPECT_EQ (e.lockViewStep, 4);
    EXPECT_TRUE (marked (e, 4));
    EXPECT_EQ (e.statusLabel.getText(), "STEP 5" + kOpened);

    // An ordinary release toggles the step, so this one has to be swallowed. The pattern and the
    // key's own toggle state are held apart, and both must stay off.
    releaseStep (h, 4);
    EXPECT_EQ (e.lockViewStep, 4) << "the release keeps the view open";
    EXPECT_FALSE (p.pattern[(size_t)stepIndex (0, 4)].load());
    EXPECT_FALSE (e.stepKeys[4].getToggleState());

    h.click (e.stepKeys[4]);
    EXPECT_EQ (e.lockViewStep, -1);
    EXPECT_FALSE (marked (e, 4));
    EXPECT_EQ (e.statusLabel.getText(), "STEP 5  |  LOCK VIEW CLOSED");
    EXPECT_FALSE (p.pattern[(size_t)stepIndex (0, 4)].load()) << "the closing click toggles nothing";

    // The view was closed by the click above, so it is opened again to try the other way out.
    // Unlike a click on step 4 itself, a click on step 7 does both things: it closes the view and
    // switches step 7 on.
    openByPress (h, 4);
    h.click (e.stepKeys[7]);
    EXPECT_EQ (e.lockViewStep, -1);
    EXPECT_TRUE (p.pattern[(size_t)stepIndex (0, 7)].load()) << "a click on another step closes and toggles it";
}

TEST (EditorLockView, APressWithAModifierARightButtonOrAMovedStrokeOpensNothing)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    pressStep (h, 2);
    // Shift goes into JUCE's global modifier state after a plain press, so it is the tick that
    // must notice it. The state is cleared right after that tick, otherwise the later ticks and
    // other tests in the process would still see Shift.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);
    h.advance (500.0);
    h.tick();
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
    EXPECT_EQ (e.lockViewStep, -1) << "Shift held";

    // The key is still down with 500 ms behind it and Shift is gone, so the stroke flag set here
    // is what has to keep this tick from opening the view.
    e.stepDrag.moved = true;
    h.tick();
    EXPECT_EQ (e.lockViewStep, -1) << "a paint stroke moved";
    e.stepDrag.moved = false;
    releaseStep (h, 2);
    // The release must also drop the pending press: another 500 ms pass with no button down, and a
    // start time left behind would open the view here.
    h.advance (500.0);
    h.tick();
    EXPECT_EQ (e.lockViewStep, -1) << "no key held";

    // A long right press is the step menu's, not the lock view's.
    h.mouseDown (centreOf (e, e.stepKeys[6]), true);
    h.advance (500.0);
    h.tick();
    EXPECT_EQ (e.lockViewStep, -1) << "right press";
    h.mouseUp (centreOf (e, e.stepKeys[6]));
    // dismissAllActiveMenus returns true only if a menu was open, which makes it the check as well
    // as the clean-up. The menu finishes through posted messages, and these have to run while the
    // editor still exists.
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus()) << "the release opened the menu";
    ASSERT_TRUE (quav::test::postedMessagesRan());
    EXPECT_FALSE (p.pattern[(size_t)stepIndex (0, 6)].load());
}

TEST (EditorLockView, KnobsShowTheStepsLocksOnTheirOwnScaleAndTheTrackValuesAfterEsc)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.selectTrack (1);
    // Track value and lock lie far apart, 12000 against 3000, so the checks before and after Esc
    // cannot both pass on the same number.
    p.setTrackParam (1, tpCutoff, 12000.0f);
    p.setStepLock (1, 4, tpCutoff, 3000.0f);
    p.setStepLock (1, 4, tpGrainMix, 0.25f);
    p.setStepLock (1, 4, tpVolume, 0.5f);
    p.setStepLock (3, 4, tpVolume, 0.2f); // another track's lock is not shown
    // Read before the view opens, to show afterwards that track 3's fader did not move although
    // that track has a volume lock of 0.2 on the same step.
    const double otherFader = e.volumeSliders[3].getValue();

    openByPress (h, 4);
    EXPECT_NEAR (e.cutoffSlider.getValue(), 3000.0, 1e-3);
    // The lock is stored as 0.25 while the knob runs in percent, so the value must be multiplied
    // by 100 on its way to the knob. The check after Esc applies the same factor to the track's
    // value.
    EXPECT_NEAR (e.grainMixSlider.getValue(), 25.0, 1e-3) << "a percent knob shows the lock in percent";
    EXPECT_NEAR (e.volumeSliders[1].getValue(), 0.5, 1e-6) << "the selected track's own fader shows its lock";
    EXPECT_EQ (e.volumeSliders[3].getValue(), otherFader);
    EXPECT_NEAR (e.resoSlider.getValue(), p.getTrackParam (1, tpReso), 0.005) << "no lock: the track's value";

    EXPECT_TRUE (h.pressKey (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (e.lockViewStep, -1);
    EXPECT_EQ (e.statusLabel.getText(), "STEP 5  |  LOCK VIEW CLOSED");
    EXPECT_NEAR (e.cutoffSlider.getValue(), 12000.0, 1e-3);
    EXPECT_NEAR (e.grainMixSlider.getValue(), p.getTrackParam (1, tpGrainMix) * 100.0, 1e-3);
    EXPECT_NEAR (e.volumeSliders[1].getValue(), p.getTrackParam (1, tpVolume), 1e-6);
    // pressKey reports whether the editor used the key. The first Esc closed the view and was used
    // up; with no view open the editor must let it pass.
    EXPECT_FALSE (h.pressKey (juce::KeyPress (juce::KeyPress::escapeKey))) << "nothing left to close";
}

TEST (EditorLockView, ValueTextsReadInThePagesUnitsWhileTheViewIsOpenAndAfterEsc)
{
    // Knobs in their row's own unit whose travel covers only part of the row: the times
    // reach 5 s of a 10 s row, GRAIN SIZE starts at 10 ms of a 5 ms row.
    struct Case
    {
        int page;
        // A pointer to member names the knob without needing an editor, so the table can be built
        // before the harness and applied to its editor later with e.*c.knob.
        juce::Slider QUAVAudioProcessorEditor::*knob;
        int row;
        float track, lock;
        const char *trackText, *lockText;
    };
    using E = QUAVAudioProcessorEditor;
    // The time rows hold seconds and the grain row already holds milliseconds, so 0.2f and 80.0f
    // read "200 ms" and "80 ms". The release lock of 1.5f is the case that must switch to seconds,
    // "1.50 s".
    const Case cases[] = {
        { pageFilter, &E::filterDecaySlider, tpFilterDecay, 0.2f, 0.6f, "200 ms", "600 ms" },
        { pageFilter, &E::filterReleaseSlider, tpFilterRelease, 0.1f, 1.5f, "100 ms", "1.50 s" },
        { pageFilter, &E::filterAttackSlider, tpFilterAttack, 0.04f, 0.3f, "40 ms", "300 ms" },
        { pageSample, &E::ampAttackSlider, tpAmpAttack, 0.02f, 0.25f, "20 ms", "250 ms" },
        { pageSample, &E::ampDecaySlider, tpAmpDecay, 0.3f, 0.5f, "300 ms", "500 ms" },
        { pageSample, &E::ampReleaseSlider, tpAmpRelease, 0.4f, 0.07f, "400 ms", "70 ms" },
        { pageTexture, &E::grainSizeSlider, tpGrainSize, 80.0f, 200.0f, "80 ms", "200 ms" },
    };
    QUAVAudioProcessor p;
    // All seven locks go on one step, which stays below the limit of eight. They are written
    // before the editor exists, so the view has to fetch them from the processor when it opens.
    for (const auto& c : cases)
    {
        p.setTrackParam (0, c.row, c.track);
        ASSERT_TRUE (p.setStepLock (0, 4, c.row, c.lock));
    }
    EditorHarness h (p);
    auto& e = h.editor();
    // Checks only the knobs of the given page, since the other pages are not on show, and picks
    // the lock or the track text for each. Calling it again after Esc catches a knob that got its
    // value back but kept the wrong text.
    const auto texts = [&e, &cases] (int page, bool locked)
    {
        for (const auto& c : cases)
        {
            if (c.page != page)
                continue;
            EXPECT_EQ (valueBoxText (e.*c.knob), juce::String (locked ? c.lockText : c.trackText))
                << trackParamRanges[c.row].name;
        }
    };
    for (const int page : { pageFilter, pageSample, pageTexture })
    {
        SCOPED_TRACE (page);
        h.click (e.pageTab (page));
        texts (page, false);

        openByPress (h, 4);
        ASSERT_EQ (e.lockViewStep, 4);
        texts (page, true);
        EXPECT_TRUE (h.pressKey (juce::KeyPress (juce::KeyPress::escapeKey)));
        ASSERT_EQ (e.lockViewStep, -1);
        texts (page, false);

        // A step without locks shows the track's own values.
        openByPress (h, 6);
        ASSERT_EQ (e.lockViewStep, 6);
        texts (page, false);
        EXPECT_TRUE (h.pressKey (juce::KeyPress (juce::KeyPress::escapeKey)));
        texts (page, false);
    }
    // Compared exactly: opening and closing the view sets knobs in code, and any write back to the
    // track, even one that only rounds the value, would show here.
    for (const auto& c : cases)
        EXPECT_EQ (p.getTrackParam (0, c.row), c.track) << "looking changes nothing";
}

TEST (EditorLockView, TurningAKnobLocksTheStepAndLeavesTheTrackAsItWas)
{
    struct Case
    {
        const char* what;
        int page;
        juce::Slider QUAVAudioProcessorEditor::*knob;
        int row;
    };
    // These are the states in which a turn could also move SUSTAIN or the filter switch. With the
    // view open it may do neither, so both are checked at the end of each pass.
    const Case cases[] = {
        { "DECAY at SUSTAIN 100 %", pageSample, &QUAVAudioProcessorEditor::ampDecaySlider, tpAmpDecay },
        { "DRIVE with the filter off", pageFilter, &QUAVAudioProcessorEditor::driveSlider, tpDrive },
    };
    for (const auto& c : cases)
    {
        // A new processor and editor for each case, so the lock and status line of the first
        // cannot satisfy the checks of the second.
        QUAVAudioProcessor p;
        EditorHarness h (p);
        auto& e = h.editor();
        p.setTrackParam (0, tpAmpSustain, 1.0f);
        p.setTrackParam (0, tpAmpDecay, 0.0f);
        p.setTrackParam (0, tpDrive, 0.0f);
        p.filterOn[0].store (false);
        // The values were written straight into the processor after the editor was built, so the
        // page has to be told to read them again before its knob is turned.
        e.refreshSamplePage();
        h.click (e.pageTab (c.page));
        openByPress (h, 4);

        auto& knob = e.*c.knob;
        dragKnobUp (h, knob, 100);
        // Starts below the range of both rows, so the check for a value above zero can pass only
        // on a value that getStepLock wrote.
        float locked = -1.0f;
        ASSERT_TRUE (p.getStepLock (0, 4, c.row, locked)) << c.what;
        EXPECT_GT (locked, 0.0f) << c.what;
        EXPECT_EQ (p.getTrackParam (0, c.row), 0.0f) << c.what << ": the track keeps its value";
        EXPECT_EQ (p.getTrackParam (0, tpAmpSustain), 1.0f) << c.what;
        EXPECT_FALSE (p.filterOn[0].load()) << c.what;
        // The value between name and ending depends on how far the drag carried the knob, so only
        // the two ends of the line are compared. The space after the name keeps a longer name from
        // matching.
        EXPECT_TRUE (
            e.statusLabel.getText().startsWith ("STEP 5  |  LOCK " + juce::String (trackParamRanges[c.row].name) + " "))
            << c.what << ": " << e.statusLabel.getText();
        EXPECT_TRUE (e.statusLabel.getText().endsWith ("  |  CLICK THE STEP OR ESC TO FINISH"));
    }
}

TEST (EditorLockView, ANinthLockIsRefusedAndTheTrackKeepsItsValue)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    // Eight rows without tpCutoff fill the step exactly. A lock that equals the row's default
    // still takes up a place, so default values are enough here.
    const int others[] = { tpReso, tpPan, tpPitch, tpFine, tpSwing, tpFilterAttack, tpFilterDecay, tpGrainSize };
    for (const int row : others)
        ASSERT_TRUE (p.setStepLock (0, 4, row, trackParamRanges[row].defaultValue));
    const float cutoff = p.getTrackParam (0, tpCutoff);
    h.click (e.pageTab (pageFilter));
    openByPress (h, 4);

    dragKnobUp (h, e.cutoffSlider, -100);
    float locked = 0.0f;
    EXPECT_FALSE (p.getStepLock (0, 4, tpCutoff, locked));
    EXPECT_EQ (e.statusLabel.getText(), "STEP 5  |  LOCKS FULL (8)");
    EXPECT_EQ (p.getTrackParam (0, tpCutoff), cutoff);
    // The drag has already moved the slider itself, so a refusal must also put it back; otherwise
    // it would show a cutoff that neither the step nor the track holds.
    EXPECT_NEAR (e.cutoffSlider.getValue(), cutoff, 1e-3) << "the knob shows what the step plays";
}

TEST (EditorLockView, SelectingATrackClosesTheView)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    p.setStepLock (0, 4, tpCutoff, 3000.0f);
    openByPress (h, 4);
    // Makes sure the knob really shows the lock first; without this the last check could pass on a
    // view that had not opened.
    ASSERT_NEAR (e.cutoffSlider.getValue(), 3000.0, 1e-3);

    h.click (e.trackPads[2]);
    EXPECT_EQ (e.selectedTrack, 2);
    EXPECT_EQ (e.lockViewStep, -1);
    EXPECT_FALSE (marked (e, 4));
    EXPECT_NEAR (e.cutoffSlider.getValue(), p.getTrackParam (2, tpCutoff), 1e-3);
}

TEST (EditorLockView, TheHeldKeyShowsItsLockViewMark)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    // The key's bounds are converted to editor coordinates because the picture is taken of the
    // whole window.
    const auto keyArea = e.getLocalArea (&e.stepKeys[4], e.stepKeys[4].getLocalBounds());
    // getClippedImage only refers to a part of the window's image, so the copy gives each picture
    // pixels of its own for the later comparison.
    const auto keyPixels = [&h, keyArea] { return h.windowImage().getClippedImage (keyArea).createCopy(); };
    const auto differing = [keyArea] (const juce::Image& a, const juce::Image& b)
    {
        int count = 0;
        for (int y = 0; y < keyArea.getHeight(); ++y)
            for (int x = 0; x < keyArea.getWidth(); ++x)
                count += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
        return count;
    };
    // The key pressed and let go, as in every picture below.
    h.click (e.stepKeys[4]);
    // Two clicks switch the step on and off again, so the pattern is back where it was while the
    // key has already been through a press, and only the mark can differ later.
    h.click (e.stepKeys[4]);
    ASSERT_FALSE (p.pattern[(size_t)stepIndex (0, 4)].load());
    const auto before = keyPixels();

    openByPress (h, 4);
    const auto open = keyPixels();
    // A frame one pixel thick covers roughly twice the width plus twice the height, well above one
    // width, while a few stray pixels stay below it.
    EXPECT_GT (differing (before, open), keyArea.getWidth()) << "a frame around the key at least";

    // Closed by a direct call, not a click, so the mouse state is the same as in the open picture
    // and every pixel must return to its first colour.
    e.closeLockView();
    EXPECT_EQ (differing (before, keyPixels()), 0);
}
