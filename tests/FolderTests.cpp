// Guards the factory and user folders: a factory sample stored on another machine (or
// another system's path form) that no longer loads, a local file overridden by the factory
// copy, a FIFO taken for a sample (which blocks the loader), or a user folder that is
// migrated twice or merged into.
#include "state/Folders.h"

#include "platform/PlatformFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <sys/stat.h>

using namespace quav;

namespace
{
// Saves an environment variable and puts it back when the test ends.
struct ScopedEnv
{
    // The name pointer is stored as it is, so the text must outlive this object. The old value is
    // copied into a string before set runs, since changing the environment may invalidate what
    // getenv returned.
    ScopedEnv (const char* n, const std::optional<std::string>& value) : name (n)
    {
        if (const char* old = std::getenv (name))
            previous = old;
        set (value);
    }
    // A variable that did not exist before is removed again, not left empty, because previous is
    // then nullopt.
    ~ScopedEnv() { set (previous); }

    // An empty string and nullopt are different requests: the first sets the variable to nothing,
    // the second removes it.
    void set (const std::optional<std::string>& value)
    {
        if (value.has_value())
            ::setenv (name, value->c_str(), 1);
        else
            ::unsetenv (name);
    }

    const char* name;
    std::optional<std::string> previous;
};

struct FolderFixture : ::testing::Test
{
    // Supplies just a unique path, which is then used as a folder. It must stay declared before
    // root, and root before home and factory, since each initialiser reads an earlier member.
    juce::TemporaryFile tempRoot;
    juce::File root = tempRoot.getFile();
    juce::File home = root.getChildFile ("home");
    juce::File factory = root.getChildFile ("factory");
    // Optional so that the variables change in SetUp, once the folders exist, and can be restored
    // at a chosen moment in TearDown. Build them with emplace: the destructor of a temporary would
    // put the old value back at once.
    std::optional<ScopedEnv> homeEnv, factoryEnv;

    void SetUp() override
    {
        ASSERT_TRUE (home.createDirectory());
        ASSERT_TRUE (factory.createDirectory());
        homeEnv.emplace ("HOME", home.getFullPathName().toStdString());
        factoryEnv.emplace (kFactoryDirVariable, factory.getFullPathName().toStdString());
    }

    // Restores the environment before deleting the tree, so the variables don't point at a removed
    // folder.
    void TearDown() override
    {
        factoryEnv.reset();
        homeEnv.reset();
        root.deleteRecursively();
    }

    // Creates missing parents and returns the file, so a call can stand directly in an initialiser
    // or an expectation.
    static juce::File makeFile (const juce::File& f, const char* content = "RIFF")
    {
        f.getParentDirectory().createDirectory();
        f.replaceWithText (content);
        return f;
    }

    // Looked up on each call, because fields are initialised before SetUp redirects HOME and would
    // hold the real user's folder.
    juce::File music() const { return juce::File::getSpecialLocation (juce::File::userMusicDirectory); }
};
} // namespace

//==============================================================================
TEST_F (FolderFixture, FactoryFolderComesFromTheVariableOrTheFixedPath)
{
    EXPECT_EQ (getFactoryFolder(), factory);

    const auto fixed = juce::File::getSpecialLocation (juce::File::commonApplicationDataDirectory)
                           .getChildFile ("TRELK/QUAV/Factory");
    // An empty variable counts as unset, so both this case and the removed variable give the fixed
    // path.
    factoryEnv->set ("");
    EXPECT_EQ (getFactoryFolder(), fixed);
    factoryEnv->set (std::nullopt);
    EXPECT_EQ (getFactoryFolder(), fixed);

    // A set variable counts even when it names nothing; a relative one is taken against the
    // working directory.
    factoryEnv->set ("/no/such/factory/");
    EXPECT_EQ (getFactoryFolder(), juce::File ("/no/such/factory"));
    factoryEnv->set ("relative/factory");
    EXPECT_EQ (getFactoryFolder(), juce::File::getCurrentWorkingDirectory().getChildFile ("relative/factory"));
}

TEST_F (FolderFixture, StoredPathsResolveByTheirRules)
{
    const auto factoryKick = makeFile (factory.getChildFile ("Drums/Kick 1.wav"));
    // This path contains the marker and also exists on disk, so it could resolve either way; the
    // table expects the local file to win.
    const auto local = makeFile (root.getChildFile ("local/TRELK/QUAV/Factory/Drums/Kick 1.wav"));
    const auto missingAbsolute = root.getChildFile ("gone/snare.wav");

    // The expected order: an existing absolute path is used as it is, then whatever follows the
    // marker is tried under the factory folder. If both fail, an absolute path is returned
    // unchanged and anything else gives an empty File. So "D:/x/TRELK/QUAV/Factory//Drums/Kick
    // 1.wav" yields Drums/Kick 1.wav in the factory folder, while the lower-case marker isn't
    // recognised.
    const struct
    {
        const char* name;
        juce::String stored;
        juce::File expected;
    } cases[] = {
        { "another machine's Windows factory path", "C:\\ProgramData\\TRELK\\QUAV\\Factory\\Drums\\Kick 1.wav", factoryKick },
        { "another machine's POSIX factory path", "/opt/elsewhere/TRELK/QUAV/Factory/Drums/Kick 1.wav", factoryKick },
        { "relative path with the marker", "TRELK/QUAV/Factory/Drums/Kick 1.wav", factoryKick },
        { "extra separator after the marker", "D:/x/TRELK/QUAV/Factory//Drums/Kick 1.wav", factoryKick },
        { "existing absolute file wins over the factory copy", local.getFullPathName(), local },
        { "marker in other letter case", "C:\\trelk\\quav\\factory\\Drums\\Kick 1.wav", juce::File() },
        { "marker with a missing factory file, relative", "TRELK/QUAV/Factory/Drums/None.wav", juce::File() },
        { "marker with a missing factory file, absolute", missingAbsolute.getFullPathName() + "/TRELK/QUAV/Factory/x.wav",
          juce::File (missingAbsolute.getFullPathName() + "/TRELK/QUAV/Factory/x.wav") },
        { "missing absolute file keeps its path", missingAbsolute.getFullPathName(), missingAbsolute },
        { "relative path without the marker", "Drums/Kick 1.wav", juce::File() },
        { "Windows path without the marker", "C:\\Samples\\kick.wav", juce::File() },
        { "empty text", "", juce::File() },
    };
    for (const auto& c : cases)
        EXPECT_EQ (resolveStoredSamplePath (c.stored), c.expected) << c.name;
}

TEST_F (FolderFixture, MarkerRestCannotLeaveTheFactoryFolder)
{
    // getChildFile itself would read "~odd.wav" as a home path, so the name is appended.
    const auto inside = makeFile (juce::File (factory.getFullPathName() + "/~odd.wav"));
    EXPECT_EQ (resolveStoredSamplePath ("C:\\TRELK\\QUAV\\Factory\\~odd.wav"), inside);
    // A home-relative rest must not be read as the user's home folder.
    makeFile (home.getChildFile ("x.wav"));
    // The x.wav in home really exists, so reading "~" as the home folder would return a file and
    // fail here.
    EXPECT_EQ (resolveStoredSamplePath ("TRELK/QUAV/Factory/~/x.wav"), juce::File());
}

TEST_F (FolderFixture, MarkerRestWithAParentStepIsNeverReRooted)
{
    // Both targets outside the factory folder are real files, so a path that escaped would resolve
    // to something instead of passing merely because nothing was there.
    makeFile (root.getChildFile ("secret.wav"));
    makeFile (home.getChildFile ("x.wav"));
    const auto kick = makeFile (factory.getChildFile ("Kicks/k.wav"));
    const auto dotted = makeFile (factory.getChildFile ("Kicks/..k.wav"));
    // A ".." step is refused even when the path ends up back inside, as in Kicks/../Kicks/k.wav. A
    // "." step is harmless, and "..k.wav" is an ordinary name that merely starts with two dots.
    const struct
    {
        const char* stored;
        juce::File expected;
    } cases[] = {
        { "TRELK/QUAV/Factory/../secret.wav", juce::File() },
        { "C:\\TRELK\\QUAV\\Factory\\Kicks\\..\\..\\secret.wav", juce::File() },
        { "D:/TRELK/QUAV/Factory/../home/x.wav", juce::File() },
        { "TRELK/QUAV/Factory/Kicks/../Kicks/k.wav", juce::File() },
        { "TRELK/QUAV/Factory/Kicks/./k.wav", kick },
        { "TRELK/QUAV/Factory/Kicks/..k.wav", dotted },
    };
    for (const auto& c : cases)
        EXPECT_EQ (resolveStoredSamplePath (c.stored), c.expected) << c.stored;
}

TEST_F (FolderFixture, OnlyOrdinaryFilesAreTakenAsSamples)
{
    const auto fifo = root.getChildFile ("pipe.wav");
    // Creating a FIFO doesn't block; opening one to read would wait for a writer.
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    const auto factoryFifo = factory.getChildFile ("Drums/pipe.wav");
    factoryFifo.getParentDirectory().createDirectory();
    ASSERT_EQ (::mkfifo (factoryFifo.getFullPathName().toRawUTF8(), 0600), 0);
    const auto folder = factory.getChildFile ("Drums/folder.wav");
    ASSERT_TRUE (folder.createDirectory());

    EXPECT_TRUE (fifo.existsAsFile()); // the framework's own test lets a FIFO through
    EXPECT_FALSE (platform::isRegularFile (fifo));
    EXPECT_TRUE (platform::isRegularFile (makeFile (root.getChildFile ("real.wav"))));

    // Unlike resolveStoredSamplePath, which keeps a missing absolute path, this lookup gives an
    // empty File for the FIFO and the folder, whether they are named by absolute path or through
    // the marker.
    EXPECT_EQ (resolveSampleFile (fifo.getFullPathName()), juce::File());
    EXPECT_EQ (resolveSampleFile ("C:\\TRELK\\QUAV\\Factory\\Drums\\pipe.wav"), juce::File());
    EXPECT_EQ (resolveSampleFile ("TRELK/QUAV/Factory/Drums/folder.wav"), juce::File());
    EXPECT_EQ (resolveSampleFile (folder.getFullPathName()), juce::File());

    // The counterpart to the refusals: an ordinary file resolves through both the marker and its
    // absolute path.
    const auto kick = makeFile (factory.getChildFile ("Drums/k.wav"));
    EXPECT_EQ (resolveSampleFile ("C:\\TRELK\\QUAV\\Factory\\Drums\\k.wav"), kick);
    EXPECT_EQ (resolveSampleFile (kick.getFullPathName()), kick);
}

//==============================================================================
TEST_F (FolderFixture, OlderUserFolderIsCopiedOnceAndNeverMerged)
{
    // Stops the test unless the music folder lies under the temporary home; otherwise the lines
    // below would write into the real user's folder.
    ASSERT_TRUE (music().getFullPathName().startsWith (home.getFullPathName()));
    const auto old = music().getChildFile ("QUAV 2");
    makeFile (old.getChildFile ("Sounds/bass.quavsound"), "<SOUND/>");
    makeFile (old.getChildFile ("settings.xml"), "<S/>");

    // Asking for the folder is what triggers the copy, so the old files must be in place before
    // this call.
    const auto user = getUserFolder();
    EXPECT_EQ (user, music().getChildFile ("Trelk").getChildFile ("QUAV"));
    EXPECT_EQ (user.getChildFile ("Sounds/bass.quavsound").loadFileAsString(), "<SOUND/>");
    EXPECT_TRUE (user.getChildFile ("settings.xml").existsAsFile());
    EXPECT_TRUE (old.getChildFile ("Sounds/bass.quavsound").existsAsFile()); // the old folder stays

    // Later starts copy nothing, even what the old folder gained since.
    makeFile (old.getChildFile ("Kits/new.quavkit"));
    // Deleting a copied file shows that the second call doesn't fill gaps either: the existing new
    // folder alone is enough to stop the migration.
    user.getChildFile ("settings.xml").deleteFile();
    EXPECT_EQ (getUserFolder(), user);
    EXPECT_FALSE (user.getChildFile ("Kits/new.quavkit").exists());
    EXPECT_FALSE (user.getChildFile ("settings.xml").exists());
}

TEST_F (FolderFixture, MigrationLeavesAnExistingNewLocationAlone)
{
    const auto oldFolder = makeFile (root.getChildFile ("old/a.txt"), "old").getParentDirectory();
    const auto newFolder = makeFile (root.getChildFile ("new/b.txt"), "new").getParentDirectory();
    // The target already holds b.txt, so a.txt must not be merged in beside it.
    migrateOldLocation (oldFolder, newFolder);
    EXPECT_FALSE (newFolder.getChildFile ("a.txt").exists());

    // A single file moves the same way, creating the missing parents.
    const auto oldFile = makeFile (root.getChildFile ("old.settings"), "v1");
    const auto newFile = root.getChildFile ("deep/er/new.settings");
    migrateOldLocation (oldFile, newFile);
    EXPECT_EQ (newFile.loadFileAsString(), "v1");
    // Changing the old file to v2 makes a second copy visible; the new file has to keep v1.
    oldFile.replaceWithText ("v2");
    migrateOldLocation (oldFile, newFile);
    EXPECT_EQ (newFile.loadFileAsString(), "v1");

    // Nothing at the old location: nothing is created.
    const auto target = root.getChildFile ("never");
    migrateOldLocation (root.getChildFile ("absent"), target);
    EXPECT_FALSE (target.exists());
    migrateOldLocation (juce::File(), target);
    EXPECT_FALSE (target.exists());
}

TEST_F (FolderFixture, LibraryFolderCreatesSoundsAndKitsOnAFreshMachine)
{
    // Confirms that not even the music folder exists yet, so the call has to create the whole
    // chain of parents.
    ASSERT_FALSE (music().exists());
    const auto user = getUserLibraryFolder();
    EXPECT_EQ (user, music().getChildFile ("Trelk/QUAV"));
    EXPECT_TRUE (user.getChildFile ("Sounds").isDirectory());
    EXPECT_TRUE (user.getChildFile ("Kits").isDirectory());
    // Exactly two entries: Sounds and Kits, with no other file or folder created beside them.
    EXPECT_EQ (user.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 2);
}
