// Guards the UI settings file: a file written somewhere other than the one explicit
// location (JUCE alone would pick ~/TRELK), defaults lost when the file is missing, a write
// that is only scheduled and never reaches the disk, a predecessor's file copied more than
// once or moved instead of copied, and stored values taken unclamped.
#include "editor/shell/UiSettings.h"
#include "project/SettingsFiles.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace quav;

namespace
{
struct UiSettingsFileTest : ::testing::Test
{
    ScopedTempHome temp;
    juce::File folder() const { return temp.config.getChildFile ("TRELK"); }
    juce::File current() const { return folder().getChildFile ("QUAV UI.settings"); }
    juce::File predecessor() const { return folder().getChildFile ("QUAV 2 UI.settings"); }

    static juce::String settingsXml (const juce::String& key, const juce::String& value)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE name=\"" + key + "\" val=\"" + value +
               "\"/>\n</PROPERTIES>\n";
    }
};
} // namespace

TEST_F (UiSettingsFileTest, TheFileLivesInTheConfigFolder)
{
    EXPECT_EQ (uiSettingsFile(), current());

    // Unset or empty: ~/.config.
    for (const auto& value : {std::optional<std::string>(), std::optional<std::string> ("")})
    {
        const ScopedEnvironmentVariable config ("XDG_CONFIG_HOME", value);
        EXPECT_EQ (uiSettingsFile(), temp.home.getChildFile (".config/TRELK/QUAV UI.settings"));
    }
}

TEST_F (UiSettingsFileTest, AMissingFileReadsAsTheDefaults)
{
    const auto values = readUiSettings();
    EXPECT_EQ (values, UiSettingsValues());
    EXPECT_EQ (values.skin, 9);
    EXPECT_EQ (values.uiScale, 1.0);
    EXPECT_TRUE (values.assistantInfo);
    EXPECT_FALSE (values.assistantPopups);
    EXPECT_TRUE (values.stepFollow);
    EXPECT_EQ (values.controllerTemplate, 1);
    EXPECT_EQ (values.xyDrive, "0 2 0.7");
    EXPECT_TRUE (values.userSkins.isEmpty());
    EXPECT_TRUE (values.controllerLayout.isEmpty());

    // Reading creates nothing, and nothing lands where JUCE would put it by default.
    EXPECT_FALSE (current().exists());
    EXPECT_FALSE (temp.home.getChildFile ("TRELK").exists());
}

TEST_F (UiSettingsFileTest, AnUnreadableFileReadsAsTheDefaults)
{
    ASSERT_TRUE (folder().createDirectory());
    ASSERT_TRUE (current().replaceWithText ("<PROPERTIES><VALUE name=\"skin\" val="));
    EXPECT_EQ (readUiSettings(), UiSettingsValues());
}

TEST_F (UiSettingsFileTest, WrittenKeysAreOnDiskAtOnceAndReadBack)
{
    writeUiSetting (uiKeys::skin, 3);
    ASSERT_TRUE (current().existsAsFile());
    EXPECT_FALSE (temp.home.getChildFile ("TRELK").exists());

    juce::NamedValueSet several;
    several.set (uiKeys::uiScale, 1.25);
    several.set (uiKeys::stepFollow, false);
    several.set (uiKeys::controllerLayout, "2:20,2:21,2:22,2:23,2:24,2:25");
    writeUiSettings (several);
    updateUiSettings ([] (juce::PropertySet& file) { file.setValue (uiKeys::xyUserTemplates, "A\nB"); });

    const auto values = readUiSettings();
    EXPECT_EQ (values.skin, 3); // the first write survives the later ones
    EXPECT_EQ (values.uiScale, 1.25);
    EXPECT_FALSE (values.stepFollow);
    EXPECT_EQ (values.controllerLayout, "2:20,2:21,2:22,2:23,2:24,2:25");
    EXPECT_EQ (values.xyUserTemplates, "A\nB");
    EXPECT_TRUE (values.assistantInfo);

    // Booleans are stored as "1" and "0", in the XML form other editors read.
    const auto xml = juce::parseXML (current());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PROPERTIES");
    bool found = false;
    for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
        if (value->getStringAttribute ("name") == uiKeys::stepFollow)
            found = value->getStringAttribute ("val") == "0";
    EXPECT_TRUE (found);
}

TEST_F (UiSettingsFileTest, AnotherWritersChangeSurvivesTheNextWrite)
{
    writeUiSetting (uiKeys::skin, 4);
    {
        // Another process writes the file between two of ours.
        juce::PropertiesFile other (current(), uiSettingsOptions());
        other.setValue (uiKeys::assistantPopups, true);
        ASSERT_TRUE (other.save());
    }
    writeUiSetting (uiKeys::uiScale, 0.75);
    const auto values = readUiSettings();
    EXPECT_TRUE (values.assistantPopups);
    EXPECT_EQ (values.skin, 4);
    EXPECT_EQ (values.uiScale, 0.75);
}

TEST_F (UiSettingsFileTest, ThePredecessorsFileIsCopiedOnceAndKept)
{
    ASSERT_TRUE (folder().createDirectory());
    ASSERT_TRUE (predecessor().replaceWithText (settingsXml ("skin", "5")));

    EXPECT_EQ (readUiSettings().skin, 5);
    EXPECT_TRUE (current().existsAsFile());
    EXPECT_TRUE (predecessor().existsAsFile());

    // From now on the current file is the one used: the old one is never consulted again.
    writeUiSetting (uiKeys::skin, 7);
    ASSERT_TRUE (predecessor().replaceWithText (settingsXml ("skin", "2")));
    EXPECT_EQ (readUiSettings().skin, 7);
    EXPECT_EQ (settingsFileWithMigration ("UI.settings"), current());
    EXPECT_EQ (juce::PropertiesFile (predecessor(), uiSettingsOptions()).getIntValue ("skin"), 2);
}

TEST_F (UiSettingsFileTest, MigrationCopiesFoldersAndLeavesExistingTargetsAlone)
{
    const auto oldSkins = folder().getChildFile ("QUAV 2 Skins");
    ASSERT_TRUE (oldSkins.getChildFile ("skin.jpg").create());
    const auto skins = settingsFileWithMigration ("Skins");
    EXPECT_EQ (skins, folder().getChildFile ("QUAV Skins"));
    EXPECT_TRUE (skins.getChildFile ("skin.jpg").existsAsFile());
    EXPECT_TRUE (oldSkins.getChildFile ("skin.jpg").existsAsFile());

    // Nothing old and nothing new: nothing is created.
    EXPECT_FALSE (settingsFileWithMigration ("Autosave").exists());
}

//==============================================================================
TEST (UiSettingsRules, StoredSkinIsClampedToTheKnownSkins)
{
    const struct
    {
        int stored, userSkins, expected;
    } cases[] = {
        {9, 0, 9},
        {14, 0, 13},
        {-3, 0, 0},
        {14, 1, 14},
        {16, 2, 15},
        {0, 0, 0},
        {std::numeric_limits<int>::min(), 0, 0},
        {std::numeric_limits<int>::max(), 3, 16},
    };
    for (const auto& c : cases)
        EXPECT_EQ (clampStoredSkin (c.stored, c.userSkins), c.expected) << c.stored << " with " << c.userSkins;
}

TEST (UiSettingsRules, StoredScaleIsClampedAndNonFiniteGivesOne)
{
    const struct
    {
        double stored;
        float expected;
    } cases[] = {
        {1.0, 1.0f},
        {1.5, 1.5f},
        {3.0, 2.0f},
        {0.2, 0.5f},
        {0.5, 0.5f},
        {-1.0, 0.5f},
        {1.0e300, 2.0f},
        {std::numeric_limits<double>::quiet_NaN(), 1.0f},
        {std::numeric_limits<double>::infinity(), 1.0f},
    };
    for (const auto& c : cases)
        EXPECT_EQ (clampStoredUiScale (c.stored), c.expected) << c.stored;
}

TEST (UiSettingsRules, ControllerLayoutTextGivesSixRowsOrTheDefault)
{
    const ControllerLayout taught{{{2, 10}, {3, 20}, {4, 30}, {5, 40}, {6, 50}, {16, 60}}};
    const struct
    {
        const char* text;
        ControllerLayout expected;
    } cases[] = {
        {"2:10,3:20,4:30,5:40,6:50,16:60", taught},
        {"", kDefaultControllerLayout},
        {"2:10,3:20,4:30,5:40,6:50", kDefaultControllerLayout},
        {"2:10,3:20,4:30,5:40,6:50,16:60,1:1", kDefaultControllerLayout},
        // out of range, no colon, not a number, an empty entry, a second colon
        {"2:200,7,abc,0:-5,,17:3:4", {{{2, 120}, {7, 0}, {1, 0}, {1, 0}, {1, 0}, {16, 3}}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ (parseControllerLayout (c.text), c.expected) << c.text;
}

TEST (UiSettingsRules, ControllerTemplateStaysAmongTheFourTemplates)
{
    for (const auto& [stored, expected] : {std::pair{1, 1}, {0, 0}, {3, 3}, {4, 3}, {-1, 0}})
        EXPECT_EQ (clampStoredControllerTemplate (stored), expected) << stored;
}
