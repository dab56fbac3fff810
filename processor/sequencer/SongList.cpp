#include "processor/PluginProcessor.h"

using namespace quav;

// The song list (message thread): its entries are atomics that the render reads at entry
// boundaries, so every entry is stored before the count that makes it part of the list.

namespace
{
constexpr int kChainCyclesMax = 16;
constexpr int kLastSceneCycles = 4;
} // namespace

std::vector<SongEntry> QUAVAudioProcessor::getSongEntries() const
{
    std::vector<SongEntry> entries;
    const int n = clampInt (songEntryCount.load(), 0, kNumSongEntries);
    entries.reserve (static_cast<size_t> (n));
    for (int i = 0; i < n; ++i)
    {
        const auto e = static_cast<size_t> (i);
        entries.push_back ({ songScene[e].load(), songCycles[e].load(), songMorph[e].load() });
    }
    return entries;
}

void QUAVAudioProcessor::setSongEntries (const std::vector<SongEntry>& entries)
{
    const int n = std::min (static_cast<int> (entries.size()), kNumSongEntries);
    for (int i = 0; i < n; ++i)
    {
        const auto e = static_cast<size_t> (i);
        songScene[e].store (clampInt (entries[e].scene, 0, kNumScenes - 1));
        songCycles[e].store (clampInt (entries[e].cycles, 1, 64));
        songMorph[e].store (entries[e].morph);
    }
    songEntryCount.store (n);
}

std::vector<SongEntry> QUAVAudioProcessor::getDefaultSongEntries() const
{
    std::vector<SongEntry> entries;
    for (int s = 0; s < kNumScenes && isSceneSlotUsed (s); ++s)
    {
        SongEntry e { s, kLastSceneCycles, false };
        if (s < kNumArcs)
        {
            e.cycles = clampInt (arcLength[static_cast<size_t> (s)].load(), 1, kChainCyclesMax);
            e.morph = arcType[static_cast<size_t> (s)].load() == 1;
        }
        entries.push_back (e);
    }
    return entries;
}

bool QUAVAudioProcessor::startSong()
{
    auto list = getSongEntries();
    if (list.empty())
    {
        // A list derived from the used slots stays as the song list.
        list = getDefaultSongEntries();
        setSongEntries (list);
        if (list.size() > static_cast<size_t> (kNumSongEntries))
            list.resize (static_cast<size_t> (kNumSongEntries));
    }
    if (list.empty())
        return false;

    const auto& first = list.front();
    if (! isSceneSlotUsed (first.scene))
        return false;

    const SongEntry* following = nullptr;
    if (list.size() >= 2)
        following = &list[1];
    else if (songLoop.load())
        following = &list[0];
    if (following == nullptr || ! isSceneSlotUsed (following->scene))
        return false;

    // The first part's scene is lit with its tracks: a scene the render recalls meanwhile (a
    // program change) comes before or after both, never between them.
    {
        const LiveTracksHold hold (*this);
        recallSceneFor (first.scene, kRecallLights);
    }

    songFinished.store (false);
    songCurrentEntry.store (0);
    startSongEntry (first.scene, following->scene, first.cycles, first.morph);
    songEntryIndex.store (0);
    songListPlaying.store (true);
    restartAtPosition.store (true);
    return true;
}
