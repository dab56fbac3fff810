// Guards live input on a track: a sample that does not come back (or comes back with the
// wrong rate) when live input ends, two racing turn-ons that free the real sample, a cleared
// live track whose old sample reappears, and a ring writer that allocates, waits on the
// sample lock, or writes outside the ring.

#include "processor/PluginProcessor.h"
#include "support/AllocationCounter.h"
#include "support/TestAudioFiles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace quav::test;

namespace
{
struct LiveInput : ::testing::Test
{
    // Declared before the processor so that it is destroyed after it; members go in reverse order.
    TempFolder temp;
    QUAVAudioProcessor processor;

    // A failed ASSERT leaves only this helper, and the calling test runs on, so later checks may
    // fail as a consequence. The file name depends on the track alone, so a second call for the
    // same track uses the same path.
    void loadSine (int track, int frames, double rate)
    {
        const auto f = temp.file ("s" + juce::String (track) + ".wav");
        ASSERT_TRUE (writeAudioFile (f, 1, rate, frames, sine (300.0, rate)));
        ASSERT_TRUE (processor.loadTrackSample (track, f.getFullPathName()));
    }

    double rate (int track)
    {
        const juce::ScopedLock lock (processor.sampleLock);
        return processor.trackSamples[static_cast<size_t> (track)].sampleRate;
    }

    // The lock is gone once this returns, so the pointer serves only to compare identity and must
    // not be read through. A track without audio gives null.
    const float* audioData (int track)
    {
        const juce::ScopedLock lock (processor.sampleLock);
        const auto& audio = processor.trackSamples[static_cast<size_t> (track)].audio;
        return audio.getNumChannels() > 0 ? audio.getReadPointer (0) : nullptr;
    }

    // Channel and frame must lie inside the buffer, since JUCE checks them only by a debug
    // assertion.
    float ringSample (int track, int channel, int frame)
    {
        const juce::ScopedLock lock (processor.sampleLock);
        return processor.trackSamples[static_cast<size_t> (track)].audio.getSample (channel, frame);
    }
};
} // namespace

TEST_F (LiveInput, OnAndOffRestoresTheSample)
{
    loadSine (2, 7000, 22050.0);
    // Set before live input starts, because the ring's length is taken from it: 2 s x 48000 =
    // 96000 frames. The sample's 22050 differs on purpose, so a rate that is not restored shows
    // up.
    processor.sampleRate.store (48000.0);

    processor.setTrackLiveMode (2, 1);
    EXPECT_EQ (processor.liveMode[2].load(), 1);
    EXPECT_EQ (processor.getTrackSampleFrames (2), 96000); // two seconds at the device rate
    EXPECT_DOUBLE_EQ (rate (2), 48000.0);
    EXPECT_TRUE (processor.hasTrackSample (2));
    {
        const juce::ScopedLock lock (processor.sampleLock);
        // Turning live input on also starts the track's voice, which plays the ring at the device
        // rate.
        EXPECT_TRUE (processor.trackSamples[2].voice.active);
        EXPECT_DOUBLE_EQ (processor.trackSamples[2].voice.playedRate, 48000.0);
    }

    // THRU to GATE keeps the same ring.
    const float* ring = audioData (2);
    processor.setTrackLiveMode (2, 2);
    EXPECT_EQ (processor.liveMode[2].load(), 2);
    // The same address means the mode change did not build a new ring, so captured input survives
    // it.
    EXPECT_EQ (audioData (2), ring);

    processor.setTrackLiveMode (2, 0);
    EXPECT_EQ (processor.liveMode[2].load(), 0);
    EXPECT_EQ (processor.getTrackSampleFrames (2), 7000);
    EXPECT_DOUBLE_EQ (rate (2), 22050.0);
    EXPECT_FLOAT_EQ (processor.playheadDisplay[2].load(), -1.0f);
    const juce::ScopedLock lock (processor.sampleLock);
    EXPECT_FALSE (processor.trackSamples[2].voice.active);
    // The kept copy must be empty after the restore, or a later switch could bring back an
    // outdated sample.
    EXPECT_EQ (processor.trackSamples[2].keptAudio.getNumSamples(), 0);
}

TEST_F (LiveInput, ModeIsClamped)
{
    // The cases run in sequence on one processor, so each request starts from the mode the
    // previous one left: 2, 0, 1, 2, 0.
    const std::pair<int, int> cases[] = { { 7, 2 }, { -1, 0 }, { 1, 1 }, { 2, 2 }, { 0, 0 } };
    for (const auto& [requested, stored] : cases)
    {
        processor.setTrackLiveMode (0, requested);
        EXPECT_EQ (processor.liveMode[0].load(), stored) << requested;
    }
    // Tracks outside 0 to 15 have no mode to read back; the test only needs these calls to return.
    processor.setTrackLiveMode (16, 1);
    processor.setTrackLiveMode (-1, 1);
}

TEST_F (LiveInput, RacingTurnOnsNeverLoseTheSample)
{
    loadSine (5, 3000, 44100.0);
    // A race shows up only with some timings, hence many rounds with two new threads each.
    for (int round = 0; round < 50; ++round)
    {
        std::atomic<bool> go { false };
        // Both threads spin on the flag so that their calls start as close together as possible.
        auto turnOn = [&] {
            while (! go.load())
                std::this_thread::yield();
            processor.setTrackLiveMode (5, 1);
        };
        std::thread a (turnOn), b (turnOn);
        go.store (true);
        a.join();
        b.join();

        // One turn-off must undo both turn-ons. Had the second one kept the ring aside as if it
        // were the sample, the ring would come back here instead of the 3000 frames.
        processor.setTrackLiveMode (5, 0);
        ASSERT_EQ (processor.getTrackSampleFrames (5), 3000) << "round " << round;
        ASSERT_DOUBLE_EQ (rate (5), 44100.0);
    }
}

TEST_F (LiveInput, LoadOnALiveTrackEndsLiveInput)
{
    loadSine (1, 2000, 44100.0);
    processor.setTrackLiveMode (1, 1);
    // The lengths differ, so 4000 frames can only be the new sample and 2000 would be the old one
    // returning.
    loadSine (1, 4000, 44100.0);
    EXPECT_EQ (processor.liveMode[1].load(), 0);
    EXPECT_EQ (processor.getTrackSampleFrames (1), 4000);

    // Nothing was kept aside: switching live off again changes nothing.
    processor.setTrackLiveMode (1, 0);
    EXPECT_EQ (processor.getTrackSampleFrames (1), 4000);
}

TEST_F (LiveInput, ClearingALiveTrackDropsTheKeptSample)
{
    loadSine (4, 2500, 44100.0);
    processor.setTrackLiveMode (4, 2);
    processor.clearTrackSample (4);

    EXPECT_EQ (processor.liveMode[4].load(), 0);
    EXPECT_FALSE (processor.hasTrackSample (4));
    // Switching off once more, and then a full on and off, must both leave the track empty; the
    // 2500 frames must not return by either way.
    processor.setTrackLiveMode (4, 0);
    EXPECT_FALSE (processor.hasTrackSample (4));
    processor.setTrackLiveMode (4, 1);
    processor.setTrackLiveMode (4, 0);
    EXPECT_FALSE (processor.hasTrackSample (4));
}

TEST_F (LiveInput, RingTakesTheInputWrapsAndPadsWithSilence)
{
    processor.sampleRate.store (100.0); // a ring of 200 frames keeps the test readable
    processor.setTrackLiveMode (3, 1);
    ASSERT_EQ (processor.getTrackSampleFrames (3), 200);

    juce::AudioBuffer<float> mono (1, 150);
    // Frame i holds (i + 1) / 1000, so a value read back tells which input frame it came from, and
    // none can be mistaken for silence.
    for (int i = 0; i < 150; ++i)
        mono.setSample (0, i, 0.001f * static_cast<float> (i + 1));

    // First block: 150 frames, all captured.
    processor.writeLiveInput (mono, 150, 150);
    EXPECT_FLOAT_EQ (ringSample (3, 0, 0), 0.001f);
    EXPECT_FLOAT_EQ (ringSample (3, 1, 149), 0.150f); // a mono input feeds both sides

    // Second block: 100 frames of which 30 were captured; it wraps at the ring's end.
    processor.writeLiveInput (mono, 30, 100);
    // Writing resumes at frame 150. The 30 captured frames fill 150 to 179, and the other 70 are
    // silence: 180 to 199, then 0 to 49 after the wrap. Frame 50 still holds 0.051 from the first
    // block.
    EXPECT_FLOAT_EQ (ringSample (3, 0, 150), 0.001f);
    EXPECT_FLOAT_EQ (ringSample (3, 0, 179), 0.030f);
    EXPECT_FLOAT_EQ (ringSample (3, 0, 180), 0.0f);
    EXPECT_FLOAT_EQ (ringSample (3, 0, 49), 0.0f); // wrapped silence
    EXPECT_FLOAT_EQ (ringSample (3, 0, 50), 0.051f);

    const juce::ScopedLock lock (processor.sampleLock);
    // The start of the latest block is kept apart from the next write position, which is (150 +
    // 100) mod 200 = 50.
    EXPECT_EQ (processor.trackSamples[3].ringBlockStart, 150);
    EXPECT_EQ (processor.trackSamples[3].ringWrite, 50);
}

TEST_F (LiveInput, WriterSkipsTheBlockWhenTheLockIsTaken)
{
    processor.sampleRate.store (100.0);
    processor.setTrackLiveMode (0, 1);
    juce::AudioBuffer<float> input (2, 10);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 10; ++i)
            input.setSample (c, i, 0.5f);

    std::atomic<bool> held { false }, release { false };
    // The lock has to be held by another thread: JUCE's CriticalSection is re-entrant, so this
    // thread could still enter a lock it held itself.
    std::thread holder ([&] {
        const juce::ScopedLock lock (processor.sampleLock);
        held.store (true);
        while (! release.load())
            std::this_thread::yield();
    });
    // Without this wait the write could run before the holder has the lock, and the test would
    // prove nothing.
    while (! held.load())
        std::this_thread::yield();

    processor.writeLiveInput (input, 10, 10); // must return at once, not wait
    // Set only after the write returns, so a writer that waited for the lock would hang the test.
    release.store (true);
    holder.join();

    EXPECT_FLOAT_EQ (ringSample (0, 0, 0), 0.0f);
    processor.writeLiveInput (input, 10, 10);
    // The second block lands at frame 0, so the skipped one did not move the write position
    // either.
    EXPECT_FLOAT_EQ (ringSample (0, 0, 0), 0.5f);
}

TEST_F (LiveInput, WriterNeverAllocates)
{
    processor.setTrackLiveMode (0, 1);
    processor.setTrackLiveMode (9, 2);
    juce::AudioBuffer<float> input (2, 512);
    input.clear();

    // Created after the setup, so building the two rings is not counted, only the writes to a THRU
    // and a GATE track.
    ScopedAllocationCounter counter;
    for (int block = 0; block < 8; ++block)
        processor.writeLiveInput (input, 512, 512);
    EXPECT_EQ (counter.count(), 0u);
}
