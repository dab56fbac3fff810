#pragma once

#include "processor/QuavConstants.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

// Where the scene pads, the song part chips and the SONG, LOOP and REC keys sit at the foot
// of the panel, for a panel of any width and height. The painter and the mouse handlers
// both ask here, so what is drawn is what answers a click.
namespace quav::scenestrip
{
inline constexpr int kPadTop = 818, kPadHeight = 30;
inline constexpr int kChipTop = 854, kChipHeight = 32, kChipWidth = 70, kChipPitch = 74;
inline constexpr int kWheelRowHeight = 33;
inline constexpr int kLeft = 18;
// Below this height the panel has no room for the strip's lower row: nothing of the strip
// is drawn, and the song keys and the wheel row do not answer (the pads and chips still do).
inline constexpr int kSongRowMinHeight = 872;

// Pitch of the sixteen pads: (width - 177) / 16, unrounded.
float padPitch (int panelWidth) noexcept;
juce::Rectangle<int> padBounds (int pad, int panelWidth) noexcept;
// The first pad whose span holds the point, -1 none.
int padAt (juce::Point<int> point, int panelWidth) noexcept;

bool songKeysAnswer (int panelHeight) noexcept;
juce::Rectangle<int> songKeyBounds (int panelWidth, int panelHeight) noexcept;
juce::Rectangle<int> loopKeyBounds (int panelWidth, int panelHeight) noexcept;
juce::Rectangle<int> recKeyBounds (int panelWidth, int panelHeight) noexcept;

// How many chip slots fit: slot k is shown while 88 + 74k <= width - 114.
int chipSlots (int panelWidth) noexcept;
juce::Rectangle<int> chipBounds (int slot) noexcept;
// The song list index the chip under the point shows (entry `count` is the add chip,
// which exists only while count < 64), -1 when the point is on no shown chip.
int songChipAt (juce::Point<int> point, int panelWidth, int scroll, int count) noexcept;
// The row the wheel scrolls or lengthens chips in (only on a panel tall enough).
bool inWheelRow (juce::Point<int> point, int panelWidth, int panelHeight) noexcept;
// Where scrolling may go with `count` parts.
int maxScroll (int count) noexcept;

// Steps in one cycle: the longest length (each clamped to 1..64) of the tracks that have a
// step on within their length; with none, the longest of all (at least 1).
int cycleSteps (const std::array<int, kNumTracks>& lengths, const std::array<bool, kNumTracks>& hasStepOn) noexcept;
} // namespace quav::scenestrip
