// Guards the writer every project, autosave, sound and kit goes through: a failed write of
// any stage, a full disk or a crash between the temporary file and the rename must leave
// the old file byte for byte, and no leftover may look like an autosave or a project.
#include "editor/history/AutosaveFiles.h"
#include "processor/PluginProcessor.h"
#include "project/SafeFileWriter.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TestAudioFiles.h"

#include <gtest/gtest.h>

using namespace quav;
using quav::test::TempFolder;

namespace
{
juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes;
}

// Every file in the folder but the ones named.
juce::StringArray othersIn (const juce::File& folder, const juce::StringArray& expected)
{
    juce::StringArray others;
    for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
        if (! expected.contains (f.getFileName()))
            others.add (f.getFileName());
    return others;
}

struct ScopedFault
{
    explicit ScopedFault (files::WriteStage failing)
    {
        files::setWriteFaultHook ([failing] (files::WriteStage stage) { return stage == failing; });
    }
    ~ScopedFault() { files::setWriteFaultHook ({}); }
};

void changeState (QUAVAudioProcessor& p)
{
    p.sequenceLength[3].store (17);
    p.pattern[(size_t)stepIndex (3, 5)].store (true);
    p.standaloneBpm.store (97.0);
}
} // namespace

TEST (SafeFileWriter, ReplacesTheContentsAndKeepsThePermissions)
{
    TempFolder folder;
    const auto target = folder.file ("song.quavproj");
    ASSERT_TRUE (target.replaceWithText ("old"));
    ASSERT_TRUE (target.setReadOnly (false));
    ASSERT_EQ (::chmod (target.getFullPathName().toRawUTF8(), 0600), 0);

    EXPECT_TRUE (files::replaceFileText (target, "new contents"));
    EXPECT_EQ (target.loadFileAsString(), "new contents");
    struct stat info
    {
    };
    ASSERT_EQ (::stat (target.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ (info.st_mode & 0777, 0600u) << "saving must not change who may read the file";
    EXPECT_TRUE (othersIn (folder.path(), { "song.quavproj" }).isEmpty());
}

TEST (SafeFileWriter, AFailureAtAnyStageKeepsTheOldFileAndLeavesNothingBehind)
{
    TempFolder folder;
    const auto target = folder.file ("kit.quavkit");
    ASSERT_TRUE (target.replaceWithText ("the old kit"));
    const auto before = bytesOf (target);
    juce::MemoryBlock big (3u << 20, true); // more than one chunk, so a write fails midway

    for (const auto stage :
         { files::WriteStage::open, files::WriteStage::write, files::WriteStage::flush, files::WriteStage::rename })
    {
        const ScopedFault fault (stage);
        EXPECT_FALSE (files::replaceFileContents (target, big)) << "stage " << (int)stage;
        EXPECT_EQ (bytesOf (target), before) << "stage " << (int)stage;
        EXPECT_EQ (othersIn (folder.path(), { "kit.quavkit" }).joinIntoString (","), "") << "stage " << (int)stage;
    }
}

TEST (SafeFileWriter, AFolderThatIsARegularFileFailsWithoutATrace)
{
    TempFolder folder;
    const auto notAFolder = folder.file ("plain");
    ASSERT_TRUE (notAFolder.replaceWithText ("a file, not a folder"));
    QUAVAudioProcessor p;
    EXPECT_FALSE (p.saveProject (notAFolder.getChildFile ("song.quavproj")));
    EXPECT_EQ (notAFolder.loadFileAsString(), "a file, not a folder");
    EXPECT_EQ (othersIn (folder.path(), { "plain" }).joinIntoString (","), "");
}

TEST (SafeFileWriter, TemporaryNamesNeverLookLikeAutosavesOrProjects)
{
    const juce::File target ("/tmp/QUAV Autosave 2024-05-01 10-20-30.quavproj");
    for (int i = 0; i < 20; ++i)
    {
        const auto name = files::temporaryNameFor (target);
        EXPECT_FALSE (name.matchesWildcard (autosave::kFilePattern, false)) << name;
        EXPECT_FALSE (name.matchesWildcard ("*.quavproj", true)) << name;
        EXPECT_TRUE (files::isTemporaryName (name)) << name;
    }
}

TEST (SafeFileWriter, AFullDiskKeepsTheOldProjectByteForByte)
{
    TempFolder folder;
    const auto project = folder.file ("song.quavproj");
    QUAVAudioProcessor p;
    ASSERT_TRUE (p.saveProject (project));
    const auto before = bytesOf (project);
    changeState (p);
    juce::MemoryBlock blob;
    p.getStateInformation (blob);
    ASSERT_GT (blob.getSize(), 4096u);

    const int status = quav::test::inChild (
        [&]
        {
            quav::test::limitFileSize (4096);
            ::_exit (p.saveProject (project) ? 1 : 0);
        });
    EXPECT_EQ (status, 0) << "the cut-short save must be reported as failed";
    EXPECT_EQ (bytesOf (project), before);
    EXPECT_EQ (othersIn (folder.path(), { "song.quavproj" }).joinIntoString (","), "");
}

TEST (SafeFileWriter, ACrashBeforeTheRenameKeepsTheOldProjectAndAfterItTheNewOne)
{
    TempFolder folder;
    const auto project = folder.file ("QUAV Autosave 2024-05-01 10-20-30.quavproj");
    QUAVAudioProcessor p;
    ASSERT_TRUE (p.saveProject (project));
    const auto before = bytesOf (project);
    changeState (p);

    const int killedBefore = quav::test::inChild (
        [&]
        {
            files::setWriteFaultHook (
                [] (files::WriteStage stage)
                {
                    if (stage == files::WriteStage::rename)
                        ::raise (SIGKILL);
                    return false;
                });
            p.saveProject (project);
        });
    EXPECT_EQ (killedBefore, -SIGKILL);
    EXPECT_EQ (bytesOf (project), before);
    QUAVAudioProcessor reader;
    EXPECT_TRUE (reader.loadProject (project));
    const auto leftovers = othersIn (folder.path(), { project.getFileName() });
    EXPECT_EQ (leftovers.size(), 1) << "the killed write leaves its temporary file";
    EXPECT_EQ (folder.path().findChildFiles (juce::File::findFiles, false, autosave::kFilePattern).size(), 1)
        << "the autosave list does not take the leftover";

    const int killedAfter = quav::test::inChild (
        [&]
        {
            p.saveProject (project);
            ::raise (SIGKILL);
        });
    EXPECT_EQ (killedAfter, -SIGKILL);
    EXPECT_NE (bytesOf (project), before);
    ASSERT_TRUE (reader.loadProject (project));
    EXPECT_EQ (reader.sequenceLength[3].load(), 17) << "the new project is the one in place";
    EXPECT_EQ (reader.standaloneBpm.load(), 97.0);
}

TEST (SafeFileWriter, AFailedAutosavePrunesNothing)
{
    TempFolder folder;
    for (int i = 0; i < 12; ++i)
        ASSERT_TRUE (folder.file ("QUAV Autosave old " + juce::String (i) + ".quavproj").replaceWithText ("x"));
    QUAVAudioProcessor p;
    juce::MemoryBlock state;
    p.getStateInformation (state);

    for (const auto stage : { files::WriteStage::flush, files::WriteStage::rename })
    {
        const ScopedFault fault (stage);
        EXPECT_FALSE (autosave::writeAndPrune (folder.path(), state, juce::Time::getCurrentTime()));
        EXPECT_EQ (folder.path().findChildFiles (juce::File::findFiles, false, "*").size(), 12);
    }
    // A file that does not read back as a state never costs the autosaves already there,
    // and does not stay among them.
    juce::MemoryBlock notAState ("not a state", 11);
    EXPECT_FALSE (autosave::writeAndPrune (folder.path(), notAState, juce::Time::getCurrentTime()));
    EXPECT_EQ (folder.path().findChildFiles (juce::File::findFiles, false, "*").size(), 12);
}
