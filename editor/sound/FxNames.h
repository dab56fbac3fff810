#pragma once

#include <juce_core/juce_core.h>

// The names the effect controls and the MASTER page show: effect types and their knob
// names, echo divisions, echo and space types. Stored values can come from files and hosts,
// so every lookup takes any int and never reads past its table.
namespace quav::fxnames
{
inline constexpr int kNumEffectTypes = 16; // 0 OFF, 1..15 an effect

// "OFF", "DRIVE" ... "DJ FILTER"; "?" past the table; nothing for a negative type, which
// names no slot content at all.
juce::String effectTypeName (int type);

// The A and B knob names of an effect type; "A" and "B" for OFF and for any value outside
// the table.
juce::String effectKnobA (int type);
juce::String effectKnobB (int type);

// Clamped into their tables: a stored value past either end shows the nearest name.
juce::String echoDivisionName (int division);
juce::String echoTypeName (int type);
juce::String spaceTypeName (int type);
} // namespace quav::fxnames
