// Guards UNDO after an action that replaces the whole state (open project, open autosave,
// a factory project, NEW PROJECT, a kit or sound load, a song template) on a real panel:
// an UNDO that goes back to the last recorded step instead of the state just before the
// action, losing edits no gesture recorded (a control-surface fader) or edits without
// words of their own, a replacement that differs only in such keys and gives no step, a
// replacement named by the keys it happened to change ("MASTER: XY pads") instead of what
// the musician did, and a SAVE after UNDO of such an action that writes the earlier work
// over the file that was opened (or into the factory's or the autosave's file) instead of
// its own.
#include "editor/menus/MainMenuModel.h"
#include "project/QuavHistoryPanel.h"
#include "state/Folders.h"
#include "tests/StateTestFixtures.h"
#include "tests/gui/EditorHarness.h"
#include "tests/gui/MenuPick.h"
#include "tests/gui/ModalWindows.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TestAudioFiles.h"

#include <gtest/gtest.h>

#include <functional>

using namespace quav;
using quav::test::blobOf;
using quav::test::EditorHarness;
using quav::test::TempFolder;

namespace
{
juce::File writeTone (const juce::File& file)
{
    EXPECT_TRUE (test::writeAudioFile (file, 1, 44100.0, 4410, test::sine (330.0, 44100.0)));
    return file;
}

// The files the actions open, made once per case in its own folder.
struct Files
{
    explicit Files (const TempFolder& folder)
        : project (folder.file ("other.quavproj"))
        , kitFile (folder.file ("drums.quavkit"))
        , soundFile (folder.file ("bass.quavsound"))
    {
        const auto tone = writeTone (folder.file ("tone.wav"));
        QUAVAudioProcessor source;
        source.sequenceLength[5].store (7);
        source.pattern[(size_t)stepIndex (5, 3)].store (true);
        EXPECT_TRUE (source.saveProject (project));

        juce::XmlElement kit ("QUAV_KIT");
        auto* pad = kit.createNewChildElement ("TRACK");
        pad->setAttribute ("index", 1);
        pad->setAttribute ("sample", tone.getFullPathName());
        EXPECT_TRUE (kit.writeTo (kitFile));

        juce::XmlElement sound ("TRACK");
        sound.setAttribute ("sample", tone.getFullPathName());
        EXPECT_TRUE (sound.writeTo (soundFile));
    }
    juce::File project, kitFile, soundFile;
};

struct Action
{
    const char* name;
    std::function<void (QUAVAudioProcessorEditor&, const Files&)> run;
};

const Action kActions[] = {
    { "open project", [] (auto& e, const Files& f) { e.finishProjectLoad (f.project); } },
    { "open autosave", [] (auto& e, const Files& f) { e.finishAutosaveOpen (f.project); } },
    { "factory project", [] (auto& e, const Files& f) { e.loadFactoryProject (f.project); } },
    { "NEW PROJECT",
      [] (auto& e, const Files&)
      {
          e.questionHook = [] (const project::QuestionBox&, project::QuestionDone done) { done (1, {}); };
          e.askForNewProject();
      } },
    { "kit", [] (auto& e, const Files& f) { e.loadKit (f.kitFile, true, false); } },
    { "sound", [] (auto& e, const Files& f) { e.loadSound (f.soundFile); } },
    { "song template", [] (auto& e, const Files&) { e.applySongTemplate (0); } },
};

// An edit that no gesture records, made to the processor while the panel is open.
struct LateEdit
{
    const char* name;
    std::function<void (QUAVAudioProcessor&)> make;
};

const LateEdit kLateEdits[] = {
    // A control-surface fader on track 1's VOLUME.
    { "fader", [] (QUAVAudioProcessor& p) { p.applyControllerToTrack (0, tpVolume, 0.93f, 0.0); } },
    // Keys without words of their own: a change of them alone makes no step.
    { "wordless", [] (QUAVAudioProcessor& p) { p.sequencerTrack.store (9); } },
};
} // namespace

TEST (EditorWholeStateUndo, OneUndoGivesBackTheWorkExactlyAsItWas)
{
    for (const auto& action : kActions)
        for (const auto& late : kLateEdits)
        {
            SCOPED_TRACE (std::string (action.name) + " after a " + late.name + " edit");
            TempFolder folder;
            Files files (folder);
            QUAVAudioProcessor p;
            EditorHarness h (p);
            auto& e = h.editor();
            e.armHistory();
            p.pattern[(size_t)stepIndex (0, 2)].store (true);
            e.pushHistory();
            late.make (p);
            const auto work = blobOf (p);

            action.run (e, files);
            ASSERT_FALSE (blobOf (p) == work) << "the action changed nothing";
            h.click (e.undoButton);
            EXPECT_TRUE (blobOf (p) == work) << "UNDO did not give back the state from just before";
            EXPECT_TRUE (p.pattern[(size_t)stepIndex (0, 2)].load());
        }
}

TEST (EditorWholeStateUndo, AReplacementThatDiffersOnlyInKeysWithoutWordsIsAStep)
{
    TempFolder folder;
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    // The project differs from what is open in the selected track alone.
    const auto project = folder.file ("same but track.quavproj");
    p.sequencerTrack.store (11);
    ASSERT_TRUE (p.saveProject (project));
    p.sequencerTrack.store (0);
    e.armHistory();
    const auto before = blobOf (p);

    e.finishProjectLoad (project);
    ASSERT_EQ (p.sequencerTrack.load(), 11);
    ASSERT_EQ (e.undoHistory.size(), 1u) << "the open made no step";
    EXPECT_EQ (e.undoHistory.back().label, "OPEN same but track");
    h.click (e.undoButton);
    EXPECT_TRUE (blobOf (p) == before);
}

namespace
{
juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes;
}

// JUCE's own comparison hands memcmp the null data of an empty block (a file never written).
bool sameBytes (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
{
    return a.getSize() == b.getSize() && (a.getSize() == 0 || a == b);
}

void writeProjectWithTempo (const juce::File& file, double bpm)
{
    QUAVAudioProcessor maker;
    maker.standaloneBpm.store (bpm);
    maker.pattern[(size_t)stepIndex (7, 7)].store (true);
    ASSERT_TRUE (maker.saveProject (file));
}

// A replacement of the whole state as the panel's keys and menu run it. `offerAfterRedo`
// is what SAVE does once REDO brought the replacement back: empty when it writes the file
// that was opened, else the file name its save-as dialog offers ("" for the work's own).
struct Replacement
{
    const char* name;
    int menuId;
    const char* opened;
    const char* offerAfterRedo;
};

const Replacement kReplacements[] = {
    { "open project", mainmenu::idLoadProject, "other.quavproj", nullptr },
    { "open autosave", mainmenu::idOpenAutosave, "QUAV Autosave 2026-01-02 03-04-05.quavproj", "" },
    { "factory project", mainmenu::idFirstFactoryProject, "factory/Projects/beat.quavproj", "beat.quavproj" },
    { "NEW PROJECT", mainmenu::idNewProject, nullptr, "" },
};
} // namespace

TEST (EditorWholeStateUndo, SaveAfterUndoWritesWhereTheRestoredWorkBelongsAndRedoGivesTheOpenedFileBack)
{
    for (const auto& action : kReplacements)
        for (const bool workHadAFile : { true, false })
        {
            SCOPED_TRACE (std::string (action.name) + (workHadAFile ? ", work saved before" : ", work never saved"));
            TempFolder folder;
            ScopedEnvironmentVariable factoryDir (kFactoryDirVariable,
                                                  folder.file ("factory").getFullPathName().toStdString());
            const auto opened = action.opened != nullptr ? folder.file (action.opened) : juce::File();
            if (opened != juce::File())
            {
                ASSERT_TRUE (opened.getParentDirectory().createDirectory());
                writeProjectWithTempo (opened, 140.0);
            }
            const auto openedBytes = bytesOf (opened);

            QUAVAudioProcessor p;
            EditorHarness h (p);
            auto& e = h.editor();
            std::vector<project::FileDialogRequest> saveDialogs;
            e.fileDialogHook = [&] (const project::FileDialogRequest& r, project::FileDialogDone done)
            {
                if (r.saving)
                    saveDialogs.push_back (r);
                else
                    done (opened);
            };
            e.questionHook = [] (const project::QuestionBox&, project::QuestionDone done) { done (1, {}); };

            // Song A: saved once, then worked on further.
            const auto mine = folder.file ("a.quavproj");
            p.standaloneBpm.store (97.0);
            if (workHadAFile)
                e.finishSaveAs (mine);
            p.pattern[(size_t)stepIndex (0, 3)].store (true);
            e.armHistory();
            const auto work = blobOf (p);

            // The file keys sit behind MENU on this panel: its items are what a musician picks.
            const auto pick = [&] (int menuId)
            {
                (void)e.mainMenu();
                e.handleConfigMenuResult (menuId);
            };
            pick (action.menuId);
            const auto replaced = blobOf (p);
            ASSERT_FALSE (replaced == work) << "the action changed nothing";

            h.click (e.undoButton);
            ASSERT_TRUE (blobOf (p) == work);
            pick (mainmenu::idSaveProject);
            h.pump (50);
            EXPECT_TRUE (sameBytes (bytesOf (opened), openedBytes)) << "the opened file got the earlier work";
            if (workHadAFile)
            {
                EXPECT_TRUE (saveDialogs.empty());
                EXPECT_TRUE (sameBytes (bytesOf (mine), work)) << "the work's own file did not get it";
                EXPECT_EQ (e.statusLabel.getText(), "PROJECT  |  a  |  SAVED");
            }
            else
            {
                ASSERT_EQ (saveDialogs.size(), 1u) << "work without a file asks where";
                EXPECT_EQ (saveDialogs[0].start.getFileName(), "Untitled.quavproj");
                EXPECT_FALSE (mine.exists());
            }

            saveDialogs.clear();
            h.click (e.redoButton);
            ASSERT_TRUE (blobOf (p) == replaced);
            p.pattern[(size_t)stepIndex (1, 5)].store (true);
            pick (mainmenu::idSaveProject);
            h.pump (50);
            if (action.offerAfterRedo == nullptr)
            {
                EXPECT_TRUE (saveDialogs.empty());
                EXPECT_TRUE (sameBytes (bytesOf (opened), blobOf (p))) << "REDO then SAVE writes the opened file";
            }
            else
            {
                EXPECT_TRUE (sameBytes (bytesOf (opened), openedBytes));
                ASSERT_EQ (saveDialogs.size(), 1u) << "SAVE asks where";
                const juce::String offer (action.offerAfterRedo);
                EXPECT_EQ (saveDialogs[0].start.getFileName(),
                           offer.isNotEmpty() ? offer
                                              : juce::String (workHadAFile ? "a.quavproj" : "Untitled.quavproj"));
            }
            if (workHadAFile)
            {
                EXPECT_TRUE (sameBytes (bytesOf (mine), work)) << "the work's file is left alone after REDO";
            }
        }
}

TEST (EditorWholeStateUndo, AReplacementIsNamedForWhatTheMusicianDidInHistoryAndUndo)
{
    struct Case
    {
        const char* name;
        std::function<void (test::EditorHarness&, const TempFolder&)> run;
        const char* label;
    };
    const Case cases[] = {
        { "MENU > Load Project",
          [] (EditorHarness& h, const TempFolder&)
          { ASSERT_TRUE (test::clickKeyAndPick (h, h.editor().menuButton, "Load Project...")); },
          "OPEN beat1" },
        { "MENU > New Project",
          [] (EditorHarness& h, const TempFolder&)
          {
              h.editor().questionHook = [] (const project::QuestionBox&, project::QuestionDone done) { done (1, {}); };
              ASSERT_TRUE (test::clickKeyAndPick (h, h.editor().menuButton,
                                                  "New Project  (empty QUAV; UNDO brings this one back)"));
          },
          "NEW PROJECT" },
        { "a kit", [] (EditorHarness& h, const TempFolder& f) { h.editor().loadKit (f.file ("808 dry.quavkit"), true, false); },
          "KIT 808 DRY" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TempFolder folder;
        const auto project = folder.file ("beat1.quavproj");
        writeProjectWithTempo (project, 133.0);
        juce::XmlElement kit ("QUAV_KIT");
        auto* pad = kit.createNewChildElement ("TRACK");
        pad->setAttribute ("index", 2);
        pad->setAttribute ("sample", writeTone (folder.file ("snare.wav")).getFullPathName());
        ASSERT_TRUE (kit.writeTo (folder.file ("808 dry.quavkit")));

        QUAVAudioProcessor p;
        p.pattern[(size_t)stepIndex (4, 4)].store (true);
        EditorHarness h (p);
        auto& e = h.editor();
        e.fileDialogHook = [&project] (const project::FileDialogRequest&, project::FileDialogDone done)
        { done (project); };
        e.armHistory();

        c.run (h, folder);
        ASSERT_EQ (e.undoHistory.size(), 1u);
        EXPECT_EQ (e.undoHistory.back().label, c.label);
        h.click (e.historyButton);
        h.pump (40);
        auto* panel = test::contentOf<QuavHistoryPanel> (test::findDialog ("QUAV - History"));
        ASSERT_NE (panel, nullptr);
        EXPECT_EQ (panel->labelForRow (0), c.label) << "the HISTORY list";
        test::closeDialog ("QUAV - History");
        h.pump (20);

        h.click (e.undoButton);
        EXPECT_EQ (e.statusLabel.getText(), "UNDO  |  " + juce::String (c.label).toUpperCase() + "  |  0 MORE");
    }
}
