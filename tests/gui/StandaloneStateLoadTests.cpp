// Guards the project against a state loaded from outside the panel: with walk7 open, the
// standalone window's Options > "Load a saved state..." (or a host's preset load) replaced
// the whole instrument, the panel still named walk7, and the next MENU > Save Project wrote
// the loaded state over walk7's file without asking; its tracks, scenes and song were in no
// file any more. HISTORY listed the load by the tracks it changed. A state from outside is
// work of no project: SAVE asks where and offers no project's file, the status line and
// HISTORY name the load, and UNDO gives the earlier work back with its project.
#include "processor/PluginProcessor.h"
#include "project/QuavHistoryPanel.h"
#include "project/SettingsFiles.h"
#include "project/StandaloneProject.h"
#include "tests/StateTestFixtures.h"
#include "tests/gui/EditorHarness.h"
#include "tests/gui/MenuPick.h"
#include "tests/gui/ModalWindows.h"
#include "tests/gui/StandaloneWindowPaths.h"
#include "tests/support/TestAudioFiles.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

using namespace quav::test;

namespace
{
juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes;
}

// A state as the window's "Save current state..." writes one: the blob, nothing else.
juce::File writeOtherState (const juce::File& file)
{
    QUAVAudioProcessor other;
    other.sequenceLength[0].store (3);
    const auto blob = blobOf (other);
    file.replaceWithData (blob.getData(), blob.getSize());
    return file;
}

// MENU > Save Project, the dialogs it asks for recorded and left unanswered.
std::vector<quav::project::FileDialogRequest> saveFromMenu (EditorHarness& h)
{
    std::vector<quav::project::FileDialogRequest> asked;
    h.editor().fileDialogHook = [&asked] (const quav::project::FileDialogRequest& r, quav::project::FileDialogDone)
    { asked.push_back (r); };
    EXPECT_TRUE (clickKeyAndPick (h, h.editor().menuButton, "Save Project"));
    h.pump (50);
    h.editor().fileDialogHook = nullptr;
    return asked;
}

juce::String historyListTop (EditorHarness& h)
{
    h.click (h.editor().historyButton);
    h.pump (40);
    auto* panel = contentOf<QuavHistoryPanel> (findDialog ("QUAV - History"));
    const auto top = panel != nullptr ? panel->labelForRow (0) : juce::String ("(no HISTORY window)");
    closeDialog ("QUAV - History");
    h.pump (20);
    return top;
}
} // namespace

TEST (OutsideStateLoad, ALoadedStateIsWorkOfNoProjectUntilUndoGivesTheProjectBack)
{
    const struct
    {
        const char* what;
        juce::AudioProcessor::WrapperType shell;
        // Hands the state in the file over as that path does.
        std::function<void (juce::PropertiesFile&, const juce::File&, QUAVAudioProcessor&)> load;
        const char* step;
        const char* status;
    } cases[] = {
        { "the standalone window's Load a saved state...", juce::AudioProcessor::wrapperType_Standalone,
          [] (juce::PropertiesFile& settings, const juce::File& file, QUAVAudioProcessor& p)
          { ASSERT_TRUE (loadStateAsTheWindowDoes (settings, file, p)); },
          "LOAD STATE other_state", "STATE  |  other_state  |  LOADED (SAVE AS to keep it as a project)" },
        { "a host's preset load, on the host's thread", juce::AudioProcessor::wrapperType_VST3,
          [] (juce::PropertiesFile&, const juce::File& file, QUAVAudioProcessor& p)
          {
              const auto data = bytesOf (file);
              std::thread host ([&] { p.setStateInformation (data.getData(), (int)data.getSize()); });
              host.join();
          },
          "LOAD STATE", "STATE  |  LOADED (SAVE AS to keep it as a project)" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TempFolder folder;
        const auto project = folder.file ("walk7.quavproj");
        {
            QUAVAudioProcessor source;
            source.sequenceLength[0].store (9);
            ASSERT_TRUE (source.saveProject (project));
        }
        const auto otherState = writeOtherState (folder.file ("other_state.state"));

        auto p = makeProcessorAs (c.shell);
        juce::PropertiesFile settings (folder.file ("QUAV.settings"), quav::standaloneSettingsOptions());
        if (p->isStandaloneShell())
            quav::project::nameLoadedStatesFrom (settings, *p);
        EditorHarness h (*p);
        auto& e = h.editor();
        e.armHistory();
        e.fileDialogHook = [&project] (const quav::project::FileDialogRequest&, quav::project::FileDialogDone done)
        { done (project); };
        ASSERT_TRUE (clickKeyAndPick (h, e.menuButton, "Load Project..."));
        ASSERT_EQ (e.statusLabel.getText(), "PROJECT  |  walk7  |  LOADED");
        // Work since the open, taken in by the panel's deferred step.
        p->sequenceLength[2].store (5);
        e.pushHistory();
        const auto work = blobOf (*p);
        const auto walk7 = bytesOf (project);

        c.load (settings, otherState, *p);
        h.tick();
        EXPECT_EQ (p->sequenceLength[0].load(), 3) << "the loaded state is on the instrument";
        EXPECT_EQ (e.statusLabel.getText(), c.status);

        auto asked = saveFromMenu (h);
        EXPECT_EQ (e.statusLabel.getText(), "NEW PROJECT  |  CHOOSE SAVE LOCATION");
        ASSERT_EQ (asked.size(), 1u) << "SAVE wrote without asking";
        EXPECT_TRUE (asked[0].saving);
        EXPECT_EQ (asked[0].start.getFileName(), "Untitled.quavproj") << "SAVE AS offers walk7's file";
        EXPECT_EQ (bytesOf (project), walk7) << "walk7 was overwritten with the loaded state";

        EXPECT_EQ (e.undoHistory.back().label, c.step);
        EXPECT_EQ (historyListTop (h), c.step) << "the HISTORY list";

        h.click (e.undoButton);
        EXPECT_EQ (blobOf (*p), work) << "UNDO did not give the earlier work back";
        asked = saveFromMenu (h);
        EXPECT_TRUE (asked.empty()) << "SAVE asked where walk7's work belongs";
        EXPECT_EQ (e.statusLabel.getText(), "PROJECT  |  walk7  |  SAVED");
        EXPECT_EQ (bytesOf (project), work) << "SAVE did not write walk7";

        h.click (e.redoButton);
        EXPECT_EQ (p->sequenceLength[0].load(), 3);
        EXPECT_TRUE (e.projectPath.isEmpty()) << "REDO gives the loaded state walk7's file";
    }
}

TEST (OutsideStateLoad, AHostStateSetWhileNoPanelIsOpenBelongsToNoProject)
{
    TempFolder folder;
    const auto project = folder.file ("walk7.quavproj");
    const auto otherState = writeOtherState (folder.file ("other_state.state"));
    auto p = makeProcessorAs (juce::AudioProcessor::wrapperType_VST3);
    {
        EditorHarness h (*p);
        h.editor().finishSaveAs (project);
    }
    const auto walk7 = bytesOf (project);
    const auto data = bytesOf (otherState);
    p->setStateInformation (data.getData(), (int)data.getSize());

    EditorHarness h (*p);
    h.tick();
    const auto asked = saveFromMenu (h);
    ASSERT_EQ (asked.size(), 1u) << "SAVE wrote without asking";
    EXPECT_EQ (asked[0].start.getFileName(), "Untitled.quavproj");
    EXPECT_EQ (bytesOf (project), walk7);
}
