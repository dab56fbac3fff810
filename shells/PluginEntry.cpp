#include "../processor/PluginProcessor.h"

// The one entry both shells use: the standalone program and the VST3 plug-in create the
// instrument here.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new QUAVAudioProcessor();
}
