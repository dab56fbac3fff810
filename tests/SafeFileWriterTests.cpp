// Guards the writer every project, autosave, sound and kit goes through: a failed write of
// any stage, a full disk or a crash between the temporary file and the rename must leave
// the old file byte for byte, and no leftover may look like an autosave or a project; a
// failure must say why; a link must stay a link with its target written, and a link loop
// must fail the write and stay; and leftovers of killed writes must go at the next write,
// without any other program's file or a live writer's file (seen from any process
// namespace) going.
#include "editor/history/AutosaveFiles.h"
#include "processor/PluginProcessor.h"
#include "project/SafeFileWriter.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TestAudioFiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace quav;
using quav::test::TempFolder;

namespace
{
// The load's result is dropped, so a missing or unreadable file comes back as an empty block.
// Compared with the bytes of a file that held something, it counts as different.
juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes;
}

// Every file in the folder but the ones named.
juce::StringArray othersIn (const juce::File& folder, const juce::StringArray& expected)
{
    // The search flags do not leave hidden files out, so names that start with a dot are reported
    // too. Folders count as well, but nothing below the first level does.
    juce::StringArray others;
    for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
        if (! expected.contains (f.getFileName()))
            others.add (f.getFileName());
    return others;
}

// Makes one stage of every write in this process fail while the object lives. The hook is shared
// state, so the destructor puts an empty one back; without that, the next loop pass or test would
// run with the fault still in place.
struct ScopedFault
{
    explicit ScopedFault (files::WriteStage failing)
    {
        files::setWriteFaultHook ([failing] (files::WriteStage stage) { return stage == failing; });
    }
    ~ScopedFault() { files::setWriteFaultHook ({}); }
};

// Moves a processor away from the state it was first saved with, so old and new project files can
// be told apart. The tests load the project into a second processor and look for the 17, and in
// one case the 97.0, set here.
void changeState (QUAVAudioProcessor& p)
{
    p.sequenceLength[3].store (17);
    p.pattern[(size_t)stepIndex (3, 5)].store (true);
    p.standaloneBpm.store (97.0);
}
} // namespace

// Replacing a file through a rename puts a new file in the old one's place, so its mode has to be
// carried over on purpose. Owner-only 0600 is stricter than the mode a new file usually gets,
// which makes a lost mode show.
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
    // The mask drops the file type bits that stat returns with the mode: a regular file with
    // 0100600 compares as 0600.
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
        // The fault lives for one pass only, so each stage fails alone and the next pass starts
        // with a clean hook. The old kit must survive all four passes, since it is written only
        // once, before the loop.
        const ScopedFault fault (stage);
        EXPECT_FALSE (files::replaceFileContents (target, big)) << "stage " << (int)stage;
        EXPECT_EQ (bytesOf (target), before) << "stage " << (int)stage;
        // The names are joined and compared with an empty string, so a failing run prints which
        // file was left over, not just that one was.
        EXPECT_EQ (othersIn (folder.path(), { "kit.quavkit" }).joinIntoString (","), "") << "stage " << (int)stage;
    }
}

// The parent of the chosen path is a regular file, so no temporary file can be made beside the
// target. The save has to report failure without turning that file into a folder or touching its
// text.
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
    // The target is itself named like an autosave, the hardest case: a temporary name that merely
    // put something in front and kept the ending would still match the project wildcard.
    const juce::File target ("/tmp/QUAV Autosave 2024-05-01 10-20-30.quavproj");
    // Several names are drawn, so a part that differs from call to call is tried with more than
    // one value.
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
    // The state changes between the two saves, so a save that got through would leave other bytes
    // than the ones kept in `before`.
    changeState (p);
    juce::MemoryBlock blob;
    p.getStateInformation (blob);
    // The state has to be larger than the 4096 bytes the child may write. A smaller one would fit
    // under the limit, and the save would succeed without testing anything.
    ASSERT_GT (blob.getSize(), 4096u);

    // The size limit is set in a child process, so it ends with the child and does not hinder the
    // writes of later tests. The exit status is turned round: 0 means the save reported failure, 1
    // that it claimed success. Leaving through _exit skips the destructors and exit handlers the
    // child copied from the test.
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

    // The child kills itself when the writer reaches the rename, after the temporary file has its
    // contents. SIGKILL cannot be caught, so no destructor or error path gets to tidy up, just as
    // in a real crash. inChild gives a death by signal as the negative signal number.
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
    // Equal bytes show that the old file was not touched; loading it also shows that it is still a
    // usable project with the leftover lying beside it.
    EXPECT_TRUE (reader.loadProject (project));
    const auto leftovers = othersIn (folder.path(), { project.getFileName() });
    EXPECT_EQ (leftovers.size(), 1) << "the killed write leaves its temporary file";
    EXPECT_EQ (folder.path().findChildFiles (juce::File::findFiles, false, autosave::kFilePattern).size(), 1)
        << "the autosave list does not take the leftover";

    // The hook of the first child was set in that child's memory only, so this save runs through
    // its rename. The kill comes after saveProject has returned, and the new project must be in
    // place by then.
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
    // Twelve files that fit the autosave naming stand for earlier autosaves. The count is checked
    // after each failed write: a pruned one would take it below twelve, a leftover or a half-made
    // autosave above.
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
    // No fault is set any more, since the last ScopedFault ended with its loop pass. The refusal
    // therefore has to come from the contents, the 11 characters of the text without its closing
    // zero.
    EXPECT_FALSE (autosave::writeAndPrune (folder.path(), notAState, juce::Time::getCurrentTime()));
    EXPECT_EQ (folder.path().findChildFiles (juce::File::findFiles, false, "*").size(), 12);
}

TEST (SafeFileWriter, AFullDiskIsNamedAsTheReason)
{
    TempFolder folder;
    const auto project = folder.file ("song.quavproj");
    // 64 KiB against a limit of 4096 bytes: the write is cut off after a sixteenth of the data.
    juce::MemoryBlock big (64 * 1024, true);
    // The reason travels back as the child's exit status, which carries only eight bits, so the
    // values of WriteFailure have to stay within 0 to 255 for this comparison to hold.
    const int status = quav::test::inChild (
        [&]
        {
            quav::test::limitFileSize (4096);
            ::_exit ((int)files::writeFileContents (project, big));
        });
    EXPECT_EQ (status, (int)files::WriteFailure::diskFull);
    // There was no project before, so a failed write must not leave a short or empty one under the
    // chosen name.
    EXPECT_FALSE (project.exists());
    EXPECT_EQ (othersIn (folder.path(), {}).joinIntoString (","), "");
}

TEST (SafeFileWriter, ErrorsMapToTheReasonsASaveNames)
{
    // Several errors share one reason, because the user can do the same about them. EFBIG counts
    // as a full disk; it is also what a write past a process's file size limit reports, which is
    // how the tests here imitate one.
    const std::pair<int, files::WriteFailure> cases[] = {
        { ENOENT, files::WriteFailure::folderMissing },
        { ENOTDIR, files::WriteFailure::folderMissing },
        { EACCES, files::WriteFailure::notWritable },
        { EPERM, files::WriteFailure::notWritable },
        { EROFS, files::WriteFailure::notWritable },
        { ENOSPC, files::WriteFailure::diskFull },
        { EDQUOT, files::WriteFailure::diskFull },
        { EFBIG, files::WriteFailure::diskFull },
        { EISDIR, files::WriteFailure::isFolder },
        { EIO, files::WriteFailure::other },
        { 0, files::WriteFailure::none },
    };
    for (const auto& [error, failure] : cases)
        EXPECT_EQ (files::failureFromErrno (error), failure) << error;

    TempFolder folder;
    // The same mapping through real writes: first a folder that does not exist, then a folder
    // standing where the file should go.
    EXPECT_EQ (files::writeFileContents (folder.file ("gone/song.quavproj"), "x", 1),
               files::WriteFailure::folderMissing);
    ASSERT_TRUE (folder.file ("taken.quavproj").createDirectory());
    EXPECT_EQ (files::writeFileContents (folder.file ("taken.quavproj"), "x", 1), files::WriteFailure::isFolder);
}

TEST (SafeFileWriter, ALinkStaysALinkAndItsTargetIsWritten)
{
    TempFolder folder;
    const auto drive = folder.file ("other drive");
    ASSERT_TRUE (drive.createDirectory());
    const auto real = drive.getChildFile ("song.quavproj");
    const auto hop = drive.getChildFile ("hop.quavproj");
    struct Case
    {
        const char* what;
        juce::String linkText;
        juce::File link;
    };
    const Case cases[] = {
        { "absolute", real.getFullPathName(), folder.file ("absolute.quavproj") },
        { "relative", "other drive/song.quavproj", folder.file ("relative.quavproj") },
        { "a link to a link", "other drive/hop.quavproj", folder.file ("twice.quavproj") },
    };
    // A relative link is resolved from the folder it lies in, not from the folder of the link that
    // led to it. So twice.quavproj leads to "other drive/hop.quavproj", whose "song.quavproj"
    // means "other drive/song.quavproj"; resolved from the outer folder, it would name a file that
    // is not there.
    ASSERT_EQ (::symlink ("song.quavproj", hop.getFullPathName().toRawUTF8()), 0);
    for (const auto& c : cases)
    {
        // Each pass starts again from "old", and its new text holds the name of the case, so what
        // an earlier pass wrote cannot satisfy this one.
        ASSERT_TRUE (real.replaceWithText ("old"));
        ASSERT_EQ (::symlink (c.linkText.toRawUTF8(), c.link.getFullPathName().toRawUTF8()), 0) << c.what;
        EXPECT_TRUE (files::replaceFileText (c.link, juce::String ("new through ") + c.what)) << c.what;
        EXPECT_TRUE (c.link.isSymbolicLink()) << c.what << ": the link was replaced by a file";
        EXPECT_EQ (real.loadFileAsString(), juce::String ("new through ") + c.what) << c.what;
        EXPECT_EQ (files::writtenFileFor (c.link), real) << c.what;
    }
    // Both folders are searched, because a temporary file could be made beside the link or beside
    // the file it leads to.
    EXPECT_EQ (othersIn (drive, { "song.quavproj", "hop.quavproj" }).joinIntoString (","), "");
    EXPECT_EQ (othersIn (folder.path(), { "other drive", "absolute.quavproj", "relative.quavproj", "twice.quavproj" })
                   .joinIntoString (","),
               "");

    // A link whose file is gone: the file is made where the link points.
    ASSERT_TRUE (real.deleteFile());
    EXPECT_TRUE (files::replaceFileText (cases[0].link, "again"));
    EXPECT_TRUE (cases[0].link.isSymbolicLink());
    EXPECT_EQ (real.loadFileAsString(), "again");
}

TEST (SafeFileWriter, LeftoversOfKilledSavesGoAtTheNextSaveAndNothingElseDoes)
{
    TempFolder folder;
    const auto project = folder.file ("song.quavproj");
    QUAVAudioProcessor p;
    ASSERT_TRUE (p.saveProject (project));
    changeState (p);

    constexpr int kKills = 6;
    for (int i = 0; i < kKills; ++i)
    {
        const int killed = quav::test::inChild (
            [&]
            {
                // Set inside the child, so the parent's own save further down runs without the
                // hook and is the one that clears up.
                files::setWriteFaultHook (
                    [] (files::WriteStage stage)
                    {
                        if (stage == files::WriteStage::rename)
                            ::raise (SIGKILL);
                        return false;
                    });
                p.saveProject (project);
            });
        ASSERT_EQ (killed, -SIGKILL);
    }
    // Each write first removes what the killed one before it left: only the last remains.
    ASSERT_EQ (othersIn (folder.path(), { "song.quavproj" }).size(), 1) << "leftovers pile up";

    // Leftovers of other files' writers that have ended go as well.
    for (const char* name : { "kit.quavkit", "QUAV Autosave 2024-05-01 10-20-30.quavproj" })
        ASSERT_TRUE (folder.file (files::temporaryNameFor (folder.file (name))).replaceWithText ("half"));

    // What is not certainly a leftover of QUAV's own goes nowhere: other programs' temporary
    // files of any naming (whether or not the process their name holds still runs), a file
    // a live writer holds locked, a folder or a link with the naming, the user's own files.
    const pid_t gone = ::fork();
    // The child ends at once and is waited for, which leaves the number of a process that no
    // longer runs. With it in their names, the files below cannot owe their survival to a process
    // that is still alive.
    if (gone == 0)
        ::_exit (0);
    ::waitpid (gone, nullptr, 0);
    const auto deadPid = juce::String ((int)gone);
    const auto quavName = [] (const char* file, const juce::String& pid)
    { return "." + juce::String (file) + ".QUAV-" + pid + "-00000000000abcde.partial"; };
    // Some names miss the writer's form narrowly: "-zz" has no hexadecimal digits, and "-abcde"
    // lacks the leading zeros that quavName puts in. The held, folder and link names fit the form
    // fully, so they must be spared for the lock or for not being regular files.
    const juce::StringArray kept { ".song.quavproj.partial",
                                   "notes.partial",
                                   ".holiday video.mkv.4242-1f.partial",
                                   ".song.quavproj." + deadPid + "-9f3a.partial",
                                   ".song.quavproj.QUAV-" + deadPid + "-zz.partial",
                                   ".song.quavproj.QUAV-" + deadPid + "-abcde.partial",
                                   quavName ("held.quavproj", deadPid),
                                   "song.quavproj.123-abc.partial",
                                   quavName ("folder.quavproj", deadPid),
                                   quavName ("link.quavproj", deadPid),
                                   "mine.txt" };
    // The start of the name decides what is made: a folder, a link to mine.txt, or a plain file.
    for (const auto& name : kept)
        if (name.startsWith (".folder"))
            ASSERT_TRUE (folder.file (name).createDirectory());
        else if (name.startsWith (".link"))
            ASSERT_EQ (::symlink ("mine.txt", folder.file (name).getFullPathName().toRawUTF8()), 0);
        else
            ASSERT_TRUE (folder.file (name).replaceWithText ("keep"));
    // A flock lock belongs to the open file description, not to the process. A second open of the
    // same file is refused the lock even within this process, so the test can play the live writer
    // itself. A descriptor opened for reading is enough for an exclusive lock.
    const int held = ::open (folder.file (quavName ("held.quavproj", deadPid)).getFullPathName().toRawUTF8(), O_RDONLY);
    ASSERT_GE (held, 0);
    ASSERT_EQ (::flock (held, LOCK_EX), 0);

    ASSERT_TRUE (p.saveProject (project));
    juce::StringArray expected (kept);
    expected.add ("song.quavproj");
    EXPECT_EQ (othersIn (folder.path(), expected).joinIntoString (","), "") << "a leftover stayed";
    // The search above finds only what should have gone; this finds what should have stayed. A
    // link counts by itself, whatever its target.
    for (const auto& name : kept)
        EXPECT_TRUE (folder.file (name).exists() || folder.file (name).isSymbolicLink()) << name;
    ::close (held);
    QUAVAudioProcessor reader;
    ASSERT_TRUE (reader.loadProject (project));
    EXPECT_EQ (reader.sequenceLength[3].load(), 17);
}

TEST (SafeFileWriter, ALinkThatNeverEndsInAFileFailsTheWriteAndStaysALink)
{
    TempFolder folder;
    const auto link = [&] (const char* name, const char* to)
    { ASSERT_EQ (::symlink (to, folder.file (name).getFullPathName().toRawUTF8()), 0) << name; };
    link ("a.quavproj", "b.quavproj");
    link ("b.quavproj", "a.quavproj");
    link ("self.quavproj", "self.quavproj");
    // Here the loop sits in the folder part of the path: "round/song.quavproj" is not a link
    // itself, but its folder can never be reached.
    link ("round", "round");
    const juce::StringArray all { "a.quavproj", "b.quavproj", "self.quavproj", "round" };

    QUAVAudioProcessor p;
    for (const char* name : { "a.quavproj", "b.quavproj", "self.quavproj", "round/song.quavproj" })
    {
        const auto target = folder.file (name);
        EXPECT_EQ (files::writeFileContents (target, "x", 1), files::WriteFailure::linkLoop) << name;
        EXPECT_FALSE (p.saveProject (target)) << name;
        // Only the name starting with 'r' has a last part that is not a link, so it comes back
        // unchanged and the write fails when the path is opened. The other three are links without
        // an end, for which there is no file to name.
        EXPECT_EQ (files::writtenFileFor (target), name[0] == 'r' ? target : juce::File()) << name;
    }
    for (const auto& name : all)
        EXPECT_TRUE (folder.file (name).isSymbolicLink()) << name << " was replaced by a file";
    EXPECT_EQ (othersIn (folder.path(), all).joinIntoString (","), "");
}

namespace
{
// In a forked child: moves it into a user and process-id namespace of its own and goes on
// as the first process there; the child's exit status is the inner one's.
void enterOwnProcessNamespace()
{
    // The user namespace comes along because it lets a process without privileges make a
    // process-id namespace. The statuses 97, 98 and 99 tell a failed unshare, a failed fork and an
    // inner process that did not exit normally apart.
    if (::unshare (CLONE_NEWUSER | CLONE_NEWPID) != 0)
        ::_exit (97);
    // A new process-id namespace takes in only children made after the unshare, never the caller,
    // so a second fork is needed. Only the inner process returns from this function; the outer one
    // waits and passes the status on.
    const pid_t inner = ::fork();
    if (inner < 0)
        ::_exit (98);
    if (inner > 0)
    {
        int status = 0;
        ::waitpid (inner, &status, 0);
        ::_exit (WIFEXITED (status) ? WEXITSTATUS (status) : 99);
    }
}

bool readableWithin (int fd, int milliseconds)
{
    // poll gives 1 when the descriptor is ready, 0 when the time runs out and -1 on an error; the
    // last two both count as not readable.
    pollfd p { fd, POLLIN, 0 };
    return ::poll (&p, 1, milliseconds) == 1;
}
} // namespace

TEST (SafeFileWriter, ALiveWritersTemporaryFileSurvivesACleanUpFromAnotherProcessNamespace)
{
    // The attempt runs in a child, because unshare would change the test process itself for the
    // rest of the run.
    if (quav::test::inChild ([] { ::_exit (::unshare (CLONE_NEWUSER | CLONE_NEWPID) == 0 ? 0 : 1); }) != 0)
        GTEST_SKIP() << "this machine does not let a process have its own user and process-id namespace";

    // Process numbers mean nothing across namespaces: a writer that is number 1 in its own looks
    // like some other process from outside, and a cleaner inside cannot see the writer's number at
    // all. Both directions must work, which leaves the lock on the file as the sign of life.
    for (const bool writerInNamespace : { true, false })
    {
        SCOPED_TRACE (writerInNamespace ? "writer in its own namespace" : "clean-up in its own namespace");
        TempFolder folder;
        const auto target = folder.file ("song.quavproj");
        ASSERT_TRUE (target.replaceWithText ("old"));
        // `ready` carries one byte from the writer once it has stopped; `go` carries no data, and
        // closing its write end is the signal to go on.
        int ready[2], go[2];
        ASSERT_EQ (::pipe (ready), 0);
        ASSERT_EQ (::pipe (go), 0);

        // The writer stops with its temporary file made and locked, before its first byte.
        const pid_t writer = ::fork();
        if (writer == 0)
        {
            ::close (ready[0]);
            ::close (go[1]);
            // The unused pipe ends are closed before this. If the writer kept its own copy of
            // go[1], its read would never see the end of the pipe and it would wait for ever.
            if (writerInNamespace)
                enterOwnProcessNamespace();
            files::setWriteFaultHook (
                [&] (files::WriteStage stage)
                {
                    if (stage == files::WriteStage::write)
                    {
                        // The byte tells the test that the temporary file exists; the read then
                        // blocks until the parent closes go[1] and returns 0. Any later write
                        // stage reads the same end of the pipe and passes without waiting.
                        char c = 'r';
                        (void)! ::write (ready[1], &c, 1);
                        (void)! ::read (go[0], &c, 1);
                    }
                    return false;
                });
            ::_exit (files::replaceFileText (target, "new") ? 0 : 1);
        }
        ::close (ready[1]);
        ::close (go[0]);
        ASSERT_TRUE (readableWithin (ready[0], 10000)) << "the writer never started";

        // Saving another file in the same folder triggers the clean-up while the writer is
        // stopped. inChild has waited for this process to end, so its inherited copy of go[1] is
        // gone before the parent closes its own.
        const int cleaner = quav::test::inChild (
            [&]
            {
                if (! writerInNamespace)
                    enterOwnProcessNamespace();
                ::_exit (files::replaceFileText (folder.file ("other.quavproj"), "other") ? 0 : 1);
            });
        EXPECT_EQ (cleaner, 0);
        int temporaryFiles = 0;
        for (const auto& f : folder.path().findChildFiles (juce::File::findFiles, false, "*"))
            temporaryFiles += files::isTemporaryName (f.getFileName()) ? 1 : 0;
        // The one left is the stopped writer's, since the cleaner's own temporary file has become
        // other.quavproj by now.
        EXPECT_EQ (temporaryFiles, 1) << "the live writer's temporary file was taken for a leftover";

        ::close (go[1]);
        int status = 0;
        ::waitpid (writer, &status, 0);
        ::close (ready[0]);
        // Had its temporary file been removed, the writer's rename would have nothing to move and
        // it would exit with 1. With the writer in its own namespace, this is the inner process's
        // status, passed on by the outer one.
        EXPECT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0) << status;
        EXPECT_EQ (target.loadFileAsString(), "new");
        EXPECT_EQ (othersIn (folder.path(), { "song.quavproj", "other.quavproj" }).joinIntoString (","), "");
    }
}
