#pragma once

#include <juce_core/juce_core.h>

// The value texts of the sound-page knobs and track-strip bars, and the readers of typed
// values. Pure functions of the value: the knobs' text boxes, their status lines and the
// tests share them. "Rounded" is halves to even unless a name says otherwise.
namespace quav::soundtext
{
// The value rounded to a whole number, halves to even (37.5 -> 38, 36.5 -> 36).
int roundHalfEven (double value) noexcept;
// The value rounded to a whole number, halves away from zero (12.5 -> 13).
int roundHalfAway (double value) noexcept;

// Hz below 1000 (chosen before rounding, so 999.6 reads "1000 Hz"); kHz with two decimals
// below 10000 and one from there ("1.50 kHz", "10.0 kHz").
juce::String frequencyText (double hertz);
// A low rate: two decimals below 10 Hz, one from there (chosen after rounding, so 9.996
// reads "10.0 Hz"): "12.50 Hz" did not fit an LFO's value box.
juce::String lowFrequencyText (double hertz);
// Milliseconds below 1 s (chosen before rounding, so 0.9996 reads "1000 ms"), else seconds
// with two decimals ("1.50 s").
juce::String timeText (double seconds);
// A time kept in milliseconds, for a narrow box: whole milliseconds while they round
// below 1000, else seconds with two decimals (999.6 reads "1.00 s", never "1000 ms").
juce::String narrowTimeText (double milliseconds);
// A 0..1 fraction as a whole percent ("38%").
juce::String fractionPercentText (double fraction);
// A value already in percent as a whole percent.
juce::String percentText (double percent);
// "+" above 0.005, then two decimals; a negative value keeps its own minus ("-0.30").
juce::String signedText (double value);
// Two decimals, no unit (RESO).
juce::String twoDecimalsText (double value);
// Whole milliseconds (GRAIN SIZE).
juce::String millisecondsText (double ms);
// One decimal and " x" (GRAIN DENSITY).
juce::String densityText (double value);
// "±", one decimal and " st" (GRAIN PITCH).
juce::String grainPitchText (double semitones);
// "+" above 0.05, one decimal and " dB" (the strip's GAIN bar).
juce::String gainBarText (double decibels);
// "+" above 0, whole semitones and " st" (the strip's PITCH bar).
juce::String pitchBarText (double semitones);

// A typed percent: only the characters "0123456789." count (so a minus sign is dropped),
// read as a number and divided by 100. No digits read as 0.
double fractionFromTypedPercent (const juce::String& text);

// The boost an accent gives at ACCENT LEVEL 0..1 (kept within 0..1), in dB.
double accentBoostDb (double level) noexcept;
} // namespace quav::soundtext
