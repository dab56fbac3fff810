#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace quav
{
// The export's choices. The panel edits one copy; every render pass takes a snapshot of it
// at its start and the render thread reads only that snapshot.
struct ExportSettings
{
    bool songMode = true;
    int loopCycles = 4;
    bool stems = false;
    bool stemsWithFx = true;
    int stemTrack = -1; // −1 the mix pass, 0..15 the pass of one stem with FX
    double sampleRate = 48000.0;
    double bpm = 120.0;
    juce::File folder;
    juce::String name { "QUAV" };
    double tailSeconds = 3.0;
    double maxSeconds = 1800.0;
};

// The outcome of one pass (filled by the render thread) or of the whole export (as shown).
struct ExportResult
{
    bool ok = false;
    juce::String message;
    juce::String mixFile;
    juce::StringArray stemFiles;
    std::vector<int> soundingTracks;
    double seconds = 0.0;
};
} // namespace quav
