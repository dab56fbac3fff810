#include "processor/PluginProcessor.h"

//==============================================================================
// Warp results.

const juce::AudioBuffer<float>* QUAVAudioProcessor::validWarpedAudio (int track) const noexcept
{
    if (! quav::validTrack (track) || liveMode[static_cast<size_t> (track)].load() != quav::liveOff)
        return nullptr;
    const auto& ts = trackSamples[static_cast<size_t> (track)];
    // The re-stretch counts only while it was made from the audio the track holds now.
    const bool fits = ts.warpedAudio.getNumSamples() >= 2 && ts.audio.getNumChannels() > 0
                      && ts.warpSourceFrames == ts.audio.getNumSamples()
                      && ts.warpSourceId != 0 && ts.warpSourceId == ts.sampleGeneration;
    return fits ? &ts.warpedAudio : nullptr;
}
