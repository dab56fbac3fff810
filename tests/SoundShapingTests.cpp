// Guards the processor's side of the track filters and EQs: a clear asked for from the
// message thread must wait for the render's block start (never racing the audio thread),
// must then silence the old comb tail, and must touch only its own track; each track's comb
// lines must be its own pair of the shared block; the per-sample calls must not allocate.

#include "processor/PluginProcessor.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

using namespace quav;

namespace
{
constexpr double kRate = 48000.0;

struct ShapingFixture : ::testing::Test
{
    QUAVAudioProcessor p;

    void SetUp() override
    {
        p.prepareToPlay (kRate, 512);
        p.prepareSoundShaping (kRate);
    }

    // One sample of a track's filter (left channel) with the track's stored kind.
    float filterSample (int track, float x, float cutoff = 200.0f, float reso = 10.0f)
    {
        p.prepareTrackFilterSample (track, cutoff, reso, 0.0f, 0.0f, 0.0f, true);
        return p.processTrackFilterSample (track, 0, x);
    }

    float peakOfSilence (int track, int samples)
    {
        float peak = 0.0f;
        for (int n = 0; n < samples; ++n)
            peak = std::max (peak, std::abs (filterSample (track, 0.0f)));
        return peak;
    }

    void feedNoise (int track, int samples)
    {
        uint32_t state = 7;
        for (int n = 0; n < samples; ++n)
        {
            state = state * 1664525u + 1013904223u;
            filterSample (track, static_cast<float> (state >> 8) / 16777216.0f - 0.5f);
        }
    }
};
} // namespace

TEST_F (ShapingFixture, ClearRequestWaitsForTheBlockStartThenSilencesTheTail)
{
    for (const int t : { 0, 5 })
        p.filterKind[static_cast<size_t> (t)] = fkCombPlus;
    feedNoise (0, 20000);
    feedNoise (5, 20000);

    std::thread editor ([this] { p.requestTrackFilterClear (5); });
    editor.join();
    EXPECT_TRUE (p.trackFilterClearRequest[5].load());
    EXPECT_GT (peakOfSilence (5, 500), 0.01f); // not yet: the render has not started a block

    p.applyTrackFilterClears();
    EXPECT_FALSE (p.trackFilterClearRequest[5].load());
    EXPECT_EQ (peakOfSilence (5, 10000), 0.0f);
    EXPECT_GT (peakOfSilence (0, 500), 0.01f); // the other track keeps its tail

    // Out-of-range tracks are ignored.
    p.requestTrackFilterClear (-1);
    p.requestTrackFilterClear (kNumTracks);
    for (const auto& request : p.trackFilterClearRequest)
        EXPECT_FALSE (request.load());
}

TEST_F (ShapingFixture, EachTrackWritesItsOwnCombLines)
{
    p.filterKind[3] = fkCombMinus;
    feedNoise (3, 100);
    const auto perTrack = static_cast<size_t> (2 * kCombDelayFrames);
    for (size_t t = 0; t < static_cast<size_t> (kNumTracks); ++t)
    {
        const auto begin = p.combLines.begin() + static_cast<std::ptrdiff_t> (t * perTrack);
        const bool touched = std::any_of (begin, begin + kCombDelayFrames, [] (float v) { return v != 0.0f; });
        EXPECT_EQ (touched, t == 3) << t;
    }
    EXPECT_EQ (p.combWrite[6], 100);
    EXPECT_EQ (p.combWrite[7], 0); // the right line only moves when the right channel runs

    // A new prepare starts every line from silence.
    p.prepareSoundShaping (kRate);
    EXPECT_EQ (p.combWrite[6], 0);
    EXPECT_TRUE (std::all_of (p.combLines.begin(), p.combLines.end(), [] (float v) { return v == 0.0f; }));
}

TEST_F (ShapingFixture, TrackEqFollowsItsValues)
{
    std::array<float, kEqValues> values { 100.0f, 0.0f, 400.0f, 0.0f, 2500.0f, 0.0f, 8000.0f, 0.0f, 0.71f,
                                          0.9f,   0.9f, 0.71f,  0.0f, 0.0f,    30.0f, 0.0f, 18000.0f, 0.0f };
    p.updateTrackEq (2, values);
    float l = 0.3f, r = -0.3f;
    EXPECT_FALSE (p.processTrackEqSample (2, l, r));
    EXPECT_EQ (l, 0.3f);

    values[3] = 6.0f; // LMID GAIN
    values[15] = 2.0f; // 24 dB low cut
    p.updateTrackEq (2, values);
    EXPECT_EQ (p.trackEqs[2].count, 3);
    EXPECT_TRUE (p.processTrackEqSample (2, l, r));
    EXPECT_TRUE (p.trackEqs[1].flat);
    EXPECT_FALSE (p.processTrackEqSample (kNumTracks, l, r));
}

TEST_F (ShapingFixture, FilterUsesTheTracksCutoffLfo)
{
    p.lfoRate[4] = 2.0f;
    p.lfoDepth[4] = 1.0f;
    // A quarter turn of a 2 Hz sine takes 6000 samples; the cutoff then sits an octave up.
    for (int n = 0; n <= 6000; ++n)
        p.prepareTrackFilterSample (4, 1000.0f, 0.707f, 0.0f, 0.0f, 0.0f, true);
    EXPECT_NEAR (p.trackFilters[4].cutoffNow(), 2000.0f, 2.0f);
}

TEST_F (ShapingFixture, PerSampleCallsDoNotAllocate)
{
    for (int t = 0; t < kNumTracks; ++t)
        p.filterKind[static_cast<size_t> (t)] = t % kNumFilterKinds;
    std::array<float, kEqValues> values { 100.0f, 3.0f, 400.0f, -2.0f, 2500.0f, 0.0f, 8000.0f, 1.0f, 0.71f,
                                          0.9f,   0.9f, 0.71f,  1.0f,  0.0f,   30.0f, 3.0f, 18000.0f, 3.0f };
    test::ScopedAllocationCounter counter;
    for (int n = 0; n < 2048; ++n)
    {
        if (n % 256 == 0)
            p.applyTrackFilterClears();
        for (int t = 0; t < kNumTracks; ++t)
        {
            if (n % 8 == 0)
            {
                values[1] = static_cast<float> (n % 64) / 8.0f;
                p.updateTrackEq (t, values);
            }
            p.prepareTrackFilterSample (t, 800.0f, 2.0f, 1.0f, 0.4f, 0.5f, true);
            float l = p.processTrackFilterSample (t, 0, 0.1f);
            float r = p.processTrackFilterSample (t, 1, -0.1f);
            p.processTrackEqSample (t, l, r);
        }
        if (n == 1000)
            p.requestTrackFilterClear (n % kNumTracks);
    }
    EXPECT_EQ (counter.count(), 0u);
}
