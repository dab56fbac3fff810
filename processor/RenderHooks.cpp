#include "PluginProcessor.h"

// Where the block render hands over to work that lives elsewhere: the LFOs and lanes, live
// MIDI and the play queue, MIDI OUT, scene recall and the warp results. Where that work is
// not built yet, the call does nothing and leaves the state it would write at its neutral
// value, so the render, the voices and the hits run as they will with it.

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

//==============================================================================
// Scenes (audio thread here: the song recalls the next scene at an entry's end).

void QUAVAudioProcessor::recallScene (int scene) noexcept
{
    juce::ignoreUnused (scene);
}

void QUAVAudioProcessor::morphSceneMix (int fromScene, int toScene, float progress) noexcept
{
    juce::ignoreUnused (fromScene, toScene, progress);
}

bool QUAVAudioProcessor::isSceneSlotUsed (int scene) const noexcept
{
    return scene >= 0 && scene < quav::kNumScenes && scenes[static_cast<size_t> (scene)].used;
}

//==============================================================================
// Warp results.

const juce::AudioBuffer<float>* QUAVAudioProcessor::validWarpedAudio (int track) const noexcept
{
    if (! quav::validTrack (track) || liveMode[static_cast<size_t> (track)].load() != 0)
        return nullptr;
    const auto& ts = trackSamples[static_cast<size_t> (track)];
    // The re-stretch counts only while it was made from the audio the track holds now.
    const bool fits = ts.warpedAudio.getNumSamples() > 0 && ts.audio.getNumChannels() > 0
                      && ts.warpSourceFrames == ts.audio.getNumSamples()
                      && ts.warpSourceId == ts.audio.getReadPointer (0);
    return fits ? &ts.warpedAudio : nullptr;
}
