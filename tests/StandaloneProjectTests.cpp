// Guards the project the standalone program keeps beside its state for the next start: a
// settings file edited by hand must not name a project in a place SAVE or SAVE AS would
// then write to (a relative path, a name holding a folder), and a project saved with
// another state does not come back with this one.
#include "processor/PluginProcessor.h"
#include "project/StandaloneProject.h"
#include "state/Folders.h"
#include "tests/support/TestAudioFiles.h"

#include <gtest/gtest.h>

using quav::test::TempFolder;

namespace
{
// The settings a quit leaves behind for work that belongs to beat1.quavproj.
class StandaloneProject : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (project.replaceWithText ("a project"));
        p.project = { project.getFullPathName(), folder.path().getFullPathName(), "beat1" };
        quav::project::saveStandaloneState (settings, p);
    }

    TempFolder folder;
    const juce::File project = folder.file ("beat1.quavproj");
    QUAVAudioProcessor p;
    juce::PropertySet settings;
};
} // namespace

TEST_F (StandaloneProject, ASettingsFileNamingNoPlaceGivesNoProject)
{
    ASSERT_EQ (quav::project::standaloneProjectOf (settings), p.project);

    // Edited by hand: a relative path is read from wherever the program starts, a folder is
    // no project file, a name with a separator would take SAVE AS's offer into another folder.
    const struct
    {
        juce::String key, value;
        quav::project::ProjectIdentity expected;
    } cases[] = {
        { "projectFile", "beat1.quavproj", { "", folder.path().getFullPathName(), "beat1" } },
        { "projectFile", folder.path().getFullPathName(), { "", folder.path().getFullPathName(), "beat1" } },
        { "projectFolder", "songs", { project.getFullPathName(), "", "beat1" } },
        { "projectName", "../../etc/beat1", { project.getFullPathName(), folder.path().getFullPathName(), "" } },
        { "projectState", "0", {} },
    };
    for (const auto& c : cases)
    {
        juce::PropertySet edited;
        edited.addAllPropertiesFrom (settings);
        edited.setValue (c.key, c.value);
        EXPECT_EQ (quav::project::standaloneProjectOf (edited), c.expected) << c.key;
    }
}

TEST_F (StandaloneProject, PathsPastTheBoundOfStoredPathsNameNoFile)
{
    settings.setValue ("lastStateFile", folder.file ("take 2.quavstate").getFullPathName());
    ASSERT_EQ (quav::project::lastStateFileOf (settings).getFileName(), "take 2.quavstate");

    // A damaged settings file: each path made of "./" and "../" segments, which the
    // framework cleans up at the square of their number.
    const auto pathOf = [] (int bytes)
    {
        juce::String path ("/");
        while (path.getNumBytesAsUTF8() + 3 <= (size_t)bytes)
            path << (path.length() % 2 == 0 ? "../" : "./.");
        while (path.getNumBytesAsUTF8() < (size_t)bytes)
            path << "a";
        return path;
    };
    for (const int bytes : { quav::kMaxPathBytes, quav::kMaxPathBytes + 1, 65536 })
    {
        SCOPED_TRACE (bytes);
        const auto path = pathOf (bytes);
        ASSERT_EQ (path.getNumBytesAsUTF8(), (size_t)bytes);
        const bool named = bytes <= quav::kMaxPathBytes;
        juce::PropertySet edited;
        edited.addAllPropertiesFrom (settings);
        edited.setValue ("projectFolder", path);
        edited.setValue ("lastStateFile", path);
        EXPECT_EQ (quav::project::standaloneProjectOf (edited).folder, named ? path : juce::String());
        EXPECT_EQ (quav::project::lastStateFileOf (edited) != juce::File(), named);
    }
}
