#include "project/SoundKitStates.h"

#include "platform/PlatformFiles.h"
#include "processor/PluginProcessor.h"
#include "project/StateOrigins.h"
#include "state/Folders.h"
#include "state/SafeXml.h"
#include "state/SoundKitElements.h"
#include "state/StateEncoding.h"
#include "state/XmlElementAccess.h"

#include <array>
#include <memory>

namespace quav::soundkit
{
namespace
{
using PoolList = std::array<std::shared_ptr<const PoolSample>, kNumPoolSlots>;

PoolList poolOf (QUAVAudioProcessor& p)
{
    const juce::ScopedLock lock (p.sampleLock);
    return p.pool;
}

// A sound that did not load leaves no pool slot behind: the slots go back to the samples
// they held before it, released after the lock.
void putPoolBack (QUAVAudioProcessor& p, PoolList before)
{
    const juce::ScopedLock lock (p.sampleLock);
    for (size_t i = 0; i < before.size(); ++i)
        if (const auto& current = p.pool[i]; current != nullptr && current != before[i])
            p.detachVoicesLocked (&current->audio);
    std::swap (before, p.pool);
}

// A stored relative path wins when it names a file beside the sound or kit.
juce::String resolvedPath (const juce::XmlElement& element, const juce::File& folder)
{
    if (const auto rel = element.getStringAttribute ("rel"); rel.isNotEmpty())
        if (const auto local = storedFileIn (folder, rel); platform::isRegularFile (local))
            return local.getFullPathName();
    return element.getStringAttribute ("file");
}

juce::XmlElement* firstChild (const juce::XmlElement& parent, const char* tag)
{
    for (auto* child : parent.getChildIterator())
        if (state::tagNameIs (*child, tag))
            return child;
    return nullptr;
}

juce::String poolSlotPath (QUAVAudioProcessor& p, int slot)
{
    const juce::ScopedLock lock (p.sampleLock);
    const auto& sample = p.pool[(size_t)(slot - 1)];
    return sample != nullptr ? sample->path : juce::String();
}

// The sound's pool sample into the pool: the slot it names when that is free or holds the
// same file, else the slot that already holds it or the first free one. -1 when it cannot
// be had; 0 when the sound names none.
int takePoolSample (QUAVAudioProcessor& p, juce::XmlElement& sound, const juce::File& folder)
{
    auto* pool = firstChild (sound, "POOLSAMPLE");
    if (pool == nullptr)
        return 0;
    const int slot = state::readInt (pool->getStringAttribute ("slot", "0"));
    const auto candidate = resolvedPath (*pool, folder);
    sound.removeChildElement (pool, true);

    if (! platform::isRegularFile (storedAbsoluteFile (candidate)))
        return -1;
    if (slot < 1 || slot > kNumPoolSlots)
        return p.getOrLoadPoolSlot (candidate);
    const auto held = poolSlotPath (p, slot);
    // Another sound's sample in that slot stays where it is.
    if (held.isNotEmpty() && juce::File (held) != juce::File (candidate))
        return p.getOrLoadPoolSlot (candidate);
    return p.loadPoolSlot (slot, candidate) ? slot : -1;
}

// The kit's pool as the state's POOL: each SLOT's index and its file, the copy beside the
// kit when there is one.
std::unique_ptr<juce::XmlElement> poolOfKit (const juce::XmlElement& kitPool, const juce::File& folder)
{
    auto pool = std::make_unique<juce::XmlElement> ("POOL");
    state::ChildAppender slots (*pool);
    for (auto* slot : kitPool.getChildIterator())
    {
        if (! state::tagNameIs (*slot, "SLOT"))
            continue;
        auto* entry = new juce::XmlElement ("SLOT");
        entry->setAttribute ("index", state::readInt (slot->getStringAttribute ("index", "0")));
        entry->setAttribute ("file", resolvedPath (*slot, folder));
        slots.append (entry);
    }
    return pool;
}
} // namespace

SoundLoad loadSoundIntoState (QUAVAudioProcessor& processor, juce::XmlElement& sound, const juce::File& folder,
                              int track)
{
    SoundLoad load;
    if (! validTrack (track))
        return load;
    // The pool sample goes in first, so the state read back finds it in its slot; a sound
    // that then does not load takes it out again: it loads whole or not at all.
    const auto poolBefore = poolOf (processor);
    load.poolSlot = takePoolSample (processor, sound, folder);

    {
        // The sound and the pool slot it plays go onto the live tracks as one edit: a scene
        // the render recalls meanwhile comes before or after both, whole.
        const QUAVAudioProcessor::LiveTracksHold hold (processor);
        const bool merged =
            project::editStateInPlace (processor, [&] (juce::XmlElement& tree)
                                       { return state::mergeSoundIntoState (tree, sound, folder, track, false); });
        // A pool sample that could not be had must not leave the track on a slot that now
        // holds something else: it plays its own sample instead.
        if (merged && load.poolSlot != 0)
            processor.setTrackParam (track, tpPool,
                                     (float)juce::jlimit (0, kNumPoolSlots, std::max (load.poolSlot, 0)));
        load.merged = merged;
    }
    if (! load.merged)
    {
        putPoolBack (processor, poolBefore);
        load.poolSlot = 0;
    }
    return load;
}

KitLoad loadKitIntoState (QUAVAudioProcessor& processor, const juce::XmlElement& kit, const juce::File& folder,
                          bool withMaster, bool samplesOnly)
{
    KitLoad load;
    const auto mergeKit = [&] (juce::XmlElement& tree)
    {
        state::mergeSoundIntoState (tree, kit, folder, -1, samplesOnly);
        if (samplesOnly)
            return true;
        if (const auto* kitPool = firstChild (kit, "POOL"))
        {
            if (auto* old = firstChild (tree, "POOL"))
                tree.removeChildElement (old, true);
            tree.addChildElement (poolOfKit (*kitPool, folder).release());
        }
        if (const auto* master = firstChild (kit, "FX"); master != nullptr && withMaster)
        {
            if (auto* old = firstChild (tree, "FX"))
                tree.removeChildElement (old, true);
            tree.addChildElement (state::copyWithoutText (*master).release());
        }
        return true;
    };
    if (! project::editStateInPlace (processor, mergeKit))
        return load;
    load.applied = true;

    // Every track's sample also sits in the pool, as far as the slots go.
    for (int t = 0; t < kNumTracks; ++t)
    {
        const auto path = processor.getTrackSamplePath (t);
        if (path.isEmpty())
            continue;
        const int before = processor.countUsedPoolSlots();
        if (processor.getOrLoadPoolSlot (path) > 0 && processor.countUsedPoolSlots() > before)
            ++load.addedToPool;
    }
    return load;
}
} // namespace quav::soundkit
