#pragma once

#include "processor/host/UnitWords.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Reading a value typed into a knob's value box. Every knob of the panel reads typed text
// through the one function here, so a number means the same on every page and whatever
// the box showed before: a number with a unit after it is read in that unit ("1.2 s",
// "350ms", "2 kHz", "40 %"), and a bare number in the unit hosts read typed values in (a
// time in milliseconds, a frequency in hertz, a share in the form its box shows it), never
// in the scale a box that switches between ms and s, or Hz and kHz, happens to show.
namespace quav::typedvalue
{
// What a knob's value measures, as the host's parameter texts read it too.
using Measure = units::Measure;

// A knob's value as a measure: how many of the measure's base units (seconds, hertz, a
// share of 1, or the unit itself) one unit of the knob's value is, and how many one number
// typed without a unit is.
struct KnobUnit
{
    Measure measure = Measure::none;
    double baseUnitsPerValue = 1.0;
    double baseUnitsPerBareNumber = 1.0;
};

constexpr KnobUnit plain { Measure::none, 1.0, 1.0 };
constexpr KnobUnit seconds { Measure::time, 1.0, 0.001 };
constexpr KnobUnit milliseconds { Measure::time, 0.001, 0.001 };
constexpr KnobUnit hertz { Measure::frequency, 1.0, 1.0 };
// A 0..1 share shown as a bare number: a bare number is the share.
constexpr KnobUnit fraction { Measure::ratio, 1.0, 1.0 };
// A 0..1 share shown as a percent: a bare number is a percent.
constexpr KnobUnit percentShare { Measure::ratio, 1.0, 0.01 };
// A value kept in percent (0..100).
constexpr KnobUnit percent { Measure::ratio, 0.01, 0.01 };
constexpr KnobUnit decibels { Measure::decibels, 1.0, 1.0 };
constexpr KnobUnit semitones { Measure::semitones, 1.0, 1.0 };
constexpr KnobUnit octaves { Measure::octaves, 1.0, 1.0 };
constexpr KnobUnit times { Measure::multiple, 1.0, 1.0 };

using units::kLongestTypedValue;

// The value that `typed` means for a knob of `unit`. Text without a number, longer than
// kLongestTypedValue, or with a unit the knob's measure does not have ("2 kHz" in a time
// box), means `current`: the knob keeps its value and the box shows it again. A number
// beyond what a double holds ("1e400") is an infinity of its sign, for the knob to limit.
double valueFromTypedText (const juce::String& typed, KnobUnit unit, double current);

// The unit of a knob whose text is its value and a suffix (" ms", "%", " Hz", " dB",
// " st", " BPM"): the value is counted in that suffix's unit. No suffix, or one that names
// no unit, gives a fraction read as a bare number, where "50%" also means 0.5.
KnobUnit unitOfSuffix (const juce::String& suffix);

// Makes the slider read typed text with valueFromTypedText for `unit`, limited to the
// slider's range ("1e39" is its maximum).
void readTypedValues (juce::Slider& slider, KnobUnit unit);
} // namespace quav::typedvalue
