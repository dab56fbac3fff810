// Guards the processor's side of the track filters and EQs: a clear asked for from the
// message thread must wait for the render's block start (never racing the audio thread),
// must then silence the old comb tail, and must touch only its own track; each track's comb
// lines must be its own pair of the shared block; the filter and EQ must really shape what
// the render plays; and neither they nor the shared echo and SPACE may allocate in a block.

#include "RenderTestHelpers.h"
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
        const auto& setup = p.prepareTrackFilter (track, filterParams (cutoff, reso), 0.0f, true);
        return p.processTrackFilter (track, 0, setup, x);
    }

    static VoiceParams filterParams (float cutoff, float reso, float envAmount = 0.0f, float drive = 0.0f)
    {
        VoiceParams params;
        params.cutoff = cutoff;
        params.resonance = reso;
        params.envAmount = envAmount;
        params.drive = drive;
        return params;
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
        p.prepareTrackFilter (4, filterParams (1000.0f, 0.707f), 0.0f, true);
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
            const auto& setup = p.prepareTrackFilter (t, filterParams (800.0f, 2.0f, 1.0f, 0.4f), 0.5f, true);
            float l = p.processTrackFilter (t, 0, setup, 0.1f);
            float r = p.processTrackFilter (t, 1, setup, -0.1f);
            p.processTrackEqSample (t, l, r);
        }
        if (n == 1000)
            p.requestTrackFilterClear (n % kNumTracks);
    }
    EXPECT_EQ (counter.count(), 0u);
}

namespace
{
// High-frequency share of a signal: the energy of its first difference over its energy.
double brightness (const std::vector<float>& x)
{
    double e = 0.0, d = 0.0;
    for (size_t i = 1; i < x.size(); ++i)
    {
        e += static_cast<double> (x[i]) * x[i];
        d += static_cast<double> (x[i] - x[i - 1]) * (x[i] - x[i - 1]);
    }
    return e > 0.0 ? d / e : 0.0;
}

// Track 0 loops white noise; returns its own output (before the master chain).
std::vector<float> renderNoiseTrack (const std::function<void (QUAVAudioProcessor&)>& shape)
{
    QUAVAudioProcessor p;
    p.enableAllBuses();
    p.prepareToPlay (kRate, 512);
    juce::Random random (3);
    juce::AudioBuffer<float> noise (1, 48000);
    for (int i = 0; i < noise.getNumSamples(); ++i)
        noise.setSample (0, i, random.nextFloat() - 0.5f);
    test::putTrackAudio (p, 0, noise, kRate);
    test::makeTrackPlain (p, 0);
    p.loop[0] = true;
    shape (p);
    p.startTrackHit (0, 1.0f, 0.0f);
    return test::renderSamples (p, 24000, 512, 0).track;
}
} // namespace

TEST (SoundShapingRender, FilterAndEqShapeWhatTheTrackPlays)
{
    const auto plain = renderNoiseTrack ([] (QUAVAudioProcessor&) {});
    ASSERT_GT (brightness (plain), 1.0);

    const auto lowPassed = renderNoiseTrack ([] (QUAVAudioProcessor& p) {
        p.filterOn[0] = true;
        p.filterKind[0] = fkLowPass24;
        p.setTrackParam (0, tpCutoff, 300.0f);
    });
    EXPECT_LT (brightness (lowPassed), 0.02 * brightness (plain));

    const auto highCut = renderNoiseTrack ([] (QUAVAudioProcessor& p) {
        p.setTrackParam (0, tpEqHighCut, 500.0f);
        p.setTrackParam (0, tpEqHcutSlope, 3.0f);
    });
    EXPECT_LT (brightness (highCut), 0.02 * brightness (plain));

    const auto lowCut = renderNoiseTrack ([] (QUAVAudioProcessor& p) {
        p.setTrackParam (0, tpEqLowCut, 8000.0f);
        p.setTrackParam (0, tpEqLcutSlope, 3.0f);
    });
    EXPECT_GT (brightness (lowCut), 1.3 * brightness (plain));
}

// Every filter kind with drive, busy EQs, both sends, every echo and SPACE kind and freeze,
// with clear requests arriving: after a warm-up, not one allocation in processBlock.
TEST (SoundShapingRender, BusyShapingRendersWithoutAllocating)
{
    QUAVAudioProcessor p;
    p.prepareToPlay (kRate, 512);
    juce::Random random (5);
    for (int t = 0; t < kNumTracks; ++t)
    {
        const auto ti = static_cast<size_t> (t);
        juce::AudioBuffer<float> audio (2, 3000 + 100 * t);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < audio.getNumSamples(); ++i)
                audio.setSample (c, i, random.nextFloat() * 2.0f - 1.0f);
        test::putTrackAudio (p, t, audio, kRate);
        for (int s = 0; s < kNumSteps; ++s)
            p.pattern[static_cast<size_t> (stepIndex (t, s))] = true;
        p.loop[ti] = t % 2 == 0;
        p.filterOn[ti] = true;
        p.filterKind[ti] = t % kNumFilterKinds;
        p.lfoDepth[ti] = 1.0f;
        p.lfoRate[ti] = 3.0f;
        p.setTrackParam (t, tpCutoff, 400.0f + 300.0f * static_cast<float> (t));
        p.setTrackParam (t, tpReso, 0.5f + 0.6f * static_cast<float> (t));
        p.setTrackParam (t, tpDrive, static_cast<float> (t % 4) / 3.0f);
        p.setTrackParam (t, tpFilterEnvAmount, 2.0f);
        p.setTrackParam (t, tpEqLowGain, 4.0f);
        p.setTrackParam (t, tpEqHmidGain, -6.0f);
        p.setTrackParam (t, tpEqLcutSlope, static_cast<float> (t % 4));
        p.setTrackParam (t, tpEqHcutSlope, static_cast<float> ((t + 1) % 4));
        p.setTrackParam (t, tpSendEcho, 0.5f);
        p.setTrackParam (t, tpSendSpace, 0.5f);
    }
    p.playing = true;
    p.resetOnStart = true;

    juce::AudioBuffer<float> buffer (p.getTotalNumOutputChannels(), 512);
    juce::MidiBuffer midi;
    const auto block = [&] {
        buffer.clear();
        midi.clear();
        const test::ScopedAllocationCounter counter;
        p.processBlock (buffer, midi);
        return counter.count();
    };
    for (int i = 0; i < 4; ++i)
        block();

    size_t allocations = 0;
    for (int i = 0; i < 240; ++i)
    {
        p.echoType = (i / 20) % kNumEchoKinds;
        p.spaceType = (i / 40) % kNumSpaceKinds;
        p.spaceFreeze = (i / 30) % 2 == 1;
        if (i % 10 == 0)
            p.requestTrackFilterClear (i % kNumTracks);
        allocations += block();
        ASSERT_TRUE (std::isfinite (buffer.getSample (0, 100))) << i;
    }
    EXPECT_EQ (allocations, 0u);
    EXPECT_GT (buffer.getMagnitude (0, 0, 512), 0.0f);
}
