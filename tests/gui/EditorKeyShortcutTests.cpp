// Guards the keyboard, with keys sent through the window in both shells: a space bar that
// starts the instrument inside a plug-in host (it belongs to the host there) or does not in
// the standalone program, undo and redo on the wrong keys, a scene copy or paste that acts
// without a selected scene or source, that changes the wrong scene, or that leaves no undo
// step behind.
#include "tests/gui/EditorHarness.h"
#include "tests/gui/WindowFocus.h"

#include <gtest/gtest.h>

using namespace quav;
using quav::test::EditorHarness;
using quav::test::giveKeyboardFocus;

namespace
{
// Keys as the X11 peer delivers them with Ctrl held: the letter as key code, a control
// character as text.
const juce::ModifierKeys ctrl (juce::ModifierKeys::commandModifier);
const juce::KeyPress space (juce::KeyPress::spaceKey, {}, ' ');
const juce::KeyPress undoKey ('z', ctrl, 0x1a);
const juce::KeyPress redoKey ('Z', ctrl.withFlags (juce::ModifierKeys::shiftModifier), 0x1a);
const juce::KeyPress copyKey ('c', ctrl, 0x03);
const juce::KeyPress pasteKey ('v', ctrl, 0x16);

struct Shell
{
    const char* name;
    juce::AudioProcessor::WrapperType type;
    bool spacePlays;
};
const Shell shells[] = { { "standalone", juce::AudioProcessor::wrapperType_Standalone, true },
                         { "VST3", juce::AudioProcessor::wrapperType_VST3, false } };

struct Opened
{
    explicit Opened (const Shell& shell)
        : processor (quav::test::makeProcessorAs (shell.type))
        , harness (*processor)
    {
        harness.editor().armHistory();
    }
    QUAVAudioProcessorEditor& editor() { return harness.editor(); }

    // The panel takes the focus first, as a click on it would: other windows on the test
    // display can take it away between keys.
    bool press (const juce::KeyPress& key)
    {
        quav::test::giveKeyboardFocus (harness.editor());
        return harness.pressKey (key);
    }

    std::unique_ptr<QUAVAudioProcessor> processor;
    EditorHarness harness;
};
} // namespace

TEST (EditorKeyShortcuts, SpaceStartsAndStopsOnlyTheStandaloneProgram)
{
    for (const auto& shell : shells)
    {
        SCOPED_TRACE (shell.name);
        Opened o (shell);
        auto& p = *o.processor;
        EXPECT_EQ (o.press (space), shell.spacePlays) << "in the plug-in the key goes on to the host";
        EXPECT_EQ (p.playing.load(), shell.spacePlays);
        EXPECT_EQ (p.resetOnStart.load(), shell.spacePlays);
        EXPECT_EQ (o.press (space), shell.spacePlays);
        EXPECT_FALSE (p.playing.load());
        EXPECT_FALSE (o.press (juce::KeyPress (juce::KeyPress::spaceKey, juce::ModifierKeys::shiftModifier, ' ')))
            << "Shift+space is not the play key";
        EXPECT_FALSE (p.playing.load());
    }
}

TEST (EditorKeyShortcuts, CtrlZUndoesAndCtrlShiftZRedoesInBothShells)
{
    for (const auto& shell : shells)
    {
        SCOPED_TRACE (shell.name);
        Opened o (shell);
        auto& p = *o.processor;
        auto& e = o.editor();
        const auto step = (size_t)stepIndex (0, 5);
        p.pattern[step].store (true);
        e.pushHistory();
        ASSERT_EQ (e.undoHistory.size(), 1u);

        EXPECT_TRUE (o.press (undoKey));
        EXPECT_FALSE (p.pattern[step].load());
        EXPECT_FALSE (e.stepKeys[5].getToggleState()) << "the keys follow the undone state";
        EXPECT_TRUE (o.press (redoKey));
        EXPECT_TRUE (p.pattern[step].load());
        EXPECT_TRUE (e.stepKeys[5].getToggleState());
        EXPECT_FALSE (o.press (juce::KeyPress ('z', {}, 'z'))) << "a plain z is no shortcut";
        EXPECT_TRUE (p.pattern[step].load());
    }
}

TEST (EditorKeyShortcuts, SceneCopyAndPasteNeedASceneAndEachLeavesOneUndoStep)
{
    for (const auto& shell : shells)
    {
        SCOPED_TRACE (shell.name);
        Opened o (shell);
        auto& p = *o.processor;
        auto& e = o.editor();

        // Nothing selected, nothing copied.
        EXPECT_TRUE (o.press (pasteKey));
        EXPECT_EQ (e.statusLabel.getText(), "SCENE PASTE | COPY FIRST");
        EXPECT_TRUE (o.press (copyKey));
        EXPECT_EQ (e.statusLabel.getText(), "SCENE COPY | SELECT A SCENE");
        EXPECT_FALSE (p.scenes.isUsed (0));
        EXPECT_TRUE (e.undoHistory.empty());

        // A copied scene that is not in use cannot be pasted.
        e.copiedScene = 2;
        e.selectedScene = 4;
        EXPECT_TRUE (o.press (pasteKey));
        EXPECT_EQ (e.statusLabel.getText(), "SCENE PASTE | FAILED");
        EXPECT_FALSE (p.scenes.isUsed (4));

        // Copy scene B from the live pattern.
        p.pattern[(size_t)stepIndex (0, 1)].store (true);
        p.pattern[(size_t)stepIndex (3, 9)].store (true);
        e.selectedScene = 1;
        EXPECT_TRUE (o.press (copyKey));
        EXPECT_EQ (e.statusLabel.getText(), "SCENE B | COPIED");
        EXPECT_TRUE (p.scenes.isUsed (1));
        EXPECT_EQ (e.copiedScene, 1);
        EXPECT_EQ (e.undoHistory.size(), 1u) << "storing the scene is one undo step";

        // Change the live pattern, then paste with no destination, then onto D.
        p.pattern[(size_t)stepIndex (0, 1)].store (false);
        p.pattern[(size_t)stepIndex (0, 12)].store (true);
        e.pushHistory(); // the edit's own step
        e.selectedScene = -1;
        EXPECT_TRUE (o.press (pasteKey));
        EXPECT_EQ (e.statusLabel.getText(), "SCENE PASTE | SELECT DESTINATION");

        e.selectedScene = 3;
        EXPECT_TRUE (o.press (pasteKey));
        EXPECT_EQ (e.statusLabel.getText(), "SCENE B > D | PASTED");
        EXPECT_TRUE (p.scenes[3] == p.scenes[1]) << "D holds B";
        EXPECT_TRUE (p.pattern[(size_t)stepIndex (0, 1)].load()) << "D is recalled: B's pattern plays";
        EXPECT_FALSE (p.pattern[(size_t)stepIndex (0, 12)].load());
        EXPECT_TRUE (p.pattern[(size_t)stepIndex (3, 9)].load());
        EXPECT_TRUE (e.stepKeys[1].getToggleState()) << "the keys show the recalled pattern";
        EXPECT_FALSE (e.stepKeys[12].getToggleState());
        ASSERT_EQ (e.undoHistory.size(), 3u) << "the paste is one undo step";

        e.undoStep();
        EXPECT_FALSE (p.scenes.isUsed (3)) << "undo takes the pasted scene back";
        EXPECT_TRUE (p.pattern[(size_t)stepIndex (0, 12)].load()) << "and the live pattern before it";
    }
}
