#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Every value a host sets through the instrument's own parameters is in the state it then
// saves, whether or not the plug-in has processed a block since, and a restore gives them
// all back (and nothing parked before it comes back later).
void checkHostValuesInState (juce::AudioPluginFormat& format, const juce::PluginDescription& description);
