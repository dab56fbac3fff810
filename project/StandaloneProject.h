#pragma once

#include "project/ProjectIdentity.h"

#include <juce_core/juce_core.h>

class QUAVAudioProcessor;

// The standalone program keeps the instrument's state in its own settings file for its next
// start: the state blob under "filterState", which the framework's window reads back before
// the panel opens. The project that work belongs to (its file, folder and name) is kept
// beside it, under keys of its own, with a fingerprint of the state it was saved with, so it
// comes back only with that state. It stays out of the state blob itself: undo compares
// blobs byte for byte, and project files and hosts keep them, where a path of the file's
// own would be wrong as soon as the file moved. Message thread.
namespace quav::project
{
// What the standalone shell runs as it quits: the processor's state into "filterState", as
// the framework's window writes it, and the project it belongs to beside it.
void saveStandaloneState (juce::PropertySet& settings, QUAVAudioProcessor& processor);

// The project saved with the state that `settings` now holds, as a new start takes it:
// none when it was saved with another state (or none was saved). A project file that is no
// longer there, or a stored path that names no place (relative, past the bound of stored
// paths, a folder), is not named: SAVE then asks where, as for work never saved, and offers
// the same name in the same folder. A stored name that is refused gives way to the file's
// own name, and a refused folder to the file's folder.
ProjectIdentity standaloneProjectOf (const juce::PropertySet& settings);

// The status line a start shows when the project stored with the state was not used (its
// file gone, or a stored path that names no place), saying the work came back without it;
// empty when nothing stored was left out.
juce::String standaloneProjectLeftOut (const juce::PropertySet& settings);

// What the shell runs as it starts, after the framework's window restored "filterState":
// the processor takes standaloneProjectOf (settings) as the project its work belongs to,
// and the panel names it when it has a file, or says what of it was not used.
void restoreStandaloneProject (const juce::PropertySet& settings, QUAVAudioProcessor& processor);

// Also at start: a state the window's "Load a saved state..." hands over is named for its
// file (without extension) in the panel's status line and HISTORY. `settings` must outlive
// the processor, as the window's settings do.
void nameLoadedStatesFrom (const juce::PropertySet& settings, QUAVAudioProcessor& processor);

// The file of the window's last "Save current state..." or "Load a saved state...", kept
// under "lastStateFile"; none when the value is not an absolute path within the bound of
// stored paths (a hand-edited or damaged settings file).
juce::File lastStateFileOf (const juce::PropertySet& settings);
} // namespace quav::project
