/*
 * Builds the texts shown before and after a template is written. Tempo and scene count come from
 * the writer's own templateBpm and templatePartsWritten, so the texts name the values that are
 * really written.
 */
#include "templates/SongTemplateTexts.h"

#include "templates/SongTemplateWriter.h"

#include <algorithm>
#include <cmath>

namespace quav
{
namespace
{
// 64 sixteenths are 16 beats, so one cycle lasts 8 seconds at 120 BPM.
constexpr double kStepsPerCycle = 64.0;

juce::String wholeBpm (const SongTemplate& t)
{
    // The cast drops the fraction: 132.7 is shown as 132.
    return juce::String (static_cast<int> (templateBpm (t)));
}
} // namespace

int songTemplateSeconds (const SongTemplate& t)
{
    // For example, 56 cycles at 130 BPM give 56 * 64 * 60 / 520 = 413.5..., so 414 seconds.
    double cycles = 0.0;
    for (const auto& part : t.parts)
        cycles += part.cycles;
    // nearbyint rounds halves to even in the default rounding mode.
    return static_cast<int> (std::nearbyint (cycles * kStepsPerCycle * 60.0 / (templateBpm (t) * 4.0)));
}

juce::String songTemplateLengthText (const SongTemplate& t)
{
    const int seconds = songTemplateSeconds (t);
    // The padding turns 365 seconds into "6:05" instead of "6:5".
    return juce::String (seconds / 60) + ":" + juce::String (seconds % 60).paddedLeft ('0', 2);
}

juce::String songTemplateBoxTitle (const SongTemplate& t)
{
    return "SONG TEMPLATE: " + t.name;
}

juce::String songTemplateBoxText (const SongTemplate& t, bool patternsOnly)
{
    const int parts = templatePartsWritten (t);
    // Eleven parts end at scene K. The lower bound of 1 keeps the letter at A for a template
    // without parts.
    const auto lastScene = juce::String::charToString (static_cast<juce::juce_wchar> ('A' + std::max (parts, 1) - 1));
    const juce::String mix = patternsOnly ? "Your mix stays too." : "Levels, pans, sends and swing are set as a start.";
    return t.description + "\n\nThis writes Scenes A-" + lastScene + " (" + juce::String (parts) +
           " parts) and the song list (" + songTemplateLengthText (t) + " at " + wholeBpm (t) +
           " BPM).\nYour samples and sounds stay. " + mix +
           "\nEmpty pads show what goes where (KICK, BASS, PAD ...). UNDO brings everything back.";
}

juce::String songTemplateStatusLine (const SongTemplate& t, bool pluginShell)
{
    // Both branches hold only the number or the request; the unit is added below.
    const auto tempo = pluginShell ? "SET YOUR DAW TO " + wholeBpm (t) : wholeBpm (t);
    return "SONG TEMPLATE " + t.name + "  |  " + juce::String (templatePartsWritten (t)) + " SCENES + SONG LIST  |  " +
           tempo + " BPM  |  PRESS SONG TO PLAY IT";
}
} // namespace quav
