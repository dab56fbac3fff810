// Guards the project keys on a real panel: a save that fails and still changes the record
// or leaves a temporary file, a corrupt file that changes the state, a load that reports
// missing samples wrongly, shows the wrong step captions or takes no undo step of its own,
// save as that keeps a wrong extension, a first save that offers no file name or fails on
// an account without Documents, a failure that does not say why (a link loop among them),
// and a save through a symbolic link that puts a file in the link's place.
#include "tests/StateTestFixtures.h"
#include "tests/gui/EditorHarness.h"
#include "tests/support/TestAudioFiles.h"

#include <gtest/gtest.h>

using quav::test::EditorHarness;
using quav::test::TempFolder;

namespace
{
// The check is an EXPECT because gtest's ASSERT macros return without a value and do not compile
// in a function that returns one. A failed write is therefore recorded, and the caller still gets
// the file's path. At 44100 Hz, 4410 samples are a tenth of a second, which keeps the tests quick.
juce::File writeTone (const TempFolder& folder, const juce::String& name)
{
    const auto file = folder.file (name);
    EXPECT_TRUE (quav::test::writeAudioFile (file, 1, 44100.0, 4410, quav::test::sine (220.0, 44100.0)));
    return file;
}

// The defaulted comparison covers all three strings, so one EXPECT_EQ on a Record catches a save
// or load that changes just one of them.
struct Record
{
    juce::String path, folder, name;
    bool operator== (const Record&) const = default;
};

// Returns copies, so a Record taken before an action keeps the old values while the editor's own
// fields move on.
Record recordOf (const QUAVAudioProcessorEditor& e)
{
    return { e.projectPath, e.projectFolder, e.projectName };
}

// A project whose tracks 0..n-1 name samples that were deleted after saving.
juce::File projectMissing (const TempFolder& folder, int missing)
{
    // All four tracks load a real file first, because the project can name a sample only once it
    // has been loaded. With missing = 1, hit0.wav is deleted at the end, and hit1.wav to hit3.wav
    // stay on disk.
    QUAVAudioProcessor source;
    for (int t = 0; t < 4; ++t)
    {
        const auto sample = writeTone (folder, "hit" + juce::String (t) + ".wav");
        EXPECT_TRUE (source.loadTrackSample (t, sample.getFullPathName()));
    }
    // The count is part of the name, so projects made in one folder with different counts do not
    // overwrite each other: missing0, missing1, missing3.
    const auto project = folder.file ("missing" + juce::String (missing) + ".quavproj");
    EXPECT_TRUE (source.saveProject (project));
    // Must come after saveProject, so that the project still names the files that are now gone.
    for (int t = 0; t < missing; ++t)
        folder.file ("hit" + juce::String (t) + ".wav").deleteFile();
    return project;
}
} // namespace

// Walks one panel through two saves under a new name, a plain save and a load. Each step relies on
// the record left by the one before: the plain save has no file argument and goes wherever the
// last save as pointed.
TEST (EditorProjectFiles, SaveAsThenSaveThenOpenKeepTheRecordAndTheState)
{
    TempFolder folder;
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.armHistory();

    p.pattern[(size_t)quav::stepIndex (0, 4)].store (true);
    e.finishSaveAs (folder.file ("beat.txt"));
    EXPECT_TRUE (folder.file ("beat.quavproj").existsAsFile()) << "another extension gives way to the project's";
    EXPECT_FALSE (folder.file ("beat.txt").exists());
    EXPECT_EQ (recordOf (e),
               (Record { folder.file ("beat.quavproj").getFullPathName(), folder.path().getFullPathName(), "beat" }));
    EXPECT_EQ (e.statusLabel.getText(), "PROJECT  |  beat  |  SAVED");

    e.finishSaveAs (folder.file ("LOUD.QUAVPROJ"));
    EXPECT_TRUE (folder.file ("LOUD.QUAVPROJ").existsAsFile()) << "the extension in capitals is kept";

    // Set after LOUD.QUAVPROJ was first written, so the 9 can reach that file only through the
    // plain save. If that save went to beat.quavproj instead, the load below would not bring the 9
    // back.
    p.sequenceLength[0].store (9);
    e.saveProjectToCurrentFile();
    // Taken between the save and the next edit, so it holds length 9. The 30 stored afterwards has
    // to be undone by the load, and comparing the whole blob also covers the state outside this
    // one length.
    const auto saved = quav::test::blobOf (p);
    p.sequenceLength[0].store (30);
    e.finishProjectLoad (folder.file ("LOUD.QUAVPROJ"));
    EXPECT_EQ (quav::test::blobOf (p), saved);
    EXPECT_EQ (e.statusLabel.getText(), "PROJECT  |  LOUD  |  LOADED");
}

// Fails a save by both routes, save as and the plain save. The parent of the target is a regular
// file, so nothing can be created under it.
TEST (EditorProjectFiles, AFailedSaveLeavesTheRecordAndNoTemporaryFile)
{
    TempFolder folder;
    const auto plain = folder.file ("plain");
    ASSERT_TRUE (plain.replaceWithText ("a file where a folder should be"));
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    // One good save first fills the record; with an empty record, "unchanged" could not be told
    // from "cleared".
    e.finishSaveAs (folder.file ("good.quavproj"));
    const auto before = recordOf (e);

    e.finishSaveAs (plain.getChildFile ("song.quavproj"));
    EXPECT_EQ (e.statusLabel.getText(), "PROJECT SAVE FAILED  |  FOLDER MISSING");
    EXPECT_EQ (recordOf (e), before);

    // Written straight into the editor because the failed save as left the old path in place, and
    // the plain save takes its target from here. The test itself has now changed the path, so only
    // the name is compared afterwards.
    e.projectPath = plain.getChildFile ("song.quavproj").getFullPathName();
    e.saveProjectToCurrentFile();
    EXPECT_EQ (e.statusLabel.getText(), "PROJECT SAVE FAILED  |  FOLDER MISSING");
    EXPECT_EQ (e.projectName, before.name);
    // Searches subfolders too and does not ask JUCE to skip hidden files, so a leftover from
    // either failed save would raise the count to three.
    const auto left = folder.path().findChildFiles (juce::File::findFilesAndDirectories, true, "*");
    EXPECT_EQ (left.size(), 2) << "only plain and good.quavproj";
}

// Each case breaks the load at a different point, and after each one the status line, the whole
// state and the record are checked against values taken before the first.
TEST (EditorProjectFiles, CorruptFilesChangeNothing)
{
    TempFolder folder;
    QUAVAudioProcessor good;
    good.sequenceLength[2].store (5);
    juce::MemoryBlock blob;
    good.getStateInformation (blob);

    // A fixed seed gives the same noise on every run, so a failure can be repeated.
    juce::Random random (7);
    juce::MemoryBlock noise (2000);
    for (size_t i = 0; i < noise.getSize(); ++i)
        noise[i] = (char)random.nextInt (256);
    juce::MemoryBlock truncated (blob.getData(), blob.getSize() / 2);
    juce::MemoryBlock otherRoot;
    // JUCE's own wrapper makes this block decode into well-formed XML, so the root tag's name is
    // what is wrong with it.
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("NOT_QUAV"), otherRoot);

    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
    };
    // The last case holds a complete, valid state; its .wav name is the one thing that can get it
    // refused.
    const Case cases[] = { { "empty.quavproj", {} },
                           { "truncated.quavproj", truncated },
                           { "noise.quavproj", noise },
                           { "other.quavproj", otherRoot },
                           { "right.bytes.wav", blob } };

    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    // Gives the panel a record to lose, for the same reason as in the failed save test.
    e.finishSaveAs (folder.file ("kept.quavproj"));
    const auto record = recordOf (e);
    const auto before = quav::test::blobOf (p);
    for (const auto& c : cases)
    {
        const auto file = folder.file (c.name);
        // replaceWithData deletes the file for no bytes; an empty file is made on its own.
        ASSERT_TRUE (c.bytes.isEmpty() ? file.create().wasOk()
                                       : file.replaceWithData (c.bytes.getData(), c.bytes.getSize()));
        ASSERT_TRUE (file.existsAsFile()) << c.name;
        // Cleared so that the failure line left by the previous case cannot pass for this one's.
        e.statusLabel.setText ({}, juce::dontSendNotification);
        e.finishProjectLoad (file);
        EXPECT_EQ (e.statusLabel.getText(), "PROJECT LOAD FAILED") << c.name;
        EXPECT_EQ (quav::test::blobOf (p), before) << c.name;
        EXPECT_EQ (recordOf (e), record) << c.name;
    }
}

// Each round builds its own project, processor and panel, so neither the undo count nor the number
// of absent samples carries over from the round before.
TEST (EditorProjectFiles, ALoadCountsMissingSamplesAndIsOneUndoStep)
{
    TempFolder folder;
    const int counts[] = { 0, 1, 3 };
    const char* endings[] = { "  |  LOADED", "  |  LOADED  |  1 SAMPLE MISSING", "  |  LOADED  |  3 SAMPLES MISSING" };
    for (int i = 0; i < 3; ++i)
    {
        const auto project = projectMissing (folder, counts[i]);
        QUAVAudioProcessor p;
        EditorHarness h (p);
        auto& e = h.editor();
        e.armHistory();
        // Read after armHistory, so anything that call puts into the history is already counted
        // and the extra step must come from the load.
        const auto undoBefore = e.undoHistory.size();
        e.finishProjectLoad (project);
        EXPECT_EQ (e.statusLabel.getText(), "PROJECT  |  " + project.getFileNameWithoutExtension() + endings[i]);
        EXPECT_EQ (e.undoHistory.size(), undoBefore + 1) << "the load is a step of its own";
        for (int t = 0; t < 4; ++t)
            folder.file ("hit" + juce::String (t) + ".wav").deleteFile();
    }
}

// The receiving panel starts on track 2 with slice lock mode on, while the file stores track 6.
// The selection, captions, lit key and mode checked at the end can therefore come only from the
// load.
TEST (EditorProjectFiles, ALoadShowsTheStoredTrackAndItsStepCaptions)
{
    TempFolder folder;
    QUAVAudioProcessor source;
    source.sequencerTrack.store (6);
    const auto i = (size_t)quav::stepIndex (6, 4);
    source.sliceAddresses[i].store (2);
    // Captions count steps and slices from one: step index 4 with slice address 2 reads "5 S3",
    // and the lock of -3.4 adds "-3".
    source.pitchLocks[i].store (-3.4f);
    const auto j = (size_t)quav::stepIndex (6, 5);
    source.sliceAddresses[j].store (2);
    // A lock of 0.4 comes to zero in whole numbers, so the caption stops at "6 S3" with no pitch
    // after it.
    source.pitchLocks[j].store (0.4f);
    source.pattern[i].store (true);
    ASSERT_TRUE (source.saveProject (folder.file ("captions.quavproj")));

    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.selectTrack (2);
    e.sliceLockMode = true;
    e.finishProjectLoad (folder.file ("captions.quavproj"));
    EXPECT_EQ (e.selectedTrack, 6);
    EXPECT_EQ (e.stepKeys[4].getButtonText(), "5 S3 -3");
    EXPECT_EQ (e.stepKeys[5].getButtonText(), "6 S3");
    EXPECT_TRUE (e.stepKeys[4].getToggleState());
    EXPECT_FALSE (e.sliceLockMode);
}

// The hook takes the place of the real dialog and records each request. It drops the callback
// without calling it, so no save follows from the request.
TEST (EditorProjectFiles, TheFirstSaveAsksForAPlaceAndOffersUntitled)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    std::vector<quav::project::FileDialogRequest> asked;
    e.fileDialogHook = [&] (const quav::project::FileDialogRequest& r, quav::project::FileDialogDone)
    { asked.push_back (r); };
    e.saveProjectToCurrentFile();
    EXPECT_EQ (e.statusLabel.getText(), "NEW PROJECT  |  CHOOSE SAVE LOCATION");
    // The request may arrive after saveProjectToCurrentFile has returned, hence the wait. Running
    // the remaining posted messages before counting catches a second request that comes late.
    ASSERT_TRUE (WAIT_UNTIL (! asked.empty()));
    ASSERT_TRUE (quav::test::postedMessagesRan());
    ASSERT_EQ (asked.size(), 1u);
    EXPECT_TRUE (asked[0].saving);
    EXPECT_EQ (asked[0].title, "Save QUAV Project (.quavproj)");
    EXPECT_EQ (asked[0].patterns, "*.quavproj");
    EXPECT_EQ (asked[0].start,
               juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile ("Untitled.quavproj"));

    // A cancelled dialog changes nothing.
    e.finishSaveAs ({});
    // An empty File stands for the cancelled dialog. The path was empty before the first save, so
    // it must still be empty here.
    EXPECT_TRUE (e.projectPath.isEmpty());
}

// Plays both forms of the click on one key, then answers the dialog late. Track numbers in the
// texts are one above the index: button 2 is "Track 3".
TEST (EditorProjectFiles, ALoadKeyOpensTheBrowserOrWithShiftADialogForItsTrack)
{
    TempFolder folder;
    const auto tone = writeTone (folder, "snare.wav");
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.armHistory();
    std::vector<quav::project::FileDialogRequest> asked;
    quav::project::FileDialogDone answer;
    // Keeps the callback instead of calling it, so the test can change the selection while the
    // dialog counts as open and answer it afterwards.
    e.fileDialogHook = [&] (const quav::project::FileDialogRequest& r, quav::project::FileDialogDone done)
    {
        asked.push_back (r);
        answer = std::move (done);
    };

    h.click (e.padLoadButtons[2]);
    EXPECT_EQ (e.selectedTrack, 2);
    EXPECT_TRUE (asked.empty()) << "a plain click opens the browser, no dialog";
    EXPECT_TRUE (e.browser->isVisible());
    EXPECT_TRUE (p.getTrackSamplePath (2).isEmpty());
    e.closeOverlay();

    h.click (e.padLoadButtons[2], juce::ModifierKeys (juce::ModifierKeys::shiftModifier));
    ASSERT_EQ (asked.size(), 1u);
    EXPECT_EQ (asked[0].title, "Choose a sample for Track 3");
    EXPECT_EQ (asked[0].patterns, "*.wav;*.wave;*.aif;*.aiff;*.flac;*.mp3;*.ogg");
    EXPECT_FALSE (asked[0].saving);

    // Moves the selection away before the answer. The sample must still land on track 2, the one
    // whose key was clicked, and the panel must go back to that track.
    e.selectTrack (7);
    const auto undoBefore = e.undoHistory.size();
    answer (tone);
    EXPECT_EQ (e.statusLabel.getText(), "READY  -  TRACK 3  -  snare.wav");
    EXPECT_EQ (p.getTrackSamplePath (2), tone.getFullPathName());
    EXPECT_EQ (e.selectedTrack, 2);
    EXPECT_EQ (e.undoHistory.size(), undoBefore + 1);

    // This file was not written, so the load has to fail; index 4 is reported as TRACK 5.
    e.finishTrackSampleChoice (folder.file ("none here.wav"), 4);
    EXPECT_EQ (e.statusLabel.getText(), "LOAD FAILED  -  TRACK 5");
}

TEST (EditorProjectFiles, TheOfferedFirstSaveWorksWithoutADocumentsFolder)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    // The precondition of the whole test: if the folder already existed, a save that cannot create
    // it would pass too. It holds only where the tests run with a home of their own.
    ASSERT_FALSE (documents.exists()) << "the test's own home starts without Documents";
    // The user takes what the dialog offers.
    e.fileDialogHook = [] (const quav::project::FileDialogRequest& r, quav::project::FileDialogDone done)
    { done (r.start); };
    p.sequenceLength[4].store (13);

    e.saveProjectToCurrentFile();
    // Runs the message loop so that the request, the hook's answer and the save it starts can
    // finish before the file is looked for.
    h.pump (50);
    const auto saved = documents.getChildFile ("Untitled.quavproj");
    ASSERT_TRUE (saved.existsAsFile()) << e.statusLabel.getText();
    EXPECT_EQ (e.statusLabel.getText(), "PROJECT  |  Untitled  |  SAVED");
    EXPECT_EQ (e.projectPath, saved.getFullPathName());
    // A fresh processor reads the file back, so the 13 must come from the disk and not from the
    // state of p.
    QUAVAudioProcessor reader;
    ASSERT_TRUE (reader.loadProject (saved));
    EXPECT_EQ (reader.sequenceLength[4].load(), 13);
}

// Runs each cause of failure through save as on a panel with no project, then repeats two of them
// through the plain save by setting the path by hand.
TEST (EditorProjectFiles, EveryFailedSaveNamesItsReason)
{
    TempFolder folder;
    ASSERT_TRUE (folder.file ("plain").replaceWithText ("a file where a folder should be"));
    ASSERT_TRUE (folder.file ("taken.quavproj").createDirectory());
    // The two links name each other, a to b and b to a, so resolving either one does not end.
    // symlink accepts a target that does not exist yet, which lets the first be made before the
    // second.
    ASSERT_EQ (::symlink ("b.quavproj", folder.file ("a.quavproj").getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (::symlink ("a.quavproj", folder.file ("b.quavproj").getFullPathName().toRawUTF8()), 0);
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    const std::pair<juce::File, const char*> cases[] = {
        { folder.file ("gone/song.quavproj"), "PROJECT SAVE FAILED  |  FOLDER MISSING" },
        { folder.file ("plain/song.quavproj"), "PROJECT SAVE FAILED  |  FOLDER MISSING" },
        { folder.file ("taken.quavproj"), "PROJECT SAVE FAILED  |  A FOLDER HAS THAT NAME" },
        { folder.file ("a.quavproj"), "PROJECT SAVE FAILED  |  LINK LOOP" },
    };
    for (const auto& [file, line] : cases)
    {
        e.finishSaveAs (file);
        EXPECT_EQ (e.statusLabel.getText(), line) << file.getFullPathName();
        // No case succeeds, so the path has to stay empty from the first to the last.
        EXPECT_TRUE (e.projectPath.isEmpty());
    }
    EXPECT_FALSE (folder.file ("gone").exists()) << "only the folder QUAV offers is made";
    // The same folders, offered by nobody, are still refused when the save is a plain one.
    e.projectPath = folder.file ("gone/song.quavproj").getFullPathName();
    e.saveProjectToCurrentFile();
    EXPECT_EQ (e.statusLabel.getText(), "PROJECT SAVE FAILED  |  FOLDER MISSING");
    // A project opened through a link that was made into a loop since.
    e.projectPath = folder.file ("a.quavproj").getFullPathName();
    e.saveProjectToCurrentFile();
    EXPECT_EQ (e.statusLabel.getText(), "PROJECT SAVE FAILED  |  LINK LOOP");
    // isSymbolicLink looks at the link itself, so it tells a kept link from a regular file that
    // was moved over its name.
    EXPECT_TRUE (folder.file ("a.quavproj").isSymbolicLink()) << "the link was replaced by a file";
    EXPECT_TRUE (folder.file ("b.quavproj").isSymbolicLink());
}

// Saves through an absolute and a relative link to the same file, and reads the result from the
// real path each time. Both rounds share that file, so the second starts from what the first one
// saved.
TEST (EditorProjectFiles, SavingAProjectOpenedThroughALinkWritesTheLinkedFile)
{
    TempFolder folder;
    const auto drive = folder.file ("other drive");
    ASSERT_TRUE (drive.createDirectory());
    const auto real = drive.getChildFile ("song.quavproj");
    {
        QUAVAudioProcessor source;
        source.sequenceLength[2].store (5);
        ASSERT_TRUE (source.saveProject (real));
    }
    // A relative target is resolved from the folder that holds the link, not from the working
    // directory, so this one leads to the same song.quavproj.
    const std::pair<const char*, juce::String> links[] = { { "absolute.quavproj", real.getFullPathName() },
                                                           { "relative.quavproj", "other drive/song.quavproj" } };
    for (const auto& [name, text] : links)
    {
        SCOPED_TRACE (name);
        const auto link = folder.file (name);
        ASSERT_EQ (::symlink (text.toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);
        QUAVAudioProcessor p;
        EditorHarness h (p);
        auto& e = h.editor();
        e.finishProjectLoad (link);
        const int loaded = p.sequenceLength[2].load();
        ASSERT_TRUE (loaded == 5 || loaded == 21) << loaded;
        // Switches between two values so that each round has a real change to write: the first
        // loads 5 and saves 21, the second loads 21 and saves 5. With one fixed value, the second
        // round would pass even if its save wrote nothing.
        p.sequenceLength[2].store (loaded == 5 ? 21 : 5);
        const auto expected = p.sequenceLength[2].load();
        e.saveProjectToCurrentFile();
        EXPECT_EQ (e.statusLabel.getText(), "PROJECT  |  " + link.getFileNameWithoutExtension() + "  |  SAVED");
        EXPECT_TRUE (link.isSymbolicLink()) << "the link was replaced by a file";
        QUAVAudioProcessor reader;
        // Reads the real file and not the link, so a save that had put a new file in the link's
        // place would show the old length here.
        ASSERT_TRUE (reader.loadProject (real));
        EXPECT_EQ (reader.sequenceLength[2].load(), expected) << "the linked project keeps the old work";
        // The one entry is song.quavproj; a temporary file left beside the link's target would
        // make it two.
        EXPECT_EQ (drive.findChildFiles (juce::File::findFilesAndDirectories, false, "*").size(), 1);
        ::unlink (link.getFullPathName().toRawUTF8());
    }
}
