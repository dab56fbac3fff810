#pragma once

#include <juce_core/juce_core.h>

// One undo or redo step: the state bytes to return to, what the history list shows for it
// and when the change was recorded (milliseconds since 1970 UTC; a step keeps its time when
// it moves between the undo and the redo list).
struct HistoryEntry
{
    juce::MemoryBlock state;
    juce::String label;
    juce::int64 time = 0;
};
