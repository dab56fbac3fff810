#pragma once

// The standalone window's own ways of handing the instrument a whole state, step by step as
// the framework's window runs them. The window itself opens the audio devices and a file
// dialog of its own that no test can answer, so the tests run its steps on a processor made
// as the program makes it.
#include "processor/PluginProcessor.h"

#include <juce_core/juce_core.h>

namespace quav::test
{
// At start, before its panel opens: the state the window kept in its settings.
inline void reloadAsTheWindowDoes (const juce::PropertySet& settings, QUAVAudioProcessor& p)
{
    juce::MemoryBlock data;
    if (data.fromBase64Encoding (settings.getValue ("filterState")) && data.getSize() > 0)
        p.setStateInformation (data.getData(), (int)data.getSize());
}

// Options > "Load a saved state...", the file chosen: noted as the last state file, then
// its bytes handed over. False when the file could not be read (the window says so).
inline bool loadStateAsTheWindowDoes (juce::PropertySet& settings, const juce::File& chosen, QUAVAudioProcessor& p)
{
    settings.setValue ("lastStateFile", chosen.getFullPathName());
    juce::MemoryBlock data;
    if (! chosen.loadFileAsData (data))
        return false;
    p.setStateInformation (data.getData(), (int)data.getSize());
    return true;
}
} // namespace quav::test
