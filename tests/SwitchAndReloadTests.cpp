// Two ways other threads used to reach into render or sample state they should not: a
// learned FILTER switch that zeroed the render's comb lines from the caller's thread, and a
// state load that unloaded a track less thoroughly than the editor does, so hand-made slice
// edits of the old sample came back on the loaded one. And a scene recall the audio thread
// could not read in time is made in the next block.

#include "RenderTestHelpers.h"
#include "support/TestAudioFiles.h"

#include <gtest/gtest.h>

using namespace quav;
using namespace quav::test;

namespace
{
constexpr double kRate = 48000.0;

float* combLine (QUAVAudioProcessor& p, int track, int line)
{
    return p.combLines.data() + static_cast<size_t> (track * 2 + line) * kCombDelayFrames;
}
} // namespace

TEST (FilterSwitch, LearnedSwitchLeavesTheCombLinesToTheRender)
{
    QUAVAudioProcessor p;
    p.prepareToPlay (kRate, 256);
    constexpr int track = 5;
    constexpr int write = 20000;
    for (int line = 0; line < 2; ++line)
    {
        std::fill (combLine (p, track, line), combLine (p, track, line) + kCombDelayFrames, 0.25f);
        p.combWrite[static_cast<size_t> (track * 2 + line)] = write;
    }

    // Called from this (non-audio) thread, as the comment on the call allows.
    p.setSwitchTarget (track, swFilterOn, true);
    EXPECT_TRUE (p.filterOn[track].load());
    EXPECT_EQ (combLine (p, track, 0)[write - 10], 0.25f) << "the caller's thread wrote into the render's comb line";
    EXPECT_EQ (p.combWrite[static_cast<size_t> (track * 2)], write);

    // The render clears what a read can still reach before any voice runs.
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);
    for (int line = 0; line < 2; ++line)
        for (const int back : { 0, 1, 100, 2000 })
            EXPECT_EQ (combLine (p, track, line)[write - back], 0.0f) << "line " << line << ", " << back << " back";
    EXPECT_FALSE (p.trackFilterClearRequest[track].load());
}

TEST (StateReload, LoadedTrackDropsTheSliceEditsOfTheSampleBefore)
{
    const TempFolder folder;
    const auto file = folder.file ("beat.wav");
    ASSERT_TRUE (writeAudioFile (file, 1, kRate, 48000, sine (220.0, kRate)));

    QUAVAudioProcessor p;
    p.prepareToPlay (kRate, 256);
    ASSERT_TRUE (p.loadTrackSample (2, file.getFullPathName()));
    p.setSliceMode (2, sliceGrid);
    p.setEvenSliceCount (2, 16);
    const auto even = p.getSliceStarts (2);
    ASSERT_EQ (even.size(), 16u);
    juce::MemoryBlock blob;
    p.getStateInformation (blob);

    // A hand edit made after the save, kept in the track's edit list.
    const float moved = p.moveSlice (2, 5, even[5] + 0.02f);
    ASSERT_NEAR (moved, even[5] + 0.02f, 1.0e-6f);
    ASSERT_TRUE (p.hasEditedSlices (2));

    p.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
    EXPECT_FALSE (p.hasEditedSlices (2));
    const auto starts = p.getSliceStarts (2);
    ASSERT_EQ (starts.size(), even.size());
    for (size_t k = 0; k < starts.size(); ++k)
        EXPECT_NEAR (starts[k], even[k], 1.0e-6f) << "slice " << k;
}

TEST (StateReload, TrackWithoutSampleInTheStateKeepsNothingOfTheOldOne)
{
    const TempFolder folder;
    const auto file = folder.file ("pad.wav");
    ASSERT_TRUE (writeAudioFile (file, 2, kRate, 24000, sine (330.0, kRate)));

    QUAVAudioProcessor empty;
    juce::MemoryBlock blob;
    empty.getStateInformation (blob);

    QUAVAudioProcessor p;
    p.prepareToPlay (kRate, 256);
    ASSERT_TRUE (p.loadTrackSample (7, file.getFullPathName()));
    p.setSliceMode (7, sliceFree);
    ASSERT_GT (p.addFreeSlice (7, 0.33f), 0);

    p.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
    EXPECT_FALSE (p.hasTrackSample (7));
    EXPECT_EQ (p.getSliceCount (7), 0);
    const juce::ScopedLock lock (p.sampleLock);
    const auto& ts = p.trackSamples[7];
    EXPECT_EQ (ts.sampleGeneration, 0u);
    EXPECT_TRUE (ts.sliceFree.empty());
    EXPECT_TRUE (ts.sliceEdits.empty());
    EXPECT_EQ (ts.keptAudio.getNumSamples(), 0);
}

TEST (SceneRecallRetry, RecallParkedByTheAudioThreadHappensInTheNextBlock)
{
    QUAVAudioProcessor p;
    p.prepareToPlay (kRate, 256);
    p.setTrackParam (3, tpVolume, 0.4f);
    p.storeScene (6);
    p.setTrackParam (3, tpVolume, 1.1f);

    p.pendingSceneRecall.store (6);
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);
    EXPECT_FLOAT_EQ (p.getTrackParam (3, tpVolume), 0.4f);
    EXPECT_EQ (p.pendingSceneRecall.load(), -1);
}
