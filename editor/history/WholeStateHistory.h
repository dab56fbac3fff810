#pragma once

#include "project/ProjectIdentity.h"

#include <juce_core/juce_core.h>

class QUAVAudioProcessorEditor;

// Undo around an action that replaces the whole state (a project, an autosave, NEW PROJECT,
// a kit or sound, a song template). Message thread.
namespace quav::history
{
// Before the action: records the state as it stands, edits no gesture recorded included (a
// control-surface fader, a learned knob, host automation), so the action's step holds the
// work exactly as the user left it. A change without words becomes the baseline. Returns
// the project the work belongs to now, for pushWholeStateStep.
quav::project::ProjectIdentity recordStateBeforeReplacing (QUAVAudioProcessorEditor& editor);

// After the action: pushes it as one step, under `word` when the change has no words of
// its own, so one UNDO always gives back the state from just before it, and `before` (the
// project it belonged to) with it: SAVE after that UNDO writes where that work belongs.
// REDO gives back the project the action made current.
void pushWholeStateStep (QUAVAudioProcessorEditor& editor, const juce::String& word,
                         const quav::project::ProjectIdentity& before);
} // namespace quav::history
