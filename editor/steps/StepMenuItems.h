#pragma once

#include "editor/EditorRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The step menu's items, built from what the step holds: an inspector with one reset per
// property, the HOLD, VELOCITY and CONDITION sub-menus, copy and paste of the step, the
// shown page and the pattern, and clearing of the step's locks or of the whole step.
namespace quav::stepmenu
{
struct StepFacts
{
    int step = 0; // 0..63
    StepRecord fields;
    int lockCount = 0; // lock slots in use, 0..8
    int stepPage = 0;  // the shown page 0..3
    bool stepClipboardFull = false, pageClipboardFull = false, patternClipboardFull = false;
};

juce::PopupMenu makeStepMenu (const StepFacts& facts);
} // namespace quav::stepmenu
