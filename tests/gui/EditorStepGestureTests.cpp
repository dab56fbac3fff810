// Guards the step keys' press gestures on a real panel, through the window's peer: an Alt
// press that previews the wrong step or track, changes the step or miscounts its locks; a
// paint stroke that writes the wrong value, writes a key twice (the first key again as the
// stroke goes on), reaches keys of another page, turns its release on the first key into
// a click, or is more than one undo step; strokes started by a right press, a step write
// mode or a slice picked for PLACE.
#include "tests/gui/EditorHarness.h"
#include "tests/gui/PanelPointer.h"
#include "tests/support/TestAudioFiles.h"

#include <gtest/gtest.h>

using namespace quav;
using quav::test::centreOf;
using quav::test::EditorHarness;
using quav::test::PanelPointer;

namespace
{
using Mods = juce::ModifierKeys;

bool stepOn (const QUAVAudioProcessor& p, int track, int step)
{
    return p.pattern[(size_t)stepIndex (track, step)].load();
}

void setStep (QUAVAudioProcessor& p, int track, int step, bool on)
{
    p.pattern[(size_t)stepIndex (track, step)].store (on);
}

juce::Point<int> keyCentre (QUAVAudioProcessorEditor& e, int step)
{
    return centreOf (e, e.stepKeys[(size_t)step]);
}

// A key asks the system where the pointer is while it is dragged, not the events: the
// system's pointer rests on a key for as long as this lives, as a hand that comes back to
// the first key of a stroke leaves it there.
class PointerRestingOn
{
public:
    explicit PointerRestingOn (EditorHarness& h, juce::Component& key)
        : before (juce::Desktop::getMousePosition())
    {
        const auto centre = key.getScreenBounds().getCentre();
        juce::Desktop::setMousePosition (centre);
        EXPECT_TRUE (WAIT_UNTIL (juce::Desktop::getMousePosition() == centre)) << "the pointer never moved there";
        juce::ignoreUnused (h);
    }
    ~PointerRestingOn() { juce::Desktop::setMousePosition (before); }

private:
    juce::Point<int> before;
};
} // namespace

TEST (EditorStepGestures, AltPressPreviewsTheStepOfTheSelectedTrackAndChangesNothing)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    const struct
    {
        int track, step, locks;
        bool on;
        const char* status;
    } cases[] = {
        { 0, 4, 0, false, "STEP 5  |  PREVIEW" },
        { 3, 9, 1, true, "STEP 10  |  PREVIEW  |  1 LOCK" },
        { 15, 15, 3, false, "STEP 16  |  PREVIEW  |  3 LOCKS" },
        { 7, 37, 2, true, "STEP 38  |  PREVIEW  |  2 LOCKS" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.status);
        for (int row = 0; row < c.locks; ++row)
            ASSERT_TRUE (p.setStepLock (c.track, c.step, row, 0.5f));
        setStep (p, c.track, c.step, c.on);
        e.selectTrack (c.track);
        e.setStepPage (c.step / 16, false);
        p.pendingStepAudition.store (-1);

        PanelPointer (h).click (keyCentre (e, c.step), Mods (Mods::altModifier));
        EXPECT_EQ (p.pendingStepAudition.load(), c.track * 64 + c.step);
        EXPECT_EQ (e.statusLabel.getText(), c.status);
        EXPECT_EQ (stepOn (p, c.track, c.step), c.on) << "the preview leaves the step as it was";
        EXPECT_EQ (e.stepKeys[(size_t)c.step].getToggleState(), c.on);
    }
}

TEST (EditorStepGestures, APreviewSoundsInTheNextBlock)
{
    quav::test::TempFolder folder;
    const auto tone = folder.file ("Tone.wav");
    ASSERT_TRUE (test::writeAudioFile (tone, 1, 44100.0, 8820, test::sine (330.0, 44100.0)));
    QUAVAudioProcessor p;
    p.prepareToPlay (44100.0, 512);
    ASSERT_TRUE (p.loadTrackSample (2, tone.getFullPathName()));
    {
        EditorHarness h (p);
        auto& e = h.editor();
        e.selectTrack (2);
        PanelPointer (h).click (keyCentre (e, 6), Mods (Mods::altModifier));
    }
    juce::AudioBuffer<float> out (std::max (2, p.getTotalNumOutputChannels()), 512);
    out.clear();
    juce::MidiBuffer midi;
    p.processBlock (out, midi);
    EXPECT_EQ (p.pendingStepAudition.load(), -1) << "the render takes the request once";
    EXPECT_GT (out.getMagnitude (0, 0, 512), 0.001f) << "the previewed step of track 3 plays though it is off";
    p.releaseResources();
}

TEST (EditorStepGestures, AStrokeWritesTheOppositeOfItsFirstKeyIntoTheKeysOfItsPage)
{
    const struct
    {
        int page;
        bool startOn;
        const char* status;
    } cases[] = {
        { 0, false, "STEP PAINT  |  ON" },
        { 0, true, "STEP PAINT  |  ERASE" },
        { 2, false, "STEP PAINT  |  ON" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "page " << c.page << (c.startOn ? ", first key on" : ", first key off"));
        QUAVAudioProcessor p;
        const int first = c.page * 16 + 2;
        for (int s = 0; s < 64; ++s)
            setStep (p, 0, s, c.startOn);
        EditorHarness h (p);
        auto& e = h.editor();
        e.setStepPage (c.page, false);
        e.statusLabel.setText ("BEFORE", juce::dontSendNotification);

        PanelPointer mouse (h);
        mouse.press (keyCentre (e, first));
        mouse.drag (keyCentre (e, first) + juce::Point<int> (3, 2));
        EXPECT_EQ (stepOn (p, 0, first), c.startOn) << "moving within the first key paints nothing";
        EXPECT_EQ (e.statusLabel.getText(), "BEFORE");

        mouse.drag (keyCentre (e, first + 1));
        mouse.drag (keyCentre (e, first + 2));
        mouse.release();
        for (int s = 0; s < 64; ++s)
        {
            const bool painted = s >= first && s <= first + 2;
            EXPECT_EQ (stepOn (p, 0, s), painted ? ! c.startOn : c.startOn) << "step " << s + 1;
            EXPECT_EQ (e.stepKeys[(size_t)s].getToggleState(), stepOn (p, 0, s)) << "key " << s + 1;
        }
        EXPECT_EQ (e.statusLabel.getText(), c.status);
    }
}

TEST (EditorStepGestures, AStrokeWritesEachKeyOnceAndEndsOnItsFirstKeyWithoutAClick)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    PanelPointer mouse (h);

    mouse.press (keyCentre (e, 2));
    mouse.drag (keyCentre (e, 3));
    ASSERT_TRUE (stepOn (p, 0, 2) && stepOn (p, 0, 3));
    // Steps changed behind the stroke show whether it writes a key it has passed again.
    setStep (p, 0, 2, false);
    setStep (p, 0, 3, false);
    mouse.drag (keyCentre (e, 4));
    EXPECT_TRUE (stepOn (p, 0, 4));
    EXPECT_FALSE (stepOn (p, 0, 2)) << "the first key is written when the stroke leaves it, not at every key";
    mouse.drag (keyCentre (e, 3));
    EXPECT_FALSE (stepOn (p, 0, 3)) << "a key entered again is not written again";
    mouse.release();

    // Back on the first key, the release is the key's own click: it must not flip the step.
    setStep (p, 0, 2, false);
    setStep (p, 0, 3, false);
    e.syncStepKeys();
    {
        const PointerRestingOn pointer (h, e.stepKeys[2]);
        mouse.press (keyCentre (e, 2));
        mouse.drag (keyCentre (e, 3));
        mouse.drag (keyCentre (e, 2));
        mouse.release();
    }
    EXPECT_TRUE (stepOn (p, 0, 2));
    EXPECT_TRUE (e.stepKeys[2].getToggleState());
    EXPECT_TRUE (stepOn (p, 0, 3));
    EXPECT_EQ (e.statusLabel.getText(), "STEP PAINT  |  ON");

    // A press that never leaves its key is the key's click, once.
    mouse.click (keyCentre (e, 9));
    EXPECT_TRUE (stepOn (p, 0, 9));
    EXPECT_EQ (e.statusLabel.getText(), "STEP 10  |  ON");
}

TEST (EditorStepGestures, WriteModesAPickedSliceAndTheRightButtonStartNoStroke)
{
    enum Setting
    {
        none,
        prob,
        micro,
        ratch,
        placeHere,
        placeOnAnotherTrack,
        rightButton
    };
    const struct
    {
        Setting setting;
        bool paints;
    } cases[] = {
        { none, true },         { prob, false },      { micro, false },
        { ratch, false },       { placeHere, false }, { placeOnAnotherTrack, true },
        { rightButton, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "setting " << (int)c.setting);
        QUAVAudioProcessor p;
        EditorHarness h (p);
        auto& e = h.editor();
        e.probWriteMode.active = c.setting == prob;
        e.microWriteMode.active = c.setting == micro;
        e.ratchWriteMode.active = c.setting == ratch;
        if (c.setting == placeHere || c.setting == placeOnAnotherTrack)
        {
            e.slicePlaceMode = true;
            e.dragState.placeSlice = 1;
            e.dragState.placeTrack = c.setting == placeHere ? 0 : 5;
        }

        PanelPointer mouse (h);
        mouse.press (keyCentre (e, 5), Mods (c.setting == rightButton ? Mods::rightButtonModifier : 0));
        mouse.drag (keyCentre (e, 6));
        mouse.drag (keyCentre (e, 7));
        mouse.release();
        juce::PopupMenu::dismissAllActiveMenus();
        h.pump (20);
        EXPECT_EQ (stepOn (p, 0, 6), c.paints);
        EXPECT_EQ (stepOn (p, 0, 7), c.paints);
        EXPECT_EQ (e.stepKeys[7].getToggleState(), c.paints);
    }
}

TEST (EditorStepGestures, AHeldStrokeIsOneUndoStepAndOpensNoLockView)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.armHistory();
    const auto stepsBefore = e.undoHistory.size();

    PanelPointer mouse (h);
    {
        // Held on the first key, the stroke is still a stroke, not a press for the lock view.
        const PointerRestingOn pointer (h, e.stepKeys[10]);
        mouse.press (keyCentre (e, 10));
        mouse.drag (keyCentre (e, 11));
        mouse.drag (keyCentre (e, 12));
        mouse.drag (keyCentre (e, 10));
        h.advance (400.0);
        h.tick();
        EXPECT_EQ (e.lockViewStep, -1) << "a stroke that moved is no long press";
        mouse.release();
    }
    h.advance (300.0);
    h.tick();
    ASSERT_EQ (e.undoHistory.size(), stepsBefore + 1);
    EXPECT_TRUE (stepOn (p, 0, 10) && stepOn (p, 0, 11) && stepOn (p, 0, 12));

    e.undoStep();
    for (const int s : { 10, 11, 12 })
        EXPECT_FALSE (stepOn (p, 0, s)) << "undo takes the whole stroke back, step " << s + 1;
}
