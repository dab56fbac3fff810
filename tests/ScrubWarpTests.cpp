// Guards scrubbing and the WARP settings: a scrub must start the voice at the touched place
// of the QUAV window once and afterwards only move its target, stop cleanly, and leave live
// tracks alone; the warp beats must be estimated only when unknown and always stay within
// 0..1024, with the sample they belong to remembered.
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

using namespace quav;

namespace
{
void giveAudio (QUAVAudioProcessor& p, int track, int frames, double rate, const juce::String& path)
{
    const juce::ScopedLock lock (p.sampleLock);
    auto& ts = p.trackSamples[static_cast<size_t> (track)];
    ts.audio.setSize (1, frames);
    ts.audio.clear();
    ts.sampleRate = rate;
    ts.path = path;
}
} // namespace

TEST (Scrub, StartsAtTheTouchedPlaceThenOnlyMovesTheTarget)
{
    QUAVAudioProcessor p;
    giveAudio (p, 2, 1001, 44100.0, "/x/loop.wav");
    p.trackSamples[2].quavStart = 0.2f;
    p.trackSamples[2].quavEnd = 0.6f;

    p.scrubTrack (2, 0.5f);
    const auto& v = p.trackSamples[2].voice;
    EXPECT_TRUE (v.active);
    EXPECT_NEAR (v.position, 400.0, 1e-3);
    EXPECT_FLOAT_EQ (v.velocity, 1.0f);
    EXPECT_FALSE (v.regionVoice);
    EXPECT_EQ (v.playedBuffer, nullptr);
    EXPECT_FLOAT_EQ (p.scrubPosition[2].load(), 0.5f);

    p.scrubTrack (2, 0.75f);
    EXPECT_NEAR (v.position, 400.0, 1e-3);
    EXPECT_FLOAT_EQ (p.scrubPosition[2].load(), 0.75f);

    p.scrubTrack (2, 3.0f); // held to the window's end
    EXPECT_FLOAT_EQ (p.scrubPosition[2].load(), 1.0f);

    p.scrubTrack (2, -1.0f);
    EXPECT_FALSE (v.active);
    EXPECT_FLOAT_EQ (p.scrubPosition[2].load(), -1.0f);

    p.scrubTrack (2, -1.0f); // not running: nothing
    EXPECT_FLOAT_EQ (p.scrubPosition[2].load(), -1.0f);
}

TEST (Scrub, ATrackWithoutAudioKeepsOnlyThePosition)
{
    QUAVAudioProcessor p;
    p.scrubTrack (4, 0.5f);
    EXPECT_FALSE (p.trackSamples[4].voice.active);
    EXPECT_FLOAT_EQ (p.scrubPosition[4].load(), 0.5f);

    // Audio arriving meanwhile does not start a voice: the scrub already runs.
    giveAudio (p, 4, 100, 44100.0, "/x/a.wav");
    p.scrubTrack (4, 0.6f);
    EXPECT_FALSE (p.trackSamples[4].voice.active);
    EXPECT_FLOAT_EQ (p.scrubPosition[4].load(), 0.6f);
    p.scrubTrack (4, -1.0f);
    EXPECT_FLOAT_EQ (p.scrubPosition[4].load(), -1.0f);
}

TEST (Scrub, RefusesLiveTracksAndBadInput)
{
    QUAVAudioProcessor p;
    giveAudio (p, 1, 1000, 44100.0, "/x/a.wav");
    p.liveMode[1].store (1);
    p.scrubTrack (1, 0.5f);
    EXPECT_FALSE (p.trackSamples[1].voice.active);
    EXPECT_FLOAT_EQ (p.scrubPosition[1].load(), -1.0f);

    p.scrubTrack (16, 0.5f);
    p.scrubTrack (-1, 0.5f);
    p.scrubTrack (0, std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ (p.scrubPosition[0].load(), -1.0f);
}

TEST (Scrub, PlaysThePoolSlotTheTrackPlays)
{
    QUAVAudioProcessor p;
    giveAudio (p, 0, 1000, 44100.0, "/x/own.wav");
    auto sample = std::make_shared<PoolSample>();
    sample->audio.setSize (1, 501);
    sample->audio.clear();
    sample->sampleRate = 22050.0;
    {
        const juce::ScopedLock lock (p.sampleLock);
        p.pool[2] = sample;
    }
    p.poolSlot[0].store (3.0f);
    p.scrubTrack (0, 1.0f);
    const auto& v = p.trackSamples[0].voice;
    EXPECT_EQ (v.playedBuffer, &sample->audio);
    EXPECT_DOUBLE_EQ (v.playedRate, 22050.0);
    EXPECT_NEAR (v.position, 500.0, 1e-3);
}

TEST (Warp, EstimatesBeatsOnlyWhenUnknown)
{
    QUAVAudioProcessor p;
    // 10.1 s named with 95 bpm: round (10.1 × 95 / 60 × 4) / 4 = 16 beats.
    giveAudio (p, 0, 1010, 100.0, "/x/Drums 95bpm.wav");
    p.setWarp (0, 1);
    EXPECT_EQ (p.warp[0].load(), 1);
    EXPECT_FLOAT_EQ (p.warpBeats[0].load(), 16.0f);
    EXPECT_EQ (p.warpBeatsSample[0], juce::String ("/x/Drums 95bpm.wav"));

    // Known beats stay.
    p.warpBeats[0].store (8.0f);
    p.setWarp (0, 2);
    EXPECT_FLOAT_EQ (p.warpBeats[0].load(), 8.0f);
    EXPECT_EQ (p.warp[0].load(), 2);

    // Off never estimates.
    p.warpBeats[0].store (0.0f);
    p.setWarp (0, 0);
    EXPECT_FLOAT_EQ (p.warpBeats[0].load(), 0.0f);

    // An estimate of 2000 beats (400 s at 300 bpm) is held to 1024.
    giveAudio (p, 1, 40000, 100.0, "/x/long 300bpm.wav");
    p.setWarp (1, 1);
    EXPECT_FLOAT_EQ (p.warpBeats[1].load(), 1024.0f);

    p.setWarp (16, 1);
    p.setWarp (-1, 1);
}

TEST (Warp, SetBeatsClampsAndRemembersTheSample)
{
    QUAVAudioProcessor p;
    giveAudio (p, 3, 100, 100.0, "/x/b.wav");
    p.setWarpBeats (3, -5.0f);
    EXPECT_FLOAT_EQ (p.warpBeats[3].load(), 0.0f);
    EXPECT_EQ (p.warpBeatsSample[3], juce::String ("/x/b.wav"));
    p.setWarpBeats (3, 5000.0f);
    EXPECT_FLOAT_EQ (p.warpBeats[3].load(), 1024.0f);
    p.setWarpBeats (3, std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ (p.warpBeats[3].load(), 0.0f);
    p.setWarpBeats (3, 12.5f);
    EXPECT_FLOAT_EQ (p.warpBeats[3].load(), 12.5f);
}

TEST (Warp, BeatEstimateReadsTheNameThenTheBars)
{
    QUAVAudioProcessor p;
    struct Case
    {
        const char* path;
        int frames;
        float beats;
    };
    const Case cases[] = {
        { "/x/pad.wav", 800, 16.0f },          // 8 s at 120: 16 beats at exactly 120
        { "/x/Loop_120bpm.wav", 400, 8.0f },   // 4 s
        { "/x/BPM120 loop.wav", 400, 8.0f },
        { "/x/120 BPM.wav", 400, 8.0f },
        { "/x/Loop_20bpm.wav", 800, 16.0f },   // 20 is no tempo: the bars decide
        { "/x/hit.wav", 24, 0.0f },            // shorter than 0.25 s
    };
    for (const auto& c : cases)
    {
        giveAudio (p, 5, c.frames, 100.0, c.path);
        EXPECT_FLOAT_EQ (p.estimateSampleBeats (5), c.beats) << c.path;
    }
    EXPECT_FLOAT_EQ (p.estimateSampleBeats (16), 0.0f);
}
