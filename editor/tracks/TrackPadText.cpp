/*
 * Chooses a pad's caption and help from values already gathered in a PadSource. padText is a chain
 * of early returns, so the order of its tests is the priority, and shortPadName trims long sample
 * names on the way.
 */
#include "editor/tracks/TrackPadText.h"

#include "look/Fonts.h"
#include "processor/samples/SampleNames.h"

namespace quav
{
namespace
{
// 11 is the first length that gets cut. Nine characters and the ellipsis make ten, so a cut name
// is never longer than the longest whole one.
constexpr int kLongName = 11;
constexpr int kKeptCharacters = 9;
constexpr int kLiveGate = 2;
} // namespace

juce::String shortPadName (const juce::String& name)
{
    if (name.length() < kLongName)
        return name;
    return name.substring (0, kKeptCharacters) + utf8Text (u8"\u2026");
}

PadText padText (const PadSource& s)
{
    const juce::String caption = "T" + juce::String (s.track + 1);
    if (s.liveMode != 0)
        return { caption + (s.liveMode == kLiveGate ? "  LIVE GATE" : "  LIVE IN"),
                 "This track plays the audio input (LIVE IN on the SAMPLE page). Its sample is kept and comes back "
                 "when LIVE is OFF." };
    // A selected slot without a name falls through to the tests below. Slot 3 is written as POOL
    // 03.
    if (s.poolSlot >= 1 && s.poolName.isNotEmpty())
        return { caption + "  " + shortPadName (s.poolName),
                 "POOL " + juce::String (s.poolSlot).paddedLeft ('0', 2) + ": " + s.poolPath };
    // Shortened before it is marked, so the cut cannot remove the mark.
    if (s.sampleName.isNotEmpty())
        return { caption + "  " + markGoneFile (shortPadName (s.sampleName), s.sampleFileGone),
                 s.sampleFileGone ? juce::String (kGoneFileWords) + ": " + s.samplePath : s.samplePath };
    // A sample that was not found is named with the same mark as one whose file has gone, so
    // the musician sees which tracks to re-link; the help says how.
    if (s.missingPath.isNotEmpty())
        return { caption + "  " + markGoneFile (shortPadName (fileStemOfPath (s.missingPath)), true),
                 juce::String (kMissingSampleHead) + ": " + s.missingPath + "  |  LOCATE or FIND re-links it" };
    if (s.role.isNotEmpty())
        return { caption + "  " + s.role, "Drop a " + s.role + " sample here (WAV / AIFF / FLAC / MP3 / OGG)" };
    return { caption + "  EMPTY", "Drop WAV / AIFF / FLAC / MP3 / OGG here" };
}
} // namespace quav
