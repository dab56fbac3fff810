// Guards drops onto a real editor: desktop files that load onto the wrong track, report a
// broken file READY, load more than one file or take names the panel does not accept; a
// load through the pad service that leaves no undo step; slices dropped on hidden step keys;
// and cloud placeholders that load before they are here, never load, or wait for ever.
#include "tests/gui/DesktopDrop.h"
#include "tests/gui/EditorHarness.h"
#include "tests/gui/PanelPointer.h"
#include "tests/support/FakeCloudProvider.h"
#include "tests/support/TestAudioFiles.h"

#include <gtest/gtest.h>

using quav::test::centreOf;
using quav::test::dropFromDesktop;
using quav::test::EditorHarness;

namespace
{
// Brings files and slices to a real editor and checks where they end up: the processor's sample
// paths and pattern, the status line and the undo history. Some tests go through a simulated
// desktop drop, others call the editor's own drop and load functions directly. In the cloud tests
// a fake provider marks a file as a placeholder; the drop then waits in pendingDrops until a later
// tick loads it or gives it up, by a clock the test moves forward. The tone written here is mono
// and lasts a tenth of a second.
juce::File writeTone (const quav::test::TempFolder& folder, const juce::String& name)
{
    const auto file = folder.file (name);
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and does not
    // compile in a function that returns one.
    EXPECT_TRUE (quav::test::writeAudioFile (file, 1, 44100.0, 4410, quav::test::sine (330.0, 44100.0)));
    return file;
}

TEST (EditorDrops, DesktopFilesLoadOntoThePadUnderTheMouse)
{
    quav::test::TempFolder folder;
    const auto kick = writeTone (folder, "Kick 01.wav");
    const auto broken = folder.file ("Broken.wav");
    ASSERT_TRUE (broken.replaceWithText ("this is not audio"));
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();

    // Tracks count from 0 in the code and from 1 on the panel, so pad 5 reads TRACK 6.
    dropFromDesktop (h, { kick.getFullPathName() }, centreOf (e, e.trackPads[5]));
    EXPECT_EQ (p.getTrackSamplePath (5), kick.getFullPathName());
    EXPECT_EQ (e.statusLabel.getText(), "READY  |  TRACK 6  |  Kick 01.wav");
    EXPECT_EQ (e.selectedTrack, 5);
    EXPECT_EQ (p.sequencerTrack.load(), 5);
    EXPECT_EQ (e.dropTargetTrack, -1);

    dropFromDesktop (h, { broken.getFullPathName() }, centreOf (e, e.trackPads[2]));
    EXPECT_EQ (e.statusLabel.getText(), "DECODE FAILED  |  TRACK 3  |  Broken.wav");
    EXPECT_EQ (e.selectedTrack, 5) << "nothing loaded: the selection stays";

    // Away from every pad the selected track (3 now) takes it.
    h.click (e.trackPads[2]);
    const juce::Point<int> away { 700, 20 };
    // If this point lay on a pad, the drop below would not test the fallback to the selected
    // track.
    ASSERT_EQ (e.trackPadAt (away), -1);
    dropFromDesktop (h, { kick.getFullPathName() }, away);
    EXPECT_EQ (p.getTrackSamplePath (2), kick.getFullPathName());
}

TEST (EditorDrops, OnlyTheFirstAcceptedFileLoads)
{
    quav::test::TempFolder folder;
    const auto notes = folder.file ("notes.txt");
    ASSERT_TRUE (notes.replaceWithText ("x"));
    const auto ogg = folder.file ("Pad.ogg");
    // A tone is written into this file, so its refusal below rests on the name and not on missing
    // audio.
    ASSERT_TRUE (quav::test::writeAudioFile (ogg, 1, 44100.0, 44100, quav::test::sine (110.0, 44100.0), 16));
    const auto missing = folder.file ("Gone.wav");
    const auto first = writeTone (folder, "First.wav"), second = writeTone (folder, "Second.wav");
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();

    // One accepted name among the dragged files is enough to take the drag; with none it is
    // refused.
    EXPECT_FALSE (e.isInterestedInFileDrag ({ notes.getFullPathName(), ogg.getFullPathName() }));
    EXPECT_TRUE (e.isInterestedInFileDrag ({ ogg.getFullPathName(), first.getFullPathName() }));

    // Taken in order, the .txt and .ogg names are not accepted, Gone.wav does not exist, First.wav
    // loads and Second.wav is left alone. The result is the track index, 9, and not a count of
    // files.
    const int loaded = e.dropFilesAt ({ notes.getFullPathName(), ogg.getFullPathName(), missing.getFullPathName(),
                                        first.getFullPathName(), second.getFullPathName() },
                                      centreOf (e, e.trackPads[9]));
    EXPECT_EQ (loaded, 9);
    EXPECT_EQ (p.getTrackSamplePath (9), first.getFullPathName());
    EXPECT_EQ (e.statusLabel.getText(), "READY  |  TRACK 10  |  First.wav");
}

TEST (EditorDrops, LoadingOntoATrackIsOneUndoStep)
{
    quav::test::TempFolder folder;
    const auto tone = writeTone (folder, "Tone.wav");
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.armHistory();
    const auto before = e.undoHistory.size();

    EXPECT_TRUE (e.loadFileOntoTrack (tone, 40)) << "the track is clamped to the last pad";
    EXPECT_EQ (p.getTrackSamplePath (15), tone.getFullPathName());
    EXPECT_EQ (e.undoHistory.size(), before + 1);

    // A failed load adds no undo step, so the single undo below still takes back the load of
    // Tone.wav and empties track 15.
    EXPECT_FALSE (e.loadFileOntoTrack (folder.file ("Nothing.wav"), 2));
    EXPECT_EQ (e.undoHistory.size(), before + 1);
    e.undoStep();
    EXPECT_TRUE (p.getTrackSamplePath (15).isEmpty());
}

TEST (EditorDrops, SliceLandsOnlyOnAShownStepKey)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    // A slice goes to the selected track, so the checks below read track 1.
    e.selectTrack (1);
    e.armHistory();
    const auto before = e.undoHistory.size();

    // Page 1 shows keys 1 to 16: a slice over hidden key 25 takes no step 25.
    ASSERT_FALSE (e.stepKeys[24].isVisible());
    e.itemDropped ({ "quavslice:4", nullptr, centreOf (e, e.stepKeys[24]) });
    EXPECT_FALSE (p.pattern[(size_t)quav::stepIndex (1, 24)].load());

    // The slice number and the step index both count from 0: slice 4 on key 8 reads STEP 9 and
    // SLICE 5.
    e.itemDropped ({ "quavslice:4", nullptr, centreOf (e, e.stepKeys[8]) });
    EXPECT_TRUE (p.pattern[(size_t)quav::stepIndex (1, 8)].load());
    EXPECT_EQ (p.sliceAddresses[(size_t)quav::stepIndex (1, 8)].load(), 4);
    EXPECT_TRUE (e.stepKeys[8].getToggleState());
    EXPECT_EQ (e.statusLabel.getText(), "STEP 9  |  SLICE 5");
    // The count was taken before both drops, so the one over the hidden key must have added no
    // step.
    EXPECT_EQ (e.undoHistory.size(), before + 1);

    // Off every shown key nothing happens.
    e.itemDropped ({ "quavslice:2", nullptr, { 700, 20 } });
    for (int s = 0; s < quav::kNumSteps; ++s)
        EXPECT_EQ (p.pattern[(size_t)quav::stepIndex (1, s)].load(), s == 8) << s;
}

TEST (EditorDrops, CloudFileLoadsWhenItArrives)
{
    quav::test::TempFolder folder;
    const auto tone = writeTone (folder, "Cloud Kick.wav");
    auto cloud = std::make_shared<quav::test::FakeCloudProvider>();
    // Declared before the processor and the editor, so it is destroyed after them and the fake
    // provider stays in place for as long as they live.
    quav::platform::ScopedCloudProvider using_ (cloud);
    // The file is on disk and holds a tone; only this mark keeps it from loading until it is
    // delivered.
    cloud->markPlaceholder (tone.getFullPathName());
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.armHistory();
    const auto before = e.undoHistory.size();

    dropFromDesktop (h, { tone.getFullPathName() }, centreOf (e, e.trackPads[3]));
    EXPECT_EQ (e.statusLabel.getText(),
               "DOWNLOADING FROM THE CLOUD  |  Cloud Kick.wav  |  IT LOADS BY ITSELF WHEN IT IS HERE");
    // The drop itself asks for the download, once, with the file's path as the fourth argument.
    ASSERT_EQ (cloud->runs().size(), 1u);
    EXPECT_EQ (cloud->runs()[0].arguments[3], tone.getFullPathName());
    EXPECT_TRUE (p.getTrackSamplePath (3).isEmpty());

    h.tick (16);
    EXPECT_TRUE (p.getTrackSamplePath (3).isEmpty()) << "a placeholder is never loaded";
    ASSERT_EQ (e.pendingDrops.size(), 1u);

    // Here after 119 s: the next check loads it onto the pad it was dropped on.
    h.advance (119000.0);
    cloud->deliver (tone.getFullPathName());
    h.tick (8);
    EXPECT_EQ (p.getTrackSamplePath (3), tone.getFullPathName());
    EXPECT_EQ (e.statusLabel.getText(), "READY  |  TRACK 4  |  Cloud Kick.wav");
    EXPECT_TRUE (e.pendingDrops.empty());
    // Only the load makes an undo step; the wait for the file adds none.
    EXPECT_EQ (e.undoHistory.size(), before + 1);
}

TEST (EditorDrops, CloudFileIsGivenUpAfterTwoMinutes)
{
    quav::test::TempFolder folder;
    const auto late = writeTone (folder, "Late.wav"), early = writeTone (folder, "Early.wav");
    auto cloud = std::make_shared<quav::test::FakeCloudProvider>();
    quav::platform::ScopedCloudProvider using_ (cloud);
    cloud->markPlaceholder (late.getFullPathName());
    cloud->markPlaceholder (early.getFullPathName());
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();

    dropFromDesktop (h, { late.getFullPathName() }, centreOf (e, e.trackPads[0]));
    // The second drop comes a second later, so once the clock has moved 119.5 s more the waits are
    // 120.5 s and 119.5 s, one on each side of the two-minute limit.
    h.advance (1000.0);
    dropFromDesktop (h, { early.getFullPathName() }, centreOf (e, e.trackPads[1]));
    ASSERT_EQ (e.pendingDrops.size(), 2u);

    // At 120.5 s the first has waited too long; the second, here now, still loads in the
    // same pass (removing the first must not skip it).
    h.advance (119500.0);
    cloud->deliver (early.getFullPathName());
    h.tick (8);
    EXPECT_TRUE (e.pendingDrops.empty());
    EXPECT_TRUE (p.getTrackSamplePath (0).isEmpty());
    EXPECT_EQ (p.getTrackSamplePath (1), early.getFullPathName());

    // Two placeholders at once are a plain drop: nothing of them loads, nothing waits.
    dropFromDesktop (h, { late.getFullPathName(), late.getFullPathName() }, centreOf (e, e.trackPads[0]));
    EXPECT_TRUE (e.pendingDrops.empty());
}

TEST (EditorDrops, GiveUpLineNamesTheFile)
{
    quav::test::TempFolder folder;
    const auto tone = writeTone (folder, "Slow.wav");
    auto cloud = std::make_shared<quav::test::FakeCloudProvider>();
    quav::platform::ScopedCloudProvider using_ (cloud);
    cloud->markPlaceholder (tone.getFullPathName());
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    dropFromDesktop (h, { tone.getFullPathName() }, centreOf (e, e.trackPads[0]));
    // One millisecond past the 120 s limit; the ticks below then run the check that gives the file
    // up.
    h.advance (120001.0);
    h.tick (8);
    EXPECT_EQ (e.statusLabel.getText(),
               "CLOUD  |  Slow.wav DID NOT DOWNLOAD  |  CHECK THE CONNECTION, OR DOWNLOAD IT IN FILES");
    EXPECT_TRUE (e.pendingDrops.empty());
    EXPECT_TRUE (p.getTrackSamplePath (0).isEmpty());
}
} // namespace
