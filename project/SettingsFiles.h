#pragma once

#include "project/GatedSettingsFile.h"

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <memory>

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
// its cap, no document type or entity declarations, bounded nesting, a PROPERTIES document)
// before any of its values is used. A refused
// file is moved aside (its status line starts with `what`) and an empty settings file takes
// its place. A value the framework parses as XML of its own (the standalone window's audio
// setup) passes the same checks; one refused is left out of the file, the rest is kept
// (the file as it was lies aside). A file that could not be read for a reason of the
// moment (no file descriptor or memory left, an I/O error) stays as it is. False when the
// file must be neither read nor written now: refused and not movable, or not read.
bool gateSettingsFile (const juce::File& file, const juce::String& what);

// A settings file read once, through the gate (as gateSettingsFile), its values handed over
// as the gate judged them: nothing opens the file again to read it, so a file put in its
// place meanwhile is never read unchecked. It is written back in the framework's own
// layout, every value as the text it holds. nullptr when the gate did not read it (refused and not movable,
// or not readable now) or a read of it failed earlier in the run: nothing reads or writes it
// then for the rest of the run. An empty `file` gives an empty set that is never saved.
std::unique_ptr<GatedSettingsFile>
openSettingsFile (const juce::File& file, const juce::PropertiesFile::Options& options, const juce::String& what);

// Tests put another file in a settings file's place after the gate's read and before its
// values are handed over; an empty function takes the seam away.
void setSettingsHandOverHook (std::function<void (const juce::File&)> betweenReadAndHandOver);

// The standalone program's own settings file (audio devices, the instrument as it opens at
// the next start): ~/.config/QUAV.settings, as the framework's standalone window keeps it.
juce::PropertiesFile::Options standaloneSettingsOptions();
juce::File standaloneSettingsFile();

// The standalone window's settings, opened as openSettingsFile: nullptr when the gate did not
// read the file: the window then keeps no settings, and nothing is written over the file in
// this run.
std::unique_ptr<GatedSettingsFile> openStandaloneSettings();
} // namespace quav
