// Guards the voice chains: a hit must start on its exact sample whatever blocks the host
// sends, a one-shot must end and say so, a loop must cross its seam without a click, the
// window modulation must keep its width, and the signal must reach "Main", the track's own
// output and the sends at the levels the pan and accent give. A fault here is heard as
// flams, clicks, stuck voices or a silent track output.

#include "RenderTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quav;
using namespace quav::test;

namespace
{
QUAVAudioProcessor& prepared (QUAVAudioProcessor& p, double rate, int block)
{
    p.prepareToPlay (rate, block);
    return p;
}

void startOwnClock (QUAVAudioProcessor& p)
{
    p.playing.store (true);
    p.resetOnStart.store (true);
}
} // namespace

//==============================================================================
TEST (VoiceTiming, HitStartsOnItsExactSample)
{
    QUAVAudioProcessor p;
    p.enableAllBuses();
    prepared (p, 48000.0, 512);
    putTrackAudio (p, 0, constantAudio (32, 0.5f), 48000.0);
    makeTrackPlain (p, 0);
    p.pattern[stepIndex (0, 1)].store (true);
    startOwnClock (p);

    const auto out = renderSamples (p, 12000, 512, 0);
    const auto found = onsets (out.track);
    ASSERT_EQ (found.size(), 1u);
    EXPECT_EQ (found[0], 6000); // step 1 at 120 bpm and 48 kHz
    EXPECT_FLOAT_EQ (out.track[6000], 0.5f);
    EXPECT_EQ (onsets (out.main).front(), 6000); // and on "Main"
}

struct BlockCase
{
    double rate;
    int block; // 0: random sizes
};

class BlockSizeIndependence : public ::testing::TestWithParam<BlockCase>
{
};

TEST_P (BlockSizeIndependence, EveryHitLandsOnTheSameSample)
{
    const auto c = GetParam();
    QUAVAudioProcessor p;
    p.enableAllBuses();
    prepared (p, c.rate, c.block > 0 ? c.block : 1500);

    const std::vector<int> stepsA { 0, 3, 5, 8, 13 };
    const std::vector<int> stepsB { 2, 7, 10 };
    putTrackAudio (p, 0, constantAudio (32, 0.5f), c.rate);
    makeTrackPlain (p, 0);
    for (int s : stepsA)
        p.pattern[static_cast<size_t> (stepIndex (0, s))].store (true);
    startOwnClock (p);

    const double sps = c.rate * 60.0 / 120.0 / 4.0;
    const int total = static_cast<int> (sps * 31.5); // two passes of 16 steps
    juce::Random sizes (1234);
    const auto nextBlock = [&] { return c.block > 0 ? c.block : 1 + sizes.nextInt (1500); };
    const auto outA = renderSamples (p, total, nextBlock, 0);

    // Exact where a step falls on a whole sample; one sample either way where the step
    // lies on a half sample (44.1 kHz at 120 bpm) and the position sum rounds the other way.
    const auto expectOnsets = [&] (const std::vector<int>& found, const std::vector<int>& steps) {
        std::vector<double> exact;
        for (int pass = 0; pass < 2; ++pass)
            for (int s : steps)
                exact.push_back ((pass * 16 + s) * sps);
        std::sort (exact.begin(), exact.end());
        ASSERT_EQ (found.size(), exact.size());
        for (size_t i = 0; i < found.size(); ++i)
        {
            const bool halfSample = exact[i] - std::floor (exact[i]) == 0.5;
            EXPECT_NEAR (found[i], static_cast<double> (std::llround (exact[i])), halfSample ? 1.0 : 0.0)
                << "onset " << i << " block " << c.block;
        }
    };
    expectOnsets (onsets (outA.track), stepsA);

    // Track 9 through its own output, rendered again from the start with fresh sizes.
    QUAVAudioProcessor q;
    q.enableAllBuses();
    prepared (q, c.rate, c.block > 0 ? c.block : 1500);
    putTrackAudio (q, 9, constantAudio (32, 0.5f), c.rate);
    makeTrackPlain (q, 9);
    for (int s : stepsB)
        q.pattern[static_cast<size_t> (stepIndex (9, s))].store (true);
    startOwnClock (q);
    sizes.setSeed (4321);
    expectOnsets (onsets (renderSamples (q, total, nextBlock, 9).track), stepsB);
}

INSTANTIATE_TEST_SUITE_P (RatesAndBlocks, BlockSizeIndependence,
                          ::testing::Values (BlockCase { 44100.0, 32 }, BlockCase { 44100.0, 64 },
                                             BlockCase { 44100.0, 512 }, BlockCase { 44100.0, 1024 },
                                             BlockCase { 44100.0, 0 }, BlockCase { 48000.0, 32 },
                                             BlockCase { 48000.0, 64 }, BlockCase { 48000.0, 512 },
                                             BlockCase { 48000.0, 1024 }, BlockCase { 48000.0, 0 }));

//==============================================================================
struct VoiceFixture : public ::testing::Test
{
    static constexpr double kRate = 48000.0;

    VoiceFixture()
    {
        p.enableAllBuses();
        p.prepareToPlay (kRate, 512);
        makeTrackPlain (p, 0);
    }

    // Listens to track 0's own output: the voices before the master chain.
    RenderedAudio render (int samples, int block = 512) { return renderSamples (p, samples, block, 0); }

    QUAVAudioProcessor p;
};

TEST_F (VoiceFixture, OneShotEndsAndShowsNoPlayhead)
{
    putTrackAudio (p, 0, constantAudio (1000, 0.5f), kRate);
    p.startTrackHit (0, 1.0f, 1.0f);
    render (512);
    EXPECT_TRUE (voiceOf (p, 0).active);
    EXPECT_NEAR (p.playheadDisplay[0].load(), 512.0 / 1000.0, 1e-4);

    const auto out = render (1024);
    EXPECT_FALSE (voiceOf (p, 0).active);
    EXPECT_EQ (p.playheadDisplay[0].load(), -1.0f);
    EXPECT_NE (out.track[400], 0.0f);
    EXPECT_EQ (out.track[600], 0.0f); // 999 frames after the hit the window is done
}

TEST_F (VoiceFixture, LoopSeamLeavesAFiveMillisecondTailAndFadesIn)
{
    putTrackAudio (p, 0, constantAudio (1000, 0.5f), kRate);
    p.loop[0].store (true);
    {
        const juce::ScopedLock lock (p.sampleLock);
        p.trackSamples[0].quavEnd = 0.5f; // 499.5 frames, room after the seam
    }
    p.startTrackHit (0, 1.0f, 1.0f);
    render (510, 510);

    const auto& v = voiceOf (p, 0);
    ASSERT_EQ (v.tailCount, 1);
    const auto& tail = v.tails[0];
    EXPECT_TRUE (tail.active);
    EXPECT_FALSE (tail.loops);
    EXPECT_NEAR (tail.fadeStep, 1.0f / 240.0f, 1e-7f); // gone in 5 ms
    EXPECT_EQ (v.fadeInLength, 240);
    EXPECT_EQ (v.fadeInLeft, 230);
    EXPECT_TRUE (v.active);
    EXPECT_LT (v.position, 20.0);

    render (300);
    EXPECT_EQ (voiceOf (p, 0).tailCount, 0);
}

TEST_F (VoiceFixture, NoSeamTailWithoutRoomAfterTheLoopPoint)
{
    putTrackAudio (p, 0, constantAudio (1000, 0.5f), kRate);
    p.loop[0].store (true);
    p.startTrackHit (0, 1.0f, 1.0f);
    render (1005, 1005);
    const auto& v = voiceOf (p, 0);
    EXPECT_EQ (v.tailCount, 0);
    EXPECT_EQ (v.fadeInLeft, 0);
    EXPECT_TRUE (v.active);
    EXPECT_LT (v.position, 10.0);
}

TEST_F (VoiceFixture, ScanSlidesTheWindowAndKeepsItsWidth)
{
    putTrackAudio (p, 0, rampAudio (1001), kRate);
    p.loop[0].store (true);
    {
        const juce::ScopedLock lock (p.sampleLock);
        p.trackSamples[0].quavStart = 0.2f;
        p.trackSamples[0].quavEnd = 0.6f;
    }
    // A step audition with a QUAV SCAN lock: its locks hold while the auditioned hit
    // sounds, not only for the block it started in.
    p.lockValue[0].store (0.5f);
    p.lockParam[0].store (tpQuavScan);
    p.pendingStepAudition.store (0);
    render (900); // from 200 to the scanned end at 1000, then back to 600
    EXPECT_GE (voiceOf (p, 0).position, 600.0);
    EXPECT_LE (voiceOf (p, 0).position, 701.0);
}

TEST_F (VoiceFixture, WindowOffsetsKeepTheWindowOpen)
{
    putTrackAudio (p, 0, rampAudio (1001), kRate);
    p.loop[0].store (true);
    {
        const juce::ScopedLock lock (p.sampleLock);
        p.trackSamples[0].quavStart = 0.2f;
        p.trackSamples[0].quavEnd = 0.6f;
    }
    // An LFO holding +0.5 on QUAV IN: start 0.7 passes the end 0.6.
    LfoSettings lfo;
    lfo.wave = 9; // DESIGN, every drawn step at 1
    lfo.design.fill (1.0f);
    lfo.param = { tpQuavIn, -1, -1, -1 };
    lfo.depth = { 0.5f, 0.0f, 0.0f, 0.0f };
    p.setLfoSettings (0, 0, lfo);
    p.startTrackHit (0, 1.0f, 1.0f);
    render (2000);
    EXPECT_GE (voiceOf (p, 0).position, 700.0);
    EXPECT_LE (voiceOf (p, 0).position, 706.0);
}

TEST_F (VoiceFixture, AccentRaisesTheFirst35MillisecondsLinearly)
{
    putTrackAudio (p, 0, constantAudio (48000, 0.5f), kRate);
    p.startTrackHit (0, 1.0f, 1.65f);
    const auto out = render (2048);
    EXPECT_NEAR (out.track[0], 0.5f * 1.65f, 1e-5f);
    EXPECT_NEAR (out.track[840], 0.5f * (1.0f + 0.65f * 0.5f), 1e-3f);
    EXPECT_NEAR (out.track[1700], 0.5f, 1e-6f);
}

struct PanCase
{
    float pan;
    float left;
    float right;
};

class PanLaw : public VoiceFixture, public ::testing::WithParamInterface<PanCase>
{
};

TEST_P (PanLaw, UnityInTheMiddle)
{
    const auto c = GetParam();
    putTrackAudio (p, 0, constantAudio (4800, 0.5f), kRate);
    p.setTrackParam (0, tpPan, c.pan);
    p.startTrackHit (0, 1.0f, 1.0f);
    juce::AudioBuffer<float> buffer (p.getTotalNumOutputChannels(), 256);
    buffer.clear();
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);
    const int bus = trackBusChannel (p, 0);
    EXPECT_NEAR (buffer.getSample (bus, 100), 0.5f * c.left, 1e-5f);
    EXPECT_NEAR (buffer.getSample (bus + 1, 100), 0.5f * c.right, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P (Pans, PanLaw,
                          ::testing::Values (PanCase { 0.0f, 1.0f, 1.0f }, PanCase { -1.0f, std::sqrt (2.0f), 0.0f },
                                             PanCase { 1.0f, 0.0f, std::sqrt (2.0f) }));

TEST_F (VoiceFixture, MutedOrUnsoloedTracksAreSilent)
{
    for (int t : { 0, 1 })
    {
        putTrackAudio (p, t, constantAudio (4800, 0.5f), kRate);
        makeTrackPlain (p, t);
    }
    p.solo[1].store (true);
    p.startTrackHit (0, 1.0f, 1.0f);
    EXPECT_EQ (render (256).track[100], 0.0f);

    p.solo[1].store (false);
    p.mute[0].store (true);
    p.startTrackHit (0, 1.0f, 1.0f);
    EXPECT_EQ (render (256).track[100], 0.0f);

    p.mute[0].store (false);
    render (6000); // the silent hits have played out and their tails are gone
    p.startTrackHit (0, 1.0f, 1.0f);
    EXPECT_NEAR (render (256).track[100], 0.5f, 1e-3f);
}

TEST_F (VoiceFixture, TrackOutputGetsItsTrackAndSendsGetTheirShare)
{
    QUAVAudioProcessor q;
    q.enableAllBuses();
    q.prepareToPlay (kRate, 512);
    for (int t : { 3, 4 })
    {
        putTrackAudio (q, t, constantAudio (4800, 0.5f), kRate);
        makeTrackPlain (q, t);
    }
    q.setTrackParam (3, tpSendEcho, 0.5f);
    q.setTrackParam (3, tpSendSpace, 0.25f);

    // One block finds the bus layout; then the voices alone render into a clean buffer,
    // ahead of the master chain, which would reshape "Main" and use up the sends.
    juce::AudioBuffer<float> buffer (q.getTotalNumOutputChannels(), 256);
    buffer.clear();
    juce::MidiBuffer midi;
    q.processBlock (buffer, midi);
    buffer.clear();
    q.echoSendBus.clear();
    q.spaceSendBus.clear();
    q.startTrackHit (3, 1.0f, 1.0f);
    q.startTrackHit (4, 1.0f, 1.0f);
    q.renderVoices (buffer, 0, 256);
    const int bus3 = q.getChannelIndexInProcessBlockBuffer (false, 4, 0);
    const int bus4 = q.getChannelIndexInProcessBlockBuffer (false, 5, 0);
    const int bus5 = q.getChannelIndexInProcessBlockBuffer (false, 6, 0);
    EXPECT_NEAR (buffer.getSample (0, 100), 1.0f, 1e-5f); // both tracks on "Main"
    EXPECT_NEAR (buffer.getSample (bus3, 100), 0.5f, 1e-5f);
    EXPECT_NEAR (buffer.getSample (bus3 + 1, 100), 0.5f, 1e-5f);
    EXPECT_NEAR (buffer.getSample (bus4, 100), 0.5f, 1e-5f);
    EXPECT_EQ (buffer.getMagnitude (bus5, 0, 256), 0.0f);
    EXPECT_NEAR (q.echoSendBus.getSample (0, 100), 0.25f, 1e-5f);
    EXPECT_NEAR (q.spaceSendBus.getSample (1, 100), 0.125f, 1e-5f);
    EXPECT_NEAR (q.trackPeak[3].load(), 0.5f, 1e-5f);
}

TEST_F (VoiceFixture, AnalyserFollowsTheChosenTrack)
{
    putTrackAudio (p, 0, constantAudio (4800, 0.5f), kRate);
    p.analyserTrack.store (0);
    p.startTrackHit (0, 1.0f, 1.0f);
    render (256);
    EXPECT_EQ (p.analyserWrite.load(), 256);
    EXPECT_NEAR (p.analyserRing[100].load(), 0.5f, 1e-5f);

    p.analyserTrack.store (-2);
    render (256);
    EXPECT_EQ (p.analyserWrite.load(), 256);
}

TEST_F (VoiceFixture, TextureRunsGrainsAndStopsThemCleanly)
{
    putTrackAudio (p, 0, constantAudio (48000, 0.5f), kRate);
    p.grainOn[0].store (true);
    p.setTrackParam (0, tpGrainMix, 1.0f);
    p.setTrackParam (0, tpGrainSize, 20.0f);
    p.startTrackHit (0, 1.0f, 1.0f);
    const auto out = render (4096);
    EXPECT_GT (std::abs (out.track[3000]), 0.0f);
    EXPECT_GE (p.grainDisplayPos[0].load(), 0.0f);

    p.grainOn[0].store (false);
    render (64);
    for (int g = 0; g < kGrainsPerTrack; ++g)
    {
        EXPECT_EQ (p.grainDisplayPos[static_cast<size_t> (g)].load(), -1.0f);
        EXPECT_EQ (voiceOf (p, 0).grains[static_cast<size_t> (g)].samplesLeft, 0);
    }
}

TEST_F (VoiceFixture, RingingInsertsKeepTheTrackRenderingForTwoSeconds)
{
    for (const auto& [type, keepsRendering] : { std::pair { 12, true }, std::pair { 3, false } })
    {
        QUAVAudioProcessor q;
        q.prepareToPlay (kRate, 512);
        putTrackAudio (q, 0, constantAudio (100, 0.5f), kRate);
        // Switched off, the insert passes nothing, so its silence is counted whatever the
        // effect would do; the type alone keeps the track rendering.
        q.insert[0].store (type);
        q.insertOn[0].store (false);
        q.startTrackHit (0, 1.0f, 1.0f);
        renderSamples (q, 3 * 48000, 512);
        // The count passes two seconds within the range that crosses it, then stands.
        const int counted = q.insertTailSamples[0];
        EXPECT_EQ (counted >= 2 * 48000 && counted < 2 * 48000 + 512, keepsRendering) << type;
        EXPECT_EQ (counted == 0, ! keepsRendering) << type;
        renderSamples (q, 48000, 512);
        EXPECT_EQ (q.insertTailSamples[0], counted);
    }
}

TEST_F (VoiceFixture, RatchetsRepeatWithinTheStep)
{
    putTrackAudio (p, 0, constantAudio (100, 0.5f), kRate);
    p.pattern[stepIndex (0, 0)].store (true);
    p.ratchets[stepIndex (0, 0)].store (3);
    startOwnClock (p);
    const auto out = render (6000);
    EXPECT_EQ (p.triggerCount[0].load(), 3);
    const auto found = onsets (out.track);
    // The countdown includes the hit's own sample, so the first repeat sounds one sample
    // before a whole interval; the next is a whole interval after it.
    ASSERT_EQ (found.size(), 3u);
    EXPECT_EQ (found[0], 0);
    EXPECT_EQ (found[1], 1999);
    EXPECT_EQ (found[2], 3999);
}

//==============================================================================
TEST (VoiceEnvelope, AttackReachesOneAfterExactlyItsTime)
{
    VoiceEnvelope env;
    env.sampleRate = 48000.0;
    EXPECT_FLOAT_EQ (env.setParameters (0.01f, 0.1f, 0.5f, 0.2f), 0.5f);
    env.start();
    int steps = 0;
    while (env.stage == 1 && steps < 10000)
    {
        env.step();
        ++steps;
    }
    EXPECT_NEAR (steps, 480, 1);
    EXPECT_EQ (env.level, 1.0f);

    // After the decay time about 1.2 % of the way to sustain is left.
    for (int i = 0; i < 4800; ++i)
        env.step();
    EXPECT_NEAR (env.level, 0.5f + 0.5f * std::exp (-4.4f), 2e-3f);
}

TEST (VoiceEnvelope, ShortTimesAreInstantAndUnchangedValuesAreKept)
{
    VoiceEnvelope env;
    env.sampleRate = 44100.0;
    env.setParameters (0.0005f, 0.0f, 0.3f, 0.0f);
    EXPECT_EQ (env.attackCoef, 0.0f);
    EXPECT_EQ (env.decayCoef, 0.0f);
    env.start();
    EXPECT_EQ (env.step(), 1.0f);
    EXPECT_FLOAT_EQ (env.step(), 0.3f);
    EXPECT_EQ (env.stage, 3);

    env.attackCoef = 0.123f; // a value setParameters would never make
    env.setParameters (0.0005f, 0.0f, 0.3f, 0.0f);
    EXPECT_EQ (env.attackCoef, 0.123f); // nothing changed, nothing recomputed
    env.dirty = true;
    env.setParameters (0.0005f, 0.0f, 0.3f, 0.0f);
    EXPECT_EQ (env.attackCoef, 0.0f);
    EXPECT_FLOAT_EQ (env.setParameters (0.1f, 0.1f, 7.0f, 0.1f), 1.0f); // sustain clamped
}

TEST (ModulatedValues, LockLaneAndLfoInTheirOrder)
{
    QUAVAudioProcessor p;
    p.setTrackParam (2, tpCutoff, 632.0f);
    EXPECT_FLOAT_EQ (p.getModulatedTrackParam (2, tpCutoff), 632.0f);

    p.stepLockNow[2 * kNumTrackParams + tpCutoff].store (1000.0f);
    EXPECT_FLOAT_EQ (p.getModulatedTrackParam (2, tpCutoff), 1000.0f);
    p.heldTrackParams[2].store (uint64_t { 1 } << tpCutoff); // a hand on the knob wins
    EXPECT_FLOAT_EQ (p.getModulatedTrackParam (2, tpCutoff), 632.0f);
    p.heldTrackParams[2].store (0);
    p.stepLockNow[2 * kNumTrackParams + tpCutoff].store (std::numeric_limits<float>::quiet_NaN());

    // A full offset sweeps an exponential row to its ends, in octaves.
    p.lfoOffset[2 * kNumTrackParams + tpCutoff].store (1.0f);
    EXPECT_NEAR (p.getModulatedTrackParam (2, tpCutoff), 20000.0f, 1.0f);
    p.lfoOffset[2 * kNumTrackParams + tpCutoff].store (-1.0f);
    EXPECT_NEAR (p.getModulatedTrackParam (2, tpCutoff), 20.0f, 0.01f);

    // Cubic rows move in the cube root.
    p.setTrackParam (2, tpAmpRelease, 1.25f); // cube root of 1.25/10 is 0.5
    p.lfoOffset[2 * kNumTrackParams + tpAmpRelease].store (0.25f);
    EXPECT_NEAR (p.getModulatedTrackParam (2, tpAmpRelease), 10.0f * 0.75f * 0.75f * 0.75f, 1e-4f);

    EXPECT_EQ (p.getModulatedTrackParam (16, tpCutoff), 0.0f);
    EXPECT_EQ (p.getModulatedTrackParam (2, 63), 0.0f);
}
