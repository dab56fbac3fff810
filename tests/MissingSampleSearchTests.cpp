// Guards the search for a missing sample: what it finds at which depth, how it stops on a
// second match and on its time and count limits, and which folders it starts from (each
// once, the home folder never, two names that differ in letter case two folders).
#include "project/MissingSampleSearch.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TestAudioFiles.h"

#include <gtest/gtest.h>

using namespace quav;
using quav::test::TempFolder;

namespace
{
// Builds root/level1/.../levelN one name at a time and returns the deepest folder; depth 0 returns
// root itself. createDirectory also makes missing parents, so a caller may pass a root that does
// not exist yet.
juce::File nested (const juce::File& root, int depth)
{
    auto folder = root;
    for (int d = 1; d <= depth; ++d)
        folder = folder.getChildFile ("level" + juce::String (d));
    folder.createDirectory();
    return folder;
}

// Sets only the start folder and the wanted name; every other field of the request keeps its
// default.
missing::SearchRequest requestFor (const juce::File& start, const juce::String& name)
{
    missing::SearchRequest request;
    request.startFolders.add (start);
    request.wantedName = name;
    return request;
}

// Counts in milliseconds, the same unit as the hand-made clock below that adds 1000.0 for a
// second.
double realClock()
{
    return juce::Time::getMillisecondCounterHiRes();
}
} // namespace

TEST (MissingSampleSearch, FindsByNameDownToDepthFiveOnly)
{
    TempFolder root;
    struct Case
    {
        int depth;
        bool found;
    };
    // Depth counts folders below the start: 5 puts the file in start/level1/.../level5, the last
    // place searched, and 6 is one folder too far.
    for (const auto c : { Case { 0, true }, Case { 2, true }, Case { 5, true }, Case { 6, false }, Case { 9, false } })
    {
        // Each case searches a tree of its own, because the files of earlier cases stay on disk
        // under the same root.
        const auto start = root.file ("tree" + juce::String (c.depth));
        const auto file = nested (start, c.depth).getChildFile ("Kick.WAV");
        ASSERT_TRUE (file.replaceWithText ("x"));
        const auto result = missing::searchMissingSamples (requestFor (start, "kick.wav"), realClock);
        EXPECT_EQ (result.matches.size(), c.found ? 1 : 0) << "depth " << c.depth;
        if (c.found)
        {
            EXPECT_EQ (result.matches[0], file) << "names compare ignoring case, the path is the file's own";
        }
        // A file lying too deep is a plain miss: neither limit may be reported for it.
        EXPECT_FALSE (result.timeLimitHit || result.countLimitHit) << "depth " << c.depth;
    }
}

TEST (MissingSampleSearch, ASecondMatchEndsTheSearchAndHiddenFoldersCount)
{
    TempFolder root;
    ASSERT_TRUE (nested (root.file ("a"), 1).getChildFile ("snare.wav").replaceWithText ("1"));
    ASSERT_TRUE (nested (root.file (".hidden"), 1).getChildFile ("snare.wav").replaceWithText ("2"));
    // Seven levels under z is eight below the root, past the depth limit, so the two matches can
    // only be the ones in a and .hidden, each two folders down.
    ASSERT_TRUE (nested (root.file ("z"), 7).getChildFile ("snare.wav").replaceWithText ("3"));
    auto request = requestFor (root.path(), "snare.wav");
    request.startFolders.add (root.path()); // the same folder twice finds the same paths
    const auto result = missing::searchMissingSamples (request, realClock);
    EXPECT_EQ (result.matches.size(), 2);
    // Guards against one file being counted twice through the repeated start folder, which would
    // also give a size of 2.
    EXPECT_NE (result.matches[0], result.matches[1]);
}

TEST (MissingSampleSearch, StopsAtTheTimeLimitOfTheClockItIsGiven)
{
    TempFolder root;
    nested (root.path(), 3);
    double now = 0.0;
    int calls = 0;
    const auto clock = [&]
    {
        ++calls;
        return now += 1000.0; // each look at the clock is one more second
    };
    const auto result = missing::searchMissingSamples (requestFor (root.path(), "gone.wav"), clock);
    EXPECT_TRUE (result.timeLimitHit);
    EXPECT_FALSE (result.countLimitHit);
    // The sixth reading comes five seconds after the first on this clock, so the bound on calls is
    // also a bound on how far the search may overrun.
    EXPECT_LE (calls, 6) << "the search went on past its time";

    now = 0.0;
    const auto still = [&] { return now; };
    const auto complete = missing::searchMissingSamples (requestFor (root.path(), "gone.wav"), still);
    EXPECT_FALSE (complete.timeLimitHit || complete.countLimitHit) << "a stopped clock never runs out";
}

TEST (MissingSampleSearch, StopsAfterTwoThousandFiveHundredFolders)
{
    TempFolder root;
    // The folders all lie directly under the root, so depth cannot cut the search short, and ten
    // more than the limit ensures the count is what ends it.
    for (int i = 0; i < missing::kFolderLimit + 10; ++i)
        ASSERT_TRUE (root.file ("f" + juce::String (i)).createDirectory());
    // The clock stands still so that a slow disk cannot bring the time limit in first.
    const auto result = missing::searchMissingSamples (requestFor (root.path(), "lost.wav"), [] { return 0.0; });
    EXPECT_TRUE (result.countLimitHit);
    EXPECT_TRUE (result.matches.isEmpty());
}

TEST (MissingSampleSearch, StartsFromTheOldFolderItsParentAndTheUsersFoldersOnce)
{
    ScopedTempHome home;
    const auto music = home.home.getChildFile ("Music");
    const auto desktop = home.home.getChildFile ("Desktop");
    const auto downloads = home.home.getChildFile ("Downloads");
    const auto samples = music.getChildFile ("Samples");
    const auto lowerCase = home.home.getChildFile ("music");
    for (const auto& f : juce::Array<juce::File> { music, desktop, downloads, samples, lowerCase })
        ASSERT_TRUE (f.createDirectory());

    // The file kick.wav is never created, as only its path matters. Its parent's parent, Music, is
    // also one of the user's folders and must still be listed once, in the earlier place.
    const auto folders = missing::startFoldersFor (samples.getChildFile ("kick.wav"));
    juce::StringArray names;
    for (const auto& f : folders)
        names.add (f.getRelativePathFrom (home.home));
    EXPECT_EQ (names.joinIntoString (","), "Music/Samples,Music,Downloads,Desktop");

    const auto fromHome = missing::startFoldersFor (home.home.getChildFile ("Samples").getChildFile ("kick.wav"));
    EXPECT_FALSE (fromHome.contains (home.home)) << "the home folder itself is never searched";
    // The folder Samples directly under home was never created and its parent is home itself, so
    // three leaves just Music, Downloads and Desktop.
    EXPECT_EQ (fromHome.size(), 3);

    // On this system "music" and "Music" are two folders: both are searched.
    names.clear();
    for (const auto& f : missing::startFoldersFor (lowerCase.getChildFile ("kick.wav")))
        names.add (f.getRelativePathFrom (home.home));
    EXPECT_EQ (names.joinIntoString (","), "music,Music,Downloads,Desktop");
}
