// Guards the song list and its playback: entries stored without their clamps or past 64, a
// song that starts from unused slots or with a single entry that does not loop, a derived
// list that ignores the scene chain, entries that end early or late, a morph that does not
// move volume and swing (or the steps) toward the next scene, and a finished song that is
// not reported.
#include "RenderTestHelpers.h"

#include <gtest/gtest.h>

using namespace quav;
using namespace quav::test;

namespace
{
size_t at (int i) { return static_cast<size_t> (i); }

constexpr double kRate = 44100.0;
constexpr int kBlock = 512;

struct SongFixture : ::testing::Test
{
    SongFixture()
    {
        p.prepareToPlay (kRate, kBlock);
        p.setPlayHead (&head);
        head.playing = true;
        head.bpm = 120.0;
    }
    ~SongFixture() override { p.setPlayHead (nullptr); }

    // One block starting at quarter note `ppq`.
    void blockAt (double ppq)
    {
        head.ppq = ppq;
        juce::AudioBuffer<float> buffer (2, kBlock);
        buffer.clear();
        juce::MidiBuffer midi;
        p.processBlock (buffer, midi);
    }

    // Scene `s` holds every track at this volume and swing.
    void storeMix (int s, float volume, float swing)
    {
        for (int t = 0; t < kNumTracks; ++t)
        {
            p.volume[at (t)].store (volume);
            p.swing[at (t)].store (swing);
        }
        p.storeScene (s);
    }

    FakePlayHead head;
    QUAVAudioProcessor p;
};
} // namespace

TEST (SongList, EntriesAreClampedAndCappedAtSixtyFour)
{
    QUAVAudioProcessor p;
    std::vector<SongEntry> list (70, SongEntry { 3, 2, true });
    list[0] = { 20, 0, false };
    list[1] = { -4, 99, true };
    p.setSongEntries (list);
    const auto back = p.getSongEntries();
    ASSERT_EQ (back.size(), 64u);
    EXPECT_EQ (back[0], (SongEntry { 15, 1, false }));
    EXPECT_EQ (back[1], (SongEntry { 0, 64, true }));
    EXPECT_EQ (back[63], (SongEntry { 3, 2, true }));

    p.setSongEntries ({});
    EXPECT_TRUE (p.getSongEntries().empty());
}

TEST (SongList, StartWithAnEmptyListDerivesItFromTheUsedSlots)
{
    QUAVAudioProcessor p;
    for (const int s : { 0, 1, 2, 4 })
        p.storeScene (s);
    p.arcLength[0].store (40);
    p.arcLength[1].store (3);
    p.arcType[0].store (0);
    p.arcType[1].store (1);

    ASSERT_TRUE (p.startSong());
    const auto list = p.getSongEntries();
    ASSERT_EQ (list.size(), 3u); // slot 3 is empty: the chain stops there
    EXPECT_EQ (list[0], (SongEntry { 0, 16, false }));
    EXPECT_EQ (list[1], (SongEntry { 1, 3, true }));
    EXPECT_EQ (p.morphFromScene.load(), 0);
    EXPECT_EQ (p.morphToScene.load(), 1);
    EXPECT_EQ (p.morphCycles.load(), 16);
    EXPECT_TRUE (p.songListPlaying.load());
    EXPECT_TRUE (p.restartAtPosition.load());
    EXPECT_EQ (p.songCurrentEntry.load(), 0);
    EXPECT_EQ (p.songEntryIndex.load(), 0);
}

TEST (SongList, ASingleEntryStartsOnlyWhenTheSongLoops)
{
    QUAVAudioProcessor p;
    p.storeScene (5);
    p.setSongEntries ({ { 5, 2, false } });
    EXPECT_FALSE (p.startSong());
    EXPECT_FALSE (p.songListPlaying.load());

    p.songLoop.store (true);
    ASSERT_TRUE (p.startSong());
    EXPECT_EQ (p.morphFromScene.load(), 5);
    EXPECT_EQ (p.morphToScene.load(), 5);
}

TEST (SongList, UnusedSlotsInTheFirstTwoEntriesRefuseTheStart)
{
    QUAVAudioProcessor p;
    p.storeScene (0);
    p.setSongEntries ({ { 0, 1, false }, { 1, 1, false } });
    EXPECT_FALSE (p.startSong()); // slot 1 is empty
    p.setSongEntries ({ { 1, 1, false }, { 0, 1, false } });
    EXPECT_FALSE (p.startSong());
    p.storeScene (1);
    EXPECT_TRUE (p.startSong());
}

TEST_F (SongFixture, EntriesEndOnTimeAndTheLastOneRaisesSongFinished)
{
    storeMix (0, 0.2f, 0.0f);
    storeMix (1, 1.0f, 0.4f);
    storeMix (2, 0.5f, 0.1f);
    p.setSongEntries ({ { 0, 2, false }, { 1, 1, false }, { 2, 3, false } });
    ASSERT_TRUE (p.startSong());
    EXPECT_FLOAT_EQ (p.volume[0].load(), 0.2f); // the first scene is recalled at the start

    blockAt (0.0); // anchors the song at step 0; a loop is 16 steps = 4 beats
    blockAt (7.9); // the block ends before beat 8
    EXPECT_EQ (p.songCurrentEntry.load(), 0);
    EXPECT_TRUE (p.songPlaying.load());
    blockAt (7.99); // this block crosses beat 8: entry 0 ends here
    EXPECT_EQ (p.songCurrentEntry.load(), 1);
    EXPECT_EQ (p.currentScene.load(), 1);
    EXPECT_FLOAT_EQ (p.volume[0].load(), 1.0f);
    EXPECT_FALSE (p.songFinished.load());
    EXPECT_TRUE (p.songListPlaying.load());

    // Entry 1 is anchored at step 32 and lasts one loop; after it the last entry's scene
    // is recalled and, without loop, the song is over.
    blockAt (8.0);
    blockAt (11.9);
    EXPECT_EQ (p.songCurrentEntry.load(), 1);
    blockAt (11.99);
    EXPECT_EQ (p.currentScene.load(), 2);
    EXPECT_FLOAT_EQ (p.volume[0].load(), 0.5f);
    EXPECT_TRUE (p.songFinished.load());
    EXPECT_FALSE (p.songListPlaying.load());
}

TEST_F (SongFixture, AMorphBlendsVolumeAndSwingTowardTheNextScene)
{
    storeMix (0, 0.2f, 0.0f);
    storeMix (1, 1.0f, 0.4f);
    p.setSongEntries ({ { 0, 2, true }, { 1, 1, false } });
    ASSERT_TRUE (p.startSong());

    blockAt (0.0);
    blockAt (4.0); // half of the 8-beat entry
    EXPECT_NEAR (p.songProgress.load(), 0.5f, 1.0e-6f);
    EXPECT_NEAR (p.songMorphed (3, tpVolume, p.volume[3].load()), 0.6f, 1.0e-5f);
    EXPECT_NEAR (p.songMorphed (3, tpSwing, p.swing[3].load()), 0.2f, 1.0e-5f);
    // The blend is the song's: the live tracks keep the part's own values.
    EXPECT_FLOAT_EQ (p.volume[3].load(), 0.2f);
    EXPECT_FLOAT_EQ (p.swing[3].load(), 0.0f);

    blockAt (7.99); // the end lands exactly on the next scene's values
    EXPECT_FLOAT_EQ (p.songMorphed (3, tpVolume, p.volume[3].load()), 1.0f);
    EXPECT_FLOAT_EQ (p.songMorphed (3, tpSwing, p.swing[3].load()), 0.4f);
    EXPECT_FLOAT_EQ (p.volume[3].load(), 1.0f);
}

TEST_F (SongFixture, WithoutMorphTheMixStaysUntilTheEntryEnds)
{
    storeMix (0, 0.2f, 0.0f);
    storeMix (1, 1.0f, 0.4f);
    p.setSongEntries ({ { 0, 2, false }, { 1, 1, false } });
    ASSERT_TRUE (p.startSong());
    blockAt (0.0);
    blockAt (4.0);
    EXPECT_FLOAT_EQ (p.songMorphed (3, tpVolume, p.volume[3].load()), 0.2f);
}

TEST_F (SongFixture, MorphingStepsSwitchOverOnceEachDuringTheEntry)
{
    p.pattern[at (stepIndex (0, 0))].store (true); // on only in scene 0
    p.storeScene (0);
    p.pattern[at (stepIndex (0, 0))].store (false);
    p.pattern[at (stepIndex (0, 1))].store (true); // on only in scene 1
    p.storeScene (1);
    p.setSongEntries ({ { 0, 1, true }, { 1, 1, false } });

    // Outside a running entry the live pattern rules.
    p.pattern[at (stepIndex (0, 9))].store (true);
    EXPECT_TRUE (p.morphedStepOn (0, 9));
    EXPECT_FALSE (p.morphedStepOn (0, 0));
    ASSERT_TRUE (p.startSong());
    p.pattern[at (stepIndex (0, 1))].store (true); // the live pattern after the recall of scene 0...
    p.pattern[at (stepIndex (0, 9))].store (true);

    blockAt (0.0);
    ASSERT_TRUE (p.songPlaying.load());
    ASSERT_EQ (p.songEntryIndex.load(), 0);
    ASSERT_TRUE (p.morphOn.load());
    p.songProgress.store (0.0f);
    // ...is overruled while the entry morphs.
    EXPECT_TRUE (p.morphedStepOn (0, 0));  // source step still plays
    EXPECT_FALSE (p.morphedStepOn (0, 1)); // target step not yet
    EXPECT_FALSE (p.morphedStepOn (0, 9)); // off in both scenes: off, whatever live says
    p.songProgress.store (1.0f);
    EXPECT_FALSE (p.morphedStepOn (0, 0));
    EXPECT_TRUE (p.morphedStepOn (0, 1));
}
