#pragma once

#include <juce_core/juce_core.h>

// The browser's layout in the UI settings file: its column widths (the browser's own text)
// and the folders the user added (one full path a line). Each call opens the file afresh
// and a store writes at once, so no older copy held elsewhere overwrites a newer list.
// Message thread.
namespace quav::browsersettings
{
juce::String loadBrowserColumns();
void saveBrowserColumns (const juce::String& text);
juce::StringArray loadBrowserFolders();
void saveBrowserFolders (const juce::StringArray& folders);
} // namespace quav::browsersettings
