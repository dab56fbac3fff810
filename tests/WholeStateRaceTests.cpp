// Guards a whole-state load and a whole-state save on one instance from two threads at once
// (a host that saves in the background while a preset loads): the saved state must be one
// of the states loaded, never one state's parameters with another's scenes, nor scene slots
// left empty by a load half done. Run this suite under ThreadSanitizer
// (QUAV_SANITIZE=thread) as well.
#include "StateTestFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace quav;
using namespace quav::test;

namespace
{
// A state whose parameters, steps and scenes all carry `level`, as the blob a load of it
// saves again (the first save of a fresh processor is not yet in the form a load gives back).
juce::MemoryBlock stateWith (float level, int sceneSlot)
{
    QUAVAudioProcessor made;
    for (int t = 0; t < kNumTracks; ++t)
    {
        made.setTrackParam (t, tpVolume, level);
        made.setTrackParam (t, tpPan, level - 0.5f);
        made.pattern[static_cast<size_t> (stepIndex (t, t % 16))].store (true);
    }
    for (int s = 0; s < 4; ++s)
        made.storeScene (sceneSlot + s);
    QUAVAudioProcessor loaded;
    load (loaded, blobOf (made));
    return blobOf (loaded);
}
} // namespace

TEST (WholeStateRace, ASaveDuringLoadsGivesOneOfTheLoadedStatesWhole)
{
    const juce::MemoryBlock states[] = { stateWith (0.3f, 1), stateWith (0.8f, 9) };
    ASSERT_FALSE (states[0] == states[1]);

    QUAVAudioProcessor p;
    load (p, states[0]);
    ASSERT_TRUE (blobOf (p) == states[0]) << "a loaded state does not save as it was";

    constexpr int kLoads = 60;
    std::atomic<bool> loading { true };
    std::thread loader (
        [&]
        {
            for (int i = 0; i < kLoads; ++i)
                load (p, states[(i + 1) % 2]);
            loading.store (false);
        });

    int saves = 0, mixed = 0;
    while (loading.load() || saves < 50)
    {
        const auto saved = blobOf (p);
        ++saves;
        if (! (saved == states[0] || saved == states[1]))
            ++mixed;
    }
    loader.join();

    EXPECT_EQ (mixed, 0) << "of " << saves << " states saved";
    EXPECT_TRUE (blobOf (p) == states[kLoads % 2]);
}
