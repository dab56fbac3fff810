// Guards the waveform overview: columns that skip or misplace frames (short samples,
// chunk edges of long ones), pool-slot peaks that describe the wrong audio, stale peaks
// kept across a new sample, cached peaks of a live ring that the render rewrites every
// block.

#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>


namespace
{
struct Peaks : ::testing::Test
{
    QUAVAudioProcessor processor;

    void install (int track, int frames, std::function<float (int channel, int frame)> signal, int channels = 1)
    {
        juce::AudioBuffer<float> audio (channels, frames);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < frames; ++i)
                audio.setSample (c, i, signal (c, i));
        const juce::ScopedLock lock (processor.sampleLock);
        auto& ts = processor.trackSamples[static_cast<size_t> (track)];
        ts.audio = std::move (audio);
        ++ts.audioGeneration;
    }
};
} // namespace

TEST_F (Peaks, ShortSampleRepeatsFrames)
{
    install (0, 100, [] (int, int i) { return -0.005f * static_cast<float> (i); });
    const auto peaks = processor.getWaveformPeaks (0, 320);
    ASSERT_EQ (peaks.size(), 320u);
    for (int i = 0; i < 320; ++i)
        EXPECT_FLOAT_EQ (peaks[static_cast<size_t> (i)], 0.005f * static_cast<float> (i * 100 / 320)) << i;
}

TEST_F (Peaks, ColumnsCoverTheirFramesAcrossChunks)
{
    // 200 000 frames is several lock sections; each column's loudest frame lies at its end.
    const int frames = 200000;
    const int columns = 7;
    install (0, frames, [&] (int c, int i) {
        const int column = static_cast<int> (static_cast<long long> (i) * columns / frames);
        const int end = static_cast<int> (static_cast<long long> (column + 1) * frames / columns);
        if (c == 1 && i == end - 1)
            return 0.1f * static_cast<float> (column + 1);
        return 0.01f;
    }, 2);
    const auto peaks = processor.getWaveformPeaks (0, columns);
    ASSERT_EQ (peaks.size(), static_cast<size_t> (columns));
    for (int column = 0; column < columns; ++column)
        EXPECT_FLOAT_EQ (peaks[static_cast<size_t> (column)], 0.1f * static_cast<float> (column + 1)) << column;

    // One column spans every chunk; values above 1 are capped.
    install (1, frames, [] (int, int i) { return i == 150000 ? -3.0f : 0.2f; });
    const auto single = processor.getWaveformPeaks (1, 0);
    ASSERT_EQ (single.size(), 1u);
    EXPECT_FLOAT_EQ (single[0], 1.0f);
}

TEST_F (Peaks, EmptyAndBadRequests)
{
    EXPECT_TRUE (processor.getWaveformPeaks (0, 320).empty());
    EXPECT_TRUE (processor.getWaveformPeaks (16, 320).empty());
    EXPECT_TRUE (processor.getWaveformPeaks (-1, 320).empty());
}

TEST_F (Peaks, PoolSlotArgument)
{
    install (0, 50, [] (int, int) { return 0.25f; });
    auto sample = std::make_shared<quav::PoolSample>();
    sample->audio.setSize (1, 10);
    sample->audio.clear();
    sample->audio.setSample (0, 9, 0.75f);
    {
        const juce::ScopedLock lock (processor.sampleLock);
        processor.pool[4] = sample;
    }

    const auto fromPool = processor.getWaveformPeaks (0, 10, 5);
    ASSERT_EQ (fromPool.size(), 10u);
    EXPECT_FLOAT_EQ (fromPool[0], 0.0f);
    EXPECT_FLOAT_EQ (fromPool[9], 0.75f);

    // An empty slot, slot 0 or a slot out of range describes the track's own audio.
    for (const int slot : { 0, 3, 65, -2 })
    {
        const auto own = processor.getWaveformPeaks (0, 10, slot);
        ASSERT_EQ (own.size(), 10u) << slot;
        EXPECT_FLOAT_EQ (own[9], 0.25f) << slot;
    }
}

TEST_F (Peaks, NewAudioIsNeverAnsweredFromTheCache)
{
    install (0, 1000, [] (int, int) { return 0.5f; });
    EXPECT_FLOAT_EQ (processor.getWaveformPeaks (0, 4)[0], 0.5f);
    install (0, 1000, [] (int, int) { return 0.2f; });
    EXPECT_FLOAT_EQ (processor.getWaveformPeaks (0, 4)[0], 0.2f);
    EXPECT_EQ (processor.getWaveformPeaks (0, 8).size(), 8u);
}

TEST_F (Peaks, LiveRingIsScannedAfresh)
{
    processor.sampleRate.store (100.0); // a 200-frame ring
    processor.setTrackLiveMode (2, 1);
    juce::AudioBuffer<float> input (2, 200);

    for (const float level : { 0.5f, 0.25f })
    {
        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::fill (input.getWritePointer (c), level, 200);
        processor.writeLiveInput (input, 200, 200);
        const auto peaks = processor.getWaveformPeaks (2, 4);
        ASSERT_EQ (peaks.size(), 4u);
        EXPECT_FLOAT_EQ (peaks[0], level);
    }
}
