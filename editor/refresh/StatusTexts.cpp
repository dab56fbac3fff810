/*
 * Builds each line from its arguments alone, with no state kept between calls. Scene letters come
 * from sceneLetter, and fields are parted by two spaces, a bar and two spaces. The belongsTo tests
 * rely on that spacing, so a new separator must change in the builders and kSeparator together.
 */
#include "editor/refresh/StatusTexts.h"

#include <algorithm>
#include <cmath>

namespace quav::status
{
juce::String sceneLetter (int scene)
{
    if (scene < 0 || scene > 15)
        return "?";
    return juce::String::charToString ((juce::juce_wchar) ('A' + scene));
}

juce::String sliceReady (int slice, bool lockMode)
{
    // Slices count from 0 but read from 1: 2 gives 03, and 99 gives 100, since padding never
    // shortens.
    const auto number = juce::String (slice + 1).paddedLeft ('0', 2);
    return lockMode ? "LOCK  |  SLICE " + number + "  ->  SELECT STEP" : "SLICE " + number + "  |  READY TO LOCK";
}

juce::String programChange (int scene)
{
    return "MIDI  |  PROGRAM " + juce::String (scene + 1) + "  |  SCENE " + sceneLetter (scene);
}

juce::String songComplete (int scene)
{
    return "SONG  |  COMPLETE  |  SCENE " + sceneLetter (scene);
}

juce::String songRunStep (int fromScene, int toScene)
{
    return "SONG  |  RUN  |  " + sceneLetter (fromScene) + ">" + sceneLetter (toScene);
}

juce::String arcComplete (int scene)
{
    return "ARC  |  COMPLETE  |  SCENE " + sceneLetter (scene);
}

juce::String runLine (const RunLine& line)
{
    // std::clamp lets a NaN through, and rounding one has no dependable result, so non-finite
    // progress reads as 0 %.
    const float progress = std::isfinite (line.progress) ? std::clamp (line.progress, 0.0f, 1.0f) : 0.0f;
    const int percent = std::clamp ((int)std::lround (progress * 100.0f), 0, 100);
    const auto head = line.entryIndex >= 0 && line.songMode
                          ? "SONG " + juce::String (line.entryIndex + 1) + "/" + juce::String (line.entryCount)
                          : juce::String ("ARC");
    auto text = head + "  |  " + sceneLetter (line.fromScene) + ">" + sceneLetter (line.toScene) + "  |  " +
                (line.morph ? "MORPH" : "CUT") + "  |  " + juce::String (line.cycles) + "C  |  " +
                juce::String (percent) + "%";
    if (line.songMode && line.loop)
        text += "  |  LOOP";
    return text;
}

namespace
{
// Makes a caption fill the whole first field: SONG matches "SONG  |  COMPLETE" but not "SONG 2/8
// |".
constexpr const char* kSeparator = "  |";
} // namespace

bool belongsToPage (const juce::String& line, const juce::String& tabCaption)
{
    // An empty caption would match on the bare separator, so it is refused first.
    return tabCaption.isNotEmpty() && line.startsWith (tabCaption + kSeparator);
}

bool belongsToSideView (const juce::String& line)
{
    for (const char* head : { "MIXER", "BROWSER", "SLICES", "KEYS", "SLOTS", "DRUMS", "CHORDS", "SCRUB" })
        if (line.startsWith (juce::String (head) + kSeparator))
            return true;
    return false;
}
} // namespace quav::status
