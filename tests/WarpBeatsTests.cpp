// Guards the BEATS render: hits must be found in the audio when the sample has no markers,
// every hit must land at its stretched place with its attack unchanged, markers must be
// used when there are at least two, and markers too close to the previous start or to the
// end must be ignored.
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quav;

namespace
{
const std::atomic<bool> kNoStop { false };
constexpr double kRate = 8000.0;

// Decaying noise bursts starting at the given frames, silence between them.
juce::AudioBuffer<float> hits (int frames, const std::vector<int>& starts)
{
    juce::AudioBuffer<float> b (1, frames);
    b.clear();
    juce::Random r (3);
    for (const int s : starts)
        for (int i = 0; i < 400 && s + i < frames; ++i)
            b.setSample (0, s + i, (r.nextFloat() * 2.0f - 1.0f) * std::exp (-i / 80.0f));
    return b;
}

// The first frame at or after `from` whose magnitude passes `level`, −1 when none.
int firstLoud (const juce::AudioBuffer<float>& b, int from, float level = 0.05f)
{
    for (int i = std::max (from, 0); i < b.getNumSamples(); ++i)
        if (std::abs (b.getSample (0, i)) > level)
            return i;
    return -1;
}

WarpJob beatsJob (const juce::AudioBuffer<float>& source, double tempo, float beats, std::vector<float> markers = {})
{
    WarpJob job;
    job.request.warp = 1;
    job.request.beats = beats;
    job.request.tempo = tempo;
    job.request.frames = source.getNumSamples();
    job.request.sampleId = 1;
    job.source.makeCopyOf (source);
    job.rate = kRate;
    job.markers = std::move (markers);
    return job;
}
} // namespace

TEST (WarpBeats, HitsAreFoundInTheAudio)
{
    const auto audio = hits (16000, { 0, 4000, 8000, 12000 });
    const auto onsets = detectWarpOnsets (audio, kRate);
    ASSERT_EQ (onsets.size(), 4u);
    const int expected[] = { 0, 4000, 8000, 12000 };
    for (size_t k = 0; k < 4; ++k)
        EXPECT_NEAR (onsets[k] * 16000.0f, expected[k], 80.0f) << k; // within one 10 ms window

    EXPECT_TRUE (detectWarpOnsets (juce::AudioBuffer<float> (1, 63), kRate).empty());
    juce::AudioBuffer<float> quiet (1, 16000);
    quiet.clear();
    EXPECT_TRUE (detectWarpOnsets (quiet, kRate).empty());
}

TEST (WarpBeats, EveryHitLandsAtItsStretchedPlace)
{
    // Four beats at 120 bpm (2 s) played at 100 bpm: ratio 1.2.
    const auto audio = hits (16000, { 0, 4000, 8000, 12000 });
    for (const bool withMarkers : { false, true })
    {
        auto job = withMarkers ? beatsJob (audio, 100.0, 4.0f, { 0.75f, 0.0f, 0.25f, 0.5f }) : beatsJob (audio, 100.0, 4.0f);
        ASSERT_EQ (QUAVAudioProcessor::renderWarpJob (job, kNoStop), WarpRenderResult::done);
        ASSERT_EQ (job.result.getNumSamples(), 19200);
        int from = 0;
        for (const int s : { 0, 4000, 8000, 12000 })
        {
            const int at = firstLoud (job.result, from);
            EXPECT_NEAR (at, s * 1.2, withMarkers ? 1.0 : 60.0) << s << (withMarkers ? " with markers" : "");
            from = at + 2000;
        }
        // With markers the attack is copied as it was.
        if (withMarkers)
        {
            for (int i = 0; i < 100; ++i)
                ASSERT_EQ (job.result.getSample (0, 4800 + i), audio.getSample (0, 4000 + i)) << i;
        }
    }
}

TEST (WarpBeats, AShrinkingPieceIsCutAndEveryPieceEndsInSilence)
{
    const auto audio = hits (16000, { 0, 4000, 8000, 12000 });
    auto job = beatsJob (audio, 240.0, 4.0f, { 0.0f, 0.25f, 0.5f, 0.75f }); // half as long
    ASSERT_EQ (QUAVAudioProcessor::renderWarpJob (job, kNoStop), WarpRenderResult::done);
    ASSERT_EQ (job.result.getNumSamples(), 8000);
    for (const int end : { 1999, 3999, 5999, 7999 })
        EXPECT_EQ (job.result.getSample (0, end), 0.0f) << end;
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ (job.result.getSample (0, 2000 + i), audio.getSample (0, 4000 + i)) << i;
}

TEST (WarpBeats, MarkersTooCloseToAStartOrToTheEndAreIgnored)
{
    // 0.03 × 8000 = 240 frames: a marker 200 frames after another starts no piece; neither
    // does one in the last 16 frames. The pieces that are kept move to their places.
    const auto audio = hits (16000, { 0, 4000, 8000, 12000 });
    const float close = 4200.0f / 16000.0f;
    const float nearEnd = 15990.0f / 16000.0f;
    auto job = beatsJob (audio, 100.0, 4.0f, { 0.0f, 0.25f, close, 0.5f, nearEnd });
    ASSERT_EQ (QUAVAudioProcessor::renderWarpJob (job, kNoStop), WarpRenderResult::done);
    // The hit at 4000 is one piece up to 8000: its attack is at 4800, nothing starts at 5040.
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ (job.result.getSample (0, 4800 + i), audio.getSample (0, 4000 + i)) << i;
    EXPECT_EQ (firstLoud (job.result, 9500), 9600);
}
