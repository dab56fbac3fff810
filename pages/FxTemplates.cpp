/*
 * Turns stored text into a list of effect setups and back, and finds the name of the setup that
 * equals a given one. Text passes through splitAt and the read helpers into FxTemplate records;
 * formatFxUserTemplates writes the same layout, so the two must change together. Matching goes
 * slot by slot through slotMatches and near, with tolerances wide enough to absorb the rounding of
 * the written decimals. No state is kept between calls, and a malformed line is dropped without an
 * error.
 */
#include "pages/FxTemplates.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quav::fx
{
namespace
{
// Must equal the highest value in Type, since the parser clamps both stored types to it: a stored
// 99 becomes 15.
constexpr int kLastType = 15;
// These numbers are written into the user's stored lines, so renumbering an entry would change
// what existing lines mean.
enum Type
{
    off = 0,
    drive = 1,
    fold = 2,
    lofi = 3,
    chorus = 4,
    phaser = 5,
    flanger = 6,
    ring = 7,
    stutter = 8,
    resonator = 9,
    tapeStop = 10,
    freqShift = 11,
    echo = 12,
    // Has to agree with kSpaceType in the header, which carries the same 13.
    space = 13,
    filter = 14,
    djFilter = 15
};

FxTemplate make (const char* name, int type1, std::array<float, 3> slot1, int type2, std::array<float, 3> slot2,
                 float pre = 10.0f, float low = 0.0f, float high = 0.0f)
{
    return { name, type1, type2, { slot1[0], slot1[1], slot1[2], slot2[0], slot2[1], slot2[2] }, pre, low, high };
}

// The text between separators, empty fields kept: "a||b" is three fields.
juce::StringArray splitAt (const juce::String& text, juce::juce_wchar separator)
{
    juce::StringArray parts;
    int start = 0;
    for (;;)
    {
        const int end = text.indexOfChar (start, separator);
        // indexOfChar gives -1 once no separator is left, and the rest of the text becomes the
        // last field; an empty text therefore yields one empty field, not none.
        if (end < 0)
        {
            parts.add (text.substring (start));
            return parts;
        }
        parts.add (text.substring (start, end));
        start = end + 1;
    }
}

// Leading blanks and a sign, then digits up to the first other character; no digits read
// as 0. Saturates instead of overflowing, so a long number still clamps to the right end.
int readWhole (const juce::String& text)
{
    auto p = text.getCharPointer();
    while (p.isWhitespace())
        ++p;
    bool negative = false;
    if (*p == '-' || *p == '+')
        negative = p.getAndAdvance() == '-';
    // The cap is applied after every digit, so value * 10 stays near ten million at most.
    long long value = 0;
    while (p.isDigit())
        value = std::min (value * 10 + (long long)(p.getAndAdvance() - '0'), 1000000LL);
    return (int)(negative ? -value : value);
}

// A decimal number; the framework's reader takes "nan" as a number, which reads as 0 here.
float readDecimal (const juce::String& text)
{
    const double value = text.getDoubleValue();
    return std::isnan (value) ? 0.0f : (float)value;
}

float readFraction (const juce::String& text)
{
    // Relies on readDecimal having turned NaN into 0, because std::clamp would hand a NaN back
    // unchanged.
    return std::clamp (readDecimal (text), 0.0f, 1.0f);
}

bool near (float a, float b, float tolerance) noexcept
{
    // The values are stored as floats: a difference of exactly the tolerance, worked out in
    // float, may land a few rounding steps of the values above it and still counts as within.
    const float scale = std::max ({ 1.0f, std::abs (a), std::abs (b) });
    // For values up to 1 the allowance adds about 0.0000005; at 45 it grows to about 0.00002, as
    // float steps widen with size.
    return std::abs (a - b) <= tolerance + 4.0f * std::numeric_limits<float>::epsilon() * scale;
}

bool slotMatches (int type, const float* values, int setupType, const float* setupValues) noexcept
{
    if (type != setupType)
        return false;
    // Knob values of an off slot are ignored, so CLEAN matches every setup with both types off,
    // whatever its values hold.
    if (type == off)
        return true;
    for (int k = 0; k < 3; ++k)
        if (! near (values[k], setupValues[k], kValueTolerance))
            return false;
    return true;
}

// A "|" left in a name would give the line a fifth field, which the parser rejects, and a line
// break would cut the record in two.
juce::String storableName (const juce::String& text)
{
    return text.removeCharacters ("|\r\n");
}
} // namespace

std::vector<FxTemplate> makeFactoryFxTemplates()
{
    // Rows without the last three numbers take make's defaults of 10, 0 and 0.
    // matchingFxTemplateName returns the first match, so the order decides between rows that are
    // equal within the tolerance.
    return {
        make ("WORN TAPE", lofi, { 0.55f, 0.45f, 0.7f }, chorus, { 0.25f, 0.5f, 0.4f }),
        make ("FOG SPACE", echo, { 0.5f, 0.55f, 0.45f }, space, { 0.6f, 0.55f, 0.35f }, 30.0f, -4.0f, -6.0f),
        make ("DARK HALL", space, { 0.9f, 0.8f, 0.5f }, off, { 0.5f, 0.5f, 1.0f }, 45.0f, 3.0f, -9.0f),
        make ("BRIGHT PLATE", space, { 0.45f, 0.55f, 0.4f }, off, { 0.5f, 0.5f, 1.0f }, 5.0f, -8.0f, 6.0f),
        make ("SHIMMER ROOM", chorus, { 0.3f, 0.6f, 0.5f }, space, { 0.8f, 0.7f, 0.45f }, 20.0f, -6.0f, 5.0f),
        make ("JET PLANE", flanger, { 0.2f, 0.75f, 0.6f }, drive, { 0.3f, 0.5f, 1.0f }),
        make ("METAL", ring, { 0.6f, 0.3f, 0.5f }, resonator, { 0.5f, 0.6f, 0.5f }),
        make ("GLITCH", stutter, { 0.5f, 0.5f, 0.7f }, freqShift, { 0.55f, 0.3f, 0.4f }),
        make ("CRUSHED DRIVE", drive, { 0.7f, 0.4f, 1.0f }, fold, { 0.4f, 0.5f, 0.4f }),
        make ("PHASE WASH", phaser, { 0.25f, 0.6f, 0.7f }, space, { 0.5f, 0.5f, 0.3f }, 15.0f, -3.0f, 0.0f),
        make ("TAPE STOP DROP", tapeStop, { 0.5f, 0.0f, 1.0f }, echo, { 0.5f, 0.4f, 0.3f }),
        make ("TIDE SWEEP", djFilter, { 0.5f, 0.4f, 1.0f }, echo, { 0.5f, 0.35f, 0.25f }),
        make ("SCREAM FILTER", filter, { 0.45f, 0.75f, 1.0f }, drive, { 0.25f, 0.6f, 0.7f }),
        make ("CLEAN  (both off)", off, { 0.5f, 0.5f, 1.0f }, off, { 0.5f, 0.5f, 1.0f }),
    };
}

std::vector<FxTemplate> parseFxUserTemplates (const juce::String& text)
{
    std::vector<FxTemplate> list;
    for (const auto& line : juce::StringArray::fromLines (text))
    {
        const auto fields = splitAt (line, '|');
        if (fields.size() != 4 || fields[0].isEmpty())
            continue;
        const auto types = splitAt (fields[1], ',');
        const auto values = splitAt (fields[2], ',');
        const auto space = splitAt (fields[3], ',');
        if (types.size() != 2 || values.size() != 6 || space.size() != 3)
            continue;

        // Reached only when all three part counts are right, so the indexing below stays inside
        // each array.
        FxTemplate t;
        t.name = fields[0];
        // "3,4" gives types 3 and 4; "-2" is clamped to 0, and text without digits reads as 0 too,
        // which is off.
        t.insert1 = std::clamp (readWhole (types[0]), (int)off, kLastType);
        t.insert2 = std::clamp (readWhole (types[1]), (int)off, kLastType);
        for (size_t k = 0; k < t.values.size(); ++k)
            t.values[k] = readFraction (values[(int)k]);
        t.spacePre = readDecimal (space[0]);
        t.spaceLow = readDecimal (space[1]);
        t.spaceHigh = readDecimal (space[2]);
        list.push_back (t);
    }
    return list;
}

juce::String formatFxUserTemplates (const std::vector<FxTemplate>& list)
{
    juce::StringArray lines;
    for (const auto& t : list)
    {
        juce::StringArray values;
        // Three decimals move a value by at most 0.0005, far inside kValueTolerance, so a setup
        // still matches its template after being written and read again.
        for (const float v : t.values)
            values.add (juce::String (v, 3));
        lines.add (storableName (t.name) + "|" + juce::String (t.insert1) + "," + juce::String (t.insert2) + "|" +
                   values.joinIntoString (",") + "|" + juce::String (t.spacePre, 2) + "," +
                   juce::String (t.spaceLow, 2) + "," + juce::String (t.spaceHigh, 2));
    }
    return lines.joinIntoString ("\n");
}

juce::String sanitiseFxTemplateName (const juce::String& typed)
{
    // Separators go before the cut, so they use up none of the 32 characters; a typed "||" ends up
    // empty and becomes MY FX.
    const auto name = storableName (typed.trim()).substring (0, kFxTemplateNameLimit);
    return name.isEmpty() ? juce::String ("MY FX") : name;
}

bool fxTemplateMatchesSetup (const FxTemplate& t, const FxTemplate& setup) noexcept
{
    // The + 3 skips the first slot's A, B and MIX. Slots are compared in place, so the same two
    // effects in swapped order do not match.
    if (! slotMatches (t.insert1, t.values.data(), setup.insert1, setup.values.data()) ||
        ! slotMatches (t.insert2, t.values.data() + 3, setup.insert2, setup.values.data() + 3))
        return false;
    // The types are known to be equal here, so the template's own two are enough to tell whether
    // the setup holds space.
    if (t.insert1 != space && t.insert2 != space)
        return true;
    return near (t.spacePre, setup.spacePre, kSpaceTolerance) && near (t.spaceLow, setup.spaceLow, kSpaceTolerance) &&
           near (t.spaceHigh, setup.spaceHigh, kSpaceTolerance);
}

juce::String matchingFxTemplateName (const std::vector<FxTemplate>& mine, const FxTemplate& setup)
{
    for (const auto& t : mine)
        if (fxTemplateMatchesSetup (t, setup))
            return t.name;
    for (const auto& t : makeFactoryFxTemplates())
        if (fxTemplateMatchesSetup (t, setup))
            return t.name;
    return {};
}
} // namespace quav::fx
