// The shared echo, SPACE, master inserts and EQ rest while their input is silent and all
// they hold has died away, so an idle instrument costs next to nothing. Resting must never
// be heard: a repeat still on its way and a reverb tail keep the section running, and sound
// that returns after a rest is processed from its very first frame, exactly as a freshly
// prepared chain would.

#include "processor/dsp/MasterChain.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace quav;

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 480;

struct Stereo
{
    std::vector<float> l, r;
    explicit Stereo (size_t n)
        : l (n, 0.0f)
        , r (n, 0.0f)
    {
    }
};

MasterBlockSettings settingsWith (float echoMs, float echoFeedback, float spaceDecay)
{
    MasterBlockSettings s;
    s.echo = makeSharedEchoParams (kRate, 120.0, false, 4, echoMs, echoFeedback, 0.6f, 0.0f, false, 0.8f, 0);
    s.space = makeSharedSpaceParams (0.5f, spaceDecay, 0.3f, 0.0f, false, 0.8f, 0);
    s.fxType = { 0, 0 };
    return s;
}

// Runs `frames` frames of silent main input through the chain in blocks; the sends carry
// `echoIn` and `spaceIn` (silence past their ends). Returns the main output.
Stereo runChain (MasterChain& chain, const MasterBlockSettings& s, size_t frames, const std::vector<float>& echoIn,
                 const std::vector<float>& spaceIn)
{
    std::array<float, kMasterModules> fades { 1.0f, 1.0f, 1.0f, 1.0f };
    Stereo out (frames);
    std::vector<float> e (kBlock), sp (kBlock);
    for (size_t offset = 0; offset < frames; offset += kBlock)
    {
        const size_t n = std::min<size_t> (kBlock, frames - offset);
        for (size_t i = 0; i < n; ++i)
        {
            e[i] = offset + i < echoIn.size() ? echoIn[offset + i] : 0.0f;
            sp[i] = offset + i < spaceIn.size() ? spaceIn[offset + i] : 0.0f;
        }
        const float* echoPair[2] = { e.data(), e.data() };
        const float* spacePair[2] = { sp.data(), sp.data() };
        chain.process (out.l.data() + offset, out.r.data() + offset, static_cast<int> (n), echoPair, spacePair,
                       static_cast<int> (n), s, MasterFades { fades, 1.0f / 960.0f });
    }
    return out;
}

float peakBetween (const std::vector<float>& x, size_t from, size_t to)
{
    float peak = 0.0f;
    for (size_t i = from; i < std::min (to, x.size()); ++i)
        peak = std::max (peak, std::abs (x[i]));
    return peak;
}

std::vector<float> burstAt (size_t start, size_t length, size_t total)
{
    std::vector<float> x (total, 0.0f);
    juce::Random random (5);
    for (size_t i = start; i < start + length && i < total; ++i)
        x[i] = 0.5f * (random.nextFloat() * 2.0f - 1.0f);
    return x;
}
} // namespace

TEST (MasterRest, AnEchoRepeatOnItsWayIsNotSilence)
{
    // One short burst, then three and a half seconds of silence before its first repeat.
    MasterChain chain;
    chain.prepare (kRate, kBlock);
    auto s = settingsWith (2000.0f, 0.0f, 0.35f);
    s.echo.delaySamples = 3.5 * kRate; // longer than the knob reaches; the line holds 4 s
    const auto out = runChain (chain, s, static_cast<size_t> (5.0 * kRate), burstAt (0, 200, 200), {});
    const auto repeatAt = static_cast<size_t> (3.5 * kRate);
    EXPECT_LT (peakBetween (out.l, 48000, repeatAt - 1000), 1.0e-6f);
    EXPECT_GT (peakBetween (out.l, repeatAt - 100, repeatAt + 1000), 0.05f) << "the pending repeat was lost";
}

TEST (MasterRest, ALongReverbTailKeepsSounding)
{
    MasterChain chain;
    chain.prepare (kRate, kBlock);
    const auto s = settingsWith (300.0f, 0.3f, 1.0f); // SPACE DECAY 1: 20 s
    const auto out = runChain (chain, s, static_cast<size_t> (6.0 * kRate), {}, burstAt (0, 24000, 24000));
    EXPECT_GT (peakBetween (out.l, static_cast<size_t> (5.5 * kRate), static_cast<size_t> (6.0 * kRate)), 1.0e-4f);
}

TEST (MasterRest, SoundAfterARestStartsOnItsFirstFrameAsInAFreshChain)
{
    // A burst, a long silence in which every section comes to rest, then sound again in the
    // middle of a block. From that frame on, the output equals a fresh chain fed the same.
    const auto s = settingsWith (250.0f, 0.5f, 0.2f);
    const size_t silenceEnd = static_cast<size_t> (12.0 * kRate) + 137;
    const size_t total = silenceEnd + static_cast<size_t> (1.0 * kRate);
    auto echoIn = burstAt (0, 2000, total);
    auto spaceIn = echoIn;
    const auto again = burstAt (silenceEnd, 3000, total);
    for (size_t i = silenceEnd; i < total; ++i)
        echoIn[i] = spaceIn[i] = again[i];

    MasterChain rested;
    rested.prepare (kRate, kBlock);
    const auto out = runChain (rested, s, total, echoIn, spaceIn);
    ASSERT_LT (peakBetween (out.l, silenceEnd - 4800, silenceEnd), 1.0e-6f) << "the first sound never died away";

    // The fresh chain starts at the block that holds the returning sound.
    const size_t blockStart = silenceEnd / kBlock * kBlock;
    MasterChain fresh;
    fresh.prepare (kRate, kBlock);
    const std::vector<float> tail (again.begin() + static_cast<std::ptrdiff_t> (blockStart), again.end());
    const auto expected = runChain (fresh, s, total - blockStart, tail, tail);

    EXPECT_GT (peakBetween (out.l, silenceEnd, total), 0.05f);
    for (size_t i = blockStart; i < total; ++i)
    {
        ASSERT_NEAR (out.l[i], expected.l[i - blockStart], 1.0e-6f) << "frame " << i;
        ASSERT_NEAR (out.r[i], expected.r[i - blockStart], 1.0e-6f) << "frame " << i;
    }
}

TEST (MasterRest, MasterInsertAndEqWakeOnTheFirstLoudFrame)
{
    // Main itself goes silent and comes back mid-block: the master slot (DRIVE) and a
    // boosted EQ must shape the returning sound from its first frame.
    auto s = settingsWith (250.0f, 0.0f, 0.2f);
    s.fxType = { itDrive, 0 };
    s.fx = { 0.8f, 0.5f, 1.0f, 0.5f, 0.5f, 0.5f };
    s.eq.lowGain = 9.0f;
    std::array<float, kMasterModules> fades { 1.0f, 1.0f, 1.0f, 1.0f };

    const auto runMain = [&] (MasterChain& chain, std::vector<float> main)
    {
        std::vector<float> right = main;
        const std::vector<float> zero (kBlock, 0.0f);
        const float* none[2] = { zero.data(), zero.data() };
        for (size_t offset = 0; offset < main.size(); offset += kBlock)
            chain.process (main.data() + offset, right.data() + offset, kBlock, none, none, kBlock, s,
                           MasterFades { fades, 1.0f / 960.0f });
        return main;
    };
    const size_t returns = static_cast<size_t> (6.0 * kRate) + 211;
    const size_t total = static_cast<size_t> (7.0 * kRate) / kBlock * kBlock;
    auto input = burstAt (0, 4000, total);
    const auto again = burstAt (returns, 4000, total);
    std::copy (again.begin() + static_cast<std::ptrdiff_t> (returns), again.end(),
               input.begin() + static_cast<std::ptrdiff_t> (returns));

    MasterChain rested;
    rested.prepare (kRate, kBlock);
    const auto out = runMain (rested, input);

    const size_t blockStart = returns / kBlock * kBlock;
    MasterChain fresh;
    fresh.prepare (kRate, kBlock);
    const auto expected =
        runMain (fresh, std::vector<float> (input.begin() + static_cast<std::ptrdiff_t> (blockStart), input.end()));

    EXPECT_GT (std::abs (out[returns]), 0.0f);
    EXPECT_LT (peakBetween (out, returns - 4800, returns), 1.0e-6f);
    for (size_t i = returns; i < returns + 4000; ++i)
        ASSERT_NEAR (out[i], expected[i - blockStart], 1.0e-6f) << "frame " << i;
}
