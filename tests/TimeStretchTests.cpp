// Guards the time-stretch: a ratio of 1 must copy and not window, tiny sources must give
// silence of the right length, grain and search lengths must follow the rate and the
// source length, the ratio must stay within 0.1..10, lengths must not overflow for long
// sources, a stop request must end the work, and a stretched tone must keep its pitch.
#include "processor/dsp/TimeStretch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace quav;

namespace
{
const std::atomic<bool> kNoStop { false };

juce::AudioBuffer<float> sineBuffer (int channels, int frames, double hertz, double rate)
{
    juce::AudioBuffer<float> b (channels, frames);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            b.setSample (c, i, static_cast<float> (0.5 * std::sin (juce::MathConstants<double>::twoPi * hertz * i / rate)));
    return b;
}

// Frequency of channel 0 between two frames, from its rising zero crossings.
double measuredFrequency (const juce::AudioBuffer<float>& b, int from, int to, double rate)
{
    const float* x = b.getReadPointer (0);
    double first = -1.0, last = -1.0;
    int crossings = 0;
    for (int i = from + 1; i < to; ++i)
    {
        if (x[i - 1] < 0.0f && x[i] >= 0.0f)
        {
            const double at = (i - 1) + x[i - 1] / static_cast<double> (x[i - 1] - x[i]);
            if (first < 0.0)
                first = at;
            last = at;
            ++crossings;
        }
    }
    if (crossings < 2)
        return 0.0;
    return (crossings - 1) * rate / (last - first);
}
} // namespace

TEST (TimeStretch, RatioOneCopiesEverySampleUnwindowed)
{
    juce::Random r (7);
    juce::AudioBuffer<float> src (2, 1000);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 1000; ++i)
            src.setSample (c, i, r.nextFloat() * 2.0f - 1.0f);

    for (const double ratio : { 1.0, 1.00005, 0.99996 })
    {
        juce::AudioBuffer<float> dst (3, 5);
        dst.clear();
        EXPECT_EQ (timeStretch (src, dst, ratio, 44100.0, kNoStop), StretchResult::done);
        ASSERT_EQ (dst.getNumChannels(), 2);
        ASSERT_EQ (dst.getNumSamples(), 1000);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 1000; ++i)
                ASSERT_EQ (dst.getSample (c, i), src.getSample (c, i)) << "ratio " << ratio << " frame " << i;
    }
}

TEST (TimeStretch, SevenFramesOrFewerGiveSilenceOfTheStretchedLength)
{
    struct Case
    {
        int frames;
        double ratio;
        int expectedFrames;
    };
    const Case cases[] = { { 7, 2.0, 14 }, { 7, 0.5, 4 }, { 5, 0.5, 3 }, { 1, 0.1, 1 }, { 0, 3.0, 1 } };
    for (const auto& c : cases)
    {
        juce::AudioBuffer<float> src (1, c.frames);
        for (int i = 0; i < c.frames; ++i)
            src.setSample (0, i, 0.9f);
        juce::AudioBuffer<float> dst (1, 3);
        dst.setSample (0, 0, 1.0f);
        EXPECT_EQ (timeStretch (src, dst, c.ratio, 44100.0, kNoStop), StretchResult::done);
        EXPECT_EQ (dst.getNumSamples(), c.expectedFrames) << c.frames << " frames";
        EXPECT_EQ (dst.getMagnitude (0, dst.getNumSamples()), 0.0f) << c.frames << " frames";
    }

    // Eight frames are stretched for real.
    juce::AudioBuffer<float> eight (1, 8), dst;
    for (int i = 0; i < 8; ++i)
        eight.setSample (0, i, 0.9f);
    timeStretch (eight, dst, 2.0, 44100.0, kNoStop);
    EXPECT_GT (dst.getMagnitude (0, dst.getNumSamples()), 0.1f);
}

TEST (TimeStretch, ASourceWithoutChannelsGivesOneSilentChannel)
{
    juce::AudioBuffer<float> src, dst;
    EXPECT_EQ (timeStretch (src, dst, 2.0, 44100.0, kNoStop), StretchResult::done);
    EXPECT_EQ (dst.getNumChannels(), 1);
    EXPECT_EQ (dst.getNumSamples(), 1);
    EXPECT_EQ (dst.getSample (0, 0), 0.0f);
}

TEST (TimeStretch, GrainAndSearchLengthsFollowTheRateAndTheSource)
{
    struct Case
    {
        double rate;
        int64_t frames;
        int length, hop, search;
    };
    const Case cases[] = {
        { 44100.0, 1000000, 2028, 1014, 529 }, // 0.046 × 44100 = 2028.6 → 2029 → 2028
        { 22050.0, 1000000, 1012, 506, 265 },
        { 48000.0, 1000000, 2208, 1104, 576 },
        { 192000.0, 1000000, 4096, 2048, 2048 }, // grains stop at 4096 frames
        { 44100.0, 65, 64, 32, 32 },             // 65 frames or fewer: at most 64
        { 44100.0, 20, 64, 32, 32 },
        { 44100.0, 66, 64, 32, 32 },
        { 44100.0, 203, 200, 100, 100 }, // longer sources: the length rounded down to 4s
        { 1000.0, 1000000, 128, 64, 12 },  // a grain of 46 frames is raised to 128
        { 2700.0, 1000000, 128, 64, 32 },  // 124.2 rounds to 124, below 129: 128
        { 300.0, 1000000, 128, 64, 4 },    // a search of 3.6 → 4 is below 5: 4
        { 500.0, 1000000, 128, 64, 6 },
    };
    for (const auto& c : cases)
    {
        const auto g = stretchGrainFor (c.frames, c.rate);
        EXPECT_EQ (g.length, c.length) << c.rate << " Hz, " << c.frames << " frames";
        EXPECT_EQ (g.hop, c.hop) << c.rate << " Hz, " << c.frames << " frames";
        EXPECT_EQ (g.search, c.search) << c.rate << " Hz, " << c.frames << " frames";
    }
}

TEST (TimeStretch, RatioStaysWithinATenthAndTen)
{
    struct Case
    {
        double ratio;
        int expectedFrames;
    };
    const Case cases[] = { { 0.01, 100 }, { 0.1, 100 }, { 0.5, 500 }, { 10.0, 10000 }, { 50.0, 10000 },
                           { std::numeric_limits<double>::infinity(), 1000 },
                           { std::numeric_limits<double>::quiet_NaN(), 1000 } };
    const auto src = sineBuffer (1, 1000, 441.0, 44100.0);
    for (const auto& c : cases)
    {
        juce::AudioBuffer<float> dst;
        EXPECT_EQ (timeStretch (src, dst, c.ratio, 44100.0, kNoStop), StretchResult::done);
        EXPECT_EQ (dst.getNumSamples(), c.expectedFrames) << "ratio " << c.ratio;
    }
    EXPECT_DOUBLE_EQ (limitStretchRatio (0.0), 0.1);
    EXPECT_DOUBLE_EQ (limitStretchRatio (-3.0), 0.1);
    EXPECT_DOUBLE_EQ (limitStretchRatio (2.5), 2.5);
}

TEST (TimeStretch, LengthsOfLongSourcesNeitherOverflowNorAllocate)
{
    EXPECT_EQ (stretchedFrames (2000000000, 10.0), int64_t { 20000000000 });
    EXPECT_EQ (stretchedFrames (2147483647, 0.1), int64_t { 214748365 }); // .7 rounds up
    EXPECT_EQ (stretchedFrames (3, 0.5), 2);                                // 1.5 rounds away from zero
    EXPECT_EQ (stretchedFrames (-5, 2.0), 1);

    // A result past the cap is refused before anything of its size is made.
    const int frames = static_cast<int> (kMaxStretchFrames / 10) + 1000;
    juce::AudioBuffer<float> src (1, frames);
    src.clear();
    juce::AudioBuffer<float> dst (1, 16);
    EXPECT_EQ (timeStretch (src, dst, 10.0, 44100.0, kNoStop), StretchResult::tooLong);
    EXPECT_EQ (dst.getNumSamples(), 0);

    juce::AudioBuffer<float> shorter;
    EXPECT_EQ (timeStretch (src, shorter, 1.0, 44100.0, kNoStop), StretchResult::done);
    EXPECT_EQ (shorter.getNumSamples(), frames);
}

TEST (TimeStretch, AStopRequestEndsTheStretchWithoutNormalising)
{
    const auto src = sineBuffer (1, 44100, 440.0, 44100.0);
    const std::atomic<bool> stop { true };
    juce::AudioBuffer<float> dst;
    EXPECT_EQ (timeStretch (src, dst, 1.5, 44100.0, stop), StretchResult::stopped);
    EXPECT_EQ (dst.getNumSamples(), 66150);
    EXPECT_EQ (dst.getMagnitude (0, dst.getNumSamples()), 0.0f); // stopped before the first grain
}

TEST (TimeStretch, AStretchedToneKeepsItsPitchAndLevel)
{
    constexpr double rate = 44100.0;
    for (const double hertz : { 220.0, 440.0, 1000.0 })
    {
        const auto src = sineBuffer (2, 44100, hertz, rate);
        for (const double ratio : { 0.5, 0.8, 1.3, 2.0, 3.0 })
        {
            juce::AudioBuffer<float> dst;
            ASSERT_EQ (timeStretch (src, dst, ratio, rate, kNoStop), StretchResult::done);
            const int n = dst.getNumSamples();
            ASSERT_EQ (n, static_cast<int> (std::lround (44100 * ratio)));
            // Within 0.5 % of the source frequency, away from the edges.
            const double f = measuredFrequency (dst, n / 4, 3 * n / 4, rate);
            EXPECT_NEAR (f, hertz, hertz * 0.005) << hertz << " Hz at ratio " << ratio;
            EXPECT_NEAR (dst.getRMSLevel (0, n / 4, n / 2), 0.5 / std::sqrt (2.0), 0.05) << hertz << " Hz at ratio " << ratio;
            // Both channels follow the same read positions.
            for (int i = 0; i < n; i += 97)
                ASSERT_EQ (dst.getSample (0, i), dst.getSample (1, i));
        }
    }
}
