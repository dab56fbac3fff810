// Guards the browser's layout settings: folders that do not come back in their order, a
// never-stored list that gives a folder, line ends of another system that merge folders,
// a store that another copy of the settings file overwrites, and column widths that change
// on the way.
#include "editor/shell/UiSettings.h"
#include "project/BrowserSettings.h"
#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

using namespace quav;

TEST (BrowserSettings, FoldersComeBackAsStoredOneALine)
{
    ScopedTempHome home;
    EXPECT_TRUE (browsersettings::loadBrowserFolders().isEmpty()) << "never stored: no folders";

    const juce::StringArray folders { "/music/drums", "/music/Loops and more", "/music/drums/old" };
    browsersettings::saveBrowserFolders (folders);
    EXPECT_EQ (readUiSettings().browserFolders, "/music/drums\n/music/Loops and more\n/music/drums/old");
    EXPECT_EQ (browsersettings::loadBrowserFolders(), folders);

    writeUiSetting (uiKeys::browserFolders, "/a\r\n/b\r/c\n/d");
    EXPECT_EQ (browsersettings::loadBrowserFolders(), (juce::StringArray { "/a", "/b", "/c", "/d" }));
}

TEST (BrowserSettings, EachStoreReadsTheFileAfreshAndKeepsOtherKeys)
{
    ScopedTempHome home;
    browsersettings::saveBrowserColumns ("180,260,140");
    writeUiSetting (uiKeys::skin, 4); // another writer in between
    browsersettings::saveBrowserFolders ({ "/x" });
    const auto stored = readUiSettings();
    EXPECT_EQ (stored.skin, 4);
    EXPECT_EQ (stored.browserColumns, "180,260,140");
    EXPECT_EQ (browsersettings::loadBrowserColumns(), "180,260,140");
    EXPECT_EQ (stored.browserFolders, "/x");
}
