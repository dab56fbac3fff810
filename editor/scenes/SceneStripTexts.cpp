/*
 * Builds the strip's wording from plain values, without touching the editor or the processor, so
 * each function depends on its arguments alone. Part numbers arrive zero-based and are shown from
 * 1, and counts choose between singular and plural.
 */
#include "editor/scenes/SceneStripTexts.h"

#include "editor/refresh/StatusTexts.h"

namespace quav::scenestrip
{
namespace
{
constexpr size_t kPartsListed = 6;

juce::String times()
{
    return juce::String::charToString ((juce::juce_wchar)0x00d7);
}

juce::String partsWord (int count)
{
    return count == 1 ? " PART" : " PARTS";
}
} // namespace

juce::String hintText (int cycleSteps)
{
    return "1 CYCLE = " + juce::String (cycleSteps) +
           " STEPS  |  SCENE: CLICK = GO  SHIFT+CLICK = SAVE  ALT / CTRL = COPY / PASTE  |  SONG LIST: CLICK A "
           "CHIP = EDIT  WHEEL = LENGTH";
}

// The order of the tests is the priority: a running song hides the take, and a take hides the list
// length. Entry 2 of 5 reads "STOP  3/5"; a running song with no current entry reads just "STOP".
juce::String songBoxStatus (const SongBoxState& s)
{
    if (s.songRunMode)
    {
        if (s.playingEntry < 0)
            return "STOP";
        return "STOP  " + juce::String (s.playingEntry + 1) + "/" + juce::String (s.entryCount);
    }
    if (s.recording)
        return s.takeEvents > 0 ? "TAKE: " + juce::String (s.takeEvents) + partsWord (s.takeEvents) : "TAKE: READY";
    if (s.entryCount == 0)
        return "PLAY A >";
    return "PLAY " + juce::String (s.entryCount) + partsWord (s.entryCount);
}

juce::String takePartsText (const std::vector<SongEntry>& entries)
{
    juce::StringArray items;
    // Eight entries list the first six and then "..."; exactly six list all of them without it.
    for (size_t i = 0; i < entries.size() && i < kPartsListed; ++i)
        items.add (status::sceneLetter (entries[i].scene) + times() + juce::String (entries[i].cycles));
    if (entries.size() > kPartsListed)
        items.add ("...");
    return items.joinIntoString (" > ");
}

juce::String songTakeReport (const std::vector<SongEntry>& entries)
{
    const int count = (int)entries.size();
    return "SONG REC  |  YOUR TAKE IS THE SONG: " + juce::String (count) + partsWord (count) + "  |  " +
           takePartsText (entries) + "  |  SONG PLAYS IT, UNDO BRINGS THE OLD LIST BACK";
}

juce::String songPartLength (int part, int cycles)
{
    return "SONG PART " + juce::String (part + 1) + "  |  " + juce::String (cycles) +
           (cycles == 1 ? " CYCLE" : " CYCLES");
}
} // namespace quav::scenestrip
