#pragma once

#include "processor/StateRecords.h"

#include <juce_core/juce_core.h>

#include <vector>

// The words of the scene strip and of the song take: the strip's hint line, the SONG box's
// status line and the report of a SONG REC take that became the song list.
namespace quav::scenestrip
{
juce::String hintText (int cycleSteps);

struct SongBoxState
{
    bool songRunMode = false;
    int playingEntry = -1; // -1 none
    int entryCount = 0;
    bool recording = false;
    int takeEvents = 0;
};
juce::String songBoxStatus (const SongBoxState& state);

// "A×4 > B×2 > ...": the first six parts, then "..." when there are more.
juce::String takePartsText (const std::vector<SongEntry>& entries);
juce::String songTakeReport (const std::vector<SongEntry>& entries);

// "SONG PART 3  |  1 CYCLE" and the like.
juce::String songPartLength (int part, int cycles);
} // namespace quav::scenestrip
