// Guards project files: a save that does not force the project extension or overwrites
// the named file of another extension, a failed save reported as success, and a load that
// accepts (or half applies) something that is not a project file.
#include "StateTestFixtures.h"

#include "state/ProjectFiles.h"

#include <gtest/gtest.h>

using namespace quav;
using namespace quav::test;

namespace
{
struct ProjectFiles : ::testing::Test
{
    TempFolder temp;
    QUAVAudioProcessor p;
};
} // namespace

TEST_F (ProjectFiles, SaveForcesTheExtensionAndWritesTheBlobByteForByte)
{
    fillBusyState (p, temp);
    const struct
    {
        const char* given;
        const char* written;
    } cases[] = { { "song", "song.quavproj" }, { "song.txt", "song.quavproj" }, { "Live.QUAVPROJ", "Live.QUAVPROJ" },
                  { "a.b.quavproj", "a.b.quavproj" } };
    for (const auto& c : cases)
    {
        const auto other = temp.file (c.given);
        if (other.getFileExtension() == ".txt")
            other.replaceWithText ("keep me");
        ASSERT_TRUE (p.saveProject (other)) << c.given;
        const auto written = temp.file (c.written);
        juce::MemoryBlock bytes;
        ASSERT_TRUE (written.loadFileAsData (bytes)) << c.written;
        EXPECT_TRUE (bytes == blobOf (p)) << c.written;
    }
    EXPECT_EQ (temp.file ("song.txt").loadFileAsString(), "keep me");
}

TEST_F (ProjectFiles, SaveIntoAFolderThatCannotBeWrittenFails)
{
    const auto blocker = temp.file ("blocker");
    blocker.replaceWithText ("a file, not a folder");
    EXPECT_FALSE (p.saveProject (blocker.getChildFile ("song.quavproj")));
    EXPECT_FALSE (p.saveProject (juce::File()));
}

TEST_F (ProjectFiles, SavedProjectLoadsIntoAFreshProcessor)
{
    fillBusyState (p, temp);
    const auto file = temp.file ("set.quavproj");
    ASSERT_TRUE (p.saveProject (file));
    QUAVAudioProcessor fresh;
    const int generation = fresh.loadGeneration.load();
    ASSERT_TRUE (fresh.loadProject (file));
    EXPECT_TRUE (blobOf (fresh) == blobOf (p));
    EXPECT_EQ (fresh.loadGeneration.load(), generation + 1);
}

TEST_F (ProjectFiles, LoadRefusesEverythingThatIsNotAProjectAndChangesNothing)
{
    fillBusyState (p, temp);
    juce::MemoryBlock good;
    QUAVAudioProcessor other;
    other.volume[3].store (0.2f);
    other.getStateInformation (good);

    const auto write = [this] (const char* name, const void* data, size_t size)
    {
        const auto f = temp.file (name);
        if (size == 0)
            f.create(); // replaceWithData deletes the file for no bytes
        else
            f.replaceWithData (data, size);
        return f;
    };
    const juce::String xmlText = "<QUAV_SAMPLER_STATE><TRACK index='3' volume='0.2'/></QUAV_SAMPLER_STATE>";
    const auto otherRoot = blobOf (*parse ("<OTHER><TRACK index='3' volume='0.2'/></OTHER>"));
    temp.file ("folder.quavproj").createDirectory();

    const juce::File refused[] = {
        temp.file ("missing.quavproj"),
        temp.file ("folder.quavproj"),
        write ("state.xml", good.getData(), good.getSize()),
        write ("empty.quavproj", "", 0),
        write ("plain.quavproj", xmlText.toRawUTF8(), xmlText.getNumBytesAsUTF8()),
        write ("other.quavproj", otherRoot.getData(), otherRoot.getSize()),
        write ("cut.quavproj", good.getData(), 6),
        juce::File(),
    };
    const auto before = blobOf (p);
    const int generation = p.loadGeneration.load();
    for (const auto& f : refused)
    {
        EXPECT_FALSE (p.loadProject (f)) << f.getFullPathName();
        EXPECT_TRUE (blobOf (p) == before) << f.getFullPathName();
    }
    EXPECT_EQ (p.loadGeneration.load(), generation);

    // The same bytes under the project extension, in capitals, are accepted.
    EXPECT_TRUE (p.loadProject (write ("GOOD.QUAVPROJ", good.getData(), good.getSize())));
    EXPECT_FLOAT_EQ (p.volume[3].load(), 0.2f);
}

TEST_F (ProjectFiles, LowerCaseRootIsAProject)
{
    const auto bytes = blobOf (*parse ("<quav_sampler_state sequencerTrack='9'><TRACK index='0'/></quav_sampler_state>"));
    const auto f = temp.file ("lower.quavproj");
    f.replaceWithData (bytes.getData(), bytes.getSize());
    EXPECT_TRUE (p.loadProject (f));
    EXPECT_EQ (p.sequencerTrack.load(), 9);
}

TEST (ProjectExtension, IsComparedWithItsDotIgnoringCase)
{
    const auto dir = juce::File::getSpecialLocation (juce::File::tempDirectory);
    EXPECT_TRUE (state::hasProjectExtension (dir.getChildFile ("a.QuavProj")));
    EXPECT_FALSE (state::hasProjectExtension (dir.getChildFile ("quavproj")));
    EXPECT_FALSE (state::hasProjectExtension (dir.getChildFile ("a.quavproj.bak")));
    EXPECT_EQ (state::withProjectExtension (dir.getChildFile ("x.wav")).getFileName(), "x.quavproj");
}
