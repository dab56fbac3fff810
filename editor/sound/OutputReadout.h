#pragma once

#include <juce_core/juce_core.h>

// The MASTER page's output display: the held peak in dB as the readout prints it, the
// CEILING lamp's rule, and where a level lands on the 222-pixel meter scale (-48 dB at the
// left end, 0 dB at the right).
namespace quav::output
{
inline constexpr float kMeterLength = 222.0f;
inline constexpr float kHotFrom = 194.25f;      // -6 dB
inline constexpr float kCeilingMark = 217.375f; // -1 dB

// 20·log10 of a linear peak, not below -100; -100 for a peak of 0 or less.
float peakDb (float peak) noexcept;

// "-inf dB" at -99 dB or below, else the value with one decimal and " dB".
juce::String readoutText (float db);

// The lamp lights and the readout turns to the alarm colour above -1 dB.
bool ceilingLit (float db) noexcept;

// Pixels from the scale's left end for a linear level: 0..222, clamped at both ends.
float meterOffset (float level) noexcept;
} // namespace quav::output
