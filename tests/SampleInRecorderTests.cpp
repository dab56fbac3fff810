// Guards the SAMPLE IN recorder against lost or misplaced takes: a take armed for the next
// bar must wait for it (forever while the transport stands), ON SOUND must start 3 ms before
// the first sample above its threshold, a bar count must give the exact length, a stop must
// cancel an armed take, the render must only try the sample-in lock, and monitoring and
// resampling must take the right signals.

#include "processor/PluginProcessor.h"
#include "processor/samples/SampleInRecorder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>
#include <vector>

using namespace quav;

namespace
{
constexpr double kRate = 48000.0;

// The recorder's fields, owned by the test.
struct Take
{
    std::atomic<int> state { recordIdle }, startMode { recordStartAtOnce }, bars { 0 };
    std::atomic<float> thresholdDb { kRecordThresholdDefaultDb };
    std::atomic<bool> stopRequest { false };
    std::atomic<int> recordedLength { 0 };
    int writePos = 0, maxLength = 0;
    juce::AudioBuffer<float> buffer { 2, static_cast<int> (kRate * 10) };
    SampleInFields fields { state, startMode, bars, thresholdDb, stopRequest, recordedLength, writePos, maxLength };

    Take() { buffer.clear(); }

    void arm (int mode, int barCount = 0)
    {
        startMode = mode;
        bars = barCount;
        state = recordArmed;
    }

    void block (const std::vector<float>& l, const std::vector<float>& r, const SampleInClock& clock)
    {
        recordSampleInBlock (fields, l.data(), r.data(), static_cast<int> (l.size()), clock, buffer);
    }
};

SampleInClock runningClock (double positionSteps, double bpm = 120.0)
{
    SampleInClock c;
    c.stepping = true;
    c.positionSteps = positionSteps;
    c.samplesPerStep = kRate * 60.0 / bpm / 4.0;
    c.bpm = bpm;
    c.recordRate = kRate;
    return c;
}

SampleInClock standingClock (double bpm = 120.0)
{
    SampleInClock c = runningClock (0.0, bpm);
    c.stepping = false;
    return c;
}

std::vector<float> ramp (size_t n, float start = 0.0f)
{
    std::vector<float> v (n);
    for (size_t i = 0; i < n; ++i)
        v[i] = start + 1.0e-6f * static_cast<float> (i + 1);
    return v;
}
} // namespace

//==============================================================================

TEST (SampleInRecorder, NextBarStartsOnTheBarLine)
{
    struct Case
    {
        double position;
        int block;
        int expectedStart; // −1: not in this block
    };
    // At 120 bpm and 48 kHz a step is 6000 samples.
    const Case cases[] = {
        { 16.0, 512, 0 },          // exactly on a bar: at once
        { 15.95, 512, 300 },       // 0.05 steps before the bar
        { 15.5, 512, -1 },         // 3000 samples away: a later block
        { 3.5, 512, -1 },          // far from the next bar
        { 31.99999, 512, 0 },      // rounds to the bar
        { 16.0000000001, 512, 0 }, // a hair past the line still counts as on it
    };
    for (const auto& c : cases)
        EXPECT_EQ (findRecordStart (recordStartNextBar, nullptr, nullptr, c.block, -40.0f, runningClock (c.position)),
                   c.expectedStart)
            << c.position;
}

TEST (SampleInRecorder, NextBarWaitsAcrossBlocksAndNeverWhileStanding)
{
    Take take;
    take.arm (recordStartNextBar);
    const auto l = ramp (512), r = ramp (512, 0.5f);
    double position = 15.0; // 6000 samples before bar 2
    int blocks = 0;
    while (take.state.load() == recordArmed && blocks < 100)
    {
        take.block (l, r, runningClock (position));
        position += 512.0 / 6000.0;
        ++blocks;
    }
    ASSERT_EQ (take.state.load(), recordRecording);
    EXPECT_EQ (blocks, 12); // 6000 samples: the bar falls in the 12th block, at offset 368
    EXPECT_EQ (take.writePos, 512 - 368);
    EXPECT_EQ (take.buffer.getSample (0, 0), l[368]);
    EXPECT_EQ (take.buffer.getSample (1, 0), r[368]);

    Take standing;
    standing.arm (recordStartNextBar);
    for (int i = 0; i < 50; ++i)
        standing.block (l, r, standingClock());
    EXPECT_EQ (standing.state.load(), recordArmed);
    standing.stopRequest = true;
    standing.block (l, r, standingClock());
    EXPECT_EQ (standing.state.load(), recordIdle) << "a stop cancels the armed take";
    EXPECT_FALSE (standing.stopRequest.load());
    EXPECT_EQ (standing.recordedLength.load(), 0);
}

TEST (SampleInRecorder, OnSoundStartsWithThreeMillisecondsOfPreRoll)
{
    struct Case
    {
        int loudAt;
        float level;
        int expectedStart;
    };
    // −40 dB is 0.01; the pre-roll at 48 kHz is 144 samples.
    const Case cases[] = {
        { 1000, 0.02f, 856 },
        { 100, 0.02f, 0 },     // within the first 3 ms: the block's start
        { 1000, 0.0101f, 856 },
        { 1000, 0.0099f, -1 }, // not above the threshold
        { 1000, -0.5f, 856 },  // magnitude counts
    };
    for (const auto& c : cases)
    {
        std::vector<float> l (2048, 0.005f), r (2048, -0.005f);
        l[static_cast<size_t> (c.loudAt)] = c.level;
        EXPECT_EQ (findRecordStart (recordStartOnSound, l.data(), r.data(), 2048, -40.0f, runningClock (0.0)),
                   c.expectedStart)
            << c.loudAt << " " << c.level;
    }
    // The right side alone can start it, and the threshold follows its dB value.
    std::vector<float> l (512, 0.0f), r (512, 0.0f);
    r[300] = 0.2f;
    EXPECT_EQ (findRecordStart (recordStartOnSound, l.data(), r.data(), 512, -15.0f, runningClock (0.0)), 156);
    EXPECT_EQ (findRecordStart (recordStartOnSound, l.data(), r.data(), 512, -10.0f, runningClock (0.0)), -1);
}

TEST (SampleInRecorder, OnSoundRecordsFromThePreRoll)
{
    Take take;
    take.arm (recordStartOnSound);
    std::vector<float> silent (512, 0.0f);
    take.block (silent, silent, standingClock());
    EXPECT_EQ (take.state.load(), recordArmed);

    auto l = ramp (512);
    l[400] = 0.3f;
    take.block (l, silent, standingClock());
    ASSERT_EQ (take.state.load(), recordRecording);
    EXPECT_EQ (take.writePos, 512 - 256);
    EXPECT_EQ (take.buffer.getSample (0, 0), l[256]);
    EXPECT_EQ (take.buffer.getSample (0, 144), 0.3f);
}

TEST (SampleInRecorder, TwoBarsAtOneTwentyBpmHoldExactly192000Samples)
{
    for (const bool stepping : { true, false })
    {
        Take take;
        take.arm (recordStartAtOnce, 2);
        const auto l = ramp (512), r = ramp (512, 0.25f);
        int blocks = 0;
        while (take.state.load() != recordComplete && blocks < 1000)
        {
            take.block (l, r, stepping ? runningClock (0.0) : standingClock());
            ++blocks;
        }
        EXPECT_EQ (take.maxLength, 192000);
        EXPECT_EQ (take.recordedLength.load(), 192000);
        EXPECT_EQ (take.state.load(), recordComplete);
        EXPECT_EQ (blocks, 375); // 192000 / 512
        EXPECT_EQ (take.buffer.getSample (0, 191999), l[511]);
    }
}

TEST (SampleInRecorder, LengthLimitsFollowTheClock)
{
    EXPECT_EQ (recordLengthLimit (0, runningClock (0.0)), 0);
    EXPECT_EQ (recordLengthLimit (-3, runningClock (0.0)), 0);
    EXPECT_EQ (recordLengthLimit (1, runningClock (0.0, 90.0)), 128000);
    // Standing transport: the tempo shown, at least 30 bpm.
    EXPECT_EQ (recordLengthLimit (1, standingClock (10.0)), 384000);
    EXPECT_EQ (recordLengthLimit (1 << 30, runningClock (0.0)), std::numeric_limits<int>::max());
}

TEST (SampleInRecorder, AFullBufferOrAStopCompletesTheTake)
{
    Take take;
    take.buffer.setSize (2, 1000);
    take.arm (recordStartAtOnce, 0); // no bar limit: until the buffer is full
    const auto l = ramp (512);
    take.block (l, l, runningClock (0.0));
    EXPECT_EQ (take.state.load(), recordRecording);
    take.block (l, l, runningClock (0.0));
    EXPECT_EQ (take.state.load(), recordComplete);
    EXPECT_EQ (take.recordedLength.load(), 1000);

    Take stopped;
    stopped.arm (recordStartAtOnce, 8);
    stopped.block (l, l, runningClock (0.0));
    stopped.stopRequest = true;
    stopped.block (l, l, runningClock (0.0));
    EXPECT_EQ (stopped.state.load(), recordComplete);
    EXPECT_EQ (stopped.recordedLength.load(), 1024);

    // A stop while complete keeps the finished take for the panel.
    stopped.stopRequest = true;
    stopped.block (l, l, runningClock (0.0));
    EXPECT_EQ (stopped.state.load(), recordComplete);
    EXPECT_FALSE (stopped.stopRequest.load());
    EXPECT_EQ (stopped.recordedLength.load(), 1024);
    EXPECT_EQ (stopped.buffer.getSample (0, 1023), l[511]);
}

TEST (SampleInRecorder, AStopNeverDiscardsAFinishedTake)
{
    // The take reaches its 1000-sample limit in the second block. A stop asked for in that
    // block, in the block after it, or in a block without source must leave the take complete.
    struct Case
    {
        const char* name;
        bool stopInLimitBlock;
        bool stopAfter;
        bool sourceAfter;
    };
    const Case cases[] = { { "stop in the block that reaches the limit", true, false, true },
                           { "stop in the block after completion", false, true, true },
                           { "stop in a block without source after completion", false, true, false },
                           { "stop in both", true, true, true } };
    const auto l = ramp (512);
    for (const auto& c : cases)
    {
        Take take;
        take.buffer.setSize (2, 1000);
        take.arm (recordStartAtOnce, 0);
        take.block (l, l, runningClock (0.0));
        take.stopRequest = c.stopInLimitBlock;
        take.block (l, l, runningClock (0.0));
        ASSERT_EQ (take.state.load(), recordComplete) << c.name;
        take.stopRequest = take.stopRequest.load() || c.stopAfter;
        if (c.sourceAfter)
            take.block (l, l, runningClock (0.0));
        else
            take.block ({}, {}, runningClock (0.0));
        EXPECT_EQ (take.state.load(), recordComplete) << c.name;
        EXPECT_FALSE (take.stopRequest.load()) << c.name;
        EXPECT_EQ (take.recordedLength.load(), 1000) << c.name;
        EXPECT_EQ (take.buffer.getSample (1, 999), l[487]) << c.name;

        // The request was used up: a new take armed afterwards waits for its start as usual.
        take.arm (recordStartNextBar);
        take.block (l, l, standingClock());
        EXPECT_EQ (take.state.load(), recordArmed) << c.name;
    }
}

TEST (SampleInRecorder, BlocksWithoutSourceStartNothingButHonourAStop)
{
    Take take;
    take.arm (recordStartAtOnce);
    take.block ({}, {}, runningClock (0.0));
    EXPECT_EQ (take.state.load(), recordArmed);
    take.stopRequest = true;
    take.block ({}, {}, runningClock (0.0));
    EXPECT_EQ (take.state.load(), recordIdle);

    take.state = recordRecording;
    take.stopRequest = true;
    take.block ({}, {}, runningClock (0.0));
    EXPECT_EQ (take.state.load(), recordComplete);
}

TEST (SampleInRecorder, MonitoringAddsTheInputAtUnityGain)
{
    juce::AudioBuffer<float> input (2, 64);
    for (int i = 0; i < 64; ++i)
    {
        input.setSample (0, i, 0.25f);
        input.setSample (1, i, -0.5f);
    }
    std::vector<float> l (64, 0.1f), r (64, 0.1f);
    monitorInput (input, 32, l.data(), r.data(), 64);
    EXPECT_FLOAT_EQ (l[0], 0.35f);
    EXPECT_FLOAT_EQ (r[31], -0.4f);
    EXPECT_FLOAT_EQ (l[32], 0.1f); // only what was captured
    std::vector<float> mono (64, 0.0f);
    monitorInput (input, 64, mono.data(), nullptr, 64);
    EXPECT_FLOAT_EQ (mono[63], 0.25f);
}

//==============================================================================
// Through the processor.

namespace
{
struct ProcessorRig
{
    QUAVAudioProcessor p;
    juce::AudioBuffer<float> main { 2, 512 };

    ProcessorRig()
    {
        p.prepareToPlay (kRate, 512);
        p.mainChannelCount = 2;
        main.clear();
    }

    void captureInput (float left, float right, int frames)
    {
        for (int i = 0; i < frames; ++i)
        {
            p.inputScratch.setSample (0, i, left);
            p.inputScratch.setSample (1, i, right);
        }
        p.inputSamplesCaptured = frames;
    }
};
} // namespace

TEST (SampleInProcessor, RecordsTheInputAndMonitorsIt)
{
    ProcessorRig rig;
    rig.captureInput (0.2f, -0.1f, 512);
    rig.p.recordStartMode = recordStartAtOnce;
    rig.p.recordMonitor = true;
    rig.p.recordState = recordArmed;
    rig.p.runSampleIn (rig.main, 512);
    EXPECT_EQ (rig.p.recordState.load(), recordRecording);
    EXPECT_EQ (rig.p.recordedLength.load(), 512);
    EXPECT_EQ (rig.p.recordBuffer.getSample (1, 100), -0.1f);
    EXPECT_EQ (rig.main.getSample (0, 10), 0.2f); // monitored into "Main"
    EXPECT_EQ (rig.main.getSample (1, 10), -0.1f);
}

TEST (SampleInProcessor, ResamplingRecordsMainAndRaisesTheInputPeaks)
{
    ProcessorRig rig;
    rig.captureInput (0.9f, 0.9f, 512);
    for (int i = 0; i < 512; ++i)
    {
        rig.main.setSample (0, i, 0.3f);
        rig.main.setSample (1, i, -0.4f);
    }
    rig.p.inputPeakL = 0.0f;
    rig.p.inputPeakR = 0.0f;
    rig.p.recordResample = true;
    rig.p.recordMonitor = true; // ignored while resampling
    rig.p.recordState = recordArmed;
    rig.p.runSampleIn (rig.main, 512);
    EXPECT_EQ (rig.p.recordBuffer.getSample (0, 5), 0.3f);
    EXPECT_EQ (rig.p.recordBuffer.getSample (1, 5), -0.4f);
    EXPECT_FLOAT_EQ (rig.p.inputPeakL.load(), 0.3f);
    EXPECT_FLOAT_EQ (rig.p.inputPeakR.load(), 0.4f);
    EXPECT_EQ (rig.main.getSample (0, 5), 0.3f); // no input monitored on top
}

TEST (SampleInProcessor, TheRenderOnlyTriesTheSampleInLock)
{
    ProcessorRig rig;
    rig.captureInput (0.2f, 0.2f, 512);
    rig.p.recordMonitor = true;
    rig.p.recordState = recordArmed;

    std::promise<void> locked, release;
    auto releaseSignal = release.get_future();
    std::thread holder ([&] {
        const juce::ScopedLock lock (rig.p.sampleInLock);
        locked.set_value();
        releaseSignal.wait();
    });
    locked.get_future().wait();

    // Run the block on its own thread so a render that waited could not hang the suite.
    auto block = std::async (std::launch::async, [&] { rig.p.runSampleIn (rig.main, 512); });
    const bool finished = block.wait_for (std::chrono::seconds (10)) == std::future_status::ready;
    release.set_value();
    holder.join();
    block.wait();

    EXPECT_TRUE (finished) << "the render waited for the sample-in lock";
    EXPECT_EQ (rig.p.recordState.load(), recordArmed) << "nothing recorded while the lock was taken";
    EXPECT_EQ (rig.p.recordedLength.load(), 0);
    EXPECT_EQ (rig.main.getSample (0, 7), 0.2f) << "monitoring still plays";
}
