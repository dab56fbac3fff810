#include "PluginProcessor.h"

// The sound engine's parts (inserts, echo and SPACE, master bus, EQs, envelopes) prepare
// here as they join the render.
void QUAVAudioProcessor::prepareSoundEngine (double rate)
{
    juce::ignoreUnused (rate);
}

void QUAVAudioProcessor::ensureMasterFxEngine (int slot, int requestedType)
{
    juce::ignoreUnused (slot, requestedType);
}
