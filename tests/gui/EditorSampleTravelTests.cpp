// Guards the sound of tracks whose sample files have gone since they were loaded (a renamed
// folder, an unplugged drive) on a real editor: the pad menu's SWAP and PASTE TRACK, and
// UNDO and REDO after a drop, rewrite the state; a track that decoded its file again then
// found nothing and went silent for good, where its audio must travel with it.
#include "tests/gui/EditorHarness.h"
#include "tests/support/TestAudioFiles.h"

#include <gtest/gtest.h>

using quav::test::EditorHarness;

namespace
{
constexpr double kRate = 44100.0;

// What a track plays: the path it holds (even when the file is gone), its frames and one
// sample value that tells the test tones apart.
struct Held
{
    juce::String path;
    int frames = 0;
    float probe = 0.0f;
};

Held heldBy (QUAVAudioProcessor& p, int track)
{
    const juce::ScopedLock lock (p.sampleLock);
    const auto& ts = p.trackSamples[(size_t)track];
    Held h { ts.path, ts.audio.getNumSamples(), 0.0f };
    if (h.frames > 100)
        h.probe = ts.audio.getSample (0, 100);
    return h;
}

// A tone of its own length and pitch per file, so each track's sound is recognisable.
juce::File writeTone (const quav::test::TempFolder& folder, const juce::String& name, int frames, double hz)
{
    const auto file = folder.file (name);
    file.getParentDirectory().createDirectory();
    EXPECT_TRUE (quav::test::writeAudioFile (file, 1, kRate, frames, quav::test::sine (hz, kRate)));
    return file;
}

void expectPlays (QUAVAudioProcessor& p, int track, const Held& sound, const char* what)
{
    const auto now = heldBy (p, track);
    EXPECT_EQ (now.path, sound.path) << what;
    EXPECT_EQ (now.frames, sound.frames) << what << ": the track went silent or plays another sound";
    EXPECT_FLOAT_EQ (now.probe, sound.probe) << what;
}
} // namespace

TEST (EditorSampleTravel, SwapAndPasteCarryTheSoundsOfFilesThatHaveGone)
{
    quav::test::TempFolder folder;
    const auto kick = writeTone (folder, "drive/Kick.wav", 4410, 90.0);
    const auto snare = writeTone (folder, "drive/Snare.wav", 6615, 210.0);
    QUAVAudioProcessor p;
    ASSERT_TRUE (p.loadTrackSample (2, kick.getFullPathName()));
    ASSERT_TRUE (p.loadTrackSample (4, snare.getFullPathName()));
    const auto kickSound = heldBy (p, 2), snareSound = heldBy (p, 4);
    ASSERT_EQ (kickSound.frames, 4410);
    ASSERT_EQ (snareSound.frames, 6615);
    // The drive goes away while both keep playing from memory.
    ASSERT_TRUE (folder.file ("drive").deleteRecursively());

    EditorHarness h (p);
    auto& e = h.editor();
    e.armHistory();

    e.applyTrackPadChoice (2, 1); // COPY T3
    e.applyTrackPadChoice (4, 5); // SWAP WITH T3
    ASSERT_EQ (e.statusLabel.getText(), "TRACK  |  T3 <-> T5 SWAPPED  |  UNDO TAKES IT BACK");
    expectPlays (p, 2, snareSound, "T3 after the swap");
    expectPlays (p, 4, kickSound, "T5 after the swap");

    e.applyTrackPadChoice (4, 1); // COPY T5 (the kick now)
    e.applyTrackPadChoice (9, 2); // PASTE TRACK FROM T5 onto T10
    expectPlays (p, 9, kickSound, "T10 after the paste");
    expectPlays (p, 4, kickSound, "T5, copied from");

    e.applyTrackPadChoice (2, 1);  // COPY T3 (the snare)
    e.applyTrackPadChoice (11, 3); // PASTE SOUND ONLY onto T12
    expectPlays (p, 11, snareSound, "T12 after the sound paste");

    // UNDO through the key goes back over the pastes and the swap; REDO brings them again.
    for (int i = 0; i < 3; ++i)
        h.click (e.undoButton);
    expectPlays (p, 2, kickSound, "T3 after undoing the swap");
    expectPlays (p, 4, snareSound, "T5 after undoing the swap");
    EXPECT_EQ (heldBy (p, 9).frames, 0);
    for (int i = 0; i < 3; ++i)
        h.click (e.redoButton);
    expectPlays (p, 2, snareSound, "T3 after redoing the swap");
    expectPlays (p, 9, kickSound, "T10 after redoing the paste");
    expectPlays (p, 11, snareSound, "T12 after redoing the sound paste");
}

TEST (EditorSampleTravel, UndoAfterADropBringsBackASoundWhoseFileHasGone)
{
    quav::test::TempFolder folder;
    const auto loop = writeTone (folder, "stick/Loop.wav", 8820, 130.0);
    const auto other = writeTone (folder, "Other.wav", 3000, 400.0);
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.armHistory();

    // Dropped as the browser and the panel drop it, each an undo step.
    ASSERT_TRUE (e.loadFileOntoTrack (loop, 5));
    const auto loopSound = heldBy (p, 5);
    ASSERT_EQ (loopSound.frames, 8820);
    ASSERT_TRUE (folder.file ("stick").deleteRecursively());

    ASSERT_TRUE (e.loadFileOntoTrack (other, 5));
    const auto otherSound = heldBy (p, 5);
    ASSERT_EQ (otherSound.frames, 3000);

    h.click (e.undoButton);
    expectPlays (p, 5, loopSound, "undo of the second drop");
    h.click (e.redoButton);
    expectPlays (p, 5, otherSound, "redo of the second drop");
    h.click (e.undoButton);
    expectPlays (p, 5, loopSound, "undo again");

    // It holds its sound, so it is not marked missing either.
    EXPECT_TRUE (p.getMissingSampleName (5).isEmpty());
}
