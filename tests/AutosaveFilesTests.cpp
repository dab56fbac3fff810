// Guards the autosave files apart from the panel: a name that does not follow the time
// pattern, a second autosave in the same second that overwrites the first or leaves the
// pattern, an order that is not newest first or puts an unreadable file anywhere but last,
// and pruning after a failed write.
#include "editor/history/AutosaveFiles.h"
#include "processor/PluginProcessor.h"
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
