// Guards what the panel says about tracks whose sample a project open did not find: their
// pads, the INFO box, the track bar and the waveform title read EMPTY / NO SAMPLE like
// tracks that never had a sample, while the status line counts them missing, and UNDO and
// REDO of the same open show something else again. Every read goes through the real
// panel: MENU > Load Project with its file dialog, the UNDO and REDO keys, clicks on pads
// and the mouse over a pad.
#include "tests/gui/EditorHarness.h"
#include "tests/gui/MenuPick.h"
#include "tests/gui/MouseHover.h"
#include "tests/support/TestAudioFiles.h"

#include <gtest/gtest.h>

#include <functional>

using quav::test::EditorHarness;
using quav::test::TempFolder;

using quav::test::hover;

namespace
{
juce::File writeTone (const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    EXPECT_TRUE (quav::test::writeAudioFile (file, 1, 44100.0, 4410, quav::test::sine (220.0, 44100.0)));
    return file;
}

// Tracks 1 and 2 name samples in old/ that are deleted before the open; track 6 plays a
// sample that is there; track 3 never had one.
struct MissingProject
{
    explicit MissingProject (const TempFolder& folder)
        : project (folder.file ("gig.quavproj"))
        , lostKick (folder.file ("old/Lost Kick.wav").getFullPathName())
        , lostHat (folder.file ("old/hat.aif").getFullPathName())
        , kept (writeTone (folder.file ("kept.wav")).getFullPathName())
    {
        QUAVAudioProcessor maker;
        EXPECT_TRUE (maker.loadTrackSample (0, writeTone (juce::File (lostKick)).getFullPathName()));
        EXPECT_TRUE (
            quav::test::writeAudioFile (juce::File (lostHat), 1, 44100.0, 4410, quav::test::sine (900.0, 44100.0)));
        EXPECT_TRUE (maker.loadTrackSample (1, lostHat));
        EXPECT_TRUE (maker.loadTrackSample (5, kept));
        EXPECT_TRUE (maker.saveProject (project));
        folder.file ("old").deleteRecursively();
    }
    juce::File project;
    juce::String lostKick, lostHat, kept;
};

struct PadShown
{
    int track;
    juce::String caption, help, strip, title;
};

std::vector<PadShown> shownAfterOpen (const MissingProject& m)
{
    const juce::String relink = "  |  LOCATE or FIND re-links it";
    return {
        { 0, "T1  ?Lost Kick", "SAMPLE MISSING: " + m.lostKick + relink, "?LOST KICK",
          "?LOST KICK  |  SAMPLE MISSING, LOCATE OR FIND RE-LINKS IT" },
        { 1, "T2  ?hat", "SAMPLE MISSING: " + m.lostHat + relink, "?HAT",
          "?HAT  |  SAMPLE MISSING, LOCATE OR FIND RE-LINKS IT" },
        { 2, "T3  EMPTY", "Drop WAV / AIFF / FLAC / MP3 / OGG here", "EMPTY", "NO SAMPLE" },
        { 5, "T6  kept", m.kept, "KEPT", "KEPT" },
    };
}

std::vector<PadShown> shownBeforeOpen()
{
    std::vector<PadShown> shown;
    for (const int t : { 0, 1, 2, 5 })
        shown.push_back ({ t, "T" + juce::String (t + 1) + "  EMPTY", "Drop WAV / AIFF / FLAC / MP3 / OGG here",
                           "EMPTY", "NO SAMPLE" });
    return shown;
}

void expectShown (EditorHarness& h, const std::vector<PadShown>& rows)
{
    auto& e = h.editor();
    for (const auto& row : rows)
    {
        SCOPED_TRACE ("track " + std::to_string (row.track + 1));
        auto& pad = e.trackPads[(size_t)row.track];
        EXPECT_EQ (pad.getButtonText(), row.caption);
        EXPECT_EQ (pad.getTooltip(), row.help);

        h.click (pad);
        ASSERT_EQ (e.selectedTrack, row.track);
        EXPECT_EQ (e.trackStripName(), row.strip);
        EXPECT_EQ (e.waveformSampleTitle(), row.title);

        // The INFO box describes the pad under the mouse from its caption and help.
        hover (h, e.ideaLabel);
        hover (h, pad);
        EXPECT_EQ (e.infoPanel.body, row.help);
        const bool missing = row.help.startsWith ("SAMPLE MISSING");
        EXPECT_EQ (e.infoPanel.title, missing ? juce::String ("SAMPLE MISSING") : row.caption.toUpperCase());
    }
}
} // namespace

TEST (EditorMissingSampleShown, AnOpenUndoAndRedoNameTheMissingSamplesWithTheirMark)
{
    TempFolder folder;
    const MissingProject m (folder);
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.armHistory();
    e.fileDialogHook = [&m] (const quav::project::FileDialogRequest&, quav::project::FileDialogDone done)
    { done (m.project); };

    struct Step
    {
        const char* what;
        std::function<void()> run;
        bool opened;
    };
    const Step steps[] = {
        { "MENU > Load Project",
          [&] { ASSERT_TRUE (quav::test::clickKeyAndPick (h, e.menuButton, "Load Project...")); }, true },
        { "UNDO of the open", [&] { h.click (e.undoButton); }, false },
        { "REDO of the open", [&] { h.click (e.redoButton); }, true },
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        step.run();
        h.tick();
        ASSERT_EQ (p.getMissingSampleName (0).isNotEmpty(), step.opened) << "the step itself happened";
        if (step.opened)
        {
            EXPECT_EQ (p.getMissingSampleName (1), "hat.aif");
        }
        expectShown (h, step.opened ? shownAfterOpen (m) : shownBeforeOpen());
    }
}

TEST (EditorMissingSampleShown, TheOpenCountsWhatThePadsMark)
{
    TempFolder folder;
    const MissingProject m (folder);
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.fileDialogHook = [&m] (const quav::project::FileDialogRequest&, quav::project::FileDialogDone done)
    { done (m.project); };
    ASSERT_TRUE (quav::test::clickKeyAndPick (h, e.menuButton, "Load Project..."));
    EXPECT_EQ (e.statusLabel.getText(), "PROJECT  |  gig  |  LOADED  |  2 SAMPLES MISSING");
    int marked = 0;
    for (auto& pad : e.trackPads)
        marked += pad.getButtonText().contains ("?") ? 1 : 0;
    EXPECT_EQ (marked, 2);

    // The pad's own menu names the missing sample too; an empty track stays EMPTY.
    const auto header = [&e] (int track)
    {
        const auto menu = e.trackPadMenu (track);
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (it.getItem().isSectionHeader)
                return it.getItem().text;
        return juce::String();
    };
    EXPECT_EQ (header (0), "T1  |  ?LOST KICK  |  SAMPLE MISSING, LOCATE OR FIND RE-LINKS IT");
    EXPECT_EQ (header (2), "T3  |  EMPTY");

    // Re-linked by LOCATE, the pad names the sample it plays now without the mark.
    e.selectTrack (0);
    quav::project::FileDialogDone answer;
    e.fileDialogHook = [&answer] (const quav::project::FileDialogRequest&, quav::project::FileDialogDone done)
    { answer = std::move (done); };
    e.locateMissingSample();
    ASSERT_TRUE (answer != nullptr);
    const auto found = writeTone (folder.file ("found/Lost Kick.wav"));
    answer (found);
    EXPECT_EQ (e.trackPads[0].getButtonText(), "T1  Lost Kick");
    EXPECT_EQ (e.trackPads[0].getTooltip(), found.getFullPathName());
    EXPECT_EQ (e.trackStripName(), "LOST KICK");
}

TEST (EditorMissingSampleShown, ASessionThatStillHeldTheSamplesShowsThemMarkedThroughOpenUndoAndRedo)
{
    // The session played the project's samples from memory (their files deleted meanwhile)
    // when the project was opened again: every step names them with the same mark, and the
    // help says which of the two it is.
    TempFolder folder;
    QUAVAudioProcessor p;
    const auto kick = writeTone (folder.file ("old/Lost Kick.wav"));
    ASSERT_TRUE (p.loadTrackSample (0, kick.getFullPathName()));
    const auto project = folder.file ("again.quavproj");
    ASSERT_TRUE (p.saveProject (project));
    ASSERT_TRUE (kick.deleteFile());
    EditorHarness h (p);
    auto& e = h.editor();
    e.armHistory();
    e.fileDialogHook = [&project] (const quav::project::FileDialogRequest&, quav::project::FileDialogDone done)
    { done (project); };

    struct Step
    {
        const char* what;
        std::function<void()> run;
        bool missing; // the track misses its sample, else it plays it from memory
    };
    const Step steps[] = {
        { "before the open", [] {}, false },
        { "MENU > Load Project",
          [&] { ASSERT_TRUE (quav::test::clickKeyAndPick (h, e.menuButton, "Load Project...")); }, true },
        { "UNDO of the open", [&] { h.click (e.undoButton); }, false },
        { "REDO of the open", [&] { h.click (e.redoButton); }, false },
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        step.run();
        h.tick();
        const bool missing = step.missing;
        ASSERT_EQ (p.getMissingSampleName (0).isNotEmpty(), missing);
        ASSERT_EQ (p.isTrackSampleFileGone (0), ! missing);
        EXPECT_EQ (e.trackPads[0].getButtonText(), "T1  ?Lost Kick");
        EXPECT_EQ (e.trackPads[0].getTooltip(),
                   (missing ? "SAMPLE MISSING: " + kick.getFullPathName() + "  |  LOCATE or FIND re-links it"
                            : "FILE MISSING, PLAYS FROM MEMORY: " + kick.getFullPathName()));
        EXPECT_EQ (e.trackStripName(), "?LOST KICK");
    }
}
