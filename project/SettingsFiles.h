#pragma once

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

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

// Reads a settings file through the gate every outside text passes (a plain file, within
// its cap, no document type or entity declarations, bounded nesting, a PROPERTIES document
// whose XML values pass the same checks) before the framework's own reader, which has no
// such checks, ever opens it. A refused file is moved aside (its status line starts with
// `what`) and an empty settings file takes its place. False when a refused file could not
// be moved: then it must be neither read nor written.
bool gateSettingsFile (const juce::File& file, const juce::String& what);

// The standalone program's own settings file (audio devices, the instrument as it opens at
// the next start): ~/.config/QUAV.settings, as the framework's standalone window keeps it.
juce::PropertiesFile::Options standaloneSettingsOptions();
juce::File standaloneSettingsFile();
} // namespace quav
