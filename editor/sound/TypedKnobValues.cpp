#include "editor/sound/TypedKnobValues.h"

#include <array>
#include <cmath>

namespace quav::typedvalue
{
namespace
{
// A unit a box shows or a musician types, lower case without blanks, and how many base
// units of its measure it is.
struct UnitWord
{
    const char* word;
    Measure measure;
    double baseUnits;
};

constexpr UnitWord kUnitWords[] = {
    { "ms", Measure::time, 0.001 },
    { "msec", Measure::time, 0.001 },
    { "s", Measure::time, 1.0 },
    { "sec", Measure::time, 1.0 },
    { "secs", Measure::time, 1.0 },
    { "hz", Measure::frequency, 1.0 },
    { "k", Measure::frequency, 1000.0 },
    { "khz", Measure::frequency, 1000.0 },
    { "%", Measure::ratio, 0.01 },
    { "db", Measure::decibels, 1.0 },
    { "st", Measure::semitones, 1.0 },
    { "semi", Measure::semitones, 1.0 },
    { "semis", Measure::semitones, 1.0 },
    { "semitone", Measure::semitones, 1.0 },
    { "semitones", Measure::semitones, 1.0 },
    { "ct", Measure::cents, 1.0 },
    { "cent", Measure::cents, 1.0 },
    { "cents", Measure::cents, 1.0 },
    { "oct", Measure::octaves, 1.0 },
    { "octave", Measure::octaves, 1.0 },
    { "octaves", Measure::octaves, 1.0 },
    { "x", Measure::multiple, 1.0 },
    { "bpm", Measure::tempo, 1.0 },
};

const UnitWord* findUnitWord (const juce::String& word)
{
    for (const auto& u : kUnitWords)
        if (word == u.word)
            return &u;
    return nullptr;
}

// Base units of a number typed without a unit into a box whose value is counted in
// `valueUnits` of `measure`: a time is milliseconds and a frequency hertz, as hosts read
// them, whatever unit the box counts or shows; anything else is the box's own unit.
double bareNumberUnits (Measure measure, double valueUnits) noexcept
{
    if (measure == Measure::time)
        return milliseconds.baseUnitsPerBareNumber;
    if (measure == Measure::frequency)
        return hertz.baseUnitsPerBareNumber;
    return valueUnits;
}

// A text as a number and the word after it. What stands before the number ("Q ", "±",
// "+") is only looked at for a minus sign.
struct Reading
{
    bool hasNumber = false;
    double number = 0.0;
    juce::String unit;
};

bool isDigit (juce::juce_wchar c) noexcept
{
    return c >= '0' && c <= '9';
}

// The characters of a typed text, taken in one walk from its start that stops once the
// text is longer than a value can be: a position into a juce::String walks its UTF-8
// from the start every time, which made a pasted page take seconds to read.
struct TypedCharacters
{
    std::array<juce::juce_wchar, kLongestTypedValue> chars {};
    int count = 0;
    bool tooLong = false;
};

TypedCharacters charactersOf (const juce::String& text)
{
    TypedCharacters t;
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        if (t.count == kLongestTypedValue)
        {
            t.tooLong = true;
            break;
        }
        t.chars[(size_t)t.count++] = p.getAndAdvance();
    }
    return t;
}

Reading readText (const juce::String& text)
{
    const auto t = charactersOf (text);
    if (t.tooLong)
        return {};
    const auto at = [&t] (int i) { return t.chars[(size_t)i]; };

    int start = -1;
    for (int i = 0; i < t.count && start < 0; ++i)
        if (isDigit (at (i)) || (at (i) == '.' && i + 1 < t.count && isDigit (at (i + 1))))
            start = i;
    if (start < 0)
        return {};

    bool negative = false;
    for (int i = start - 1; i >= 0; --i)
    {
        if (juce::CharacterFunctions::isWhitespace (at (i)))
            continue;
        negative = at (i) == '-' || at (i) == 0x2212; // a typed minus or a typographic one
        break;
    }

    // Digits and one point: plain ASCII, copied out for the framework's number reader.
    std::array<char, kLongestTypedValue + 1> number {};
    int end = start;
    bool point = false;
    while (end < t.count && (isDigit (at (end)) || (at (end) == '.' && ! point)))
    {
        point = point || at (end) == '.';
        number[(size_t)(end - start)] = (char)at (end);
        ++end;
    }

    Reading r;
    r.hasNumber = true;
    r.number = juce::String (number.data()).getDoubleValue() * (negative ? -1.0 : 1.0);
    for (int i = end; i < t.count; ++i)
        if (! juce::CharacterFunctions::isWhitespace (at (i)))
            r.unit += juce::CharacterFunctions::toLowerCase (at (i));
    return r;
}
} // namespace

double valueFromTypedText (const juce::String& typed, KnobUnit unit, double current)
{
    const auto r = readText (typed);
    if (! r.hasNumber || unit.baseUnitsPerValue <= 0.0)
        return current;

    double baseUnits = unit.baseUnitsPerBareNumber;
    if (r.unit.isNotEmpty())
    {
        const auto* word = findUnitWord (r.unit);
        if (word == nullptr || word->measure != unit.measure)
            return current;
        baseUnits = word->baseUnits;
    }
    const double value = r.number * baseUnits / unit.baseUnitsPerValue;
    return std::isfinite (value) ? value : current;
}

KnobUnit unitOfSuffix (const juce::String& suffix)
{
    if (const auto* word = findUnitWord (suffix.removeCharacters (" \t").toLowerCase()))
        return { word->measure, word->baseUnits, bareNumberUnits (word->measure, word->baseUnits) };
    return fraction;
}

void readTypedValues (juce::Slider& slider, KnobUnit unit)
{
    // The function lives in the slider, so the reference cannot outlive it.
    slider.valueFromTextFunction = [&slider, unit] (const juce::String& text)
    { return valueFromTypedText (text, unit, slider.getValue()); };
}
} // namespace quav::typedvalue
