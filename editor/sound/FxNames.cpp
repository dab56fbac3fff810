/*
 * Turns stored effect, echo and space numbers into the text shown for them. The effect lookups
 * test the number against the table and fall back to a placeholder, while the echo and space
 * lookups share a helper that clamps to the nearest entry. Nothing is kept between calls.
 */
#include "editor/sound/FxNames.h"

#include <algorithm>
#include <iterator>

namespace quav::fxnames
{
namespace
{
struct EffectType
{
    const char* name;
    const char* knobA;
    const char* knobB;
};

// A row's position is its stored type number: SPACE is row 13, the number the inactive-target
// rules test for, so moving a row breaks both. A missing row would still compile and leave null
// names at the end.
constexpr EffectType kEffectTypes[kNumEffectTypes] = {
    { "OFF", "A", "B" },
    { "DRIVE", "DRIVE", "TONE" },
    { "FOLD", "FOLD", "BIAS" },
    { "LOFI", "BITS", "RATE" },
    { "CHORUS", "SPEED", "DEPTH" },
    { "PHASER", "SPEED", "FEEDBK" },
    { "FLANGER", "SPEED", "FEEDBK" },
    { "RING", "FREQ", "SHAPE" },
    { "STUTTER", "LENGTH", "REPEAT" },
    { "RESONATOR", "PITCH", "DECAY" },
    { "TAPE STOP", "TIME", "STOP" },
    { "FREQ SHIFT", "SHIFT", "FEEDBK" },
    { "ECHO", "TIME", "FEEDBK" },
    { "SPACE", "SIZE", "DECAY" },
    { "FILTER", "CUTOFF", "RESO" },
    { "DJ FILTER", "LP <> HP", "RESO" },
};

const char* const kEchoDivisions[] = { "1/16", "1/8T", "1/8", "1/4T", "1/8D", "1/4", "1/4D", "1/2", "1 BAR" };
const char* const kEchoTypes[] = { "TAPE", "DIGITAL", "BUCKET", "REVERSE" };
const char* const kSpaceTypes[] = { "HALL", "ROOM", "PLATE", "SPRING", "SHIMMER", "CLOUD" };

bool inTable (int type)
{
    return type >= 0 && type < kNumEffectTypes;
}

// N comes from the array itself, so an added name widens the clamp. With the nine echo divisions,
// 12 becomes 8 and gives "1 BAR".
template <size_t N> juce::String clampedName (const char* const (&names)[N], int index)
{
    return names[std::clamp (index, 0, (int)N - 1)];
}
} // namespace

juce::String effectTypeName (int type)
{
    if (type < 0)
        return {};
    return inTable (type) ? kEffectTypes[type].name : "?";
}

juce::String effectKnobA (int type)
{
    return inTable (type) ? kEffectTypes[type].knobA : "A";
}

juce::String effectKnobB (int type)
{
    return inTable (type) ? kEffectTypes[type].knobB : "B";
}

juce::String echoDivisionName (int division)
{
    return clampedName (kEchoDivisions, division);
}

juce::String echoTypeName (int type)
{
    return clampedName (kEchoTypes, type);
}

juce::String spaceTypeName (int type)
{
    return clampedName (kSpaceTypes, type);
}
} // namespace quav::fxnames
