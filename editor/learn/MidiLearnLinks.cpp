/*
 * Turns raw entries of the learn table into answers and wording for the interface. findLink walks
 * the table and lets matches judge each entry by kind, scope and target; the FoundLink it returns
 * keeps the entry as it was read, so its later answers and linkMarkText decode that same value.
 * The naming functions work from ids alone and need no link.
 */
#include "editor/learn/MidiLearnLinks.h"

#include "processor/PluginProcessor.h"
#include "processor/host/ControllerMap.h"

#include <algorithm>
#include <array>

namespace quav::learn
{
namespace
{
// The position is the id minus kFirstSwitchCode, so id 222 reads entry 22, SPACE FREEZE. The plain
// SWITCH entries hold their places: dropping one would shift the names after it.
constexpr std::array<const char*, 29> kSwitchNames {
    "MUTE",
    "SOLO",
    "REV",
    "LOOP",
    "ONCE",
    "SMOOTH",
    "BLEED",
    "SNAP",
    "FILTER ON",
    "TEXTURE ON",
    "INSERT 1 ON",
    "INSERT 2 ON",
    "LFO 1 ON",
    "LFO 2 ON",
    "LFO 3 ON",
    "EQ ON",
    "ECHO SEND ON",
    "SPACE SEND ON",
    "SWITCH",
    "SWITCH",
    "MASTER INSERT 1 ON",
    "MASTER INSERT 2 ON",
    "SPACE FREEZE",
    "PLAY",
    "REC",
    "ECHO ON",
    "SPACE ON",
    "MASTER EQ ON",
    "MASTER BUS ON",
};

bool matches (int code, int scope, int id) noexcept
{
    // Zero marks an empty entry, so it is refused before its target can count as a match.
    if (code == 0 || learnCodeTarget (code) != id)
        return false;
    const int kind = learnCodeKind (code);
    if (scope == kGlobalScope)
        return kind == lsGlobal;
    // The stored track byte counts from one: byte 3 matches scope 2.
    return kind == lsSelectedTrack || (kind == lsFixedTrack && learnCodeTrackByte (code) - 1 == scope);
}
} // namespace

bool FoundLink::followsSelectedTrack() const noexcept
{
    return learnCodeKind (code) == lsSelectedTrack;
}

bool FoundLink::global() const noexcept
{
    return learnCodeKind (code) == lsGlobal;
}

int FoundLink::fixedTrack() const noexcept
{
    return learnCodeKind (code) == lsFixedTrack ? learnCodeTrackByte (code) - 1 : -1;
}

std::optional<FoundLink> findLink (const QUAVAudioProcessor& p, int scope, int id)
{
    for (int i = 0; i < kLearnTableSize; ++i)
    {
        const int code = p.midiLearn[(size_t)i].load();
        if (matches (code, scope, id))
            return FoundLink { i, code };
    }
    return std::nullopt;
}

juce::String linkMarkText (const FoundLink& link)
{
    auto text = "CC " + juce::String (link.controller()) + " / ch " + juce::String (link.channel());
    if (link.followsSelectedTrack())
        text << " (follows the selected track)";
    return text;
}

juce::String switchName (int id)
{
    const int index = id - kFirstSwitchCode;
    return index >= 0 && index < (int)kSwitchNames.size() ? kSwitchNames[(size_t)index] : "SWITCH";
}

juce::String controlDisplayName (int scope, int id)
{
    if (id >= kFirstSwitchCode && id <= kLastSwitchCode)
        return switchName (id);
    if (id == kLearnTargetPan)
        return "PAN";
    if (id == kLearnTargetVolume)
        return "VOLUME";
    // Clamping here and below keeps an id outside the table on its first or last row.
    const int row = std::max (id, 0);
    if (scope == kGlobalScope)
        return globalParamRanges[std::min (row, kNumGlobalParams - 1)].name;
    return trackParamRanges[std::min (row, kNumTrackParams - 1)].name;
}
} // namespace quav::learn
