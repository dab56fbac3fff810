#pragma once

#include <juce_core/juce_core.h>

// What a track pad says: its caption names the track and what it plays, its help text where
// the sound comes from or what to drop on it. Pure, so every case can be checked without
// a panel.
namespace quav
{
// What the pad's track plays, as read from the processor.
struct PadSource
{
    int track = 0;    // 0..15
    int liveMode = 0; // 0 off, 1 LIVE IN, 2 LIVE GATE
    int poolSlot = 0; // the slot the POOL value selects, 0 none
    juce::String poolName, poolPath;
    juce::String sampleName, samplePath;
    bool sampleFileGone = false; // the track plays its sample from memory, the file has gone
    juce::String missingPath;    // the sample a load could not find, kept for LOCATE and FIND
    juce::String role;
};

struct PadText
{
    juce::String caption, help;
};

// Live input first, then a pool slot with a named sample, the track's own sample, the
// sample it misses, the track's role, and EMPTY last.
PadText padText (const PadSource& source);

// A name of 11 characters or more as its first 9 and an ellipsis; shorter names whole.
juce::String shortPadName (const juce::String& name);
} // namespace quav
