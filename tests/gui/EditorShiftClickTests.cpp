// Guards the Shift-click writer on a real panel: a step-property slider's value written
// with the wrong scale, onto other steps or switching the step on; a knob's lock taken from
// the track instead of the drag's new value, or from a later click; a track that is not put
// back where the drag began, or put back (and reported) twice or for a change it never had;
// a lock that is not removed by a Shift-click with the same value; and a refused lock that
// still switches the step on.
#include "tests/gui/KnobTestSupport.h"

#include <gtest/gtest.h>

using namespace quav;
using quav::test::EditorHarness;

namespace
{
const auto kShift = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);

// A knob turned by hand: its drag start, a value, its drag end, through its own callbacks.
void turn (juce::Slider& knob, double value)
{
    knob.onDragStart();
    knob.setValue (value, juce::sendNotificationSync);
    knob.onDragEnd();
}

bool stepOn (QUAVAudioProcessor& p, int step)
{
    return p.pattern[(size_t)stepIndex (0, step)].load();
}
} // namespace

TEST (EditorShiftClick, TheLastTouchedStepSliderWritesItsValueOntoTheClickedStepOnly)
{
    struct Case
    {
        juce::Slider QUAVAudioProcessorEditor::*slider;
        double value;
        const char* status;
    };
    const Case cases[] = {
        { &QUAVAudioProcessorEditor::microSlider, 12.0, "STEP 3  |  MICRO 0.12" },
        { &QUAVAudioProcessorEditor::probabilitySlider, 50.0, "STEP 3  |  PROB 50%" },
        { &QUAVAudioProcessorEditor::ratchetSlider, 3.0, "STEP 3  |  RATCHET x3" },
    };
    for (const auto& c : cases)
    {
        QUAVAudioProcessor p;
        EditorHarness h (p);
        auto& e = h.editor();
        turn (e.cutoffSlider, 3000.0); // a knob first: the slider touched after it wins
        (e.*c.slider).setValue (c.value, juce::sendNotificationSync);
        h.click (e.stepKeys[2], kShift);

        const auto i = (size_t)stepIndex (0, 2);
        EXPECT_EQ (e.statusLabel.getText(), c.status);
        EXPECT_NEAR (p.microtiming[i].load(), c.slider == &QUAVAudioProcessorEditor::microSlider ? 0.12f : 0.0f, 1e-6);
        EXPECT_NEAR (p.probabilities[i].load(), c.slider == &QUAVAudioProcessorEditor::probabilitySlider ? 0.5f : 1.0f,
                     1e-6);
        EXPECT_EQ (p.ratchets[i].load(), c.slider == &QUAVAudioProcessorEditor::ratchetSlider ? 3 : 1);
        EXPECT_FALSE (stepOn (p, 2)) << c.status;
        EXPECT_FALSE (e.stepKeys[2].getToggleState());
        float locked = 0.0f;
        EXPECT_FALSE (p.getStepLock (0, 2, tpCutoff, locked));
        EXPECT_FALSE (stepOn (p, 3)) << "only the clicked step";
    }
}

TEST (EditorShiftClick, AKnobMoveEndsUpOnlyOnTheClickedSteps)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.cutoffSlider.setValue (1000.0, juce::sendNotificationSync);
    turn (e.cutoffSlider, 3000.0);
    ASSERT_EQ (p.getTrackParam (0, tpCutoff), 3000.0f);

    struct Click
    {
        int step;
        const char* status;
        bool locked;
    };
    const Click clicks[] = {
        { 0, "STEP 1  |  LOCK CUTOFF 3000  |  TRACK CUTOFF BACK TO 1000", true },
        { 4, "STEP 5  |  LOCK CUTOFF 3000", true },
        { 0, "STEP 1  |  UNLOCKED CUTOFF", false },
    };
    for (const auto& c : clicks)
    {
        h.click (e.stepKeys[(size_t)c.step], kShift);
        EXPECT_EQ (e.statusLabel.getText(), c.status);
        float locked = 0.0f;
        EXPECT_EQ (p.getStepLock (0, c.step, tpCutoff, locked), c.locked) << c.status;
        if (c.locked)
        {
            EXPECT_EQ (locked, 3000.0f) << c.status << ": the drag's value, not the track's";
        }
        EXPECT_EQ (p.getTrackParam (0, tpCutoff), 1000.0f) << c.status;
        EXPECT_TRUE (stepOn (p, c.step)) << c.status << ": a lock switches the step on, an unlock leaves it";
        EXPECT_TRUE (e.stepKeys[(size_t)c.step].getToggleState());
    }
    EXPECT_NEAR (e.cutoffSlider.getValue(), 1000.0, 1e-3);
}

TEST (EditorShiftClick, ALockWithinATenThousandthIsRemovedAndOneFurtherOffIsRewritten)
{
    struct Case
    {
        float stored;
        bool removed;
    };
    const Case cases[] = { { 0.50005f, true }, { 0.5002f, false } };
    for (const auto& c : cases)
    {
        QUAVAudioProcessor p;
        EditorHarness h (p);
        auto& e = h.editor();
        e.driveSlider.setValue (0.5, juce::sendNotificationSync);
        p.setStepLock (0, 6, tpDrive, c.stored);
        h.click (e.stepKeys[6], kShift);
        float locked = 0.0f;
        EXPECT_EQ (p.getStepLock (0, 6, tpDrive, locked), ! c.removed) << c.stored;
        if (! c.removed)
        {
            EXPECT_EQ (locked, 0.5f);
        }
        EXPECT_EQ (e.statusLabel.getText(), c.removed ? "STEP 7  |  UNLOCKED DRIVE" : "STEP 7  |  LOCK DRIVE 0.50");
    }
}

TEST (EditorShiftClick, TheTrackGoesBackOnlyAfterAChangeOfAMillionthOrMore)
{
    struct Case
    {
        double moved;
        const char* status;
    };
    const Case cases[] = {
        { 0.0000004, "STEP 2  |  LOCK DRIVE 0.50" },
        { 0.25, "STEP 2  |  LOCK DRIVE 0.75  |  TRACK DRIVE BACK TO 0.50" },
    };
    for (const auto& c : cases)
    {
        QUAVAudioProcessor p;
        EditorHarness h (p);
        auto& e = h.editor();
        e.driveSlider.setValue (0.5, juce::sendNotificationSync);
        // Finer than the knob's steps: the track moves during the drag as automation would.
        e.driveSlider.onDragStart();
        p.setTrackParam (0, tpDrive, (float)(0.5 + c.moved));
        e.driveSlider.onDragEnd();
        const float turned = p.getTrackParam (0, tpDrive);
        ASSERT_NE (turned, 0.5f);
        h.click (e.stepKeys[1], kShift);
        EXPECT_EQ (e.statusLabel.getText(), c.status);
        float locked = 0.0f;
        ASSERT_TRUE (p.getStepLock (0, 1, tpDrive, locked));
        EXPECT_EQ (locked, turned);
    }
}

TEST (EditorShiftClick, NothingTouchedOrEightOtherLocksWriteNothing)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    h.click (e.stepKeys[3], kShift);
    EXPECT_EQ (e.statusLabel.getText(), "LOCK  |  TOUCH A KNOB, THEN SHIFT+CLICK STEPS");
    EXPECT_FALSE (stepOn (p, 3));

    for (const int row : { tpReso, tpPan, tpPitch, tpFine, tpSwing, tpFilterAttack, tpFilterDecay, tpGrainSize })
        ASSERT_TRUE (p.setStepLock (0, 3, row, trackParamRanges[row].defaultValue));
    turn (e.cutoffSlider, 3000.0);
    h.click (e.stepKeys[3], kShift);
    EXPECT_EQ (e.statusLabel.getText(), "STEP 4  |  LOCKS FULL (8)");
    EXPECT_FALSE (stepOn (p, 3));
    EXPECT_EQ (p.getTrackParam (0, tpCutoff), 3000.0f) << "nothing changes, the track neither";
}
