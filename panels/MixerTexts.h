#pragma once

#include <juce_core/juce_core.h>

// The value texts the mixer's controls show in their pop-up bubbles and in the status line.
namespace quav::mixer
{
// "-inf dB" at 0.0001 and below, else the level in dB with one decimal ("3.5 dB"), not
// below -100 dB.
juce::String levelText (double gain);
// "C" when the rounded percentage is 0, else "L" or "R" and the percentage ("L35").
juce::String panText (double pan);
// The rounded percentage and "%".
juce::String percentText (double amount);
} // namespace quav::mixer
