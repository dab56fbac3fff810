// Guards the SAMPLE IN capture as the panel drives it on a bare processor: a take must start
// where its start mode says (at once, on the bar line only while playing, 3 ms before the
// sound), run exactly its bars (at the standing tempo when stopped) or at most 90 s, keep the
// track and choices it was armed with, and survive the races between REC and the render: a
// cancelled wait never turns into a take, a stop never throws a finished take away. A
// restart of the engine (prepareToPlay at the same or another rate) or a new REC never
// throws a finished take away either.

#include "processor/PluginProcessor.h"
#include "processor/samples/SampleInRecorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <thread>

using namespace quav;

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;

struct Rig
{
    QUAVAudioProcessor p;
    juce::AudioBuffer<float> main { 2, kBlock };

    Rig()
    {
        p.prepareToPlay (kRate, kBlock);
        p.mainChannelCount = 2;
        p.deviceInputCounter = [] { return 2; };
        input (0.25f);
    }

    // Every block's input: `level` on both sides, with an optional louder hit at `hitFrame`.
    void input (float level, int hitFrame = -1, float hit = 0.0f)
    {
        for (int i = 0; i < kBlock; ++i)
        {
            const float v = i == hitFrame ? hit : level;
            p.inputScratch.setSample (0, i, v);
            p.inputScratch.setSample (1, i, -v);
        }
        p.inputSamplesCaptured = kBlock;
    }

    void stopped (double bpm)
    {
        p.steppingThisBlock = false;
        p.currentBpm = bpm;
    }

    // Transport running at `bpm`, this block starting at `positionSteps`.
    void playingAt (double positionSteps, double bpm = 120.0)
    {
        p.steppingThisBlock = true;
        p.currentBpm = bpm;
        p.samplesPerStep = kRate * 60.0 / bpm / 4.0;
        p.transportPosSteps = positionSteps;
    }

    void block()
    {
        main.clear();
        p.runSampleIn (main, kBlock);
    }

    bool arm (int startMode, int bars, float thresholdDb = -36.0f, int track = 0)
    {
        SampleInTake take;
        take.track = track;
        take.bars = bars;
        return p.armSampleIn (take, startMode, thresholdDb, false);
    }

    int state() const { return p.recordState.load(); }
};
} // namespace

TEST (SampleInCapture, StartModesStartWhereTheySay)
{
    struct Case
    {
        const char* name;
        int mode;
        bool playing;
        double position; // steps at the block start
        int hitFrame;    // −1: the whole block sits at the quiet level
        int expectStart; // frame of the block the take begins at; −1: still waiting
    };
    const double stepFrames = kRate * 60.0 / 120.0 / 4.0; // 6000
    const Case cases[] {
        { "NOW", recordStartAtOnce, false, 0.0, -1, 0 },
        { "NEXT BAR on the line", recordStartNextBar, true, 32.0, -1, 0 },
        { "NEXT BAR inside the block", recordStartNextBar, true, 32.0 - 100.0 / stepFrames, -1, 100 },
        { "NEXT BAR beyond the block", recordStartNextBar, true, 31.0, -1, -1 },
        { "NEXT BAR stopped", recordStartNextBar, false, 32.0, -1, -1 },
        { "ON SOUND pre-roll", recordStartOnSound, false, 0.0, 400, 400 - 144 },
        { "ON SOUND early in the block", recordStartOnSound, false, 0.0, 50, 0 },
        { "ON SOUND below the threshold", recordStartOnSound, false, 0.0, -1, -1 },
    };
    for (const auto& c : cases)
    {
        Rig rig;
        rig.input (0.001f, c.hitFrame, 0.5f);
        // Frame i of the block carries i + 1 at the take's start, so the start is readable.
        for (int i = 0; i < kBlock; ++i)
            if (c.hitFrame < 0 || i != c.hitFrame)
                rig.p.inputScratch.setSample (0, i, 0.001f * (float)(i + 1) / kBlock);
        if (c.playing)
            rig.playingAt (c.position);
        else
            rig.stopped (120.0);
        ASSERT_TRUE (rig.arm (c.mode, 1, -20.0f)) << c.name;
        rig.block();
        if (c.expectStart < 0)
        {
            EXPECT_EQ (rig.state(), recordArmed) << c.name;
            EXPECT_EQ (rig.p.recordedLength.load(), 0) << c.name;
            continue;
        }
        EXPECT_EQ (rig.state(), recordRecording) << c.name;
        EXPECT_EQ (rig.p.recordedLength.load(), kBlock - c.expectStart) << c.name;
        EXPECT_EQ (rig.p.recordBuffer.getSample (0, 0), rig.p.inputScratch.getSample (0, c.expectStart)) << c.name;
    }
}

TEST (SampleInCapture, LengthsFollowTheBarsTheTempoAndTheCap)
{
    struct Case
    {
        const char* name;
        int bars;
        double bpm;
        bool playing;
        int expectFrames;
    };
    const int cap = (int)(90.0 * kRate);
    const Case cases[] {
        { "8 bars stopped at 120 BPM", 8, 120.0, false, (int)(16.0 * kRate) },
        { "1 bar playing at 90 BPM", 1, 90.0, true, (int)std::lround (16 * kRate * 60.0 / 90.0 / 4.0) },
        { "a tempo under 30 counts as 30", 1, 10.0, false, (int)(8.0 * kRate) },
        { "8 bars at 20 BPM stop at the cap", 8, 20.0, true, cap },
        { "free stops at the cap", 0, 120.0, false, cap },
    };
    for (const auto& c : cases)
    {
        Rig rig;
        if (c.playing)
            rig.playingAt (0.0, c.bpm);
        else
            rig.stopped (c.bpm);
        ASSERT_TRUE (rig.arm (recordStartAtOnce, c.bars));
        int blocks = 0;
        while (rig.state() != recordComplete && blocks < cap / kBlock + 10)
        {
            rig.block();
            ++blocks;
        }
        EXPECT_EQ (rig.state(), recordComplete) << c.name;
        EXPECT_EQ (rig.p.recordedLength.load(), c.expectFrames) << c.name;
    }
}

TEST (SampleInCapture, StatesMoveAsTheTableSays)
{
    // Each row: how the capture is brought to a state, what happens, the state after.
    struct Case
    {
        const char* name;
        std::function<void (Rig&)> setUp, event;
        int expect;
    };
    auto waiting = [] (Rig& r)
    {
        r.stopped (120.0);
        r.arm (recordStartNextBar, 2);
    };
    auto recording = [] (Rig& r)
    {
        r.arm (recordStartAtOnce, 2);
        r.block();
    };
    auto ready = [] (Rig& r)
    {
        r.arm (recordStartAtOnce, 0);
        r.block();
        r.p.stopSampleIn();
        r.block();
    };
    const Case cases[] {
        { "prepare drops a wait", waiting, [] (Rig& r) { r.p.prepareToPlay (kRate, kBlock); }, recordIdle },
        { "prepare ends a recording as a finished take", recording, [] (Rig& r) { r.p.prepareToPlay (kRate, kBlock); },
          recordComplete },
        { "prepare keeps a finished take", ready, [] (Rig& r) { r.p.prepareToPlay (kRate, kBlock); }, recordComplete },
        { "REC arms from idle", [] (Rig&) {}, [] (Rig& r) { r.arm (recordStartNextBar, 2); }, recordArmed },
        { "REC arms from a ready take", ready, [] (Rig& r) { r.arm (recordStartNextBar, 2); }, recordArmed },
        { "REC cancels a wait", waiting, [] (Rig& r) { r.p.stopSampleIn(); }, recordIdle },
        { "a start in a block records", waiting,
          [] (Rig& r)
          {
              r.playingAt (16.0);
              r.block();
          },
          recordRecording },
        { "REC leaves a recording running until the next block", recording, [] (Rig& r) { r.p.stopSampleIn(); },
          recordRecording },
        { "the next block ends it", recording,
          [] (Rig& r)
          {
              r.p.stopSampleIn();
              r.block();
          },
          recordComplete },
        { "a stop never drops a ready take", ready,
          [] (Rig& r)
          {
              r.p.stopSampleIn();
              r.p.recordStopRequest = true;
              r.block();
          },
          recordComplete },
        { "collecting leaves it idle", ready,
          [] (Rig& r)
          {
              juce::AudioBuffer<float> audio;
              double rate = 0.0;
              SampleInTake take;
              EXPECT_TRUE (r.p.collectSampleInTake (audio, rate, take));
          },
          recordIdle },
    };
    for (const auto& c : cases)
    {
        Rig rig;
        c.setUp (rig);
        c.event (rig);
        EXPECT_EQ (rig.state(), c.expect) << c.name;
    }
}

TEST (SampleInCapture, ACancelledWaitStaysCancelled)
{
    Rig rig;
    rig.stopped (120.0);
    ASSERT_TRUE (rig.arm (recordStartNextBar, 2));
    rig.p.stopSampleIn();
    // The bar line and loud input arrive after the cancel: nothing starts.
    rig.playingAt (16.0);
    rig.input (0.9f);
    for (int i = 0; i < 8; ++i)
        rig.block();
    EXPECT_EQ (rig.state(), recordIdle);
    EXPECT_EQ (rig.p.recordedLength.load(), 0);
    EXPECT_FALSE (rig.p.recordStopRequest.load()) << "no stray request is left for the next take";
}

TEST (SampleInCapture, RecAgainstTheRenderEndsInIdleOrAFinishedTake)
{
    // REC pressed while the render may be turning the wait into a recording: whichever wins,
    // one more block leaves either nothing or a finished take, never a take running on.
    Rig rig;
    rig.stopped (120.0);
    for (int round = 0; round < 300; ++round)
    {
        ASSERT_TRUE (rig.arm (recordStartAtOnce, 0));
        std::thread render ([&] { rig.block(); });
        if (round % 2 == 0)
            std::this_thread::yield();
        rig.p.stopSampleIn();
        render.join();
        rig.block();
        const int s = rig.state();
        ASSERT_TRUE (s == recordIdle || s == recordComplete) << "round " << round << " state " << s;
        juce::AudioBuffer<float> audio;
        double rate = 0.0;
        SampleInTake take;
        rig.p.collectSampleInTake (audio, rate, take);
        EXPECT_EQ (rig.state(), recordIdle);
    }
}

TEST (SampleInCapture, TheTakeKeepsWhatItWasArmedWith)
{
    Rig rig;
    SampleInTake armed;
    armed.track = 11;
    armed.toPool = false;
    armed.slice = true;
    armed.alsoToPool = true;
    armed.resample = false;
    armed.bars = 1;
    rig.stopped (120.0);
    ASSERT_TRUE (rig.p.armSampleIn (armed, recordStartAtOnce, -36.0f, false));
    while (rig.state() != recordComplete)
        rig.block();

    juce::AudioBuffer<float> audio;
    double rate = 0.0;
    SampleInTake take;
    ASSERT_TRUE (rig.p.collectSampleInTake (audio, rate, take));
    EXPECT_EQ (take, armed);
    EXPECT_EQ (rate, kRate);
    EXPECT_EQ (audio.getNumSamples(), (int)(2.0 * kRate));
    EXPECT_FLOAT_EQ (audio.getSample (0, 1000), 0.25f);
    EXPECT_FLOAT_EQ (audio.getSample (1, 1000), -0.25f);

    // Out-of-range choices are clamped when stored.
    SampleInTake wild;
    wild.track = 99;
    wild.bars = 40;
    ASSERT_TRUE (rig.p.armSampleIn (wild, 7, std::numeric_limits<float>::quiet_NaN(), false));
    EXPECT_EQ (rig.p.recordTake.track, 15);
    EXPECT_EQ (rig.p.recordBars.load(), 16);
    EXPECT_EQ (rig.p.recordStartMode.load(), 2);
    EXPECT_TRUE (std::isfinite (rig.p.recordThresholdDb.load()));
}

TEST (SampleInCapture, AFinishedTakeSurvivesARestartOfTheEngineAndANewRec)
{
    // One bar at the standing 120 BPM: 2 s at the rate the take was recorded at.
    const int barFrames = (int)(2.0 * kRate);
    struct Case
    {
        const char* what;
        std::function<void (Rig&)> restart;
        int expectFrames;
    };
    const Case cases[] {
        { "a new block size", [] (Rig& r) { r.p.prepareToPlay (kRate, 256); }, barFrames },
        { "the same settings again", [] (Rig& r) { r.p.prepareToPlay (kRate, kBlock); }, barFrames },
        { "another rate", [] (Rig& r) { r.p.prepareToPlay (44100.0, kBlock); }, barFrames },
        { "another rate, twice",
          [] (Rig& r)
          {
              r.p.prepareToPlay (44100.0, kBlock);
              r.p.prepareToPlay (96000.0, kBlock);
          },
          barFrames },
        { "REC over the finished take", [] (Rig& r) { ASSERT_TRUE (r.arm (recordStartNextBar, 2, -36.0f, 3)); },
          barFrames },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Rig rig;
        rig.stopped (120.0);
        rig.input (0.3f);
        SampleInTake armed;
        armed.track = 6;
        armed.bars = 1;
        ASSERT_TRUE (rig.p.armSampleIn (armed, recordStartAtOnce, -36.0f, false));
        for (int b = 0; b < 400 && rig.state() != recordComplete; ++b)
            rig.block();
        ASSERT_EQ (rig.state(), recordComplete);

        c.restart (rig);

        juce::AudioBuffer<float> audio;
        double rate = 0.0;
        SampleInTake take;
        ASSERT_TRUE (rig.p.collectSampleInTake (audio, rate, take));
        EXPECT_EQ (audio.getNumSamples(), c.expectFrames);
        EXPECT_DOUBLE_EQ (rate, kRate) << "the take keeps the rate it was recorded at";
        EXPECT_EQ (take.track, 6);
        EXPECT_FLOAT_EQ (audio.getSample (0, c.expectFrames - 1), 0.3f);
        EXPECT_FLOAT_EQ (audio.getSample (1, c.expectFrames - 1), -0.3f);
        EXPECT_FALSE (rig.p.collectSampleInTake (audio, rate, take)) << "collected once";
    }
}

TEST (SampleInCapture, ARestartEndsARecordingWhereItGotTo)
{
    Rig rig;
    rig.stopped (120.0);
    ASSERT_TRUE (rig.arm (recordStartAtOnce, 0));
    for (int b = 0; b < 3; ++b)
        rig.block();
    ASSERT_EQ (rig.state(), recordRecording);
    rig.p.prepareToPlay (44100.0, kBlock);

    juce::AudioBuffer<float> audio;
    double rate = 0.0;
    SampleInTake take;
    ASSERT_TRUE (rig.p.collectSampleInTake (audio, rate, take));
    EXPECT_EQ (audio.getNumSamples(), 3 * kBlock);
    EXPECT_DOUBLE_EQ (rate, kRate);

    // The recorder works on at the new rate.
    ASSERT_TRUE (rig.arm (recordStartAtOnce, 0));
    rig.block();
    EXPECT_EQ (rig.state(), recordRecording);
    EXPECT_EQ (rig.p.recordBuffer.getNumSamples(), (int)(90.0 * 44100.0));
}
