#include "editor/sound/TypedKnobValues.h"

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

Reading readText (const juce::String& text)
{
    const auto t = text.trim();
    const int length = t.length();
    int start = -1;
    for (int i = 0; i < length && start < 0; ++i)
        if (isDigit (t[i]) || (t[i] == '.' && i + 1 < length && isDigit (t[i + 1])))
            start = i;
    if (start < 0)
        return {};

    bool negative = false;
    for (int i = start - 1; i >= 0; --i)
    {
        if (juce::CharacterFunctions::isWhitespace (t[i]))
            continue;
        negative = t[i] == '-' || t[i] == 0x2212; // a typed minus or a typographic one
        break;
    }

    int end = start;
    bool point = false;
    while (end < length && (isDigit (t[end]) || (t[end] == '.' && ! point)))
    {
        if (t[end] == '.')
            point = true;
        ++end;
    }

    Reading r;
    r.hasNumber = true;
    r.number = t.substring (start, end).getDoubleValue() * (negative ? -1.0 : 1.0);
    r.unit = t.substring (end).removeCharacters (" \t").toLowerCase();
    return r;
}

// Base units per number of a bare number in a box that shows `shown`: the box's own unit
// when it shows one of the knob's measure, else the knob's stored unit.
double bareNumberUnits (const juce::String& shown, KnobUnit unit)
{
    const auto* word = findUnitWord (readText (shown).unit);
    return word != nullptr && word->measure == unit.measure ? word->baseUnits : unit.baseUnitsPerValue;
}
} // namespace

double valueFromTypedText (const juce::String& typed, KnobUnit unit, const juce::String& shown, double current)
{
    const auto r = readText (typed);
    if (! r.hasNumber || unit.baseUnitsPerValue <= 0.0)
        return current;

    double baseUnits = 0.0;
    if (r.unit.isEmpty())
    {
        baseUnits = bareNumberUnits (shown, unit);
    }
    else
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
        return { word->measure, word->baseUnits };
    return fraction;
}

void readTypedValues (juce::Slider& slider, KnobUnit unit)
{
    // The function lives in the slider, so the reference cannot outlive it.
    slider.valueFromTextFunction = [&slider, unit] (const juce::String& text)
    {
        const double current = slider.getValue();
        return valueFromTypedText (text, unit, slider.getTextFromValue (current), current);
    };
}
} // namespace quav::typedvalue
