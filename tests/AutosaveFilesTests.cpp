// Guards the autosave files apart from the panel: a name that does not follow the time
// pattern, a second autosave in the same second that overwrites the first or leaves the
// pattern, an order that is not newest first or puts an unreadable file anywhere but last,
// and pruning after a failed write; a prune that removes the file just written when older
// files carry later times, and an old autosave folder moved over with its files' times lost.
#include "editor/history/AutosaveFiles.h"
#include "processor/PluginProcessor.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TestAudioFiles.h"

#include <gtest/gtest.h>

using namespace quav;
using quav::test::TempFolder;

TEST (AutosaveFiles, NamesFollowTheLocalTime)
{
    const juce::Time time (2026, 2, 3, 14, 5, 9, 250, true); // months count from 0
    EXPECT_EQ (autosave::fileNameFor (time), "QUAV Autosave 2026-03-03 14-05-09.quavproj");
}

TEST (AutosaveFiles, ASecondFileInTheSameSecondGetsANumberAndStillMatches)
{
    TempFolder folder;
    const auto time = juce::Time::getCurrentTime();
    juce::StringArray names;
    for (int i = 0; i < 3; ++i)
    {
        const auto file = autosave::freshFileFor (folder.path(), time);
        EXPECT_FALSE (file.exists());
        ASSERT_TRUE (file.replaceWithText ("x"));
        EXPECT_TRUE (file.getFileName().matchesWildcard (autosave::kFilePattern, false)) << file.getFileName();
        names.add (file.getFileName());
    }
    EXPECT_EQ (names[1], names[0].replace (".quavproj", " 2.quavproj"));
    EXPECT_EQ (names[2], names[0].replace (".quavproj", " 3.quavproj"));
}

TEST (AutosaveFiles, SortsNewestFirstWithMissingFilesLast)
{
    TempFolder folder;
    const auto base = juce::Time::getCurrentTime() - juce::RelativeTime::hours (2);
    juce::Array<juce::File> files;
    for (const int minutes : { 5, 50, 20 })
    {
        auto f = folder.file ("QUAV Autosave " + juce::String (minutes) + ".quavproj");
        ASSERT_TRUE (f.replaceWithText ("x"));
        ASSERT_TRUE (f.setLastModificationTime (base + juce::RelativeTime::minutes (minutes)));
        files.add (f);
    }
    files.insert (1, folder.file ("QUAV Autosave gone.quavproj"));
    autosave::sortAutosavesNewestFirst (files);
    juce::StringArray order;
    for (const auto& f : files)
        order.add (f.getFileNameWithoutExtension().fromLastOccurrenceOf (" ", false, false));
    EXPECT_EQ (order.joinIntoString (","), "50,20,5,gone");
}

TEST (AutosaveFiles, AFailedWriteDeletesNothing)
{
    TempFolder folder;
    for (int i = 0; i < 12; ++i)
        ASSERT_TRUE (folder.file ("QUAV Autosave old " + juce::String (i) + ".quavproj").replaceWithText ("x"));
    const auto notAFolder = folder.file ("QUAV Autosave blocked");
    ASSERT_TRUE (notAFolder.replaceWithText ("a file where the folder should be"));
    QUAVAudioProcessor p;
    juce::MemoryBlock state;
    p.getStateInformation (state);
    EXPECT_FALSE (autosave::writeAndPrune (notAFolder, state, juce::Time::getCurrentTime()));
    EXPECT_EQ (folder.path().findChildFiles (juce::File::findFiles, false, autosave::kFilePattern).size(), 12);

    EXPECT_TRUE (autosave::writeAndPrune (folder.path(), state, juce::Time::getCurrentTime()));
    EXPECT_EQ (folder.path().findChildFiles (juce::File::findFiles, false, autosave::kFilePattern).size(),
               autosave::kKeptFiles);
}

namespace
{
juce::MemoryBlock freshState()
{
    QUAVAudioProcessor p;
    juce::MemoryBlock state;
    p.getStateInformation (state);
    return state;
}

// The autosaves in `dir`, each named by the text after its last blank.
juce::StringArray autosaveTags (const juce::File& dir)
{
    juce::StringArray tags;
    for (const auto& f : dir.findChildFiles (juce::File::findFiles, false, autosave::kFilePattern))
        tags.add (f.getFileNameWithoutExtension().fromLastOccurrenceOf (" ", false, false));
    tags.sort (true);
    return tags;
}
} // namespace

TEST (AutosaveFiles, TheFileJustWrittenStaysWhenOlderFilesCarryLaterTimes)
{
    TempFolder folder;
    // Restored from a backup or copied from a machine whose clock runs ahead.
    const auto ahead = juce::Time::getCurrentTime() + juce::RelativeTime::days (3);
    for (int i = 0; i < autosave::kKeptFiles; ++i)
    {
        const auto f = folder.file ("QUAV Autosave ahead" + juce::String (i) + ".quavproj");
        ASSERT_TRUE (f.replaceWithText ("x"));
        ASSERT_TRUE (f.setLastModificationTime (ahead + juce::RelativeTime::minutes (i)));
    }
    const auto state = freshState();
    const juce::Time now (2026, 0, 5, 9, 0, 0, 0, true);
    ASSERT_TRUE (autosave::writeAndPrune (folder.path(), state, now));
    const auto written = folder.file (autosave::fileNameFor (now));
    ASSERT_TRUE (written.existsAsFile()) << "the autosave just written was pruned";
    juce::MemoryBlock back;
    ASSERT_TRUE (written.loadFileAsData (back));
    EXPECT_EQ (back, state);
    const auto tags = autosaveTags (folder.path());
    EXPECT_EQ (tags.size(), autosave::kKeptFiles);
    EXPECT_FALSE (tags.contains ("ahead0")) << "the oldest of the others goes";
}

TEST (AutosaveFiles, AnOldAutosaveFolderMovesOverWithItsTimesAndPrunesTheOldest)
{
    ScopedTempHome home;
    const auto current = autosave::folder();
    ASSERT_FALSE (current.exists());
    const auto old = current.getSiblingFile ("QUAV 2 Autosave");
    ASSERT_TRUE (old.createDirectory());
    const auto day0 = juce::Time::getCurrentTime() - juce::RelativeTime::days (30);
    // Written in an order unrelated to their days, so directory order gives no hint.
    for (const int day : { 7, 0, 11, 3, 9, 1, 5, 10, 2, 8, 4, 6 })
    {
        const auto f = old.getChildFile ("QUAV Autosave day" + juce::String (day).paddedLeft ('0', 2) + ".quavproj");
        ASSERT_TRUE (f.replaceWithText ("x"));
        ASSERT_TRUE (f.setLastModificationTime (day0 + juce::RelativeTime::days (day)));
    }

    const auto moved = autosave::folder();
    ASSERT_TRUE (moved.isDirectory());
    for (int day = 0; day < 12; ++day)
    {
        const auto name = "QUAV Autosave day" + juce::String (day).paddedLeft ('0', 2) + ".quavproj";
        EXPECT_EQ (moved.getChildFile (name).getLastModificationTime().toMilliseconds() / 1000,
                   old.getChildFile (name).getLastModificationTime().toMilliseconds() / 1000)
            << name;
    }

    ASSERT_TRUE (autosave::writeAndPrune (moved, freshState(), juce::Time::getCurrentTime()));
    const auto tags = autosaveTags (moved);
    EXPECT_EQ (tags.size(), autosave::kKeptFiles);
    for (const char* gone : { "day00", "day01", "day02" })
        EXPECT_FALSE (tags.contains (gone)) << gone << " should have been pruned: " << tags.joinIntoString (",");
    for (int day = 3; day < 12; ++day)
        EXPECT_TRUE (tags.contains ("day" + juce::String (day).paddedLeft ('0', 2))) << day;
}
