// Guards the project the standalone program keeps beside its state for the next start: a
// settings file edited by hand must not name a project in a place SAVE or SAVE AS would
// then write to (a relative path, a name holding a folder), and a project saved with
// another state does not come back with this one. A refused name left the project unnamed,
// and a stored project left out was not said.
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
        // A refused folder or name gives way to the project file's own.
        { "projectFolder", "songs", { project.getFullPathName(), folder.path().getFullPathName(), "beat1" } },
        { "projectName", "../../etc/beat1", { project.getFullPathName(), folder.path().getFullPathName(), "beat1" } },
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
        // A folder refused is the project file's.
        EXPECT_EQ (quav::project::standaloneProjectOf (edited).folder, named ? path : folder.path().getFullPathName());
        EXPECT_EQ (quav::project::lastStateFileOf (edited) != juce::File(), named);
    }
}

TEST_F (StandaloneProject, AStoredProjectNotUsedIsSaidAndARefusedNameGivesWayToTheFile)
{
    const juce::String cameBack { "  |  THE WORK CAME BACK WITHOUT IT (SAVE ASKS WHERE)" };
    const auto tooLong = "/" + juce::String::repeatedString ("a", quav::kMaxPathBytes) + ".quavproj";
    const struct
    {
        const char* what;
        const char* key;
        juce::String value;
        juce::String leftOut; // the start's status line, empty when the project is used whole
        bool reopens;         // the project keeps its file
    } cases[] = {
        { "as stored", "projectName", "beat1", {}, true },
        { "the name ..", "projectName", "..", {}, true },
        { "a name holding a folder", "projectName", "Beats/2026", {}, true },
        { "a relative folder", "projectFolder", "songs", {}, true },
        { "a relative file", "projectFile", "beat1.quavproj",
          "PROJECT  |  ITS STORED FILE PATH NAMES NO PLACE" + cameBack, false },
        { "a file path past the bound", "projectFile", tooLong,
          "PROJECT  |  ITS STORED FILE PATH NAMES NO PLACE" + cameBack, false },
        { "a folder in place of the file", "projectFile", folder.path().getFullPathName(),
          "PROJECT  |  ITS STORED FILE IS NO PROJECT FILE" + cameBack, false },
        { "a file gone", "projectFile", folder.file ("gone.quavproj").getFullPathName(),
          "PROJECT  |  gone.quavproj NOT FOUND" + cameBack, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::PropertySet edited;
        edited.addAllPropertiesFrom (settings);
        edited.setValue (c.key, c.value);
        EXPECT_EQ (quav::project::standaloneProjectLeftOut (edited), c.leftOut);
        const auto reopened = quav::project::standaloneProjectOf (edited);
        EXPECT_EQ (reopened.path, c.reopens ? project.getFullPathName() : juce::String());
        EXPECT_EQ (reopened.name, "beat1") << "the project is unnamed";
    }

    // With no file stored (after NEW PROJECT), a folder that names no place is said too.
    juce::PropertySet noFile;
    noFile.addAllPropertiesFrom (settings);
    noFile.setValue ("projectFile", "");
    EXPECT_EQ (quav::project::standaloneProjectLeftOut (noFile), "");
    noFile.setValue ("projectFolder", "songs");
    EXPECT_EQ (quav::project::standaloneProjectLeftOut (noFile),
               "PROJECT  |  ITS STORED FOLDER NAMES NO PLACE" + cameBack);
}
