// Guards SONG REC: a take merged against its rules (short visits, repeated scenes, rounding
// and the 64-cycle cap), a take with nothing kept that still replaces the list or raises
// the counter, and a take clock that logs while stopped or moves on its first tick.
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

using namespace quav;

namespace
{
struct Visit
{
    int scene;
    double position;
};

struct TakeCase
{
    const char* name;
    std::vector<Visit> visits;
    double end;
    std::vector<SongEntry> expected;
};

// Commits a take of the given visits, each with a 16-step loop.
std::vector<SongEntry> commit (QUAVAudioProcessor& p, const std::vector<Visit>& visits, double end)
{
    const juce::ScopedLock lock (p.songRecordLock);
    p.songRecording.store (true);
    p.songTake.clear();
    for (const auto& v : visits)
        p.songTake.push_back ({ v.scene, v.position, 16.0 });
    p.songTakePosition = end;
    p.commitSongTake();
    return p.getSongEntries();
}
} // namespace

TEST (SongRecord, TakesMergeIntoTheSongList)
{
    const TakeCase cases[] = {
        { "short and repeated visits", { { 0, 0.0 }, { 1, 64.0 }, { 0, 66.0 }, { 2, 96.0 } }, 136.0,
          { { 0, 6, false }, { 2, 2, false } } },
        { "a short first visit is dropped with its time", { { 3, 0.0 }, { 4, 3.0 } }, 35.0, { { 4, 2, false } } },
        { "cycles stop at 64", { { 5, 0.0 } }, 2000.0, { { 5, 64, false } } },
        { "halves round to even", { { 1, 0.0 }, { 2, 24.0 } }, 64.0, { { 1, 2, false }, { 2, 2, false } } },
        { "a quarter loop is kept", { { 1, 0.0 }, { 2, 4.0 } }, 36.0, { { 1, 1, false }, { 2, 2, false } } },
    };
    for (const auto& c : cases)
    {
        QUAVAudioProcessor p;
        const int counter = p.songChangeCounter.load();
        EXPECT_EQ (commit (p, c.visits, c.end), c.expected) << c.name;
        EXPECT_EQ (p.songChangeCounter.load(), counter + 1) << c.name;
        EXPECT_FALSE (p.songRecording.load());
        EXPECT_TRUE (p.songTake.empty());
    }
}

TEST (SongRecord, ATakeWithNothingKeptLeavesTheListAndCounter)
{
    QUAVAudioProcessor p;
    p.setSongEntries ({ { 7, 3, true } });
    const int counter = p.songChangeCounter.load();
    EXPECT_EQ (commit (p, { { 1, 0.0 } }, 2.0), (std::vector<SongEntry> { { 7, 3, true } }));
    EXPECT_EQ (commit (p, {}, 100.0), (std::vector<SongEntry> { { 7, 3, true } }));
    EXPECT_EQ (p.songChangeCounter.load(), counter);
}

TEST (SongRecord, TheTakeClockStartsWithThePlayAndFollowsTheTempo)
{
    QUAVAudioProcessor p;
    p.stopTimer(); // the test drives the take step itself
    p.currentBpm.store (120.0);
    p.setSongRecording (true);
    {
        const juce::ScopedLock lock (p.songRecordLock);
        p.songTakeScene = 2;
    }
    double now = 1000.0;
    p.advanceSongTake (now);
    p.advanceSongTake (now += 100.0); // stopped: nothing is logged
    EXPECT_TRUE (p.songTake.empty());

    p.transportRunning.store (true);
    p.advanceSongTake (now += 100.0); // first tick with PLAY: logged at 0, the clock stands
    ASSERT_EQ (p.songTake.size(), 1u);
    EXPECT_EQ (p.songTake[0].scene, 2);
    EXPECT_DOUBLE_EQ (p.songTake[0].position, 0.0);
    EXPECT_DOUBLE_EQ (p.songTake[0].loopLength, 16.0);
    EXPECT_DOUBLE_EQ (p.songTakePosition, 0.0);

    p.advanceSongTake (now += 100.0); // 100 ms at 120 bpm = 0.8 of a 16th
    EXPECT_DOUBLE_EQ (p.songTakePosition, 0.8);
    p.advanceSongTake (now += 1000.0); // a stall counts as 250 ms
    EXPECT_DOUBLE_EQ (p.songTakePosition, 2.8);
    EXPECT_EQ (p.songTake.size(), 1u); // same scene: no new event

    {
        const juce::ScopedLock lock (p.songRecordLock);
        p.songTakeScene = 4;
    }
    p.currentBpm.store (5.0); // below the 20 bpm floor
    p.advanceSongTake (now += 250.0);
    ASSERT_EQ (p.songTake.size(), 2u);
    EXPECT_NEAR (p.songTake[1].position, 2.8 + 20.0 * 250.0 / 15000.0, 1.0e-12);

    // Stopping the transport turns the take into the song.
    for (int i = 0; i < 200; ++i)
        p.advanceSongTake (now += 250.0);
    const int counter = p.songChangeCounter.load();
    p.transportRunning.store (false);
    p.advanceSongTake (now += 33.0);
    EXPECT_EQ (p.songChangeCounter.load(), counter + 1);
    EXPECT_FALSE (p.songRecording.load());
    const auto list = p.getSongEntries();
    ASSERT_EQ (list.size(), 1u); // the first visit lasted under a quarter loop
    EXPECT_EQ (list[0].scene, 4);
}

TEST (SongRecord, DisarmingCommitsAndArmingStartsEmpty)
{
    QUAVAudioProcessor p;
    p.stopTimer();
    p.setSongRecording (true);
    {
        const juce::ScopedLock lock (p.songRecordLock);
        p.songTake.push_back ({ 3, 0.0, 16.0 });
        p.songTakePosition = 32.0;
    }
    p.setSongRecording (true); // already armed: the take stays
    EXPECT_EQ (p.songTake.size(), 1u);
    p.setSongRecording (false);
    EXPECT_EQ (p.getSongEntries(), (std::vector<SongEntry> { { 3, 2, false } }));
    p.setSongRecording (true);
    EXPECT_TRUE (p.songTake.empty());
    EXPECT_DOUBLE_EQ (p.songTakePosition, 0.0);
}
