#include "editor/history/AutosaveFiles.h"
#include "../processor/PluginProcessor.h"

#if JucePlugin_Build_Standalone
// The standalone window's header needs the device and player modules in front of it.
#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>
#endif

// The one entry both shells use: the standalone program and the VST3 plug-in create the
// instrument here.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    auto* processor = new QUAVAudioProcessor();
#if JucePlugin_Build_Standalone
    // The standalone program's input bus keeps its two channels whether or not an input
    // device is open; live input asks the device manager what really comes in.
    if (processor->isStandaloneShell())
        processor->deviceInputCounter = []
        {
            auto* holder = juce::StandalonePluginHolder::getInstance();
            auto* device = holder != nullptr ? holder->deviceManager.getCurrentAudioDevice() : nullptr;
            return device != nullptr ? device->getActiveInputChannels().countNumberOfSetBits() : 0;
        };
    // Each autosave also stores the standalone window's own state (devices, the instrument as
    // it will open at the next start), so a crash loses no more there than in the autosave.
    if (processor->isStandaloneShell())
        quav::autosave::setStandaloneStateSaver (
            []
            {
                if (auto* holder = juce::StandalonePluginHolder::getInstance())
                    holder->savePluginState();
            });
#endif
    return processor;
}
