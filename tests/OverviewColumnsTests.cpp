// Guards the columns of the waveform overview: more than 2048 columns for a long sample,
// fewer than one per frame for a short one, lowest and highest values that start from
// zero instead of the full-scale edges, values beyond +-4 left unclamped, RMS not taken
// over every channel, and a pass done in parts that differs from a pass done at once.
#include "editor/waveform/OverviewColumns.h"

#include <gtest/gtest.h>

using namespace quav::overview;

namespace
{
juce::AudioBuffer<float> bufferOf (int channels, int frames, const std::function<float (int, int)>& value)
{
    juce::AudioBuffer<float> audio (channels, frames);
    for (int c = 0; c < channels; ++c)
        for (int f = 0; f < frames; ++f)
            audio.setSample (c, f, value (c, f));
    return audio;
}
} // namespace

TEST (OverviewColumns, ColumnCountFollowsTheFramesUpTo2048)
{
    const std::pair<int, size_t> cases[] = { { 0, 0 },       { 1, 1 },       { 100, 100 },
                                             { 2048, 2048 }, { 2049, 2048 }, { 100000, 2048 } };
    for (const auto& [frames, columns] : cases)
    {
        const auto c = computeColumns (bufferOf (1, frames, [] (int, int f) { return (float)(f % 7) / 10.0f; }));
        EXPECT_EQ (c.minima.size(), columns) << frames << " frames";
        EXPECT_EQ (c.maxima.size(), columns);
        EXPECT_EQ (c.rms.size(), columns);
    }
    EXPECT_TRUE (computeColumns (juce::AudioBuffer<float> (0, 64)).rms.empty()) << "no channels, no columns";
}

TEST (OverviewColumns, OneFrameGivesItsValueThreeTimes)
{
    const auto c = computeColumns (bufferOf (1, 1, [] (int, int) { return 0.2f; }));
    ASSERT_EQ (c.rms.size(), 1u);
    EXPECT_FLOAT_EQ (c.minima[0], 0.2f);
    EXPECT_FLOAT_EQ (c.maxima[0], 0.2f);
    EXPECT_FLOAT_EQ (c.rms[0], 0.2f);
}

TEST (OverviewColumns, ValuesAreClampedAndRmsSpansEveryChannel)
{
    // Two frames per column; channel 0 swings beyond +-4, channel 1 stays at 3.
    const auto c = computeColumns (
        bufferOf (2, 4096, [] (int ch, int f) { return ch == 1 ? 3.0f : (f % 2 == 0 ? 6.0f : -5.0f); }));
    ASSERT_EQ (c.rms.size(), 2048u);
    EXPECT_EQ (c.minima[10], -4.0f);
    EXPECT_EQ (c.maxima[10], 4.0f);
    EXPECT_NEAR (c.rms[10], std::sqrt ((36.0 + 25.0 + 9.0 + 9.0) / 4.0), 1.0e-5);
}

TEST (OverviewColumns, APassInPartsEqualsOnePass)
{
    const auto audio =
        bufferOf (2, 123457, [] (int ch, int f) { return std::sin ((float)f * 0.001f * (float)(ch + 1)); });
    const auto whole = computeColumns (audio);
    ColumnScan scan;
    scan.start (audio.getNumSamples(), audio.getNumChannels());
    int parts = 0;
    while (! scan.scan (audio, 1000))
        ++parts;
    const auto pieces = scan.take();
    EXPECT_GT (parts, 100);
    EXPECT_EQ (pieces.minima, whole.minima);
    EXPECT_EQ (pieces.maxima, whole.maxima);
    EXPECT_EQ (pieces.rms, whole.rms);
}
