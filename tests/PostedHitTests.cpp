// Hits asked for off the audio thread are only posted: the caller's thread never touches a
// voice, the render starts the hit before the voices of its next block with every value
// the call gave, and several threads may post at once without losing or tearing an event.

#include "RenderTestHelpers.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

using namespace quav;
using namespace quav::test;

namespace
{
constexpr double kRate = 48000.0;

void prepareWithRamp (QUAVAudioProcessor& p)
{
    p.prepareToPlay (kRate, 256);
    for (int t = 0; t < 3; ++t)
    {
        putTrackAudio (p, t, rampAudio (8000), kRate);
        makeTrackPlain (p, t);
        const juce::ScopedLock lock (p.sampleLock);
        p.trackSamples[static_cast<size_t> (t)].transients = { 0.0f, 0.25f, 0.5f, 0.75f };
    }
}

void renderOneBlock (QUAVAudioProcessor& p)
{
    juce::AudioBuffer<float> buffer (std::max (p.getTotalNumOutputChannels(), 2), 64);
    buffer.clear();
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);
}
} // namespace

TEST (PostedHits, AHitFromAnotherThreadWaitsForTheRender)
{
    QUAVAudioProcessor p;
    prepareWithRamp (p);

    p.triggerTrack (1, 0.7f, 1.0f);
    EXPECT_FALSE (voiceOf (p, 1).active) << "the caller's thread started a voice";
    EXPECT_EQ (p.triggerCount[1].load(), 0);

    renderOneBlock (p);
    EXPECT_TRUE (voiceOf (p, 1).active);
    EXPECT_EQ (p.triggerCount[1].load(), 1);
    EXPECT_FLOAT_EQ (voiceOf (p, 1).velocity, 0.7f);
    // 64 frames played from the window start at the sample's own rate.
    EXPECT_NEAR (voiceOf (p, 1).position, 64.0, 1.0);
}

TEST (PostedHits, ASliceHitKeepsItsSliceReverseAccentAndGap)
{
    struct Case
    {
        int slice;
        bool reverse;
        float gap;
        float regionStart, regionEnd;
    };
    const Case cases[] = {
        { 1, false, 0.0f, 0.25f, 0.5f },
        { 2, true, 0.0f, 0.5f, 0.75f },
        { 0, false, 0.5f, 0.0f, 0.25f * (1.0f - 0.45f) },
        { 3, true, 1.0f, 0.75f, 0.75f + 0.25f * 0.1f },
    };
    for (const auto& c : cases)
    {
        QUAVAudioProcessor p;
        prepareWithRamp (p);
        p.triggerSlice (2, c.slice, 0.9f, 1.5f, c.reverse, c.gap);
        EXPECT_FALSE (voiceOf (p, 2).active);

        renderOneBlock (p);
        const auto& v = voiceOf (p, 2);
        EXPECT_TRUE (v.active) << c.slice;
        EXPECT_TRUE (v.regionVoice) << c.slice;
        EXPECT_NEAR (v.regionStart, c.regionStart, 1.0e-5f) << c.slice;
        EXPECT_NEAR (v.regionEnd, c.regionEnd, 1.0e-5f) << c.slice;
        EXPECT_EQ (v.hitReverse, c.reverse) << c.slice;
        EXPECT_FLOAT_EQ (v.accentBoost, 1.5f) << c.slice;
        EXPECT_EQ (p.lastTriggeredSlice.load(), c.slice);
    }
}

TEST (PostedHits, HitsForMissingTracksOrSlicesPostNothing)
{
    QUAVAudioProcessor p;
    prepareWithRamp (p);
    p.triggerTrack (-1, 1.0f, 1.0f);
    p.triggerTrack (kNumTracks, 1.0f, 1.0f);
    p.triggerSlice (0, -1, 1.0f, 1.0f, false, 0.0f);
    EXPECT_EQ (p.playQueue.getNumWaiting(), 0);
}

TEST (PostedHits, OnTheAudioThreadAHitStartsAtOnce)
{
    QUAVAudioProcessor p;
    prepareWithRamp (p);
    {
        const ScopedAudioThread render;
        p.triggerTrack (0, 1.0f, 1.0f);
        p.triggerSlice (1, 2, 1.0f, 1.0f, false, 0.0f);
    }
    EXPECT_TRUE (voiceOf (p, 0).active);
    EXPECT_TRUE (voiceOf (p, 1).active);
    EXPECT_EQ (p.playQueue.getNumWaiting(), 0);
}

TEST (PostedHits, ManyWritersLoseAndTearNothing)
{
    QUAVAudioProcessor p;
    constexpr int writers = 4;
    constexpr int perWriter = 5000;
    std::atomic<bool> done { false };
    std::vector<PlayQueueEvent> seen;
    seen.reserve (writers * perWriter);

    // The reader drains as the render would while the writers push; a writer that finds the
    // queue full tries again, so every event must arrive exactly once.
    std::thread reader (
        [&]
        {
            while (! done.load() || p.playQueue.getNumWaiting() > 0)
                p.playQueue.drain ([&] (const PlayQueueEvent& e) { seen.push_back (e); });
        });
    std::vector<std::thread> pushers;
    for (int w = 0; w < writers; ++w)
        pushers.emplace_back (
            [&p, w]
            {
                for (int i = 0; i < perWriter; ++i)
                {
                    const PlayQueueEvent e {
                        pqSlice, w, i, -i, static_cast<float> (i), static_cast<float> (w), static_cast<float> (i + w)
                    };
                    while (! p.playQueue.push (e))
                        std::this_thread::yield();
                }
            });
    for (auto& t : pushers)
        t.join();
    done.store (true);
    reader.join();

    ASSERT_EQ (seen.size(), static_cast<size_t> (writers * perWriter));
    std::array<int, writers> next {};
    for (const auto& e : seen)
    {
        ASSERT_TRUE (e.track >= 0 && e.track < writers);
        const auto w = static_cast<size_t> (e.track);
        // Whole events, each writer's in its own order.
        EXPECT_EQ (e.valueA, next[w]);
        EXPECT_EQ (e.valueB, -e.valueA);
        EXPECT_EQ (e.velocity, static_cast<float> (e.valueA));
        EXPECT_EQ (e.accent, static_cast<float> (e.track));
        EXPECT_EQ (e.gap, static_cast<float> (e.valueA + e.track));
        next[w] = e.valueA + 1;
    }
    for (const int n : next)
        EXPECT_EQ (n, perWriter);
}
