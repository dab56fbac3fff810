// Guards single sample loads of files that do not decode (a text file named like a WAV, an
// empty file) on a real editor: a drop, the browser's load and the LOAD key's dialog that
// silenced and renamed a track that played, and a LOCATE that cleared the missing sample,
// pointed the track at the junk file and reset its window, so a save no longer named the
// original sample. Each must leave the track exactly as it was and say DECODE FAILED.
#include "tests/gui/DesktopDrop.h"
#include "tests/gui/EditorHarness.h"
#include "tests/gui/PanelPointer.h"
#include "tests/support/TestAudioFiles.h"

#include <gtest/gtest.h>

using quav::test::centreOf;
using quav::test::EditorHarness;

namespace
{
juce::File writeTone (const juce::File& file, int frames = 4410)
{
    file.getParentDirectory().createDirectory();
    EXPECT_TRUE (quav::test::writeAudioFile (file, 1, 44100.0, frames, quav::test::sine (330.0, 44100.0)));
    return file;
}

// The `sample` the state writes for the track, as a save would store it.
juce::String storedSample (QUAVAudioProcessor& p, int track)
{
    juce::MemoryBlock blob;
    p.getStateInformation (blob);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int)blob.getSize());
    if (xml == nullptr)
        return "(no state)";
    for (auto* el : xml->getChildWithTagNameIterator ("TRACK"))
        if (el->getIntAttribute ("index", -1) == track)
            return el->getStringAttribute ("sample");
    return {};
}

struct TrackLook
{
    juce::String path, name, stored;
    int frames = 0;
    float start = 0.0f, end = 1.0f;
    bool operator== (const TrackLook&) const = default;
};

TrackLook lookOf (QUAVAudioProcessor& p, int track)
{
    TrackLook look;
    {
        const juce::ScopedLock lock (p.sampleLock);
        look.path = p.trackSamples[(size_t)track].path;
        look.frames = p.trackSamples[(size_t)track].audio.getNumSamples();
    }
    look.name = p.getTrackSampleName (track);
    look.stored = storedSample (p, track);
    look.start = p.getQuavStart (track);
    look.end = p.getQuavEnd (track);
    return look;
}
} // namespace

TEST (EditorDecodeFailures, AFileThatDoesNotDecodeLeavesAPlayingTrackAsItWas)
{
    quav::test::TempFolder folder;
    const auto kick = writeTone (folder.file ("Kick.wav"), 5000);
    const auto text = folder.file ("broken.wav");
    ASSERT_TRUE (text.replaceWithText ("this is not audio"));
    const auto empty = folder.file ("empty.wav");
    ASSERT_TRUE (empty.create());

    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.armHistory();
    quav::test::dropFromDesktop (h, { kick.getFullPathName() }, centreOf (e, e.trackPads[5]));
    ASSERT_EQ (e.statusLabel.getText(), "READY  |  TRACK 6  |  Kick.wav");
    p.setQuavWindow (5, 0.3f, 0.7f);
    e.pushHistory();
    const auto before = lookOf (p, 5);
    ASSERT_EQ (before.frames, 5000);
    ASSERT_EQ (before.name, "Kick");
    e.selectTrack (2);

    struct Case
    {
        const char* what;
        std::function<void (const juce::File&)> load;
        juce::String status; // with %s for the file name
    };
    const Case cases[] = {
        { "a drop on the pad",
          [&] (const juce::File& f)
          { quav::test::dropFromDesktop (h, { f.getFullPathName() }, centreOf (e, e.trackPads[5])); },
          "DECODE FAILED  |  TRACK 6  |  %s" },
        { "the browser's load", [&] (const juce::File& f) { EXPECT_FALSE (e.loadFileOntoTrack (f, 5)); },
          "DECODE FAILED  |  TRACK 6  |  %s" },
        { "the LOAD key's dialog", [&] (const juce::File& f) { e.finishTrackSampleChoice (f, 5); },
          "DECODE FAILED  -  TRACK 6  -  %s" },
    };
    for (const auto& c : cases)
    {
        for (const auto& junk : { text, empty })
        {
            SCOPED_TRACE (juce::String (c.what) + ", " + junk.getFileName());
            const auto steps = e.undoHistory.size();
            c.load (junk);
            EXPECT_EQ (e.statusLabel.getText(), c.status.replace ("%s", junk.getFileName()));
            const auto after = lookOf (p, 5);
            EXPECT_EQ (after.path, before.path);
            EXPECT_EQ (after.frames, before.frames) << "the track went silent";
            EXPECT_EQ (after.name, "Kick") << "the pad was renamed";
            EXPECT_EQ (after.stored, kick.getFullPathName()) << "a save would name the junk file";
            EXPECT_FLOAT_EQ (after.start, 0.3f);
            EXPECT_FLOAT_EQ (after.end, 0.7f);
            EXPECT_EQ (e.undoHistory.size(), steps) << "nothing changed, so no undo step";
        }
    }

    // A file that decodes still loads the same ways.
    const auto snare = writeTone (folder.file ("Snare.wav"), 3000);
    e.finishTrackSampleChoice (snare, 5);
    EXPECT_EQ (e.statusLabel.getText(), "READY  -  TRACK 6  -  Snare.wav");
    EXPECT_EQ (lookOf (p, 5).frames, 3000);
}

TEST (EditorDecodeFailures, LocateWithAFileThatDoesNotDecodeKeepsTheMissingSample)
{
    quav::test::TempFolder folder;
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.armHistory();

    // A project whose track 1 misses "old/Loop.wav", played in the window 0.3..0.7.
    const auto original = writeTone (folder.file ("old/Loop.wav"), 8000);
    {
        QUAVAudioProcessor source;
        ASSERT_TRUE (source.loadTrackSample (0, original.getFullPathName()));
        source.setQuavWindow (0, 0.3f, 0.7f);
        ASSERT_TRUE (source.saveProject (folder.file ("set.quavproj")));
    }
    ASSERT_TRUE (folder.file ("old").deleteRecursively());
    e.finishProjectLoad (folder.file ("set.quavproj"));
    e.selectTrack (0);
    ASSERT_EQ (p.getMissingSampleName (0), "Loop.wav");
    const auto before = lookOf (p, 0);
    ASSERT_EQ (before.stored, original.getFullPathName());

    const auto junk = folder.file ("new place/Loop.wav");
    junk.getParentDirectory().createDirectory();
    ASSERT_TRUE (junk.replaceWithText ("RIFF but not really"));
    quav::project::FileDialogDone answer;
    e.fileDialogHook = [&] (const quav::project::FileDialogRequest&, quav::project::FileDialogDone done)
    { answer = std::move (done); };
    e.locateMissingSample(); // the key's own action
    ASSERT_TRUE (answer != nullptr);
    answer (junk);

    EXPECT_EQ (e.statusLabel.getText(), "LOCATE FAILED  |  Loop.wav  |  DECODE FAILED");
    EXPECT_EQ (p.getMissingSampleName (0), "Loop.wav") << "the missing sample was forgotten";
    const auto after = lookOf (p, 0);
    EXPECT_TRUE (after.path.isEmpty()) << "the track points at the junk file";
    EXPECT_EQ (after.stored, original.getFullPathName()) << "a save no longer names the original sample";
    EXPECT_FLOAT_EQ (after.start, 0.3f);
    EXPECT_FLOAT_EQ (after.end, 0.7f);

    // The real file found later re-links with the window the missing one had.
    answer = nullptr;
    e.locateMissingSample(); // the key's own action
    ASSERT_TRUE (answer != nullptr);
    answer (writeTone (folder.file ("found/Loop.wav"), 8000));
    EXPECT_EQ (e.statusLabel.getText(), "TRACK 1  |  RE-LINKED  |  Loop.wav");
    EXPECT_EQ (lookOf (p, 0).frames, 8000);
    EXPECT_FLOAT_EQ (p.getQuavStart (0), 0.3f);
    EXPECT_FLOAT_EQ (p.getQuavEnd (0), 0.7f);
}
