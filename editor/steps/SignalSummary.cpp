/*
 * Condenses a track's pattern into a short text of figures and a verdict. readSteps copies the
 * processor's atomics into a plain struct, figuresOf reduces that to whole numbers, and
 * summaryText calls figuresOf and verdictOf to build the lines. After readSteps no function
 * touches the processor, so the rest depends on its arguments alone.
 */
#include "editor/steps/SignalSummary.h"

#include "processor/PluginProcessor.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace quav::signal
{
PatternSteps readSteps (const QUAVAudioProcessor& p, int track)
{
    PatternSteps steps;
    // These defaults describe a plain step without a slice, and are what a track out of range
    // returns.
    steps.slice.fill (-1);
    steps.ratchet.fill (1);
    steps.probability.fill (1.0f);
    steps.globalLanes = p.countGlobalLanes();
    if (! validTrack (track))
        return steps;
    steps.trackLanes = p.countTrackLanes (track);
    for (int s = 0; s < kNumSteps; ++s)
    {
        const auto i = (size_t)stepIndex (track, s);
        const auto k = (size_t)s;
        steps.on[k] = p.pattern[i].load();
        steps.slice[k] = p.sliceAddresses[i].load();
        steps.pitch[k] = p.pitchLocks[i].load();
        steps.micro[k] = p.microtiming[i].load();
        steps.probability[k] = p.probabilities[i].load();
        steps.ratchet[k] = p.ratchets[i].load();
    }
    return steps;
}

Figures figuresOf (const PatternSteps& steps)
{
    Figures f;
    std::set<int> slices;
    float motion = 0.0f, variation = 0.0f;
    for (size_t s = 0; s < steps.on.size(); ++s)
    {
        if (! steps.on[s])
            continue;
        ++f.count;
        // The set counts a slice used on several steps once; a step at -1 adds none.
        if (steps.slice[s] >= 0)
            slices.insert (steps.slice[s]);
        // Each share is scaled to 0..1 by its full range: pitch 12, micro 0.1 and ratchet 1 give
        // 0.5, 0.5 and 0, so the step adds a third to the motion.
        const float a = std::min (1.0f, std::abs (steps.pitch[s]) / 24.0f);
        const float b = std::min (1.0f, std::abs (steps.micro[s]) / 0.2f);
        const float c = std::min (1.0f, (float)(std::clamp (steps.ratchet[s], 1, 4) - 1) / 3.0f);
        motion += (a + b + c) / 3.0f;
        variation += 1.0f - std::clamp (steps.probability[s], 0.0f, 1.0f);
    }
    f.density = juce::roundToInt ((float)f.count * 0.03125f * 100.0f);
    f.slices = (int)slices.size();
    // Without a lit step the averages would divide by zero, so both figures stay 0.
    if (f.count > 0)
    {
        f.motion = juce::roundToInt (motion / (float)f.count * 100.0f);
        f.variation = juce::roundToInt (variation / (float)f.count * 100.0f);
    }
    return f;
}

juce::String verdictOf (const Figures& f)
{
    if (f.count == 0)
        return "EMPTY PATTERN.";
    // If every lit step is pitched by 12 and otherwise plain, motion is 17 and counts as moving;
    // pitched by 10 it is 14 and does not.
    const bool moving = f.motion >= 15;
    if (f.density <= 25)
        return moving ? "SMALL PATTERN. BIG MOVEMENT." : "PLENTY OF SPACE.";
    if (f.density <= 50)
        return moving ? "MOVEMENT IN THE GAPS." : "ROOM TO MOVE.";
    if (f.density <= 75)
        return moving ? "A LOT IS MOVING." : "DENSE, BUT STILL.";
    return moving ? "EVERYTHING IS TALKING." : "NO ROOM LEFT.";
}

juce::String summaryText (const PatternSteps& steps)
{
    const auto f = figuresOf (steps);
    // Each figure's label is padded to 11 characters, the two optional ones below included, so a
    // new line needs the same width.
    juce::StringArray lines { "QUAV / SIGNAL",
                              "",
                              verdictOf (f),
                              "",
                              "DENSITY    " + juce::String (f.density) + "%",
                              "MOTION     " + juce::String (f.motion) + "%",
                              "VARIATION  " + juce::String (f.variation) + "%",
                              "SLICES     " + juce::String (f.slices) };
    if (steps.trackLanes > 0)
        lines.add ("TRACE      " + juce::String (steps.trackLanes) + "/16");
    if (steps.globalLanes > 0)
        lines.add ("FX TRACE   " + juce::String (steps.globalLanes) + "/16");
    return lines.joinIntoString ("\n");
}
} // namespace quav::signal
