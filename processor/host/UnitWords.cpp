#include "processor/host/UnitWords.h"

#include <array>
#include <cmath>

namespace quav::units
{
namespace
{
constexpr UnitWord kUnitWords[] = {
    { "ms", Measure::time, 0.001 },          { "msec", Measure::time, 0.001 },
    { "msecs", Measure::time, 0.001 },       { "s", Measure::time, 1.0 },
    { "sec", Measure::time, 1.0 },           { "secs", Measure::time, 1.0 },
    { "hz", Measure::frequency, 1.0 },       { "k", Measure::frequency, 1000.0 },
    { "khz", Measure::frequency, 1000.0 },   { "%", Measure::ratio, 0.01 },
    { "db", Measure::decibels, 1.0 },        { "st", Measure::semitones, 1.0 },
    { "semi", Measure::semitones, 1.0 },     { "semis", Measure::semitones, 1.0 },
    { "semitone", Measure::semitones, 1.0 }, { "semitones", Measure::semitones, 1.0 },
    { "ct", Measure::cents, 1.0 },           { "cent", Measure::cents, 1.0 },
    { "cents", Measure::cents, 1.0 },        { "oct", Measure::octaves, 1.0 },
    { "octave", Measure::octaves, 1.0 },     { "octaves", Measure::octaves, 1.0 },
    { "x", Measure::multiple, 1.0 },         { "bpm", Measure::tempo, 1.0 },
};

// An exponent past this many decades already makes any mantissa infinite or zero; reading
// more digits into an int would overflow it.
constexpr int kLargestExponent = 999;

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
} // namespace

UnitWordTable unitWords() noexcept
{
    return { std::begin (kUnitWords), std::end (kUnitWords) };
}

const UnitWord* findUnitWord (const juce::String& word)
{
    const auto key = word.removeCharacters (" \t").toLowerCase();
    for (const auto& u : kUnitWords)
        if (key == u.word)
            return &u;
    return nullptr;
}

Reading readTypedText (const juce::String& text)
{
    const auto t = charactersOf (text);
    if (t.tooLong)
        return {};
    const auto at = [&t] (int i) { return i < t.count ? t.chars[(size_t)i] : juce::juce_wchar (0); };

    int start = -1;
    for (int i = 0; i < t.count && start < 0; ++i)
        if (isDigit (at (i)) || (at (i) == '.' && isDigit (at (i + 1))))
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
    juce::String number;
    int end = start;
    bool point = false;
    while (end < t.count && (isDigit (at (end)) || (at (end) == '.' && ! point)))
    {
        point = point || at (end) == '.';
        number += (char)at (end);
        ++end;
    }

    // An exponent: "e" or "E", a sign, and at least one digit; anything else after the
    // number is its unit word.
    const int signAt = end + 1;
    const bool exponentSign = at (signAt) == '-' || at (signAt) == '+';
    if ((at (end) == 'e' || at (end) == 'E') && isDigit (at (exponentSign ? signAt + 1 : signAt)))
    {
        int exponent = 0;
        end = exponentSign ? signAt + 1 : signAt;
        for (; isDigit (at (end)); ++end)
            exponent = std::min (kLargestExponent, exponent * 10 + (int)(at (end) - '0'));
        number << "e" << (at (signAt) == '-' ? "-" : "") << exponent;
    }

    Reading r;
    r.hasNumber = true;
    r.number = number.getDoubleValue() * (negative ? -1.0 : 1.0);
    for (int i = end; i < t.count; ++i)
        if (! juce::CharacterFunctions::isWhitespace (at (i)))
            r.unit += juce::CharacterFunctions::toLowerCase (at (i));
    return r;
}

float limitedFloat (double value, float lowest, float highest, float fallback) noexcept
{
    if (std::isnan (value))
        return fallback;
    return static_cast<float> (juce::jlimit (static_cast<double> (lowest), static_cast<double> (highest), value));
}
} // namespace quav::units
