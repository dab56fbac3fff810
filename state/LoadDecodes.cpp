#include "state/LoadDecodes.h"

#include "processor/PluginProcessor.h"
#include "processor/samples/AudioDecoding.h"

namespace quav::state
{
namespace
{
// As loadTrackSampleFile decodes a file before it touches the track: only a regular file
// named by an absolute path, its markers scored outside any lock.
LoadDecodes::Decoded decodeForTrack (QUAVAudioProcessor& p, const juce::String& path)
{
    LoadDecodes::Decoded d;
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path) || ! isRegularFile (juce::File (path)))
        return d;
    auto decoded = decodeTrackSampleFile (p.formatManager, juce::File (path));
    if (! decoded.decoded || decoded.audio.getNumSamples() < 1)
    {
        d.result = SampleLoadResult::decodeFailed;
        return d;
    }
    auto strengths = scoreTransients (decoded.audio, decoded.sampleRate, decoded.transients);
    d.audio = { path, std::move (decoded.audio), decoded.sampleRate, std::move (decoded.transients),
                std::move (strengths) };
    d.result = SampleLoadResult::loaded;
    return d;
}
} // namespace

const LoadDecodes::Decoded& LoadDecodes::decoded (QUAVAudioProcessor& p, const juce::String& path)
{
    auto found = tracks.find (path);
    if (found == tracks.end())
    {
        found = tracks.emplace (path, decodeForTrack (p, path)).first;
    }
    return found->second;
}

SampleLoadResult LoadDecodes::trackAudio (QUAVAudioProcessor& p, const juce::String& path, TrackAudio& out)
{
    const auto& d = decoded (p, path);
    if (d.result == SampleLoadResult::loaded)
        out = d.audio;
    return d.result;
}

bool LoadDecodes::decodes (QUAVAudioProcessor& p, const juce::String& path)
{
    return decoded (p, path).result == SampleLoadResult::loaded;
}

std::shared_ptr<const PoolSample> LoadDecodes::poolSample (QUAVAudioProcessor& p, const juce::String& path)
{
    auto found = pool.find (path);
    if (found == pool.end())
        found = pool.emplace (path, p.decodePoolSample (path)).first;
    return found->second;
}
} // namespace quav::state
