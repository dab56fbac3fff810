// Guards the warp worker: what a track's request is and when two count as the same, that a
// request renders only after 120 ms of stable settings, that the result is made for the
// sample the track holds now (a new sample, even one of the same length at the same
// address, never plays a stale result; a sample replaced during a render drops the result
// and is rendered again), that live input keeps the sample's identity, that notes keep
// their place when a result is handed over or cleared, that a result too long to make
// leaves the track unwarped, and that the worker stops when asked.
#include "processor/PluginProcessor.h"
#include "processor/dsp/TimeStretch.h"
#include "support/TestAudioFiles.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quav;

namespace
{
const std::atomic<bool> kNoStop { false };

// A freshly loaded sample of `frames` frames: a new load generation, like any load.
void loadAudio (QUAVAudioProcessor& p, int track, int frames, double rate, const juce::String& path = "/x/loop.wav")
{
    juce::AudioBuffer<float> audio (1, frames);
    for (int i = 0; i < frames; ++i)
        audio.setSample (0, i, static_cast<float> (0.5 * std::sin (0.05 * i)));
    const juce::ScopedLock lock (p.sampleLock);
    auto& ts = p.trackSamples[static_cast<size_t> (track)];
    ts.audio = std::move (audio);
    ts.sampleRate = rate;
    ts.path = path;
    ts.sampleGeneration = nextSampleGeneration();
}

// TONES at 120 bpm; `beats` set for the sample's path, so no estimate interferes.
void warpTones (QUAVAudioProcessor& p, int track, float beats)
{
    p.setWarpBeats (track, beats);
    p.setWarp (track, 2);
}

int warpedFrames (QUAVAudioProcessor& p, int track)
{
    const juce::ScopedLock lock (p.sampleLock);
    return p.trackSamples[static_cast<size_t> (track)].warpedAudio.getNumSamples();
}

// Passes at 0 and 120 ms: the second one renders.
void settle (QUAVAudioProcessor& p, double& clock)
{
    p.runWarpPass (clock, kNoStop);
    clock += 120.0;
    p.runWarpPass (clock, kNoStop);
    clock += 40.0;
}
} // namespace

TEST (WarpRequest, IsBuiltFromTheTrackAndIsEmptyWhileWarpIsOff)
{
    QUAVAudioProcessor p;
    loadAudio (p, 3, 4410, 44100.0);
    WarpRequest r;
    p.getWarpRequest (3, r);
    EXPECT_EQ (r.warp, 0);
    EXPECT_EQ (r.frames, 0);
    EXPECT_EQ (r.sampleId, uint64_t { 0 });

    p.setWarpBeats (3, 4.0f);
    p.warp[3] = 1;
    p.pitch[3] = 7.0f;
    p.fineTune[3] = -50.0f;
    p.masterTranspose = 2.0f;
    p.currentBpm = 0.5; // no usable tempo counts as 120
    p.getWarpRequest (3, r);
    EXPECT_EQ (r.warp, 1);
    EXPECT_EQ (r.beats, 4.0f);
    EXPECT_DOUBLE_EQ (r.tempo, 120.0);
    EXPECT_NEAR (r.pitch, 8.5, 1e-9);
    EXPECT_EQ (r.frames, 4410);
    EXPECT_EQ (r.sampleId, p.trackSamples[3].sampleGeneration);
    EXPECT_NE (r.sampleId, uint64_t { 0 });

    p.currentBpm = 97.0;
    p.getWarpRequest (3, r);
    EXPECT_DOUBLE_EQ (r.tempo, 97.0);

    p.liveMode[3] = 1; // live input: no sample to stretch
    p.getWarpRequest (3, r);
    EXPECT_EQ (r.frames, 0);
    EXPECT_EQ (r.sampleId, uint64_t { 0 });

    p.getWarpRequest (16, r);
    EXPECT_EQ (r, WarpRequest {});
}

TEST (WarpRequest, TempoAndPitchCountAsSameWithinTheirTolerances)
{
    WarpRequest a;
    a.warp = 2;
    a.beats = 8.0f;
    a.tempo = 120.0;
    a.pitch = 3.0;
    a.frames = 1000;
    a.sampleId = 5;

    struct Case
    {
        const char* what;
        void (*change) (WarpRequest&);
        bool same;
    };
    const Case cases[] = {
        { "tempo +0.009", [] (WarpRequest& r) { r.tempo += 0.009; }, true },
        { "tempo +0.011", [] (WarpRequest& r) { r.tempo += 0.011; }, false },
        { "pitch +0.0009", [] (WarpRequest& r) { r.pitch += 0.0009; }, true },
        { "pitch -0.0011", [] (WarpRequest& r) { r.pitch -= 0.0011; }, false },
        { "beats by a hair", [] (WarpRequest& r) { r.beats = std::nextafter (r.beats, 9.0f); }, false },
        { "frames", [] (WarpRequest& r) { r.frames += 1; }, false },
        { "sample", [] (WarpRequest& r) { r.sampleId += 1; }, false },
        { "mode", [] (WarpRequest& r) { r.warp = 1; }, false },
    };
    for (const auto& c : cases)
    {
        auto b = a;
        c.change (b);
        EXPECT_EQ (a == b, c.same) << c.what;
    }
}

TEST (WarpWorker, RendersOnlyAfterTheSettingsHeldStillFor120Ms)
{
    QUAVAudioProcessor p;
    loadAudio (p, 0, 4410, 44100.0); // 0.1 s
    warpTones (p, 0, 1.0f);          // one beat at 120 bpm: 0.5 s

    p.runWarpPass (1000.0, kNoStop);
    EXPECT_EQ (warpedFrames (p, 0), 0);
    p.runWarpPass (1119.0, kNoStop);
    EXPECT_EQ (warpedFrames (p, 0), 0);

    // A tempo change restarts the wait.
    p.currentBpm = 100.0;
    p.runWarpPass (1125.0, kNoStop);
    EXPECT_EQ (warpedFrames (p, 0), 0);
    p.runWarpPass (1240.0, kNoStop);
    EXPECT_EQ (warpedFrames (p, 0), 0);
    p.runWarpPass (1245.0, kNoStop);
    // 1 beat at 100 bpm = 0.6 s: ratio 6 over 4410 frames.
    EXPECT_EQ (warpedFrames (p, 0), 26460);
    EXPECT_EQ (p.warpHandOverCount.load(), 1);
    EXPECT_NE (p.validWarpedAudio (0), nullptr);

    // Nothing changed: no further render.
    p.runWarpPass (2000.0, kNoStop);
    p.runWarpPass (3000.0, kNoStop);
    EXPECT_EQ (p.warpHandOverCount.load(), 1);
}

TEST (WarpWorker, PitchPreStretchesTheResult)
{
    QUAVAudioProcessor p;
    loadAudio (p, 1, 22050, 44100.0); // 0.5 s = one beat at 120
    warpTones (p, 1, 1.0f);
    p.pitch[1] = 12.0f;
    double clock = 0.0;
    settle (p, clock);
    // An octave up plays twice as fast, so it is rendered twice as long.
    EXPECT_EQ (warpedFrames (p, 1), 44100);
}

TEST (WarpWorker, ANewSampleNeverPlaysAStaleResultEvenAtTheSameAddress)
{
    QUAVAudioProcessor p;
    loadAudio (p, 2, 4410, 44100.0);
    warpTones (p, 2, 1.0f);
    double clock = 0.0;
    settle (p, clock);
    ASSERT_NE (p.validWarpedAudio (2), nullptr);

    // New content in the very same buffer (what a reused allocation looks like), loaded as a
    // new sample: the old result does not fit it.
    const float* address = nullptr;
    {
        const juce::ScopedLock lock (p.sampleLock);
        auto& ts = p.trackSamples[2];
        address = ts.audio.getReadPointer (0);
        ts.audio.clear();
        ts.sampleGeneration = nextSampleGeneration();
        EXPECT_EQ (p.validWarpedAudio (2), nullptr);
    }
    EXPECT_EQ (p.trackSamples[2].audio.getReadPointer (0), address);

    settle (p, clock);
    EXPECT_NE (p.validWarpedAudio (2), nullptr);
    EXPECT_EQ (p.warpHandOverCount.load(), 2);
}

TEST (WarpWorker, ASampleReplacedDuringARenderDropsTheResultAndIsRenderedAgain)
{
    QUAVAudioProcessor p;
    loadAudio (p, 4, 4410, 44100.0);
    warpTones (p, 4, 1.0f);
    p.runWarpPass (0.0, kNoStop);
    ASSERT_TRUE (p.warpTrackIsDue (4, 120.0));

    // The worker's own steps, with the sample replaced while the render runs.
    WarpJob job;
    job.track = 4;
    p.getWarpRequest (4, job.request);
    ASSERT_EQ (p.copyWarpSource (job, kNoStop), WarpCopyResult::copied);
    ASSERT_EQ (QUAVAudioProcessor::renderWarpJob (job, kNoStop), WarpRenderResult::done);
    loadAudio (p, 4, 4410, 44100.0); // same length, new sample
    EXPECT_FALSE (p.handOverWarpResult (job, kNoStop));
    EXPECT_EQ (warpedFrames (p, 4), 0);
    EXPECT_EQ (p.warpDroppedCount.load(), 1);
    {
        const juce::ScopedLock lock (p.warpLock);
        EXPECT_EQ (p.renderedWarp[4], WarpRequest {}); // nothing recorded: it will be tried again
    }

    // A copy that starts after the replacement is refused as well.
    EXPECT_EQ (p.copyWarpSource (job, kNoStop), WarpCopyResult::sampleChanged);

    // The next passes see the new sample and render it.
    double clock = 200.0;
    settle (p, clock);
    EXPECT_EQ (warpedFrames (p, 4), 22050);
    const juce::ScopedLock lock (p.sampleLock);
    EXPECT_EQ (p.trackSamples[4].warpSourceId, p.trackSamples[4].sampleGeneration);
}

TEST (WarpWorker, TheSampleKeptAsideByLiveInputKeepsItsResult)
{
    quav::test::TempFolder folder;
    const auto file = folder.file ("loop.wav");
    ASSERT_TRUE (quav::test::writeAudioFile (file, 1, 44100.0, 4410, quav::test::sine (440.0, 44100.0)));

    QUAVAudioProcessor p;
    ASSERT_TRUE (p.loadTrackSample (5, file.getFullPathName()));
    warpTones (p, 5, 1.0f);
    double clock = 0.0;
    settle (p, clock);
    ASSERT_NE (p.validWarpedAudio (5), nullptr);
    const auto generation = p.trackSamples[5].sampleGeneration;

    p.setTrackLiveMode (5, 1);
    {
        const juce::ScopedLock lock (p.sampleLock);
        EXPECT_EQ (p.validWarpedAudio (5), nullptr);
        EXPECT_NE (p.trackSamples[5].sampleGeneration, generation);
    }
    p.setTrackLiveMode (5, 0);
    const juce::ScopedLock lock (p.sampleLock);
    EXPECT_EQ (p.trackSamples[5].sampleGeneration, generation);
    EXPECT_NE (p.validWarpedAudio (5), nullptr);
}

TEST (WarpWorker, AHandOverKeepsSoundingNotesAtTheirRelativePlace)
{
    QUAVAudioProcessor p;
    loadAudio (p, 6, 4410, 44100.0);
    warpTones (p, 6, 1.0f);
    double clock = 0.0;
    settle (p, clock);
    ASSERT_EQ (warpedFrames (p, 6), 22050);
    {
        const juce::ScopedLock lock (p.sampleLock);
        auto& ts = p.trackSamples[6];
        ts.voice.playedBuffer = &ts.warpedAudio;
        ts.voice.active = true;
        ts.voice.position = 11024.5; // half-way
        ts.voice.grains[3].position = 22049.0;
        auto& tail = ts.voice.tails[1];
        tail.buffer = &ts.warpedAudio;
        tail.active = true;
        tail.position = 2204.9;
        tail.start = 0.0;
        tail.end = 22049.0;
        ts.voice.tailCount = 1;
    }

    p.currentBpm = 60.0; // twice as long
    settle (p, clock);
    ASSERT_EQ (warpedFrames (p, 6), 44100);
    {
        const juce::ScopedLock lock (p.sampleLock);
        const auto& v = p.trackSamples[6].voice;
        const double k = 44099.0 / 22049.0;
        EXPECT_NEAR (v.position, 11024.5 * k, 1e-6);
        EXPECT_NEAR (v.grains[3].position, 44099.0, 1e-6);
        EXPECT_NEAR (v.tails[1].position, 2204.9 * k, 1e-6);
        EXPECT_NEAR (v.tails[1].end, 44099.0, 1e-6);
        EXPECT_TRUE (v.tails[1].active);
    }

    // Warp off: the note goes on in the plain sample at the same place, tails on the
    // result stop, and the result is gone.
    p.setWarp (6, 0);
    settle (p, clock);
    const juce::ScopedLock lock (p.sampleLock);
    const auto& ts = p.trackSamples[6];
    EXPECT_EQ (ts.warpedAudio.getNumSamples(), 0);
    EXPECT_EQ (ts.warpSourceId, uint64_t { 0 });
    EXPECT_EQ (ts.voice.playedBuffer, nullptr);
    EXPECT_TRUE (ts.voice.active);
    EXPECT_NEAR (ts.voice.position, 11024.5 * (44099.0 / 22049.0) * (4409.0 / 44099.0), 1e-6);
    EXPECT_FALSE (ts.voice.tails[1].active);
    EXPECT_EQ (ts.voice.tailCount, 0);
}

TEST (WarpWorker, ShortSamplesAndUnknownBeatsAreNeverRendered)
{
    struct Case
    {
        const char* what;
        int frames;
        float beats;
    };
    const Case cases[] = { { "63 frames", 63, 1.0f }, { "0 beats", 4410, 0.0f }, { "64 frames", 64, 1.0f } };
    for (const auto& c : cases)
    {
        QUAVAudioProcessor p;
        loadAudio (p, 0, c.frames, 44100.0, "/x/a.wav");
        warpTones (p, 0, c.beats);
        double clock = 0.0;
        settle (p, clock);
        const bool rendered = c.frames >= 64 && c.beats > 0.0f;
        EXPECT_EQ (warpedFrames (p, 0) > 0, rendered) << c.what;
        WarpRequest now;
        p.getWarpRequest (0, now);
        const juce::ScopedLock lock (p.warpLock);
        EXPECT_EQ (p.renderedWarp[0], now) << c.what; // handled either way: not tried again
    }
}

TEST (WarpWorker, ANewSampleGetsItsBeatsEstimatedOnceAndTheSamePathKeepsThem)
{
    QUAVAudioProcessor p;
    loadAudio (p, 7, 80000, 10000.0, "/x/Drums 95bpm.wav"); // 8 s
    p.setWarpBeats (7, 3.0f);
    p.warp[7] = 1;
    double clock = 0.0;
    settle (p, clock);
    EXPECT_EQ (p.warpBeats[7].load(), 3.0f); // set for this path: kept

    loadAudio (p, 7, 101000, 10000.0, "/x/Drums 95bpm 2.wav"); // 10.1 s at 95 bpm
    settle (p, clock);
    EXPECT_EQ (p.warpBeats[7].load(), 16.0f);
    {
        const juce::ScopedLock lock (p.warpLock);
        EXPECT_EQ (p.warpBeatsSample[7], juce::String ("/x/Drums 95bpm 2.wav"));
    }

    p.setWarpBeats (7, 5.0f);
    loadAudio (p, 7, 101000, 10000.0, "/x/Drums 95bpm 2.wav"); // the same path again
    settle (p, clock);
    EXPECT_EQ (p.warpBeats[7].load(), 5.0f);
}

TEST (WarpBeatEstimate, NamesAndLengthsGiveTheBeats)
{
    struct Case
    {
        const char* path;
        double seconds;
        double bpm;
        float beats;
    };
    const Case cases[] = {
        { "/x/Drums 95bpm.wav", 10.1, 120.0, 16.0f }, // round(10.1 × 95 / 60 × 4) / 4
        { "/x/pad.wav", 8.0, 120.0, 16.0f },          // D = 120, score 0
        { "/x/Loop_120bpm.wav", 2.0, 90.0, 4.0f },
        { "/x/120 BPM.wav", 2.0, 90.0, 4.0f },
        { "/x/BPM120.wav", 2.0, 90.0, 4.0f },
        { "/x/loop bpm 300.wav", 1.0, 120.0, 5.0f },
        { "/x/loop 30bpm.wav", 8.0, 120.0, 16.0f }, // 30 is no tempo: the length decides
        { "/x/hit 128bpm.wav", 0.24, 120.0, 0.0f }, // below 0.25 s: unknown
        { "/x/tick 128bpm.wav", 0.25, 120.0, 0.5f },
        { "/x/kick.wav", 0.3, 120.0, 1.0f },     // no count gives 70..180 bpm: round(0.3 × 120 / 60) at least 1
        { "/x/pad.wav", 8.0, 0.0, 16.0f },       // no tempo counts as 120
        { "/x/pad.wav", 6.0, 120.0, 12.0f },     // 12 beats: D = 120
        { "/x/pad.wav", 3.0, 120.0, 6.0f },      // 6: D = 120, +0.25 as no multiple of 4, still beats 8 (0.415)
        { "/x/long.wav", 100.0, 120.0, 200.0f }, // nothing fits: round(100 × 120 / 60)
    };
    for (const auto& c : cases)
    {
        QUAVAudioProcessor p;
        loadAudio (p, 0, static_cast<int> (std::lround (c.seconds * 1000.0)), 1000.0, c.path);
        p.currentBpm = c.bpm;
        EXPECT_FLOAT_EQ (p.estimateSampleBeats (0), c.beats) << c.path << ", " << c.seconds << " s";
    }
    QUAVAudioProcessor p;
    EXPECT_EQ (p.estimateSampleBeats (-1), 0.0f);
    EXPECT_EQ (p.estimateSampleBeats (16), 0.0f);
}

TEST (WarpWorker, AResultTooLongToMakeLeavesTheTrackUnwarped)
{
    QUAVAudioProcessor p;
    // 7 million frames at a rate that makes them 7 s: 1024 beats at 120 bpm would need a
    // ratio of 73, limited to 10, so 70 million frames, more than a result may have.
    loadAudio (p, 8, 7000000, 1000000.0, "/x/long.wav");
    warpTones (p, 8, 1024.0f);
    double clock = 0.0;
    settle (p, clock);
    EXPECT_EQ (warpedFrames (p, 8), 0);
    EXPECT_EQ (p.warpHandOverCount.load(), 0);
    WarpRequest now;
    p.getWarpRequest (8, now);
    const juce::ScopedLock lock (p.warpLock);
    EXPECT_EQ (p.renderedWarp[8], now); // not retried every pass
}

TEST (WarpWorker, AStopRequestEndsARenderAndHandsNothingOver)
{
    QUAVAudioProcessor p;
    loadAudio (p, 9, 44100, 44100.0);
    warpTones (p, 9, 4.0f);
    const std::atomic<bool> stop { true };
    for (const int mode : { 1, 2 })
    {
        p.warp[9] = mode;
        WarpJob job;
        job.track = 9;
        p.getWarpRequest (9, job.request);
        ASSERT_EQ (p.copyWarpSource (job, kNoStop), WarpCopyResult::copied);
        EXPECT_EQ (QUAVAudioProcessor::renderWarpJob (job, stop), WarpRenderResult::stopped) << mode;
        EXPECT_EQ (p.copyWarpSource (job, stop), WarpCopyResult::stopped);
        EXPECT_FALSE (p.handOverWarpResult (job, stop));
    }
    p.runWarpPass (0.0, stop); // a pass asked to stop looks at nothing
    p.runWarpPass (500.0, stop);
    EXPECT_EQ (warpedFrames (p, 9), 0);
}

TEST (WarpWorker, TheThreadEndsWhenAskedAndTheProcessorWaitsForIt)
{
    auto p = std::make_unique<QUAVAudioProcessor>();
    p->prepareToPlay (44100.0, 256);
    ASSERT_NE (p->warpWorker, nullptr);
    ASSERT_TRUE (p->warpWorker->isThreadRunning());
    loadAudio (*p, 0, 441000, 44100.0);
    warpTones (*p, 0, 32.0f); // a long render the destructor has to break off
    p.reset();                // must neither hang nor crash

    QUAVAudioProcessor q;
    q.prepareToPlay (44100.0, 256);
    q.warpWorker->stopRequested = true;
    EXPECT_TRUE (q.warpWorker->waitForThreadToExit (kWarpStopTimeoutMs));
}
