#pragma once

#include <juce_graphics/juce_graphics.h>

// Where the mixer's parts sit for a mixer of width W and height H: seventeen columns (the
// sixteen tracks, then the master), each with its fader above and a lower block of pan,
// send knobs and keys. Pure geometry, shared by the layout, the painting and the clicks.
namespace quav::mixer
{
inline constexpr int kColumns = 17;
inline constexpr int kMasterColumn = 16;

struct Column
{
    int x = 0, w = 0;
};

// Column i: its left edge and inner width.
Column columnAt (int i, int width);

struct StripPlaces
{
    juce::Rectangle<int> level, pan, sendEcho, sendSpace, echoCaption, spaceCaption, mute, solo;
};

// A track column's controls and the captions under its knobs.
StripPlaces stripPlaces (int i, int width, int height);
juce::Rectangle<int> masterFaderPlace (int width, int height);

// The painted parts: a column's panel, its name band, a track meter and the master's two.
int columnHeight (int height);
juce::Rectangle<int> nameBand (int i, int width, int height);
juce::Rectangle<int> trackMeter (int i, int width, int height);
juce::Rectangle<int> masterMeter (int side, int width, int height);

// The track a press at (x, y) selects: by its name band or its meter, the lowest track that
// matches; -1 elsewhere (the master column selects nothing).
int trackAtPoint (int x, int y, int width, int height);
} // namespace quav::mixer
