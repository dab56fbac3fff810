// Guards LOCATE and FIND on a real panel: a re-link that loses the missing sample's window
// or the count still missing, a search result that lands on a track that was given another
// sample meanwhile, a search that never starts and leaves FINDING with the key dead, and
// re-links that take no undo step of their own.
#include "tests/gui/EditorHarness.h"
#include "tests/support/TestAudioFiles.h"

#include <gtest/gtest.h>

using quav::test::EditorHarness;
using quav::test::TempFolder;

namespace
{
// Writes a mono tone of 8820 frames, 0.2 seconds, and returns the file so that calls can be
// nested. It uses EXPECT because ASSERT cannot be used in a function that returns a value.
juce::File writeTone (const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    EXPECT_TRUE (quav::test::writeAudioFile (file, 1, 44100.0, 8820, quav::test::sine (440.0, 44100.0)));
    return file;
}

// Tracks 0..count-1 miss their samples ("old/hitN.wav", deleted), each with the window
// 0.25..0.75; track 5 plays one that is there.
void loadProjectWithMissing (QUAVAudioProcessorEditor& e, const TempFolder& folder, int count)
{
    // A separate processor builds and saves the project, so the one under test meets the samples
    // only through the load.
    QUAVAudioProcessor source;
    for (int t = 0; t < count; ++t)
    {
        const auto sample = writeTone (folder.file ("old/hit" + juce::String (t) + ".wav"));
        ASSERT_TRUE (source.loadTrackSample (t, sample.getFullPathName()));
        // Set after the load of the sample and different from the full range, so a re-link that
        // falls back to 0..1 is noticed.
        source.setQuavWindow (t, 0.25f, 0.75f);
    }
    ASSERT_TRUE (source.loadTrackSample (5, writeTone (folder.file ("kept.wav")).getFullPathName()));
    const auto project = folder.file ("with missing.quavproj");
    ASSERT_TRUE (source.saveProject (project));
    // Deleted only after the save: the project keeps the paths, and the files are gone when it is
    // opened. The kept sample lies outside this folder.
    folder.file ("old").deleteRecursively();
    // Opens the project through the editor without a file dialog.
    e.finishProjectLoad (project);
}

// While an object of this type lives, a search job runs inside the call that starts it, and no
// thread has to be waited for. The starter is shared by the whole program, so the destructor puts
// the default back, also when a failed ASSERT leaves the test early.
struct SynchronousThreads
{
    SynchronousThreads()
    {
        quav::missing::setThreadStarter (
            [] (std::function<void()> job)
            {
                job();
                // True reports the job as started. False stands for a thread that could not be
                // started, as the last test uses it.
                return true;
            });
    }
    ~SynchronousThreads() { quav::missing::setThreadStarter ({}); }
};
} // namespace

TEST (EditorMissingSamples, LocateReLinksWithTheOldWindowAndOneUndoStep)
{
    TempFolder folder;
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.armHistory();
    loadProjectWithMissing (e, folder, 3);
    e.selectTrack (1);

    std::vector<quav::project::FileDialogRequest> asked;
    quav::project::FileDialogDone answer;
    // The hook stands in for the file dialog. It records the request and keeps the callback, so
    // the test can change the selection before it answers.
    e.fileDialogHook = [&] (const quav::project::FileDialogRequest& r, quav::project::FileDialogDone done)
    {
        asked.push_back (r);
        answer = std::move (done);
    };
    e.locateMissingSample();
    ASSERT_EQ (asked.size(), 1u);
    EXPECT_EQ (asked[0].title, "Locate hit1.wav");
    EXPECT_EQ (asked[0].patterns, "*.wav;*.wave;*.aif;*.aiff;*.flac;*.mp3;*.ogg");
    EXPECT_EQ (asked[0].start, juce::File::getSpecialLocation (juce::File::userDocumentsDirectory))
        << "the old folder is gone";

    e.selectTrack (4); // the dialog still answers for the track it was opened for
    // Counted after the project load and the change of track, so the one extra step can only come
    // from the re-link.
    const auto undoBefore = e.undoHistory.size();
    // Answers for track 2 while track 5 is selected. One of three missing samples is found, which
    // leaves 2, and the selection moves to the re-linked track.
    answer (writeTone (folder.file ("new place/hit1.wav")));
    EXPECT_EQ (e.statusLabel.getText(), "TRACK 2  |  RE-LINKED  |  hit1.wav  |  2 STILL MISSING");
    EXPECT_EQ (e.selectedTrack, 1);
    EXPECT_FLOAT_EQ (p.getQuavStart (1), 0.25f);
    EXPECT_FLOAT_EQ (p.getQuavEnd (1), 0.75f);
    EXPECT_EQ (e.undoHistory.size(), undoBefore + 1);

    // This file was never written, so loading it fails and the status line names it.
    e.finishLocate (folder.file ("not audio.wav"), 0, 0.0f, 1.0f);
    EXPECT_EQ (e.statusLabel.getText(), "LOCATE FAILED  |  not audio.wav");
    // Track 6 plays its sample, so LOCATE only reports that and opens no dialog: the number of
    // requests stays at 1.
    e.selectTrack (5);
    e.locateMissingSample();
    EXPECT_EQ (e.statusLabel.getText(), "TRACK 6  |  NO MISSING SAMPLE");
    EXPECT_EQ (asked.size(), 1u);
}

TEST (EditorMissingSamples, FindReLinksTheTrackItStartedForAndGivesTheKeyBack)
{
    TempFolder folder;
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.armHistory();
    loadProjectWithMissing (e, folder, 2);
    // The file now lies two folders below the old folder's parent.
    writeTone (folder.file ("moved/deeper/hit0.wav"));

    // Must be in place before the search starts, since the starter is used at that moment.
    const SynchronousThreads threads;
    e.selectTrack (0);
    e.findMissingSamples();
    // The search itself has already run here, but its result is delivered later through the
    // message loop. That leaves time to see the FINDING line and the disabled key, and to select
    // another track.
    EXPECT_EQ (e.statusLabel.getText(), "FINDING  |  hit0.wav");
    EXPECT_FALSE (e.findButton.isEnabled());
    e.selectTrack (3); // the result still goes to track 1
    const auto undoBefore = e.undoHistory.size();
    // Waits for the result to be delivered and prints the last status line if it does not come.
    EXPECT_TRUE (WAIT_UNTIL (e.statusLabel.getText().startsWith ("FOUND"))) << e.statusLabel.getText();
    EXPECT_EQ (e.statusLabel.getText(), "FOUND  |  TRACK 1  |  hit0.wav  |  1 STILL MISSING");
    EXPECT_EQ (p.getTrackSamplePath (0), folder.file ("moved/deeper/hit0.wav").getFullPathName());
    EXPECT_EQ (e.selectedTrack, 0);
    EXPECT_FLOAT_EQ (p.getQuavStart (0), 0.25f);
    EXPECT_EQ (e.undoHistory.size(), undoBefore + 1);
}

// Calls the end of a search by hand with a result made before the track got another sample. The
// path remembered in the result no longer matches a missing sample of the track, so the match must
// not replace the new sample.
TEST (EditorMissingSamples, AResultForATrackThatChangedMeanwhileLoadsNothing)
{
    TempFolder folder;
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    loadProjectWithMissing (e, folder, 1);
    const auto found = writeTone (folder.file ("elsewhere/hit0.wav"));
    const auto other = writeTone (folder.file ("other.wav"));

    quav::missing::SearchResult result;
    {
        // The missing paths are read under the sample lock, and the block ends the lock before the
        // next sample is loaded.
        const juce::ScopedLock lock (p.sampleLock);
        result.missingPath = p.missingSamplePath[0];
    }
    result.matches.add (found);
    result.wantedName = "hit0.wav";
    result.track = 0;
    ASSERT_TRUE (p.loadTrackSample (0, other.getFullPathName())); // the user loaded another sample
    e.finishMissingSampleSearch (result);
    EXPECT_EQ (p.getTrackSamplePath (0), other.getFullPathName());
    EXPECT_TRUE (e.statusLabel.getText().contains ("NOTHING LOADED")) << e.statusLabel.getText();
}

TEST (EditorMissingSamples, SearchOutcomesAndASearchThatNeverStarts)
{
    TempFolder folder;
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    loadProjectWithMissing (e, folder, 1);
    e.selectTrack (0);

    struct Case
    {
        int matches;
        bool time, count;
        const char* line;
    };
    // The outcomes that load nothing: more than one match, either limit reached, or no match at
    // all. Two matches leave the choice to the user through LOCATE.
    const Case cases[] = {
        { 2, false, false, "MULTIPLE MATCHES  |  hit0.wav  |  USE LOCATE" },
        { 0, true, false, "FIND TIME LIMIT  |  hit0.wav  |  USE LOCATE" },
        { 0, false, true, "FIND LIMIT REACHED  |  hit0.wav  |  USE LOCATE" },
        { 0, false, false, "NOT FOUND  |  hit0.wav  |  USE LOCATE" },
    };
    for (const auto& c : cases)
    {
        quav::missing::SearchResult result;
        result.wantedName = "hit0.wav";
        for (int i = 0; i < c.matches; ++i)
            result.matches.add (folder.file ("m" + juce::String (i) + "/hit0.wav"));
        result.timeLimitHit = c.time;
        result.countLimitHit = c.count;
        // Puts the key in the state it has during a search, so the check below proves that
        // finishing turns it on again.
        e.findButton.setEnabled (false);
        e.finishMissingSampleSearch (result);
        EXPECT_EQ (e.statusLabel.getText(), c.line);
        EXPECT_TRUE (e.findButton.isEnabled()) << "track 1 still misses its sample";
        EXPECT_TRUE (p.getTrackSamplePath (0).isEmpty());
    }

    // A starter that returns false without running the job acts as a thread that could not start.
    // No result will ever arrive, so findMissingSamples has to give the key back itself.
    quav::missing::setThreadStarter ([] (std::function<void()>) { return false; });
    e.findMissingSamples();
    // Restored before the checks, so the default starter is back whatever they find.
    quav::missing::setThreadStarter ({});
    EXPECT_TRUE (e.findButton.isEnabled()) << "no search runs, so the key must not stay off";
    EXPECT_TRUE (e.statusLabel.getText().startsWith ("FIND FAILED  |  hit0.wav")) << e.statusLabel.getText();
}
