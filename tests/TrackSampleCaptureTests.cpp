// Putting a track's sample back after sounds were tried on it: the audio, the QUAV window,
// the slice layout with its free slices, the slice pitches and live input must all return,
// where a plain reload of the file would reset them.

#include "processor/PluginProcessor.h"
#include "processor/TrackSampleCapture.h"
#include "support/TestAudioFiles.h"

#include <gtest/gtest.h>

using namespace quav::test;

namespace
{
constexpr double kRate = 44100.0;
constexpr int kTrack = 5;

// GoogleTest builds a new fixture object for each test, so every test starts with its own
// processor and nothing loaded on the track. The folder is declared before the processor and is
// therefore destroyed after it.
struct TrackSampleCapture : ::testing::Test
{
    TempFolder temp;
    QUAVAudioProcessor processor;

    // A failed write marks the test as failed but still returns the path: the ASSERT macros return
    // without a value, so they cannot be used in a function that returns one.
    juce::String writeTone (const juce::String& name, int frames, double frequency)
    {
        const auto f = temp.file (name);
        EXPECT_TRUE (writeAudioFile (f, 1, kRate, frames, sine (frequency, kRate)));
        return f.getFullPathName();
    }

    // Takes a deep copy of the fields the tests compare, so a later load cannot change what was
    // seen. Fields that are not copied here keep their defaults and must not be compared.
    quav::TrackSample copyOfTrack()
    {
        // Held until the copy is complete, so that all fields belong to the same sample.
        const juce::ScopedLock lock (processor.sampleLock);
        const auto& ts = processor.trackSamples[kTrack];
        quav::TrackSample copy;
        copy.path = ts.path;
        copy.audio.makeCopyOf (ts.audio);
        copy.keptAudio.makeCopyOf (ts.keptAudio);
        copy.quavStart = ts.quavStart;
        copy.quavEnd = ts.quavEnd;
        copy.sliceMap = ts.sliceMap;
        copy.sliceMode = ts.sliceMode;
        copy.sliceStarts = ts.sliceStarts;
        copy.sliceFree = ts.sliceFree;
        return copy;
    }
};

TEST_F (TrackSampleCapture, BringsBackWindowSlicesAndPitchesAfterAnotherLoad)
{
    const auto original = writeTone ("mine.wav", 20000, 300.0);
    ASSERT_TRUE (processor.loadTrackSample (kTrack, original));
    processor.setQuavWindow (kTrack, 0.1f, 0.8f);
    processor.setSliceMode (kTrack, quav::sliceFree);
    ASSERT_GE (processor.addFreeSlice (kTrack, 0.4f), 0);
    // Slice pitches lie in one flat array, kMaxSlices entries to a track: this is slice 2 of track
    // 5.
    processor.slicePitch[kTrack * quav::kMaxSlices + 2].store (-7.0f);
    const auto before = copyOfTrack();
    // Without a free slice the comparison after the restore would hold for two empty lists and
    // prove nothing.
    ASSERT_FALSE (before.sliceFree.empty());

    auto snapshot = quav::captureTrackSample (processor, kTrack);
    // Length and pitch both differ from the first tone, so audio left over from the trial cannot
    // pass for the restored sample.
    ASSERT_TRUE (processor.loadTrackSample (kTrack, writeTone ("tried.wav", 5000, 2000.0)));
    EXPECT_FLOAT_EQ (processor.getQuavStart (kTrack), 0.0f) << "the trial load resets the window";

    ASSERT_TRUE (quav::restoreTrackSample (processor, kTrack, std::move (snapshot)));
    const auto after = copyOfTrack();
    EXPECT_EQ (after.path, original);
    ASSERT_EQ (after.audio.getNumSamples(), 20000);
    // Compares 21 samples, 0 to 19940. One period of 300 Hz is 147 samples and 997 is no multiple
    // of it, so the samples fall on different phases of the tone.
    for (int i = 0; i < 20000; i += 997)
        EXPECT_EQ (after.audio.getSample (0, i), before.audio.getSample (0, i)) << i;
    EXPECT_FLOAT_EQ (after.quavStart, 0.1f);
    EXPECT_FLOAT_EQ (after.quavEnd, 0.8f);
    EXPECT_EQ (after.sliceMode, static_cast<int> (quav::sliceFree));
    EXPECT_EQ (after.sliceFree, before.sliceFree);
    EXPECT_EQ (after.sliceStarts, before.sliceStarts);
    // The pitches belong to the processor and not to the track's sample, so copyOfTrack does not
    // hold them.
    EXPECT_FLOAT_EQ (processor.slicePitch[kTrack * quav::kMaxSlices + 2].load(), -7.0f);
}

// The file is gone from the disk by the time the trial is taken back: the copy in memory
// still brings it back.
TEST_F (TrackSampleCapture, RestoresAudioWhoseFileHasGone)
{
    const auto original = writeTone ("soon gone.wav", 8000, 500.0);
    ASSERT_TRUE (processor.loadTrackSample (kTrack, original));
    auto snapshot = quav::captureTrackSample (processor, kTrack);
    // Deleted before the restore, so reading the path again could not bring the 8000 frames back.
    ASSERT_TRUE (juce::File (original).deleteFile());
    ASSERT_TRUE (processor.loadTrackSample (kTrack, writeTone ("other.wav", 3000, 900.0)));
    ASSERT_TRUE (quav::restoreTrackSample (processor, kTrack, std::move (snapshot)));
    EXPECT_EQ (processor.getTrackSampleFrames (kTrack), 8000);
    EXPECT_EQ (copyOfTrack().path, original);
}

TEST_F (TrackSampleCapture, ATrackThatHadNothingIsClearedAgain)
{
    // A capture of an empty track is a valid snapshot: restoring it succeeds and clears the track,
    // whereas the default-made snapshot in the last test is refused.
    auto snapshot = quav::captureTrackSample (processor, kTrack);
    ASSERT_TRUE (processor.loadTrackSample (kTrack, writeTone ("tried.wav", 3000, 900.0)));
    ASSERT_TRUE (quav::restoreTrackSample (processor, kTrack, std::move (snapshot)));
    EXPECT_FALSE (processor.hasTrackSample (kTrack));
    EXPECT_TRUE (processor.getTrackSamplePath (kTrack).isEmpty());
}

TEST_F (TrackSampleCapture, LiveInputComesBackWithTheSampleKeptAside)
{
    ASSERT_TRUE (processor.loadTrackSample (kTrack, writeTone ("mine.wav", 6000, 300.0)));
    processor.setTrackLiveMode (kTrack, quav::liveThru);
    ASSERT_EQ (processor.liveMode[kTrack].load(), static_cast<int> (quav::liveThru));
    auto snapshot = quav::captureTrackSample (processor, kTrack);
    // In live mode the track's audio is the input ring and the file's sample waits in keptAudio.
    // The snapshot must take the latter.
    EXPECT_EQ (snapshot.audio.getNumSamples(), 6000) << "the sample, not the input ring";

    ASSERT_TRUE (processor.loadTrackSample (kTrack, writeTone ("tried.wav", 3000, 900.0)));
    // Loading a file switches live input off, so the restore has to switch it on again.
    ASSERT_EQ (processor.liveMode[kTrack].load(), static_cast<int> (quav::liveOff));
    ASSERT_TRUE (quav::restoreTrackSample (processor, kTrack, std::move (snapshot)));
    EXPECT_EQ (processor.liveMode[kTrack].load(), static_cast<int> (quav::liveThru));
    EXPECT_EQ (copyOfTrack().keptAudio.getNumSamples(), 6000);
}

TEST_F (TrackSampleCapture, RefusesBadTracksAndEmptySnapshots)
{
    EXPECT_FALSE (quav::captureTrackSample (processor, -1).captured);
    EXPECT_FALSE (quav::restoreTrackSample (processor, kTrack, quav::TrackSampleSnapshot {}));
    auto snapshot = quav::captureTrackSample (processor, kTrack);
    // The snapshot itself is good here, so the refusal comes from the track index alone.
    EXPECT_FALSE (quav::restoreTrackSample (processor, 16, std::move (snapshot)));
}
} // namespace
