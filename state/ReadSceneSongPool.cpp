#include "StateReader.h"

#include "Folders.h"
#include "LoadDecodes.h"
#include "SceneTrackReader.h"

#include "processor/PluginProcessor.h"

#include <array>
#include <vector>

namespace quav::state
{
namespace
{
constexpr int kSongCyclesMin = 1;
constexpr int kSongCyclesMax = 64;
constexpr int kSongCyclesDefault = 4;
constexpr int kChainCyclesMax = 16;
constexpr int kLastScene = kNumScenes - 1;

using PoolList = std::array<std::shared_ptr<const PoolSample>, kNumPoolSlots>;

struct SongEntryRead
{
    int scene = 0;
    int cycles = kSongCyclesDefault;
    bool morph = false;
};

// The SCENE_TRACK children of one SCENE.
void readSceneTracks (Scene& scene, const juce::XmlElement& sceneElement)
{
    for (const auto* child : sceneElement.getChildIterator())
    {
        if (! tagNameIs (*child, "SCENE_TRACK") || ! child->hasAttribute ("index"))
            continue;
        const int t = readInt (child->getStringAttribute ("index"));
        if (! validTrack (t))
            continue;
        readSceneTrackElement (scene, scene.tracks[static_cast<size_t> (t)], *child);
    }
}

void prepareEnginesOf (QUAVAudioProcessor& p, const Scene& scene)
{
    if (! scene.used || ! scene.insertsStored)
        return;
    for (int t = 0; t < kNumTracks; ++t)
        for (int slot = 0; slot < kInsertSlots; ++slot)
            p.ensureFxEngine (t * kInsertSlots + slot, scene.tracks[static_cast<size_t> (t)].insert[static_cast<size_t> (slot)]);
}

std::vector<SongEntryRead> songFromScenes (const QUAVAudioProcessor& p)
{
    std::vector<SongEntryRead> entries;
    for (int s = 0; s < kNumScenes && p.scenes[static_cast<size_t> (s)].used; ++s)
    {
        SongEntryRead e;
        e.scene = s;
        if (s < kLastScene)
        {
            e.cycles = clampInt (p.arcLength[static_cast<size_t> (s)].load(), kSongCyclesMin, kChainCyclesMax);
            e.morph = p.arcType[static_cast<size_t> (s)].load() == 1;
        }
        entries.push_back (e);
    }
    return entries;
}
} // namespace

//==============================================================================
void readPoolElement (QUAVAudioProcessor& p, const juce::XmlElement& root, LoadDecodes* decodes)
{
    PoolList fresh;

    if (const auto* pool = firstChildNamed (root, "POOL"))
    {
        for (const auto* slot : pool->getChildIterator())
        {
            if (! tagNameIs (*slot, "SLOT") || ! slot->hasAttribute ("index"))
                continue;
            // Slots are numbered 1..64; the range test comes first so a saturated number
            // never overflows on the way to an index.
            const int number = readInt (slot->getStringAttribute ("index"));
            if (number < 1 || number > kNumPoolSlots)
                continue;
            const int k = number - 1;
            const auto ki = static_cast<size_t> (k);
            const auto stored = slot->getStringAttribute ("file");
            const auto mapped = resolveStoredSamplePath (stored).getFullPathName();

            {
                // Paths compare exactly: on a case-sensitive file system two names that
                // differ only in case are two files.
                const juce::ScopedLock lock (p.sampleLock);
                if (const auto& current = p.pool[ki]; current != nullptr && mapped.isNotEmpty() && current->path == mapped)
                    fresh[ki] = current;
            }

            if (fresh[ki] == nullptr)
                if (const auto file = resolveSampleFile (stored); file != juce::File())
                    fresh[ki] = decodes != nullptr ? decodes->poolSample (p, file.getFullPathName())
                                                   : p.decodePoolSample (file.getFullPathName());
        }
    }

    {
        const juce::ScopedLock lock (p.sampleLock);
        for (size_t i = 0; i < fresh.size(); ++i)
            if (const auto& current = p.pool[i]; current != nullptr && current != fresh[i])
                p.detachVoicesLocked (&current->audio);
        std::swap (fresh, p.pool);
    } // the replaced samples are released here, after the lock
}

//==============================================================================
void readScenes (QUAVAudioProcessor& p, const juce::XmlElement& root)
{
    // Each slot is changed through the scene hand-over: the render may recall or morph
    // a slot while the load runs.
    for (int s = 0; s < kNumScenes; ++s)
        p.scenes.edit (s,
                       [] (Scene& scene)
                       {
                           // Track by track: a whole record is too large for a temporary.
                           scene.used = false;
                           scene.insertsStored = false;
                           for (auto& track : scene.tracks)
                               track = SceneTrack {};
                       });

    for (int i = 0; i < kNumArcs; ++i)
    {
        const auto a = static_cast<size_t> (i);
        const auto n = juce::String (i);
        p.arcLength[a].store (readClampedInt (root, "arcLength" + n, 1, 1, kSongCyclesMax));
        p.arcType[a].store (readIntAttribute (root, "arcType" + n, 1) > 0 ? 1 : 0);
    }

    // Every SCENE of a slot is read in one hand-over, in document order: each hand-over
    // copies the whole slot to its shadow, which a state repeating one SCENE thousands of
    // times would otherwise pay for every time. A later SCENE of the same slot reads on top
    // of the earlier ones, nothing reset between them, as before.
    std::array<std::vector<const juce::XmlElement*>, kNumScenes> bySlot;
    for (const auto* child : root.getChildIterator())
    {
        if (! tagNameIs (*child, "SCENE") || ! child->hasAttribute ("index"))
            continue;
        const int s = readInt (child->getStringAttribute ("index"));
        if (s < 0 || s >= kNumScenes)
            continue;
        bySlot[static_cast<size_t> (s)].push_back (child);
    }
    for (int s = 0; s < kNumScenes; ++s)
    {
        const auto& elements = bySlot[static_cast<size_t> (s)];
        if (elements.empty())
            continue;
        p.scenes.edit (s,
                       [&elements] (Scene& scene)
                       {
                           for (const auto* element : elements)
                           {
                               readSceneTracks (scene, *element);
                               scene.used = true;
                           }
                       });
    }
}

void prepareSceneInsertEngines (QUAVAudioProcessor& p)
{
    // A recall from the audio thread (a program change) cannot make engines; the types the
    // scenes just read name get theirs now.
    for (int s = 0; s < kNumScenes; ++s)
        prepareEnginesOf (p, p.scenes[static_cast<size_t> (s)]);
}

//==============================================================================
void readSong (QUAVAudioProcessor& p, const juce::XmlElement& root)
{
    std::vector<SongEntryRead> entries;
    bool loop = false;

    if (const auto* song = firstChildNamed (root, "SONG"))
    {
        loop = readFlagAttribute (*song, "loop", false);
        for (const auto* child : song->getChildIterator())
        {
            if (! tagNameIs (*child, "ENTRY"))
                continue;
            if (static_cast<int> (entries.size()) == kNumSongEntries)
                break;
            SongEntryRead e;
            e.scene = readClampedInt (*child, "scene", 0, 0, kLastScene);
            e.cycles = readClampedInt (*child, "cycles", kSongCyclesDefault, kSongCyclesMin, kSongCyclesMax);
            e.morph = readFlagAttribute (*child, "morph", false);
            entries.push_back (e);
        }
    }
    else
    {
        entries = songFromScenes (p);
    }

    const int n = juce::jmin (static_cast<int> (entries.size()), kNumSongEntries);
    for (int i = 0; i < n; ++i)
    {
        const auto e = static_cast<size_t> (i);
        p.songScene[e].store (clampInt (entries[e].scene, 0, kLastScene));
        p.songCycles[e].store (clampInt (entries[e].cycles, kSongCyclesMin, kSongCyclesMax));
        p.songMorph[e].store (entries[e].morph);
    }
    p.songEntryCount.store (n);
    p.songLoop.store (loop);
}
} // namespace quav::state
