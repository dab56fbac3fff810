// Guards the file dialogs where the desktop offers none of its own and the framework's is
// used: in its open mode the name box was set back to the highlighted list entry as soon as
// it lost the keyboard, which a click on Open makes it do, so typing beatB (or its whole
// path) and clicking Open opened the highlighted beatA, through MENU's Load Project and the
// standalone window's "Load a saved state..."; a whole path and Return only opened the
// path's folder. A name typed into a dialog is the file opened, after a click on Open or
// after Return, and a save dialog keeps a typed name.
#include "tests/gui/DialogTestSupport.h"

using namespace quav::test;

TEST_F (StandaloneDialogs, MenusLoadProjectOpensTheTypedProject)
{
    const auto beatA = writeState (folder.file ("beatA.quavproj"), 5);
    const auto beatB = writeState (folder.file ("beatB.quavproj"), 7);
    for (const auto& way : namingWays)
    {
        SCOPED_TRACE (way.what);
        processor->sequenceLength[0].store (1);
        openProjectsIn (folder.path());
        ASSERT_TRUE (pickFromMenu ("Load Project..."));
        ASSERT_TRUE (openByTyping (beatA, beatB, way));
        EXPECT_EQ (processor->sequenceLength[0].load(), 7) << "not beatB's work";
        EXPECT_EQ (editor->statusLabel.getText(), "PROJECT  |  beatB  |  LOADED");
    }
}

TEST_F (StandaloneDialogs, WindowsLoadASavedStateLoadsTheTypedFile)
{
    const auto beatA = writeState (folder.file ("beatA.xml"), 5);
    const auto beatB = writeState (folder.file ("beatB.xml"), 7);
    for (const auto& way : namingWays)
    {
        SCOPED_TRACE (way.what);
        processor->sequenceLength[0].store (1);
        // The dialog starts at the file of the window's last state load, highlighted.
        settings.setValue ("lastStateFile", beatA.getFullPathName());
        ASSERT_TRUE (pickOption ("Load a saved state..."));
        ASSERT_TRUE (openByTyping (beatA, beatB, way));
        EXPECT_EQ (processor->sequenceLength[0].load(), 7) << "not beatB's state";
        EXPECT_EQ (settings.getValue ("lastStateFile"), beatB.getFullPathName());
    }
}

TEST_F (StandaloneDialogs, SaveDialogsKeepATypedName)
{
    const auto beatA = writeState (folder.file ("beatA.quavproj"), 5);
    const auto stateA = writeState (folder.file ("beatA.xml"), 5);
    const struct
    {
        const char* what;
        std::function<bool()> open;
        juce::File highlighted;
        juce::String typed;
        juce::File written;
    } saves[] = {
        { "MENU's Save Project As...", [this] { return pickFromMenu ("Save Project As..."); }, beatA, "beatC",
          folder.file ("beatC.quavproj") },
        { "the window's Save current state...", [this] { return pickOption ("Save current state..."); }, stateA,
          "beatC.xml", folder.file ("beatC.xml") },
    };
    processor->sequenceLength[0].store (9);
    const auto work = blobOf (*processor);
    for (const auto& save : saves)
    {
        SCOPED_TRACE (save.what);
        openProjectsIn (folder.path());
        settings.setValue ("lastStateFile", stateA.getFullPathName());
        ASSERT_TRUE (save.open());
        auto dialog = FrameworkFileDialog::find();
        ASSERT_NE (dialog, nullptr);
        EXPECT_TRUE (dialog->clickEntry (save.highlighted.getFileName()));
        dialog->typeName (save.typed);
        EXPECT_TRUE (dialog->clickKey ("Save"));
        ASSERT_TRUE (FrameworkFileDialog::waitUntilClosed());
        juce::MemoryBlock written;
        EXPECT_TRUE (save.written.loadFileAsData (written)) << "nothing saved under the typed name";
        EXPECT_EQ (written, work);
        juce::MemoryBlock highlighted;
        save.highlighted.loadFileAsData (highlighted);
        EXPECT_EQ (highlighted, stateWithLength (5)) << "the highlighted file was written";
    }
}
