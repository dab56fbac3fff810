// Guards the scene pads by mouse through the window: GO that forgets to store the scene it
// leaves or stores onto the scene it stays on, the modifier keys choosing the wrong action,
// COPY of the scene being played missing what was played since its last store, PASTE of a
// scene that was never copied or is no longer there, and a PASTE onto another pad that
// lit it without storing what was played in the scene it left.
#include "editor/scenes/SceneStripGeometry.h"
#include "tests/gui/OpenPanel.h"

#include <gtest/gtest.h>

using namespace quav;
using quav::test::OpenPanel;

namespace
{
using Mods = juce::ModifierKeys;

// Pads are counted from 0 while the status line names scenes by letter, so pad 2 is scene C and
// pad 5 is scene F.
juce::Point<int> padCentre (int pad)
{
    return scenestrip::padBounds (pad, QUAVAudioProcessorEditor::kWidth).getCentre();
}

// Reads the stored copy of a scene, not the live pattern, and looks at track 0 only. The lambda
// copies the one flag out while the scene is being read, and the result is false unless it sets
// it.
bool storedStepOn (QUAVAudioProcessor& p, int scene, int step)
{
    bool on = false;
    p.scenes.read (scene, [&] (const Scene& s) { on = s.tracks[0].steps[(size_t)step].on; });
    return on;
}

// Writes the live pattern of track 0 directly, as if the step had just been played. No stored
// scene changes by this, which lets the tests tell live from stored.
void setLiveStep (QUAVAudioProcessor& p, int step, bool on)
{
    p.pattern[(size_t)stepIndex (0, step)].store (on);
}
} // namespace

TEST (EditorScenePads, GoStoresTheSceneItLeavesAndRecallsTheOneItReaches)
{
    OpenPanel panel;
    auto& [p, h, mouse, e] = panel;
    // A negative selectedScene means that no scene is lit, so the first GO below has no scene to
    // store on leaving.
    ASSERT_LT (e.selectedScene, 0);

    setLiveStep (p, 1, true);
    mouse.click (padCentre (2));
    EXPECT_EQ (e.selectedScene, 2);
    EXPECT_TRUE (p.scenes.isUsed (2)) << "GO from no scene onto an empty pad keeps the live tracks there";
    EXPECT_TRUE (storedStepOn (p, 2, 1));

    // Step 5 comes after the GO that stored scene C, so it exists only live. It must still be
    // missing from the store after the next click, or the later check that leaving C stores it
    // would prove nothing.
    setLiveStep (p, 5, true);
    mouse.click (padCentre (2));
    EXPECT_FALSE (storedStepOn (p, 2, 5)) << "GO onto the scene already shown stores nothing";

    mouse.click (padCentre (3));
    EXPECT_EQ (e.selectedScene, 3);
    EXPECT_TRUE (storedStepOn (p, 2, 5)) << "leaving scene C keeps what was played in it";
    EXPECT_FALSE (p.scenes.isUsed (3)) << "an empty scene starts blank and is stored only when left";

    // Leaves step 9 on and steps 1 and 5 off, the opposite of scene C. The recall then has to
    // switch step 5 on and step 9 off, so a recall that only adds steps fails too.
    setLiveStep (p, 1, false);
    setLiveStep (p, 5, false);
    setLiveStep (p, 9, true);
    mouse.click (padCentre (2));
    EXPECT_TRUE (p.scenes.isUsed (3));
    EXPECT_TRUE (storedStepOn (p, 3, 9));
    EXPECT_TRUE (p.pattern[(size_t)stepIndex (0, 5)].load()) << "scene C came back";
    EXPECT_FALSE (p.pattern[(size_t)stepIndex (0, 9)].load());
    EXPECT_TRUE (e.stepKeys[5].getToggleState()) << "the step keys show the recalled pattern";
}

TEST (EditorScenePads, ModifiersChooseGoSaveCopyOrPaste)
{
    OpenPanel panel;
    auto& [p, h, mouse, e] = panel;
    constexpr int kPad = 5, kSource = 0;
    // JUCE's commandModifier is Cmd on macOS and Ctrl elsewhere; the case names below say Ctrl.
    const auto shift = Mods::shiftModifier, ctrl = Mods::commandModifier, alt = Mods::altModifier;

    const struct
    {
        const char* name;
        int mods;
        bool stored;      // the pad now holds the live step played since its last store
        bool pasted;      // the pad now holds the copied scene
        const char* text; // status line afterwards
    } cases[] = {
        { "plain (GO on the current scene)", 0, false, false, "BEFORE" },
        { "Alt+Ctrl (GO)", alt | ctrl, false, false, "BEFORE" },
        { "Shift (SAVE)", shift, true, false, "BEFORE" },
        { "Shift+Ctrl (SAVE)", shift | ctrl, true, false, "BEFORE" },
        { "Shift+Alt (SAVE)", shift | alt, true, false, "BEFORE" },
        { "Alt (COPY saves the current scene first)", alt, true, false, "SCENE F | COPIED" },
        { "Ctrl (PASTE)", ctrl, false, true, "SCENE A > F | PASTED" },
    };
    for (const auto& c : cases)
    {
        // The processor is shared by all the cases, so each one rebuilds its markers. Step 0 is
        // stored only in the source A, step 12 only in the pad F, and step 7 is added live after
        // both stores. A SAVE therefore shows as step 7 in F, and a PASTE as step 0 in F without
        // step 7.
        setLiveStep (p, 0, true);
        setLiveStep (p, 7, false);
        setLiveStep (p, 12, false);
        p.storeScene (kSource);
        setLiveStep (p, 0, false);
        setLiveStep (p, 12, true);
        p.storeScene (kPad);
        // Both are set directly, so a case does not depend on the scene or copy the previous case
        // left behind.
        e.selectedScene = kPad;
        e.copiedScene = kSource;
        // A marker text: the rows that expect "BEFORE" prove that the action left the status line
        // alone.
        e.statusLabel.setText ("BEFORE", juce::dontSendNotification);
        // Has to follow storeScene (kPad), or step 7 would already be stored and GO could not be
        // told from SAVE.
        setLiveStep (p, 7, true);

        mouse.click (padCentre (kPad), Mods (c.mods));
        EXPECT_EQ (storedStepOn (p, kPad, 7), c.stored) << c.name;
        EXPECT_EQ (storedStepOn (p, kPad, 0), c.pasted) << c.name;
        EXPECT_EQ (e.statusLabel.getText(), c.text) << c.name;
        EXPECT_EQ (e.selectedScene, kPad) << c.name;
    }
}

TEST (EditorScenePads, CopyAndPasteRefuseWhatIsNotThere)
{
    OpenPanel panel;
    auto& [p, h, mouse, e] = panel;

    mouse.click (padCentre (4), Mods (Mods::commandModifier));
    EXPECT_EQ (e.statusLabel.getText(), "SCENE PASTE | COPY FIRST");
    EXPECT_FALSE (p.scenes.isUsed (4));

    // Copying an empty pad is refused and must leave copiedScene at -1, so that a later PASTE
    // still finds nothing copied.
    mouse.click (padCentre (4), Mods (Mods::altModifier));
    EXPECT_EQ (e.statusLabel.getText(), "SCENE COPY | EMPTY");
    EXPECT_EQ (e.copiedScene, -1);

    setLiveStep (p, 3, true);
    p.storeScene (1);
    mouse.click (padCentre (1), Mods (Mods::altModifier));
    EXPECT_EQ (e.copiedScene, 1);
    // The copy is remembered as a pad number, not as a snapshot, so a scene that stops being used
    // after COPY makes the PASTE fail.
    p.scenes.edit (1, [] (Scene& s) { s.used = false; });
    mouse.click (padCentre (9), Mods (Mods::commandModifier));
    EXPECT_EQ (e.statusLabel.getText(), "SCENE PASTE | FAILED");
    EXPECT_FALSE (p.scenes.isUsed (9));

    // Makes the remembered pad valid again without another COPY. Step 3 is then switched off live,
    // so only the recall made by PASTE can bring it back.
    p.storeScene (1);
    setLiveStep (p, 3, false);
    mouse.click (padCentre (1), Mods (Mods::commandModifier));
    EXPECT_EQ (e.statusLabel.getText(), "SCENE B > B | PASTED") << "pasting onto the copied scene recalls it";
    EXPECT_TRUE (p.pattern[(size_t)stepIndex (0, 3)].load());
    EXPECT_EQ (e.selectedScene, 1);
}

TEST (EditorScenePads, APasteOntoAnotherPadKeepsWhatWasPlayedInTheSceneLeft)
{
    constexpr int kA = 0, kB = 1, kC = 2;
    // One marker for each origin: step 4 is only in B, step 0 is in A as first stored, and step 9
    // is played on A afterwards.
    constexpr int kStoredStep = 0, kOfB = 4, kPlayedLater = 9;
    const struct
    {
        const char* name;
        int copied;
        bool cHoldsThePlayedStep; // C is the copy of A as it is played now
    } cases[] = {
        { "B copied, pasted onto C", kB, false },
        { "A (the lit scene) copied, pasted onto C", kA, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        OpenPanel panel;
        auto& [p, h, mouse, e] = panel;
        // B is saved first and A last because SAVE also lights the pad, and the test needs A lit
        // when the step is played.
        setLiveStep (p, kOfB, true);
        mouse.click (padCentre (kB), Mods (Mods::shiftModifier));
        setLiveStep (p, kOfB, false);
        setLiveStep (p, kStoredStep, true);
        mouse.click (padCentre (kA), Mods (Mods::shiftModifier));
        mouse.click (padCentre (c.copied), Mods (Mods::altModifier));
        ASSERT_EQ (e.copiedScene, c.copied);
        ASSERT_EQ (e.selectedScene, kA);

        // Played on A after it was stored, then the copied scene pasted onto C.
        h.click (e.stepKeys[kPlayedLater], Mods());
        ASSERT_TRUE (p.pattern[(size_t)stepIndex (0, kPlayedLater)].load());
        // A must be stored before C takes over the live tracks. With B copied, C gets step 4 and
        // not step 9; with A copied, C gets step 9 although it was played after the COPY, so the
        // paste has to read A after A is stored.
        mouse.click (padCentre (kC), Mods (Mods::commandModifier));
        ASSERT_EQ (e.selectedScene, kC);
        EXPECT_TRUE (storedStepOn (p, kA, kPlayedLater)) << "the step played on A is gone from A";
        EXPECT_TRUE (storedStepOn (p, kA, kStoredStep));
        EXPECT_EQ (storedStepOn (p, kC, kOfB), c.copied == kB);
        EXPECT_EQ (storedStepOn (p, kC, kPlayedLater), c.cHoldsThePlayedStep);
        EXPECT_EQ (p.pattern[(size_t)stepIndex (0, kPlayedLater)].load(), c.cHoldsThePlayedStep) << "C is live";

        // Reading the store is not enough: going back with GO shows that the step also returns to
        // the live pattern and to its key.
        mouse.click (padCentre (kA));
        EXPECT_TRUE (p.pattern[(size_t)stepIndex (0, kPlayedLater)].load()) << "A came back without the step";
        EXPECT_TRUE (e.stepKeys[kPlayedLater].getToggleState());
    }
}
