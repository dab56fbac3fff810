#pragma once

#include "processor/samples/TrackSample.h"

#include <juce_core/juce_core.h>

#include <map>
#include <memory>

class QUAVAudioProcessor;

// The sample files one state load decodes: a state may name one file on every track, in
// every pool slot, or (from outside) in thousands of TRACK elements, and a decode costs as
// much as the file is long. Each file is decoded at most once for the tracks, and at most
// once for the pool: a file named by a track and by a pool slot is decoded once for each,
// since a track owns its audio and a pool slot shares a PoolSample. The decode for the
// tracks is never held beside the audio it was handed to: the reads that will ask for a
// file are announced before the first one, earlier ones get a copy and the last one takes
// the decode itself, so a load needs no more memory than the tracks end up holding. Used by
// one load on its thread, never the audio thread; what it holds is freed with it.
namespace quav::state
{
class LoadDecodes
{
public:
    // The file a stored sample text names (resolveSampleFile), looked up once per text.
    juce::File resolve (const juce::String& stored);

    // One more track read of this load will ask for the file `stored` names.
    void expectTrack (const juce::String& stored);

    // A read announced by expectTrack gave its track audio some other way.
    void passTrack (const juce::String& stored);

    // A file for a track, decoded as loadTrackSampleFile decodes it; `out` gets the audio
    // when the result is `loaded`: a copy while other announced reads are to come, else
    // the decode itself.
    SampleLoadResult trackAudio (QUAVAudioProcessor& processor, const juce::String& path, TrackAudio& out);

    // Whether the file decodes for a track (decoding it once, as trackAudio does).
    bool decodes (QUAVAudioProcessor& processor, const juce::String& path);

    // A file for the pool, decoded by decodePoolSample; null when it does not decode.
    std::shared_ptr<const PoolSample> poolSample (QUAVAudioProcessor& processor, const juce::String& path);

    struct Decoded
    {
        SampleLoadResult result = SampleLoadResult::refused;
        TrackAudio audio; // empty once handed over, or once no read is to come
    };

private:
    Decoded& decoded (QUAVAudioProcessor& processor, const juce::String& path, bool needAudio);
    void dropWhenUnwanted (const juce::String& path);
    std::map<juce::String, Decoded> tracks;
    std::map<juce::String, int> readsToCome; // by full path
    std::map<juce::String, juce::File> resolved;
    std::map<juce::String, std::shared_ptr<const PoolSample>> pool;
};
} // namespace quav::state
