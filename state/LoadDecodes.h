#pragma once

#include "processor/samples/TrackSample.h"

#include <juce_core/juce_core.h>

#include <map>
#include <memory>

class QUAVAudioProcessor;

// The sample files one state load decodes, each at most once: a state may name one file on
// every track, in every pool slot, or (from outside) in thousands of TRACK elements, and a
// decode costs as much as the file is long. Tracks get their own copy of the decoded audio,
// pool slots share one PoolSample. Used by one load on its thread, never the audio thread;
// what it holds is freed with it, after the load.
namespace quav::state
{
class LoadDecodes
{
public:
    // A file for a track, decoded as loadTrackSampleFile decodes it; `out` gets a copy when
    // the result is `loaded`.
    SampleLoadResult trackAudio (QUAVAudioProcessor& processor, const juce::String& path, TrackAudio& out);

    // Whether the file decodes for a track (decoding it once, as trackAudio does).
    bool decodes (QUAVAudioProcessor& processor, const juce::String& path);

    // A file for the pool, decoded by decodePoolSample; null when it does not decode.
    std::shared_ptr<const PoolSample> poolSample (QUAVAudioProcessor& processor, const juce::String& path);

    struct Decoded
    {
        SampleLoadResult result = SampleLoadResult::refused;
        TrackAudio audio;
    };

private:
    const Decoded& decoded (QUAVAudioProcessor& processor, const juce::String& path);
    std::map<juce::String, Decoded> tracks;
    std::map<juce::String, std::shared_ptr<const PoolSample>> pool;
};
} // namespace quav::state
