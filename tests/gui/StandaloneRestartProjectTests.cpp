// Guards the project across a restart of the standalone program: the instrument came back
// with the work of the project that was open, but SAVE offered "Untitled.quavproj" and
// exports were named "QUAV - ..." because the project the work belonged to was not kept
// with it. The state is kept and taken back as the program's shell does at quit and at
// start; a project file moved away in between, or a state that is no longer the one the
// project was saved with, must not make SAVE write anywhere without asking. A plug-in view
// closed and opened again keeps the project too. And the panel named no project after a
// restart, although SAVE wrote one: the status line names it from the first tick. A stored
// name the program refuses gave an empty name, and a stored project path not used (too long,
// relative, not UTF-8, the file gone) was dropped without a word.
#include "panels/QuavExportPanel.h"
#include "project/SettingsFiles.h"
#include "project/StandaloneProject.h"
#include "state/Folders.h"
#include "tests/StateTestFixtures.h"
#include "tests/gui/EditorHarness.h"
#include "tests/gui/MenuPick.h"
#include "tests/gui/ModalWindows.h"
#include "tests/gui/StandaloneWindowPaths.h"
#include "tests/support/TestAudioFiles.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace quav::test;

namespace
{
const char* const kExportTitle = "QUAV - Export";

// The name the export window offers for the files it writes, opened from the main menu.
juce::String exportName (EditorHarness& h)
{
    if (! clickKeyAndPick (h, h.editor().menuButton, "Export audio...  (the song or a loop to WAV, with stems)"))
        return "(no export item)";
    EXPECT_TRUE (WAIT_UNTIL (findDialog (kExportTitle) != nullptr));
    auto* panel = contentOf<QuavExportPanel> (findDialog (kExportTitle));
    const auto name = panel != nullptr ? panel->defaultName : juce::String ("(no export window)");
    closeDialog (kExportTitle);
    EXPECT_TRUE (WAIT_UNTIL (findDialog (kExportTitle) == nullptr));
    return name;
}
} // namespace

TEST (StandaloneRestart, TheProjectComesBackWithTheWorkItBelongsTo)
{
    const struct
    {
        const char* what;
        // Runs between the quit and the next start.
        std::function<void (juce::PropertiesFile& settings, const juce::File& project)> between;
        bool savesInPlace;   // SAVE writes the project's file without asking
        const char* offered; // the file name SAVE AS (and a SAVE that asks) offers
        const char* exported;
    } cases[] = {
        { "a plain restart", [] (juce::PropertiesFile&, const juce::File&) {}, true, "beat1.quavproj", "beat1" },
        { "the project file moved away",
          [] (juce::PropertiesFile&, const juce::File& project)
          { ASSERT_TRUE (project.moveFileTo (project.getSiblingFile ("elsewhere.bin"))); },
          false, "beat1.quavproj", "QUAV" },
        { "another state saved in its place",
          [] (juce::PropertiesFile& settings, const juce::File&)
          {
              // As the window's own "Load a saved state..." or an older program would leave it.
              QUAVAudioProcessor other;
              juce::MemoryBlock state;
              other.getStateInformation (state);
              settings.setValue ("filterState", state.toBase64Encoding());
          },
          false, "Untitled.quavproj", "QUAV" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TempFolder folder;
        const auto songs = folder.file ("songs");
        ASSERT_TRUE (songs.createDirectory());
        const auto project = songs.getChildFile ("beat1.quavproj");
        {
            QUAVAudioProcessor source;
            source.sequenceLength[0].store (9);
            ASSERT_TRUE (source.saveProject (project));
        }
        const auto settingsFile = folder.file ("QUAV.settings");

        {
            auto p = makeProcessorAs (juce::AudioProcessor::wrapperType_Standalone);
            EditorHarness h (*p);
            auto& e = h.editor();
            e.fileDialogHook = [&project] (const quav::project::FileDialogRequest&, quav::project::FileDialogDone done)
            { done (project); };
            ASSERT_TRUE (clickKeyAndPick (h, e.menuButton, "Load Project..."));
            ASSERT_EQ (e.statusLabel.getText(), "PROJECT  |  beat1  |  LOADED");
            p->sequenceLength[2].store (5);
            const auto work = blobOf (*p);

            juce::PropertiesFile settings (settingsFile, quav::standaloneSettingsOptions());
            quav::project::saveStandaloneState (settings, *p);
            ASSERT_TRUE (settings.save());
            // The project stays out of the state: the same work gives the same bytes.
            p->project = {};
            EXPECT_EQ (blobOf (*p), work);
        }
        {
            juce::PropertiesFile settings (settingsFile, quav::standaloneSettingsOptions());
            c.between (settings, project);
            ASSERT_TRUE (settings.save());
        }

        // The next start: the window restores the state, makes the panel, then the shell
        // gives the project back.
        juce::PropertiesFile settings (settingsFile, quav::standaloneSettingsOptions());
        auto p = makeProcessorAs (juce::AudioProcessor::wrapperType_Standalone);
        reloadAsTheWindowDoes (settings, *p);
        EditorHarness h (*p);
        auto& e = h.editor();
        quav::project::restoreStandaloneProject (settings, *p);
        // The state the window restored is the program's own: taken in by the panel's
        // first ticks, it keeps its project (SAVE below still writes in place).
        h.tick (2);
        if (c.savesInPlace)
        {
            EXPECT_EQ (p->sequenceLength[0].load(), 9) << "beat1's work came back";
            EXPECT_EQ (p->sequenceLength[2].load(), 5) << "the work since it was opened came back";
            EXPECT_EQ (e.statusLabel.getText(), "PROJECT  |  beat1  |  REOPENED") << "the panel names no project";
        }
        else
        {
            EXPECT_FALSE (e.statusLabel.getText().contains ("REOPENED")) << "a project SAVE does not write is named";
        }

        std::vector<quav::project::FileDialogRequest> asked;
        e.fileDialogHook = [&asked] (const quav::project::FileDialogRequest& r, quav::project::FileDialogDone)
        { asked.push_back (r); };
        const auto projectBytes = [&project]
        {
            juce::MemoryBlock bytes;
            project.loadFileAsData (bytes);
            return bytes;
        };
        const auto before = projectBytes();
        p->sequenceLength[3].store (7);
        ASSERT_TRUE (clickKeyAndPick (h, e.menuButton, "Save Project"));
        h.pump (50);
        if (c.savesInPlace)
        {
            EXPECT_EQ (e.statusLabel.getText(), "PROJECT  |  beat1  |  SAVED");
            EXPECT_TRUE (asked.empty()) << "SAVE asked where the work already belongs";
            EXPECT_EQ (projectBytes(), blobOf (*p)) << "SAVE did not write the project's file";
        }
        else
        {
            EXPECT_EQ (e.statusLabel.getText(), "NEW PROJECT  |  CHOOSE SAVE LOCATION");
            ASSERT_EQ (asked.size(), 1u) << "SAVE did not ask where";
            EXPECT_TRUE (asked[0].saving);
            EXPECT_EQ (asked[0].start.getFileName(), c.offered);
            // Compared by hand: the framework's own comparison of two empty blocks (the file
            // moved away) hands a null pointer to memcmp.
            const auto now = projectBytes();
            EXPECT_TRUE (now.getSize() == before.getSize() && (now.getSize() == 0 || now == before))
                << "SAVE wrote without asking";
        }

        asked.clear();
        ASSERT_TRUE (clickKeyAndPick (h, e.menuButton, "Save Project As..."));
        ASSERT_EQ (asked.size(), 1u);
        EXPECT_EQ (asked[0].start.getFileName(), c.offered);
        if (c.savesInPlace)
        {
            EXPECT_EQ (asked[0].start, project);
        }
        EXPECT_EQ (exportName (h), c.exported);
    }
}

TEST (StandaloneRestart, AViewClosedAndOpenedAgainKeepsTheProject)
{
    TempFolder folder;
    const auto project = folder.file ("beat1.quavproj");
    QUAVAudioProcessor p;
    {
        EditorHarness h (p);
        h.editor().finishSaveAs (project);
    }
    EditorHarness h (p);
    EXPECT_EQ (h.editor().projectPath, project.getFullPathName());
    EXPECT_EQ (h.editor().projectName, "beat1");
}

TEST (StandaloneRestart, TheStartNamesTheProjectOrSaysWhatOfItWasNotUsed)
{
    const juce::String cameBack { "  |  THE WORK CAME BACK WITHOUT IT (SAVE ASKS WHERE)" };
    const juce::String reopened { "PROJECT  |  beat1  |  REOPENED" };
    TempFolder folder;
    const auto project = folder.file ("beat1.quavproj");
    // Stands for a byte that is no UTF-8 in the settings file as written.
    const juce::String notUtf8Mark { "@NOT-UTF8@" };
    const struct
    {
        const char* what;
        const char* key;
        juce::String value;
        juce::String line; // the status line after the start
    } cases[] = {
        { "the name ..", "projectName", "..", reopened },
        { "a name holding a folder", "projectName", "Beats/2026", reopened },
        { "a relative file", "projectFile", "beat1.quavproj",
          "PROJECT  |  ITS STORED FILE PATH NAMES NO PLACE" + cameBack },
        { "a file path past the bound", "projectFile",
          "/" + juce::String::repeatedString ("a", quav::kMaxPathBytes) + ".quavproj",
          "PROJECT  |  ITS STORED FILE PATH NAMES NO PLACE" + cameBack },
        // The byte E9 is read as the character it is in Windows-1252.
        { "a file path not UTF-8", "projectFile", folder.file ("beat" + notUtf8Mark + ".quavproj").getFullPathName(),
          "PROJECT  |  beat" + juce::String::charToString (0xe9) + ".quavproj NOT FOUND" + cameBack },
        { "the file gone", "projectFile", folder.file ("gone.quavproj").getFullPathName(),
          "PROJECT  |  gone.quavproj NOT FOUND" + cameBack },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto settingsFile = folder.file ("QUAV.settings");
        {
            QUAVAudioProcessor source;
            source.sequenceLength[0].store (9);
            ASSERT_TRUE (source.saveProject (project));
            source.project = { project.getFullPathName(), folder.path().getFullPathName(), "beat1" };
            juce::PropertiesFile settings (settingsFile, quav::standaloneSettingsOptions());
            quav::project::saveStandaloneState (settings, source);
            settings.setValue (c.key, c.value);
            ASSERT_TRUE (settings.save());
        }
        // The settings file edited by hand, byte for byte.
        juce::MemoryBlock bytes;
        ASSERT_TRUE (settingsFile.loadFileAsData (bytes));
        auto text = bytes.toString();
        if (text.contains (notUtf8Mark))
        {
            const auto at = (size_t)text.indexOf (notUtf8Mark);
            juce::MemoryBlock edited;
            edited.append (bytes.getData(), at);
            edited.append ("\xe9", 1);
            edited.append (static_cast<const char*> (bytes.getData()) + at + (size_t)notUtf8Mark.length(),
                           bytes.getSize() - at - (size_t)notUtf8Mark.length());
            ASSERT_TRUE (settingsFile.replaceWithData (edited.getData(), edited.getSize()));
        }

        // The start: the gate reads the settings, the window restores the state and makes the
        // panel, then the shell gives the project back.
        const auto settings = quav::openSettingsFile (settingsFile, quav::standaloneSettingsOptions(), "SETTINGS");
        ASSERT_NE (settings, nullptr);
        auto p = makeProcessorAs (juce::AudioProcessor::wrapperType_Standalone);
        reloadAsTheWindowDoes (*settings, *p);
        ASSERT_EQ (p->sequenceLength[0].load(), 9) << "the work did not come back";
        EditorHarness h (*p);
        auto& e = h.editor();
        quav::project::restoreStandaloneProject (*settings, *p);
        h.tick (2);
        EXPECT_EQ (e.statusLabel.getText(), c.line);
        EXPECT_EQ (e.projectName, "beat1");
    }
}
