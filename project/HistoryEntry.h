#pragma once

#include "project/ProjectIdentity.h"

#include <juce_core/juce_core.h>

#include <optional>

// One undo or redo step: the state bytes to return to, what the history list shows for it
// and when the change was recorded (milliseconds since 1970 UTC; a step keeps its time when
// it moves between the undo and the redo list). A step across an action that replaced the
// whole state also holds the project its state belongs to; an edit's step holds none and
// leaves the project as it is.
struct HistoryEntry
{
    juce::MemoryBlock state;
    juce::String label;
    juce::int64 time = 0;
    std::optional<quav::project::ProjectIdentity> project = std::nullopt;
};
