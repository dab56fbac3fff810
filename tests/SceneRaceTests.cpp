// Guards the scene hand-over between threads: a recall or morph on the audio thread that
// reads a slot while the message thread writes it (a data race, and a torn scene whose
// tracks come from two different stores), or an audio thread that waits for the writer.
// Run this suite under ThreadSanitizer (QUAV_SANITIZE=thread) as well.
#include "processor/dsp/InsertFx.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

using namespace quav;

TEST (SceneStoreRace, StoresOnOneThreadWhileTheRenderRecallsAndMorphs)
{
    QUAVAudioProcessor p;
    constexpr int kRounds = 200;

    // Every store writes one value into all sixteen tracks, so a recall that mixes two
    // stores shows up as tracks that disagree.
    auto scene = std::make_unique<Scene>();
    const auto fill = [&scene] (float level)
    {
        for (auto& track : scene->tracks)
        {
            track.volume = level;
            track.swing = level / 2.0f;
            track.steps[3].on = level > 0.5f;
        }
    };
    fill (0.25f);
    p.setScene (0, *scene);
    p.setScene (1, *scene);

    std::atomic<bool> writerDone { false };
    std::atomic<int> tornRecalls { 0 }, recalls { 0 };

    std::thread render (
        [&]
        {
            const ScopedAudioThread audio;
            while (! writerDone.load() || recalls.load() < kRounds)
            {
                const int slot = recalls.load() % 2;
                if (p.recallScene (slot))
                {
                    const float first = p.volume[0].load();
                    for (int t = 1; t < kNumTracks; ++t)
                        if (p.volume[static_cast<size_t> (t)].load() != first)
                            tornRecalls.fetch_add (1);
                    recalls.fetch_add (1);
                }
                p.morphSceneMix (0, 1, 0.5f);
                juce::ignoreUnused (p.morphedStepOn (0, 3), p.isSceneSlotUsed (1));
            }
        });

    for (int round = 0; round < kRounds; ++round)
    {
        fill (static_cast<float> (round % 10) / 10.0f);
        p.setScene (round % 2, *scene);
        if (round % 5 == 0)
            p.storeScene (2);
    }
    writerDone.store (true);
    render.join();

    EXPECT_EQ (tornRecalls.load(), 0);
    EXPECT_GE (recalls.load(), kRounds);
}
