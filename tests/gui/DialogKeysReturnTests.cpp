// Guards the keyboard after a dialog: the standalone window's Options key took the keyboard
// when it was pressed, and the window system handed it back to that key when "Save current
// state..." or "Load a saved state..." closed, so Ctrl+Z and the other shortcuts reached
// nothing until the panel was clicked. After MENU's dialogs they worked at once. After any
// dialog, answered or cancelled, the panel's keys work at once.
#include "tests/gui/DialogTestSupport.h"

using namespace quav::test;

TEST_F (StandaloneDialogs, ThePanelsKeysWorkRightAfterADialogCloses)
{
    const auto beatA = writeState (folder.file ("beatA.quavproj"), 5);
    const auto beatB = writeState (folder.file ("beatB.quavproj"), 7);
    const auto stateB = writeState (folder.file ("beatB.xml"), 7);
    const struct
    {
        const char* what;
        std::function<bool()> open;
        juce::String typed; // empty: the dialog is cancelled
        const char* confirmKey;
    } dialogs[] = {
        { "the window's Save current state...", [this] { return pickOption ("Save current state..."); }, "kept.xml",
          "Save" },
        { "the window's Load a saved state...", [this] { return pickOption ("Load a saved state..."); },
          stateB.getFileName(), "Open" },
        { "the window's Load a saved state..., cancelled",
          [this] { return pickOption ("Load a saved state..."); },
          {},
          "Cancel" },
        { "MENU's Load Project...", [this] { return pickFromMenu ("Load Project..."); }, beatB.getFileName(), "Open" },
    };
    editor->armHistory();
    int length = 2;
    for (const auto& dialog : dialogs)
    {
        SCOPED_TRACE (dialog.what);
        openProjectsIn (folder.path());
        settings.setValue ("lastStateFile", stateB.getFullPathName());
        // An edit of the musician's, with the panel holding the keys as after a click on it.
        processor->sequenceLength[3].store (++length);
        editor->pushHistory();
        ASSERT_TRUE (giveKeyboardFocus (*editor));

        ASSERT_TRUE (dialog.open());
        auto shown = FrameworkFileDialog::find();
        ASSERT_NE (shown, nullptr);
        if (dialog.typed.isNotEmpty())
            shown->typeName (dialog.typed);
        ASSERT_TRUE (shown->clickKey (dialog.confirmKey));
        ASSERT_TRUE (FrameworkFileDialog::waitUntilClosed());
        // The panel takes a loaded state in as a step of its own, at its timer's next tick.
        ASSERT_TRUE (timersDueWithinRan (100));

        const auto steps = editor->undoHistory.size();
        ASSERT_GT (steps, 0u);
        pressUndoKey();
        EXPECT_EQ (editor->undoHistory.size(), steps - 1) << "Ctrl+Z reached nothing";
        EXPECT_TRUE (editor->statusLabel.getText().startsWith ("UNDO  |  ")) << editor->statusLabel.getText();
    }
}
