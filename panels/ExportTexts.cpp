/*
 * Turns plain values into the panel's wording and keeps no state. Track indices come in zero-based
 * and are shown one-based with two digits.
 */
#include "panels/ExportTexts.h"

#include <cmath>

namespace quav::exporttexts
{
juce::String renderingStem (int started, int total, int track)
{
    return "RENDERING STEM " + juce::String (started) + " / " + juce::String (total) + "  (T" +
           juce::String (track + 1).paddedLeft ('0', 2) + ") ...";
}

juce::String missingSamples (const juce::StringArray& names)
{
    return "Samples not found: " + names.joinIntoString (", ") + "  |  nothing was exported";
}

juce::String done (double seconds, int stemCount)
{
    // Part seconds are dropped and negatives count as zero: 65.9 gives 1:05. Minutes are not split
    // into hours, so 3725 gives 62:05.
    const auto whole = static_cast<juce::int64> (std::floor (std::max (seconds, 0.0)));
    juce::String text =
        "DONE  |  " + juce::String (whole / 60) + ":" + juce::String (whole % 60).paddedLeft ('0', 2) + "  |  MIX";
    // Without stems the line names the mix alone.
    if (stemCount > 0)
        text << " + " << stemCount << " STEMS";
    return text + "  |  DRAG BELOW INTO YOUR DAW";
}

juce::String description (bool stems, bool withFx)
{
    if (! stems)
        return "THE STEREO MIX";
    return withFx ? "THE MIX + A STEM PER TRACK, EACH WITH ITS ECHO / SPACE + THE MASTER BUS"
                  : "THE MIX + A STEM PER TRACK, DRY: NO ECHO / SPACE, NO MASTER BUS";
}

juce::String bpm (double value)
{
    // A tempo that is not finite reads as 0, since rounding it to an integer has no meaningful
    // result.
    return juce::String (juce::roundToInt (std::isfinite (value) ? value : 0.0)) + " BPM";
}

juce::String dragMix (const juce::String& mixFileName)
{
    return "DRAG THE MIX  >  " + mixFileName;
}

juce::String dragAll (int stemCount)
{
    return "DRAG ALL " + juce::String (stemCount) + " STEMS + THE MIX";
}
} // namespace quav::exporttexts
