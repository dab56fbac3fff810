#pragma once

#include <juce_core/juce_core.h>

#include <array>

// What a step key shows, as pure rules: its caption, its beat role, the colours of the
// step keys and the pan text. The editor applies them; the tests read them directly.
namespace quav::stepkeys
{
// The beat role the painter draws a key with: 2 on the first step of a bar (1, 17, 33,
// 49), 1 on the other beats, 0 (no property at all) on the rest.
int beatRole (int step) noexcept;

// The caption: the step number 1..64, then " S" and the slice number when the step holds a
// slice (slice >= 0), then the pitch lock rounded half away from zero, " +7" or " -5", when
// it is not 0. Step 5 holding slice 2 with pitch 7 reads "5 S3 +7".
juce::String caption (int step, int slice, float pitch);

// The RATCH write caption: the caption with " x" and the count when the count is above 1.
juce::String ratchetCaption (int step, int slice, float pitch, int count);

// The colours of one step key: off and on key colours, text off and text on.
struct KeyColours
{
    juce::uint32 off, on, textOff, textOn;
};

// The columns of the colour table, tested left to right: the playing step wins over the
// bar and beat columns.
enum class Column
{
    playing,
    barStart,
    beat,
    other
};
Column columnOf (int step, int playingStep) noexcept;

// ORIGINAL and NOSTALGIA draw the keys in fixed colours; every other skin takes the design
// colours through its lookup.
bool skinUsesFixedStepColours (int skin) noexcept;
const KeyColours& coloursOf (Column column, bool fixedSkin) noexcept;

// The playing step's page (its off colour lights the page key), -1 when stopped.
int playingPage (int playingStep) noexcept;

// The pan text of the fader's bubble and of the status line: "PAN C" within 0.01 of the
// centre, else "PAN L" or "PAN R" with the amount in percent, halves rounded to even.
juce::String panText (double pan);
} // namespace quav::stepkeys
