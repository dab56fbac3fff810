#include "processor/PluginProcessor.h"

// Where the block render hands over to work that lives elsewhere: live MIDI and the play
// queue, MIDI OUT. (The LFO and lane hooks live with the LFOs and lanes.)

//==============================================================================
// Live MIDI input, the play queue and MIDI OUT (audio thread).

void QUAVAudioProcessor::handleMidiInput (const juce::MidiBuffer& midi, int numSamples) noexcept
{
    juce::ignoreUnused (numSamples);
    processMidiInput (midi);
}

void QUAVAudioProcessor::drainPlayQueue (int numSamples) noexcept
{
    juce::ignoreUnused (numSamples);
    playQueuedEvents();
}

void QUAVAudioProcessor::sendBlockMidiControllers() noexcept
{
    sendMidiOutBlockStart();
}

void QUAVAudioProcessor::queueHitMidiOut (const quav::StepEvent& event, float gain) noexcept
{
    juce::ignoreUnused (gain);
    sendHitMidiNotes (event);
}
