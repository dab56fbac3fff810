#pragma once

#include <juce_core/juce_core.h>

class QUAVAudioProcessorEditor;

// The panel's side of which project the state on the instrument belongs to (the processor's
// side is project/StateOrigins.h). Message thread.
namespace quav::project
{
// The status line "PROJECT  |  " + the project's name + "  |  " + what happened to it
// ("LOADED", "REOPENED"), then how many samples it misses.
juce::String projectStatusLine (QUAVAudioProcessorEditor& editor, const juce::String& outcome);

// A whole state set from outside (the standalone window's "Load a saved state...", a host's
// preset) since the last call, taken as new work of no project file: the project is
// forgotten, the load is one step of its own ("LOAD STATE" and the file's name where the
// shell knows it) whose UNDO gives the earlier work back with its project, and the status
// line says what was loaded. Runs before anything records a step or sets the project, so
// neither lands on the wrong state.
void takeOutsideStateLoad (QUAVAudioProcessorEditor& editor);

// The refresh tick's step: takeOutsideStateLoad, and the project the standalone program gave
// back as it started named on the status line (or what of it was not used).
void followProjectOfHeldState (QUAVAudioProcessorEditor& editor);
} // namespace quav::project
