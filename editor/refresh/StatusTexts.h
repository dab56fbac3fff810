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

// Lines that outlive what they speak of. A status line reports the last action; once the
// user has left the page or side view it was about, it would read as news about what is on
// screen now, so it is taken down (and nothing is written in its place).

// True when the line is the word of a page: it starts with the page tab's caption and the
// field separator ("FILTER  |  ON" for the FILTER page).
bool belongsToPage (const juce::String& line, const juce::String& tabCaption);

// True when the line was written by a side view for the time it is open: the mixer, the
// browser, or one of the play view's modes.
bool belongsToSideView (const juce::String& line);
} // namespace quav::status
