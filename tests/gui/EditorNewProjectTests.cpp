// Guards NEW PROJECT and opening autosaves on a real panel: a new project that is not a
// fresh processor's state, that UNDO cannot take back with its samples, that keeps the
// old file as the save target, the randomiser's ORIGINAL or the tempo shown; an autosave
// whose stamp is misread, whose failure changes the state, or after which SAVE writes
// over the project that was open without asking; an autosave dialog whose title promised
// the newest first over a list that shows it last.
#include "editor/history/AutosaveFiles.h"
#include "tests/StateTestFixtures.h"
#include "tests/gui/EditorHarness.h"
#include "tests/support/TestAudioFiles.h"

#include <gtest/gtest.h>

using quav::test::EditorHarness;
using quav::test::TempFolder;

// Builds a project with a sample and a step, cancels once, confirms once and undoes once. Whole
// state blobs are compared, so a setting that NEW PROJECT forgets to reset fails even if no line
// here names it.
TEST (EditorNewProject, AConfirmedNewProjectIsAFreshStateThatUndoTakesBack)
{
    // Declared first and so destroyed last: the sample file has to exist until the undo at the end
    // has loaded it again.
    TempFolder folder;
    const auto sample = folder.file ("bass.wav");
    ASSERT_TRUE (quav::test::writeAudioFile (sample, 1, 44100.0, 4410, quav::test::sine (110.0, 44100.0)));
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.armHistory();
    ASSERT_TRUE (e.loadFileOntoTrack (sample, 3));
    p.pattern[(size_t)quav::stepIndex (3, 0)].store (true);
    // Records the loaded sample and the step as one state, which is what the single undo at the
    // end has to return to.
    e.pushHistory();
    e.finishSaveAs (folder.file ("groove.quavproj"));
    const auto project = quav::test::blobOf (p);

    std::vector<quav::project::QuestionBox> asked;
    std::function<void (int, const juce::String&)> answer;
    // The hook takes the question in place of a dialog and keeps its callback, so the test can
    // look at the box first and answer later. Asking again replaces the stored callback.
    e.questionHook = [&] (const quav::project::QuestionBox& box, quav::project::QuestionDone done)
    {
        asked.push_back (box);
        answer = std::move (done);
    };
    e.askForNewProject();
    ASSERT_EQ (asked.size(), 1u);
    EXPECT_EQ (asked[0].title, "NEW PROJECT");
    ASSERT_EQ (asked[0].buttons.size(), 2u);
    EXPECT_EQ (asked[0].buttons[0].caption, "NEW PROJECT");
    EXPECT_EQ (asked[0].buttons[1].caption, "CANCEL");
    // The answer is not the button's index: 0 means CANCEL, though CANCEL is buttons[1], and 1
    // means the first button, NEW PROJECT.
    answer (0, {});
    EXPECT_EQ (quav::test::blobOf (p), project) << "CANCEL changes nothing";

    e.askForNewProject();
    answer (1, {});
    QUAVAudioProcessor fresh;
    EXPECT_EQ (quav::test::blobOf (p), quav::test::blobOf (fresh));
    EXPECT_EQ (e.statusLabel.getText(),
               "NEW PROJECT  |  EMPTY QUAV  |  DROP SAMPLES ON THE PADS, OR MENU > PROJECT > SONG TEMPLATE");
    // An empty path means there is no file for a plain save to write to, so the old project file
    // cannot be overwritten. The name is kept only as a suggestion.
    EXPECT_TRUE (e.projectPath.isEmpty());
    EXPECT_EQ (e.projectName, "groove") << "save as offers the old name";

    e.undoStep();
    EXPECT_EQ (p.getTrackSamplePath (3), sample.getFullPathName());
    // The path alone could come back without any audio. A frame count above zero shows that the
    // sample itself was loaded again.
    EXPECT_GT (p.getTrackSampleFrames (3), 0);
    EXPECT_TRUE (p.pattern[(size_t)quav::stepIndex (3, 0)].load());
}

TEST (EditorNewProject, NewProjectDropsTheRandomisersOriginal)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    // An empty snapshot is enough, as only its presence matters. The 1 passed below is the same
    // code that confirms the question box.
    e.randomMixSnapshots[0] = std::make_unique<RandomMixSnapshot>();
    e.startNewProject (1);
    EXPECT_EQ (e.randomMixSnapshots[0], nullptr);
}

TEST (EditorAutosaveOpening, AnAutosaveOpensWithItsStampAndSaveThenAsksWhere)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.armHistory();
    e.projectPath = "/somewhere/current.quavproj";
    e.projectName = "current";

    QUAVAudioProcessor source;
    // A marker value that shows later whether the autosave's state really reached the panel's
    // processor.
    source.sequenceLength[7].store (11);
    const auto folder = quav::autosave::folder();
    ASSERT_TRUE (folder.createDirectory());
    // JUCE counts months from 0, so month 4 is May and the stamp has to read 2024-05-01 10-20-30.
    const auto file = folder.getChildFile (quav::autosave::fileNameFor (juce::Time (2024, 4, 1, 10, 20, 30, 0, true)));
    ASSERT_TRUE (source.saveProject (file));
    const auto other = folder.getChildFile ("mine.quavproj");
    ASSERT_TRUE (source.saveProject (other));

    std::vector<quav::project::FileDialogRequest> asked;
    // The request is only recorded and its callback is dropped, so no file is ever chosen here.
    // The test calls finishAutosaveOpen itself with each file in turn.
    e.fileDialogHook = [&] (const quav::project::FileDialogRequest& r, quav::project::FileDialogDone)
    { asked.push_back (r); };
    e.openAutosave();
    ASSERT_EQ (asked.size(), 1u);
    EXPECT_EQ (asked[0].start, folder);
    EXPECT_EQ (asked[0].patterns, "*.quavproj");
    // The dialog lists files by name, the oldest date first.
    EXPECT_EQ (asked[0].title, "Open a QUAV autosave (named by date and time: the newest is last in the list)");

    // Opening an autosave has to add exactly one undo entry, so that one UNDO brings back what was
    // open before.
    const auto undoBefore = e.undoHistory.size();
    e.finishAutosaveOpen (file);
    EXPECT_EQ (e.statusLabel.getText(),
               "AUTOSAVE  |  2024-05-01 10-20-30  |  OPENED (SAVE AS to keep it as a project)");
    EXPECT_EQ (p.sequenceLength[7].load(), 11);
    EXPECT_EQ (e.undoHistory.size(), undoBefore + 1);
    EXPECT_TRUE (e.projectPath.isEmpty()) << "a plain save would write the autosave over the open project";
    EXPECT_EQ (e.projectName, "current") << "save as offers the open project's name";

    // This file opens as well, but its name carries no date, so the place of the stamp in the
    // status line stays blank instead of showing a wrong time.
    e.finishAutosaveOpen (other);
    EXPECT_EQ (e.statusLabel.getText(), "AUTOSAVE  |    |  OPENED (SAVE AS to keep it as a project)");

    // The name looks like an autosave's but the content is no state, so the loading itself has to
    // fail. The blob taken before proves that nothing was half applied.
    const auto broken = folder.getChildFile ("QUAV Autosave broken.quavproj");
    ASSERT_TRUE (broken.replaceWithText ("not a state"));
    const auto before = quav::test::blobOf (p);
    e.finishAutosaveOpen (broken);
    EXPECT_EQ (e.statusLabel.getText(), "AUTOSAVE  |  COULD NOT OPEN IT");
    EXPECT_EQ (quav::test::blobOf (p), before);
}

TEST (EditorAutosaveOpening, TheFirstSaveAfterAnAutosaveAsksAndLeavesTheOpenProject)
{
    quav::test::TempFolder folder;
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.armHistory();
    p.sequenceLength[1].store (9);
    e.finishSaveAs (folder.file ("my song.quavproj"));
    const auto song = folder.file ("my song.quavproj");
    // The song is saved with length 9 and its bytes are kept. The autosave holds 30, so a save
    // over the song would change the file and be caught at the end.
    juce::MemoryBlock songBytes;
    ASSERT_TRUE (song.loadFileAsData (songBytes));

    QUAVAudioProcessor source;
    source.sequenceLength[1].store (30);
    const auto autosaveFile = folder.file ("QUAV Autosave 2026-01-02 03-04-05.quavproj");
    ASSERT_TRUE (source.saveProject (autosaveFile));
    e.finishAutosaveOpen (autosaveFile);
    ASSERT_EQ (p.sequenceLength[1].load(), 30);

    std::vector<quav::project::FileDialogRequest> asked;
    e.fileDialogHook = [&] (const quav::project::FileDialogRequest& r, quav::project::FileDialogDone)
    { asked.push_back (r); };
    e.saveProjectToCurrentFile();
    EXPECT_EQ (e.statusLabel.getText(), "NEW PROJECT  |  CHOOSE SAVE LOCATION");
    // The dialog request may come only after the call has returned, so the test waits for it.
    // Posted messages are then run before counting, so that a second request would be seen too.
    ASSERT_TRUE (WAIT_UNTIL (! asked.empty())) << "SAVE did not ask where to save";
    ASSERT_TRUE (quav::test::postedMessagesRan());
    ASSERT_EQ (asked.size(), 1u);
    EXPECT_TRUE (asked[0].saving);
    EXPECT_EQ (asked[0].start, song);
    juce::MemoryBlock after;
    ASSERT_TRUE (song.loadFileAsData (after));
    EXPECT_EQ (after, songBytes) << "the open project was overwritten";
}

TEST (EditorNewProject, NewProjectSetsTheTempoBackAndUndoBringsItBack)
{
    // The tempo box is checked against standaloneBpm, so the processor is made as the standalone
    // app and not as a plugin, where the host sets the tempo.
    auto owned = quav::test::makeProcessorAs (juce::AudioProcessor::wrapperType_Standalone);
    auto& p = *owned;
    EditorHarness h (p);
    auto& e = h.editor();
    e.armHistory();
    // The tempo as the box sets it when the user types or drags it.
    e.bpmSlider.setValue (97.0, juce::sendNotificationSync);
    // The synchronous notification has to have reached the processor before pushHistory, or the
    // history would hold the wrong tempo for the undo below.
    ASSERT_EQ (p.standaloneBpm.load(), 97.0);
    e.pushHistory();

    e.questionHook = [] (const quav::project::QuestionBox&, quav::project::QuestionDone done) { done (1, {}); };
    e.askForNewProject();
    EXPECT_EQ (p.standaloneBpm.load(), 120.0);
    EXPECT_EQ (e.bpmSlider.getValue(), 120.0) << "the tempo box still shows the old project's tempo";
    EXPECT_EQ (e.bpmSlider.getTextFromValue (e.bpmSlider.getValue()), "120 BPM");

    // Moving the box by one goes from the new tempo, not from the old one.
    e.bpmSlider.setValue (e.bpmSlider.getValue() + 1.0, juce::sendNotificationSync);
    // From the new tempo this gives 120 + 1 = 121. A box still holding the old 97 would give 98.
    EXPECT_EQ (p.standaloneBpm.load(), 121.0);

    // Two changes follow the recorded 97, the new project and the move to 121, so it takes two
    // undos to get back.
    h.click (e.undoButton);
    h.click (e.undoButton);
    EXPECT_EQ (p.standaloneBpm.load(), 97.0);
    EXPECT_EQ (e.bpmSlider.getValue(), 97.0);
}
