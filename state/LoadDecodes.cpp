/*
 * Caches the decode results of one load and counts the track reads still to come, so that audio is
 * released as soon as the last read is settled. Announcements resolve the stored text and count by
 * full path; trackAudio and passTrack use those counts up, and both end by freeing audio no read
 * is waiting for. The path given to trackAudio or decodes must be spelled as resolve's full path,
 * or it misses the count. Pool samples are cached apart and take no part in the counting.
 */
#include "state/LoadDecodes.h"

#include "processor/PluginProcessor.h"
#include "processor/samples/AudioDecoding.h"
#include "state/Folders.h"

#include <algorithm>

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
    // Empty audio counts as a failure, so a `loaded` entry with no samples can only be one whose
    // audio was handed over or dropped; decoded() relies on this.
    if (! decoded.decoded || decoded.audio.getNumSamples() < 1)
    {
        d.result = SampleLoadResult::decodeFailed;
        return d;
    }
    // Scored before the moves below, which empty the audio and the markers it reads.
    auto strengths = scoreTransients (decoded.audio, decoded.sampleRate, decoded.transients);
    d.audio = { path, std::move (decoded.audio), decoded.sampleRate, std::move (decoded.transients),
                std::move (strengths) };
    d.result = SampleLoadResult::loaded;
    return d;
}
} // namespace

juce::File LoadDecodes::resolve (const juce::String& stored)
{
    auto found = resolved.find (stored);
    if (found == resolved.end())
        found = resolved.emplace (stored, resolveSampleFile (stored)).first;
    return found->second;
}

void LoadDecodes::expectTrack (const juce::String& stored)
{
    if (stored.isEmpty())
        return;
    if (const auto file = resolve (stored); file != juce::File())
        ++readsToCome[file.getFullPathName()];
}

void LoadDecodes::passTrack (const juce::String& stored)
{
    if (stored.isEmpty())
        return;
    const auto file = resolve (stored);
    if (file == juce::File())
        return;
    const auto path = file.getFullPathName();
    if (auto left = readsToCome.find (path); left != readsToCome.end() && left->second > 0)
        --left->second;
    dropWhenUnwanted (path);
}

// Frees only the audio: the result stays, so decodes() can still answer without another decode.
void LoadDecodes::dropWhenUnwanted (const juce::String& path)
{
    const auto left = readsToCome.find (path);
    if (left != readsToCome.end() && left->second > 0)
        return;
    if (auto d = tracks.find (path); d != tracks.end())
        d->second.audio = {};
}

LoadDecodes::Decoded& LoadDecodes::decoded (QUAVAudioProcessor& p, const juce::String& path, bool needAudio)
{
    auto found = tracks.find (path);
    if (found == tracks.end())
        found = tracks.emplace (path, decodeForTrack (p, path)).first;
    else if (needAudio && found->second.result == SampleLoadResult::loaded &&
             found->second.audio.audio.getNumSamples() < 1)
    {
        // Asked once more than announced, after the decode was handed over: decoded again
        // rather than kept for a read that may never come.
        found->second = decodeForTrack (p, path);
    }
    return found->second;
}

SampleLoadResult LoadDecodes::trackAudio (QUAVAudioProcessor& p, const juce::String& path, TrackAudio& out)
{
    auto& d = decoded (p, path, true);
    // An unannounced path starts at 0 here and so takes the decode itself.
    auto& left = readsToCome[path];
    if (d.result != SampleLoadResult::loaded)
    {
        // A failed read uses up its announcement too; the clamp keeps an unannounced one from
        // going to -1.
        left = std::max (0, left - 1);
        return d.result;
    }
    // Announced three times: the reads find 3, 2 and 1, so two copy and the third moves.
    if (left > 1)
    {
        --left;
        out = d.audio;
    }
    else
    {
        left = 0;
        out = std::move (d.audio);
        d.audio = {};
    }
    return d.result;
}

bool LoadDecodes::decodes (QUAVAudioProcessor& p, const juce::String& path)
{
    const bool loads = decoded (p, path, false).result == SampleLoadResult::loaded;
    // Audio stays if a read is announced, ready for trackAudio.
    dropWhenUnwanted (path);
    return loads;
}

std::shared_ptr<const PoolSample> LoadDecodes::poolSample (QUAVAudioProcessor& p, const juce::String& path)
{
    auto found = pool.find (path);
    // A null result is stored as well, so a failing file is not tried again.
    if (found == pool.end())
        found = pool.emplace (path, p.decodePoolSample (path)).first;
    return found->second;
}
} // namespace quav::state
