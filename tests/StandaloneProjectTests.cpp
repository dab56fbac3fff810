// Guards the project the standalone program keeps beside its state for the next start: a
// settings file edited by hand must not name a project in a place SAVE or SAVE AS would
// then write to (a relative path, a name holding a folder), and a project saved with
// another state does not come back with this one.
#include "processor/PluginProcessor.h"
#include "project/StandaloneProject.h"
#include "tests/support/TestAudioFiles.h"

#include <gtest/gtest.h>

using quav::test::TempFolder;

TEST (StandaloneProject, ASettingsFileNamingNoPlaceGivesNoProject)
{
    TempFolder folder;
    const auto project = folder.file ("beat1.quavproj");
    ASSERT_TRUE (project.replaceWithText ("a project"));
    QUAVAudioProcessor p;
    p.project = { project.getFullPathName(), folder.path().getFullPathName(), "beat1" };
    juce::PropertySet settings;
    quav::project::saveStandaloneState (settings, p);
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
