// Guards patterns played through the whole render: swung and micro-timed steps land on the
// same samples whatever the host's block size, and a busy instrument with probabilities,
// conditions, chords, step locks, track and master lanes and every kind of LFO renders
// without taking memory on the audio thread. A fault here makes timing depend on the host
// or turns modulation into dropouts on a loaded machine.

#include "RenderTestHelpers.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

using namespace quav;
using namespace quav::test;

namespace
{
constexpr int kBlock = 512;

void makeModulatedPattern (QUAVAudioProcessor& p)
{
    for (int t = 0; t < kNumTracks; ++t)
    {
        const auto ti = static_cast<size_t> (t);
        putTrackAudio (p, t, constantAudio (3000 + 100 * t, 0.2f, 1 + t % 2), 48000.0);
        p.sequenceLength[ti].store (8 + t % 9);
        p.swing[ti].store (0.1f * static_cast<float> (t % 6));
        for (int s = 0; s < kNumSteps; ++s)
        {
            const auto at = static_cast<size_t> (stepIndex (t, s));
            p.pattern[at].store ((s + t) % 3 != 0);
            p.conditions[at].store ((s * 7 + t) % 17);
            p.probabilities[at].store (s % 4 == 0 ? 0.5f : 1.0f);
            p.microtiming[at].store (s % 2 == 0 ? -0.2f : 0.15f);
            p.chords[at].store (s % 5 == 0 ? 1 + t % 11 : 0);
            p.ratchets[at].store (1 + s % 3);
            p.accents[at].store (s % 4 == 1);
            p.holds[at].store (s % 6 == 0 ? 0.75f : 0.0f);
            p.setStepLock (t, s, s % 2 == 0 ? tpCutoff : tpSwing, s % 2 == 0 ? 900.0f : 0.7f);
        }
        for (int lane = 0; lane < 4; ++lane)
        {
            const int row = (lane * 11 + t) % kNumTrackParams;
            for (int c = 0; c < 24; ++c)
                p.writeTrackLaneValue (t, row, p.getTrackParam (t, row) * (c % 2 == 0 ? 0.5f : 1.0f), c * 0.5);
        }
        for (int lfo = 0; lfo < kLfosPerTrack; ++lfo)
        {
            LfoSettings s;
            s.wave = (t * 3 + lfo) % 11;
            s.trig = (t + lfo) % 5;
            s.sync = lfo != 1;
            s.division = (t + lfo * 4) % 14;
            s.rate = 3.0f;
            s.fade = lfo == 2 ? -0.3f : 0.2f;
            s.follower = lfo == 0 ? (t + 1) % kNumTracks : -1;
            for (size_t k = 0; k < s.design.size(); ++k)
                s.design[k] = static_cast<float> (k % 3) - 1.0f;
            s.param = { tpCutoff, tpPan, (t + lfo * 5) % kNumTrackParams, tpSwing };
            s.depth = { 0.5f, -0.4f, 0.3f, 0.2f };
            p.setLfoSettings (t, lfo, s);
        }
    }
    for (int row = 0; row < kNumGlobalParams; row += 5)
        p.writeGlobalLaneValue (row, p.getGlobalParam (row) * 0.8f, 8, 1.0);
    p.heldTrackParams[2].store (uint64_t { 1 } << tpCutoff);
    p.heldGlobalParams.store (uint64_t { 1 } << gpEchoLevel);
}
} // namespace

TEST (StepTriggerRender, ModulatedPatternRendersWithoutAllocating)
{
    QUAVAudioProcessor p;
    p.enableAllBuses();
    p.prepareToPlay (48000.0, kBlock);
    makeModulatedPattern (p);
    p.playing.store (true);
    p.resetOnStart.store (true);

    juce::AudioBuffer<float> buffer (p.getTotalNumOutputChannels(), kBlock);
    juce::MidiBuffer midi;
    buffer.clear();
    p.processBlock (buffer, midi); // warm-up: the host's buffers take their size

    int hits = 0;
    size_t allocations = 0;
    for (int b = 0; b < 200; ++b)
    {
        const int before = p.stepHitCount[0].load();
        buffer.clear();
        if (b % 50 == 10)
            p.pendingStepAudition.store (3 * kNumSteps + b % kNumSteps);
        {
            const ScopedAllocationCounter counter;
            p.processBlock (buffer, midi);
            allocations += counter.count();
        }
        hits += p.stepHitCount[0].load() - before;
    }
    EXPECT_EQ (allocations, 0u);
    EXPECT_GT (hits, 0) << "the pattern must actually play";
}

class SwungStepsAcrossBlockSizes : public ::testing::TestWithParam<std::tuple<double, int>>
{
};

TEST_P (SwungStepsAcrossBlockSizes, LandOnTheSameSamples)
{
    const auto [rate, block] = GetParam();
    const auto onsetsWith = [rate = rate] (const std::function<int()>& nextBlock) {
        QUAVAudioProcessor p;
        p.enableAllBuses();
        p.prepareToPlay (rate, 1024);
        // A short click per hit, so each hit shows as one onset on the track's output.
        juce::AudioBuffer<float> click (1, 32);
        click.clear();
        for (int i = 0; i < 8; ++i)
            click.setSample (0, i, 0.5f);
        putTrackAudio (p, 0, click, rate);
        makeTrackPlain (p, 0);
        p.swing[0].store (0.6f);
        for (int s = 0; s < 16; ++s)
        {
            const auto at = static_cast<size_t> (stepIndex (0, s));
            p.pattern[at].store (true);
            p.microtiming[at].store (s % 3 == 0 ? -0.2f : (s % 3 == 1 ? 0.13f : 0.0f));
        }
        p.playing.store (true);
        p.resetOnStart.store (true);
        const int total = static_cast<int> (rate * 60.0 / 120.0 / 4.0 * 12.0);
        return onsets (renderSamples (p, total, nextBlock, 0).track);
    };

    // Within one sample: a step time that lies on a half sample may round either way as the
    // block position is summed differently.
    const auto expectSame = [] (const std::vector<int>& found, const std::vector<int>& expected) {
        ASSERT_EQ (found.size(), expected.size());
        for (size_t i = 0; i < found.size(); ++i)
            EXPECT_NEAR (found[i], expected[i], 1) << "onset " << i;
    };
    const auto reference = onsetsWith ([] { return 64; });
    ASSERT_GE (reference.size(), 10u);
    expectSame (onsetsWith ([block = block] { return block; }), reference);
    juce::Random random (block);
    expectSame (onsetsWith ([&random] { return 1 + random.nextInt (1500); }), reference);

    // Step 1 is swung by 0.5 × 0.6 of a step and pushed 0.13 later.
    const double stepSamples = rate * 60.0 / 120.0 / 4.0;
    EXPECT_NEAR (reference[1], (1.0 + 0.3 + 0.13) * stepSamples, 1.0);
}

INSTANTIATE_TEST_SUITE_P (RatesAndBlocks, SwungStepsAcrossBlockSizes,
                          ::testing::Combine (::testing::Values (44100.0, 48000.0, 96000.0),
                                              ::testing::Values (32, 512, 1024)));
