/*
 * Carries sample audio through a state rewrite in a list of entries, each holding one sample and
 * the number of tracks still waiting for it. gather fills the list by comparing the TRACK elements
 * with the paths held now, putOn hands entries out track by track, and release empties the list.
 * gather has to run before any track changes, since it copies from their present audio.
 */
#include "CarriedSamples.h"

#include "StateEncoding.h"

#include "processor/PluginProcessor.h"
#include "processor/TrackSampleCapture.h"

#include <array>

namespace quav::state
{
namespace
{
// The path each track plays now, or empty for a track without decoded audio.
std::array<juce::String, kNumTracks> heldPaths (QUAVAudioProcessor& p)
{
    std::array<juce::String, kNumTracks> held;
    const juce::ScopedLock lock (p.sampleLock);
    for (int t = 0; t < kNumTracks; ++t)
    {
        const auto& ts = p.trackSamples[static_cast<size_t> (t)];
        if (ts.audio.getNumSamples() > 0)
            held[static_cast<size_t> (t)] = ts.path;
    }
    return held;
}

bool copyFromTrack (QUAVAudioProcessor& p, int track, const juce::String& path, TrackAudio& out)
{
    // The paths were read under an earlier lock, so the track may have changed since; path and
    // length are tested again on the captured copy.
    auto snapshot = captureTrackSample (p, track);
    if (snapshot.path != path || snapshot.audio.getNumSamples() < 1)
        return false;
    out.path = path;
    out.audio = std::move (snapshot.audio);
    out.sampleRate = snapshot.sampleRate;
    out.transients = std::move (snapshot.transients);
    out.transientStrengths = std::move (snapshot.transientStrengths);
    return true;
}
} // namespace

void CarriedSamples::gather (QUAVAudioProcessor& p, const juce::XmlElement& root)
{
    if (! p.reuseLoadedSamples.load())
        return;

    const auto held = heldPaths (p);
    for (const auto* child : root.getChildIterator())
    {
        if (! tagNameIs (*child, "TRACK") || ! child->hasAttribute ("index"))
            continue;
        const int t = readInt (child->getStringAttribute ("index"));
        const auto stored = child->getStringAttribute ("sample");
        // The range test has to stand before the lookup, as t indexes held.
        if (! validTrack (t) || stored.isEmpty() || held[static_cast<size_t> (t)] == stored)
            continue;

        bool counted = false;
        // Two tracks naming the same sample share one entry with uses 2, so its audio is fetched
        // once.
        for (auto& e : entries)
            if (e.audio.path == stored)
            {
                ++e.uses;
                counted = true;
            }
        if (counted)
            continue;

        Entry entry;
        bool found = false;
        for (int u = 0; u < kNumTracks && ! found; ++u)
            if (u != t && held[static_cast<size_t> (u)] == stored)
                found = copyFromTrack (p, u, stored, entry.audio);
        if (! found)
            found = p.releasedAudio.take (stored, entry.audio);
        if (found)
        {
            entry.uses = 1;
            entries.push_back (std::move (entry));
        }
    }
}

bool CarriedSamples::putOn (QUAVAudioProcessor& p, int track, const juce::String& stored)
{
    for (auto& e : entries)
    {
        // An entry at 0 uses has had its audio moved out. With uses 2, the first call copies and
        // leaves 1, the second moves and leaves 0.
        if (e.uses < 1 || e.audio.path != stored)
            continue;
        // The last track to want it takes it; earlier ones get their own copy.
        if (--e.uses > 0)
            p.putTrackAudio (track, TrackAudio (e.audio));
        else
            p.putTrackAudio (track, std::move (e.audio));
        return true;
    }
    return false;
}

void CarriedSamples::release (QUAVAudioProcessor& p)
{
    // Only the last use moves audio away, so an entry with uses left is still whole.
    for (auto& e : entries)
        if (e.uses > 0)
            p.releasedAudio.keep (std::move (e.audio));
    entries.clear();
}
} // namespace quav::state
