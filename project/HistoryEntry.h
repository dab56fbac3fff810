#pragma once

#include <juce_core/juce_core.h>

// One undo step: what the history list shows and the state bytes to return to.
struct HistoryEntry
{
    juce::String label;
    juce::MemoryBlock state;
};
