#pragma once

#include "project/ProjectIdentity.h"

#include <juce_core/juce_core.h>

#include <optional>

// What the panel needs with a state that the state's bytes do not hold.
struct HistoryContext
{
    // The scene pad the live tracks belong to (negative: none). Leaving a scene stores the
    // live tracks into it, so a restored state must light the scene it was played in, or
    // the next scene change writes one scene's tracks into another.
    int scene = -1;
    // How many changes from outside the panel (the song moving on, a program change) had
    // been taken into the history while this state was current. A state restored across
    // such a change keeps the live tracks the instrument moved to.
    int outsideChanges = 0;
};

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
    HistoryContext context {};
};
