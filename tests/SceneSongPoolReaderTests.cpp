// Guards the reading of scenes, the scene chain, the song list and the pool: a song built
// from the wrong scenes or cycles, entries past 64 stored, clamps not applied, a pool
// sample decoded again when its slot names the same file (or reused for another file
// differing in letter case), bad slot numbers taken, and voices left playing a pool sample
// that a load dropped.
#include "StateTestFixtures.h"

#include <gtest/gtest.h>

using namespace quav;
using namespace quav::test;

namespace
{
// Each test writes a small state as text, loads it through the state reader and inspects the
// processor. The temp folder is declared before the processor and so is destroyed after it, which
// keeps the sample files in place for the processor's whole life.
struct SceneSongPool : ::testing::Test
{
    TempFolder temp;
    QUAVAudioProcessor p;

    // attrs goes onto the root element and inner follows a single bare TRACK. The state names only
    // track 0, which the voice test relies on when it uses track 5.
    void loadText (const juce::String& inner, const juce::String& attrs = {})
    {
        load (p, *parse ("<QUAV_SAMPLER_STATE " + attrs + "><TRACK index='0'/>" + inner + "</QUAV_SAMPLER_STATE>"));
    }

    // Writes one empty SCENE element per number without checking it, so tests can pass indexes
    // such as 16 or -1 to see them refused.
    static juce::String scenes (std::initializer_list<int> used)
    {
        juce::String s;
        for (const int i : used)
            s << "<SCENE index='" << i << "'/>";
        return s;
    }
};
} // namespace

// Without a SONG element the song comes from the chain. Scene 2 is missing, so the song ends after
// scenes 0 and 1 although scene 3 is used. An arc type of 1 becomes a morph and 0 does not.
TEST_F (SceneSongPool, SongIsBuiltFromTheChainUpToTheFirstUnusedScene)
{
    loadText (scenes ({ 0, 1, 3 }), "arcLength0='40' arcType0='1' arcLength1='3' arcType1='0'");
    EXPECT_TRUE (p.scenes[0].used);
    EXPECT_TRUE (p.scenes[3].used);
    EXPECT_FALSE (p.scenes[2].used);
    EXPECT_EQ (p.arcLength[0].load(), 40);
    ASSERT_EQ (p.songEntryCount.load(), 2);
    EXPECT_EQ (p.songScene[0].load(), 0);
    // The chain itself keeps the length of 40, but the song entry made from it gets 16 cycles.
    EXPECT_EQ (p.songCycles[0].load(), 16);
    EXPECT_TRUE (p.songMorph[0].load());
    EXPECT_EQ (p.songScene[1].load(), 1);
    EXPECT_EQ (p.songCycles[1].load(), 3);
    EXPECT_FALSE (p.songMorph[1].load());
    EXPECT_FALSE (p.songLoop.load());
}

TEST_F (SceneSongPool, ChainDefaultsAndAllSixteenScenes)
{
    loadText (scenes ({ 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, -1 }), "arcLength3='0' arcType4='-2'");
    // Written values are limited (length 0 becomes 1, type -2 becomes 0), while absent keys give
    // length 1 and type 1.
    EXPECT_EQ (p.arcLength[3].load(), 1);
    EXPECT_EQ (p.arcLength[5].load(), 1);
    EXPECT_EQ (p.arcType[4].load(), 0);
    EXPECT_EQ (p.arcType[5].load(), 1);
    ASSERT_EQ (p.songEntryCount.load(), 16);
    EXPECT_EQ (p.songScene[15].load(), 15);
    // The sixteenth entry does not follow the chain defaults of one cycle and a morph: it gets 4
    // cycles and no morph, while the entry before it still morphs.
    EXPECT_EQ (p.songCycles[15].load(), 4);
    EXPECT_FALSE (p.songMorph[15].load());
    EXPECT_TRUE (p.songMorph[14].load());
}

TEST_F (SceneSongPool, SongElementEntriesClampAndStopAtSixtyFour)
{
    juce::String song = "<SONG loop='1'>";
    song << "<ENTRY scene='20' cycles='0' morph='1'/><ENTRY/>";
    // With the two entries above this makes 70, so the last six must be dropped.
    for (int i = 0; i < 68; ++i)
        song << "<ENTRY scene='2' cycles='99'/>";
    song << "</SONG>";
    loadText (scenes ({ 0 }) + song);
    ASSERT_EQ (p.songEntryCount.load(), 64);
    EXPECT_TRUE (p.songLoop.load());
    // Scene 20 is limited to 15 although only scene 0 is used here: entries of a SONG element are
    // kept whether or not their scene holds anything. The bare second entry gets scene 0 and 4
    // cycles.
    EXPECT_EQ (p.songScene[0].load(), 15);
    EXPECT_EQ (p.songCycles[0].load(), 1);
    EXPECT_TRUE (p.songMorph[0].load());
    EXPECT_EQ (p.songScene[1].load(), 0);
    EXPECT_EQ (p.songCycles[1].load(), 4);
    EXPECT_EQ (p.songCycles[63].load(), 64);

    // An empty SONG element still counts as a song: it gives no entries, whereas the chain would
    // have made one from scene 0.
    loadText (scenes ({ 0 }) + "<SONG/>");
    EXPECT_EQ (p.songEntryCount.load(), 0);
    loadText ({});
    EXPECT_EQ (p.songEntryCount.load(), 0);
}

TEST_F (SceneSongPool, PoolReusesExactPathsDecodesOthersAndDropsTheRest)
{
    const auto kick = writeTestWav (temp, "kick.wav", 3000);
    const auto hat = writeTestWav (temp, "hat.wav", 1000);
    ASSERT_TRUE (p.loadPoolSlot (1, kick));
    const auto kept = p.getPoolSample (1);

    // Only indexes 1 and 4 can end up filled. 0 and 65 are out of range, one SLOT has no index,
    // and slot 5 names a folder, which cannot be decoded.
    const auto pool = "<POOL><SLOT index='1' file='" + kick + "'/><SLOT index='0' file='" + hat + "'/><SLOT index='65' file='"
                      + hat + "'/><SLOT file='" + hat + "'/><SLOT index='4' file='" + hat + "'/><SLOT index='5' file='"
                      + temp.path().getFullPathName() + "'/></POOL>";
    ASSERT_TRUE (juce::File (kick).deleteFile()); // reuse must not need the file
    loadText (pool);
    // Comparing the pointers proves that the sample object itself was kept; an equal copy decoded
    // again would not pass.
    EXPECT_EQ (p.getPoolSample (1), kept);
    ASSERT_NE (p.getPoolSample (4), nullptr);
    EXPECT_EQ (p.getPoolSample (4)->audio.getNumSamples(), 1000);
    EXPECT_EQ (p.countUsedPoolSlots(), 2);

    // The same file in another letter case is another file: not reused, and missing here.
    const auto upper = juce::File (hat).getSiblingFile ("HAT.wav").getFullPathName();
    loadText ("<POOL><SLOT index='4' file='" + upper + "'/></POOL>");
    EXPECT_EQ (p.getPoolSample (4), nullptr);

    loadText ({});
    EXPECT_EQ (p.countUsedPoolSlots(), 0);
}

// A voice points straight into the audio of its pool sample, so when a load drops the sample the
// voice must be stopped and its pointer cleared, on every track and not only on those the state
// names.
TEST_F (SceneSongPool, DroppedPoolSampleStopsTheVoicesPlayingIt)
{
    const auto kick = writeTestWav (temp, "kick.wav", 30000);
    ASSERT_TRUE (p.loadPoolSlot (2, kick));
    const auto sample = p.getPoolSample (2);
    {
        // The voice is set up by hand under sampleLock, as if it were sounding. The scope ends
        // before the load, so the test does not hold the lock while the reader works.
        const juce::ScopedLock lock (p.sampleLock);
        auto& v = p.trackSamples[5].voice; // a track the load does not reset
        v.active = true;
        v.playedBuffer = &sample->audio;
    }
    loadText ({});
    const juce::ScopedLock lock (p.sampleLock);
    EXPECT_EQ (p.trackSamples[5].voice.playedBuffer, nullptr);
    EXPECT_FALSE (p.trackSamples[5].voice.active);
}

// Each entry reads step:row:value, and all cases look at step 5. Entries with an unknown row or
// step must be skipped without using up a slot.
TEST_F (SceneSongPool, LockEntriesWithoutATrackRowLeaveTheSlotsToRealLocks)
{
    const struct
    {
        const char* locks;
        std::vector<StepLock> expected;
    } cases[] = {
        { "5:63:1;5:-1:1;5:70:2;5:99:3;5:100:1;5:200:1;5:1000:1;5:-5:1;5:2:0.5;5:62:0.25",
          { { 2, 0.5f }, { 62, 0.25f } } },
        { "5:0:1;5:64:1;5:0:2", { { 0, 1.0f }, { 0, 2.0f } } },
        { "64:3:1;-1:3:1;5:3:0.75", { { 3, 0.75f } } },
    };
    for (const auto& c : cases)
    {
        loadText (juce::String ("<SCENE index='0'><SCENE_TRACK index='0' locks='") + c.locks + "'/></SCENE>");
        const auto& locks = p.scenes[0].tracks[0].steps[5].locks;
        // Free slots have a negative param and are left out, so only the locks taken are compared,
        // in slot order.
        std::vector<StepLock> taken;
        for (const auto& lock : locks)
            if (lock.param >= 0)
                taken.push_back (lock);
        EXPECT_EQ (taken, c.expected) << c.locks;
        for (const auto& lock : locks)
            EXPECT_LT (lock.param, kNumTrackParams) << c.locks;
    }
}
