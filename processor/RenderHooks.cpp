#include "PluginProcessor.h"

// Where the block render hands over to work that lives elsewhere: the LFOs and lanes, live
// MIDI and the play queue, MIDI OUT. Where that work is not built yet, the call does nothing
// and leaves the state it would write at its neutral value, so the render, the voices and the
// hits run as they will with it.

//==============================================================================
// LFOs and lanes (audio thread).

void QUAVAudioProcessor::startLfoBlock (int numSamples, const quav::TransportPosition& position, bool stepping) noexcept
{
    juce::ignoreUnused (numSamples, position, stepping);
}

void QUAVAudioProcessor::applyLfos (int track, int sampleOffset) noexcept
{
    juce::ignoreUnused (track, sampleOffset);
}

void QUAVAudioProcessor::retriggerLfos (int track, int sampleOffset) noexcept
{
    juce::ignoreUnused (track, sampleOffset);
}

void QUAVAudioProcessor::syncAuditionLfos (int track, int step) noexcept
{
    juce::ignoreUnused (track, step);
}

void QUAVAudioProcessor::finishLfoBlock (int numSamples) noexcept
{
    juce::ignoreUnused (numSamples);
}

// Any thread: the lane's value at a position in steps; the stored value until lanes play.
float QUAVAudioProcessor::getTrackLaneValue (int track, int row, double position) const noexcept
{
    juce::ignoreUnused (position);
    return getTrackParam (track, row);
}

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
