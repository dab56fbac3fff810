// Guards the scene hand-over between threads: a recall or morph on the audio thread that
// reads a slot while the message thread writes it (a data race, and a torn scene whose
// tracks come from two different stores), or an audio thread that waits for the writer;
// and a program change recalled on the audio thread while a whole-state read writes the
// live tracks, which left them one scene's up to some track and the state's after it.
// Run this suite under ThreadSanitizer (QUAV_SANITIZE=thread) as well.
#include "processor/dsp/InsertFx.h"
#include "processor/PluginProcessor.h"
#include "project/StateOrigins.h"
#include "state/StateReader.h"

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
                p.morphSceneMix (1, 0.5f);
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

namespace
{
// The scene a track's live values belong to: 0 or 1 as written by liveTracksOfScene, -1 neither.
int sceneOfLiveTrack (QUAVAudioProcessor& p, int t)
{
    const bool step0 = p.pattern[static_cast<size_t> (stepIndex (t, 0))].load();
    const bool step8 = p.pattern[static_cast<size_t> (stepIndex (t, 8))].load();
    const float swing = p.swing[static_cast<size_t> (t)].load();
    if (step0 && ! step8 && swing == 0.2f)
        return 0;
    if (step8 && ! step0 && swing == 0.4f)
        return 1;
    return -1;
}

void liveTracksOfScene (QUAVAudioProcessor& p, int scene)
{
    for (int t = 0; t < kNumTracks; ++t)
    {
        p.pattern[static_cast<size_t> (stepIndex (t, 0))].store (scene == 0);
        p.pattern[static_cast<size_t> (stepIndex (t, 8))].store (scene == 1);
        p.swing[static_cast<size_t> (t)].store (scene == 0 ? 0.2f : 0.4f);
    }
}
} // namespace

TEST (SceneStoreRace, AProgramChangeDuringAWholeStateReadComesAfterItWhole)
{
    QUAVAudioProcessor p;
    p.prepareToPlay (48000.0, 64);
    liveTracksOfScene (p, 1);
    p.storeScene (1);
    liveTracksOfScene (p, 0);
    p.storeScene (0);
    p.selectedScene.store (0);
    juce::MemoryBlock stateOfScene0;
    p.getStateInformation (stateOfScene0);

    // The render runs on its own thread all along; a program change to scene 1 goes into the
    // block after the reader asks for it, part way through its tracks, while it reads on.
    std::atomic<bool> stop { false }, programChangeAsked { false };
    std::atomic<int> blocksSinceProgramChange { 0 };
    std::thread render (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, 64);
            juce::MidiBuffer midi;
            while (! stop.load())
            {
                // A host hands the render its input as sound: the buffer is never left unset.
                buffer.clear();
                midi.clear();
                if (programChangeAsked.exchange (false))
                {
                    midi.addEvent (juce::MidiMessage::programChange (1, 1), 0);
                    blocksSinceProgramChange.store (0);
                }
                p.processBlock (buffer, midi);
                blocksSinceProgramChange.fetch_add (1);
            }
        });

    constexpr int kRounds = 60;
    int mixed = 0, litAnother = 0;
    for (int round = 0; round < kRounds; ++round)
    {
        const int askAfter = 1 + round % (kNumTracks - 1);
        state::setTrackReadFaultHook (
            [&programChangeAsked, askAfter] (int tracksRead)
            {
                if (tracksRead == askAfter)
                    programChangeAsked.store (true);
            });
        // Half the reads are edits in place (the idea card's UNDO, a sound load), half
        // whole states from outside.
        if (round % 2 == 0)
            ASSERT_TRUE (project::restoreEditedState (p, stateOfScene0));
        else
            p.setStateInformation (stateOfScene0.getData(), static_cast<int> (stateOfScene0.getSize()));
        state::setTrackReadFaultHook ({});
        // The program change's block, and one more.
        while (programChangeAsked.load() || blocksSinceProgramChange.load() < 2)
            std::this_thread::yield();

        const int first = sceneOfLiveTrack (p, 0);
        for (int t = 1; t < kNumTracks; ++t)
            if (sceneOfLiveTrack (p, t) != first)
            {
                ++mixed;
                break;
            }
        if (p.selectedScene.load() != first)
            ++litAnother;
        // Back to scene 0 for the next round, as the panel's pad would.
        p.recallScene (0);
        p.selectedScene.store (0);
    }
    stop.store (true);
    render.join();

    EXPECT_EQ (mixed, 0) << "rounds whose live tracks were two scenes'";
    EXPECT_EQ (litAnother, 0) << "rounds whose lit scene was not their tracks'";
    for (int scene = 0; scene < 2; ++scene)
        p.scenes.read (scene,
                       [scene] (const Scene& s)
                       {
                           for (const auto& track : s.tracks)
                               EXPECT_EQ (track.swing, scene == 0 ? 0.2f : 0.4f) << "scene " << scene;
                       });
}
