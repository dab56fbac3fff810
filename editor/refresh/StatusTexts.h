#pragma once

#include <juce_core/juce_core.h>

// The status-line texts the refresh timer writes when the processor moves on by itself:
// a slice ready to lock, a MIDI program change, the song or scene chain stepping on. Pure
// text building, so the wording is one place and the timer only decides when.
namespace quav::status
{
// 'A' + scene for scenes 0..15, '?' for anything else (a stale or foreign index).
juce::String sceneLetter (int scene);

// "LOCK  |  SLICE 03  ->  SELECT STEP" in LOCK mode, else "SLICE 03  |  READY TO LOCK".
juce::String sliceReady (int slice, bool lockMode);

juce::String programChange (int scene);
juce::String songComplete (int scene);
juce::String songRunStep (int fromScene, int toScene);
juce::String arcComplete (int scene);

// The line shown every tick while a song or scene chain runs.
struct RunLine
{
    int entryIndex = -1; // -1 when no song entry plays
    int entryCount = 0;
    bool songMode = false;
    int fromScene = 0, toScene = 0;
    bool morph = false;
    int cycles = 1;
    float progress = 0.0f; // 0..1, clamped here
    bool loop = false;
};
juce::String runLine (const RunLine& line);
} // namespace quav::status
