#pragma once

#include "project/ProjectIdentity.h"

#include <juce_core/juce_core.h>

#include <optional>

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

// After the action: pushes it as one step named for what the musician did ("OPEN beat1",
// "NEW PROJECT", "KIT 808 DRY"), so one UNDO always gives back the state from just before
// it. An action that may change the project passes `before` (the project the work belonged
// to), which comes back with that UNDO: SAVE then writes where that work belongs, and REDO
// gives back the project the action made current. A kit, sound or template load passes
// none and leaves the project alone. A musician's action tells the host the state changed;
// a state the host or the standalone window loaded (`musiciansAction` false) does not.
void pushWholeStateStep (QUAVAudioProcessorEditor& editor, const juce::String& action,
                         const std::optional<quav::project::ProjectIdentity>& before, bool musiciansAction = true);
} // namespace quav::history
