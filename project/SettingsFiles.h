#pragma once

#include <juce_core/juce_core.h>

// Where the per-user settings files and folders live: $XDG_CONFIG_HOME/TRELK, or
// ~/.config/TRELK when the variable is unset, empty or not an absolute path. Nothing is
// created here. Message thread (any thread is safe; nothing is cached).
namespace quav
{
juce::File settingsFolder();

// settingsFolder() / ("QUAV " + suffix). When that does not exist yet but the older
// generation's ("QUAV 2 " + suffix) does, the old one (file or folder) is copied over once;
// the old one stays where it is.
juce::File settingsFileWithMigration (const juce::String& suffix);
} // namespace quav
