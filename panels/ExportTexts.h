#pragma once

#include <juce_core/juce_core.h>

// The export panel's own texts, built in one place so the panel and its tests agree.
namespace quav::exporttexts
{
inline const char* const kFolderHint = "FILES GO TO  MUSIC / TRELK / QUAV / EXPORTS";
inline const char* const kPreparing = "PREPARING (loading the samples) ...";
inline const char* const kRenderingMix = "RENDERING THE MIX ...";

// "RENDERING STEM 2 / 5  (T07) ..." for the second of five stems, on track 7 (index 6).
juce::String renderingStem (int started, int total, int track);
// The DONE line: "DONE  |  1:05  |  MIX + 5 STEMS  |  DRAG BELOW INTO YOUR DAW".
juce::String done (double seconds, int stemCount);
// Why an export stopped before rendering: the samples the instrument plays that the export
// could neither take over nor find on disk, e.g. "Samples not found: T3 Kick.wav, POOL 2
// Hat.wav  |  nothing was exported" (the panel shows it in capitals).
juce::String missingSamples (const juce::StringArray& names);
// What an export will write, for the description beside the stem keys.
juce::String description (bool stems, bool withFx);
// The BPM readout: the live tempo rounded to a whole number.
juce::String bpm (double value);
juce::String dragMix (const juce::String& mixFileName);
juce::String dragAll (int stemCount);
} // namespace quav::exporttexts
