#pragma once

#include <juce_core/juce_core.h>

// The unit words a value is typed in, and how a typed text splits into its number and the
// word after it. The panel's value boxes and the host's parameter texts both read typed
// values through this one table and this one reader, so a text means the same wherever it
// is typed ("1.2 secs" is 1.2 seconds in a value box and in a host's field alike).
namespace quav::units
{
// What a value measures. Units of one measure convert into each other; a unit of another
// measure is not guessed at.
enum class Measure
{
    none, // a plain number (RESO, Q)
    time,
    frequency,
    ratio, // a share, typed as a number or with "%"
    decibels,
    semitones,
    cents,
    octaves,
    multiple, // "x" (grain density)
    tempo
};

// A unit a box shows or a musician types, lower case without blanks, and how many base
// units of its measure it is (seconds, hertz, a share of 1, or the unit itself).
struct UnitWord
{
    const char* word;
    Measure measure;
    double baseUnits;
};

// Every unit word either reader knows, to walk in a loop.
struct UnitWordTable
{
    const UnitWord* first;
    const UnitWord* last;
    const UnitWord* begin() const noexcept { return first; }
    const UnitWord* end() const noexcept { return last; }
};
UnitWordTable unitWords() noexcept;

// The entry of a unit word (compared in lower case, blanks dropped); null when the word
// names no unit.
const UnitWord* findUnitWord (const juce::String& word);

// The most characters a typed value can take ("-12.345 semitones" and room to spare).
// Longer text, a paste of a page for instance, is no value and is not read.
constexpr int kLongestTypedValue = 64;

// A typed text as a number and the word after it. What stands before the number ("Q ",
// "±", "+", "L") is only looked at for a minus sign. The number may carry an exponent
// ("1e39"); one beyond a double's range is an infinity of its sign, never a wrapped value.
struct Reading
{
    bool hasNumber = false;
    double number = 0.0;
    juce::String unit; // lower case, blanks dropped
};
Reading readTypedText (const juce::String& text);

// A number as a float within lowest..highest, NaN as `fallback`: a double beyond a float's
// range must be limited before it is made a float, never after.
float limitedFloat (double value, float lowest, float highest, float fallback) noexcept;
} // namespace quav::units
