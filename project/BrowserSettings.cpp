/*
 * Keeps the browser's column text and folder list as two values in the UI settings, the folders
 * joined by line feeds.
 */
#include "project/BrowserSettings.h"

#include "editor/shell/UiSettings.h"

namespace quav::browsersettings
{
juce::String loadBrowserColumns()
{
    return readUiSettings().browserColumns;
}

void saveBrowserColumns (const juce::String& text)
{
    writeUiSetting (uiKeys::browserColumns, text);
}

juce::StringArray loadBrowserFolders()
{
    juce::StringArray folders;
    const auto text = readUiSettings().browserFolders;
    if (text.isEmpty())
        return folders;
    // Line feed, carriage return or the pair: each line one folder.
    folders.addTokens (text.replace ("\r\n", "\n").replaceCharacter ('\r', '\n'), "\n", "");
    // A blank line stays as an empty entry. The pair is folded first, else "A\r\nB" would give
    // three entries.
    return folders;
}

void saveBrowserFolders (const juce::StringArray& folders)
{
    writeUiSetting (uiKeys::browserFolders, folders.joinIntoString ("\n"));
}
} // namespace quav::browsersettings
