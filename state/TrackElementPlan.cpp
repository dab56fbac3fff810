#include "StateReader.h"

#include "CarriedSamples.h"
#include "LoadDecodes.h"
#include "StateEncoding.h"

#include "processor/PluginProcessor.h"

#include <algorithm>
#include <array>
#include <vector>

// A state from outside may hold any number of TRACK elements for one index, and reading
// them all (as the rules say: each in document order, a later one overwriting what an
// earlier one set) decodes the sample and rebuilds every list once per element. Almost all
// of an element is overwritten by the next one of its index: the keys all take their value
// or their default, and steps, locks, lanes and LFOs are cleared before they are read. What
// can outlive it is
//   - its `params` block (only read when present, and a shorter list leaves the higher
//     rows alone), for the rows no later block covers;
//   - its `sliceMap` block (only read when present): slice mode, count and pitches survive
//     the unload a later element starts with;
//   - its sample, only as a mark on those slice settings: putting a sample on the track
//     makes free markers give way to the grid and clears the slice pitches;
//   - while a rewrite keeps loaded samples, whether the next one finds its sample loaded.
// So per index the last element is read whole, and before it, in document order, the last
// element with a `sliceMap` (whole, when the last has none) and the `params` blocks that
// still cover a row no later one does. When the last element puts no sample on the track,
// the mark of a sample that a dropped element after that `sliceMap` would have put on is
// made. A rewrite that keeps loaded samples reads every element whole: its states are the
// instrument's own, with one element per index, and its keeping depends on each element.
namespace quav::state
{
namespace
{
enum class Reading
{
    skipped,
    params,
    whole
};

int paramsCount (const juce::XmlElement& el)
{
    // The entries the params block reads: the list split at "," (none for an empty text),
    // at most one per row.
    const auto text = el.getStringAttribute ("params");
    if (text.isEmpty())
        return 0;
    int entries = 1;
    for (auto c = text.getCharPointer(); ! c.isEmpty() && entries < kNumTrackParams; ++c)
        entries += *c == ',' ? 1 : 0;
    return entries;
}

struct TrackElements
{
    std::vector<const juce::XmlElement*> elements; // document order
    std::vector<Reading> readings;
    // After the last: elements whose sample may leave its mark, latest first.
    std::vector<const juce::XmlElement*> droppedLoads;
};

void planFor (TrackElements& track)
{
    const auto n = track.elements.size();
    track.readings.assign (n, Reading::skipped);
    if (n == 0)
        return;
    const auto& last = *track.elements.back();
    track.readings.back() = Reading::whole;

    size_t sliceBlock = n; // none before the last, or not needed
    if (! last.hasAttribute ("sliceMap"))
        for (size_t i = n - 1; i-- > 0;)
            if (track.elements[i]->hasAttribute ("sliceMap"))
            {
                sliceBlock = i;
                track.readings[i] = Reading::whole;
                break;
            }

    int covered = last.hasAttribute ("params") ? paramsCount (last) : -1;
    for (size_t i = n - 1; i-- > 0;)
    {
        const auto& el = *track.elements[i];
        if (! el.hasAttribute ("params"))
            continue;
        if (const int count = paramsCount (el); count > covered)
        {
            covered = count;
            if (track.readings[i] == Reading::skipped)
                track.readings[i] = Reading::params;
        }
    }

    if (! last.hasAttribute ("sliceMap"))
        for (size_t i = n - 1; i-- > 0 && (sliceBlock == n || i > sliceBlock);)
            track.droppedLoads.push_back (track.elements[i]);
}
} // namespace

void readTrackElements (QUAVAudioProcessor& p, const juce::XmlElement& root, PendingLiveModes& pendingLive,
                        CarriedSamples& carried, LoadDecodes& decodes, const std::function<void()>& afterEach)
{
    std::array<TrackElements, kNumTracks> tracks;
    std::vector<std::pair<const juce::XmlElement*, int>> inOrder;
    for (const auto* child : root.getChildIterator())
    {
        if (! tagNameIs (*child, "TRACK") || ! child->hasAttribute ("index"))
            continue;
        const int t = readInt (child->getStringAttribute ("index"));
        if (! validTrack (t))
            continue;
        auto& track = tracks[static_cast<size_t> (t)];
        inOrder.emplace_back (child, static_cast<int> (track.elements.size()));
        track.elements.push_back (child);
    }

    const bool everyElement = p.reuseLoadedSamples.load();
    for (auto& track : tracks)
    {
        if (everyElement)
            track.readings.assign (track.elements.size(), Reading::whole);
        else
            planFor (track);
    }

    // Every read that may put a file on its track is announced first, so that the decode
    // goes to the last of them instead of being held for the whole load.
    for (const auto& [el, position] : inOrder)
    {
        const auto& track = tracks[static_cast<size_t> (readInt (el->getStringAttribute ("index")))];
        if (track.readings[static_cast<size_t> (position)] == Reading::whole)
            decodes.expectTrack (el->getStringAttribute ("sample"));
    }

    for (const auto& [el, position] : inOrder)
    {
        const int t = readInt (el->getStringAttribute ("index"));
        const auto& track = tracks[static_cast<size_t> (t)];
        switch (track.readings[static_cast<size_t> (position)])
        {
            case Reading::skipped: break;
            case Reading::params: readTrackParams (p, *el); break;
            case Reading::whole:
                readTrackElement (p, *el, pendingLive, &carried, &decodes);
                if (el == track.elements.back() && ! track.droppedLoads.empty() && ! p.hasTrackSample (t))
                    for (const auto* dropped : track.droppedLoads)
                        if (trackSampleWouldLoad (p, *dropped, decodes))
                        {
                            markSliceLayoutOfLoad (p, t);
                            break;
                        }
                afterEach();
                break;
        }
    }
}
} // namespace quav::state
