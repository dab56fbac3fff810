/*
 * Turns the numeric fields of an LFO record into key captions. Waves and triggers outside their
 * tables show a question mark, while divisions and destinations are clamped, and negative
 * followers and destinations have captions of their own.
 */
#include "editor/sound/LfoStripTexts.h"

#include "processor/ParamTables.h"

#include <algorithm>
#include <array>

namespace quav::lfotext
{
namespace
{
// The order is the stored wave number. The size is written out, so a dropped name would still
// compile and leave a null entry at the end.
constexpr std::array<const char*, 11> kWaves { "TRI",    "SINE",  "SQUARE", "SAW",    "RAMP",   "EXP",
                                               "RANDOM", "DRIFT", "FOLLOW", "DESIGN", "DESIGN~" };
constexpr std::array<const char*, 5> kTriggers { "FREE", "TRIG", "HOLD", "ONE", "HALF" };
constexpr std::array<const char*, 14> kDivisions { "1/64", "1/32", "1/16T", "1/16",  "1/8T",  "1/8",   "1/4T",
                                                   "1/4",  "1/2",  "1 BAR", "2 BAR", "4 BAR", "8 BAR", "16 BAR" };

template <size_t N> juce::String nameOrQuestion (const std::array<const char*, N>& names, int index)
{
    if (index < 0 || index >= (int)N)
        return "?";
    return names[(size_t)index];
}
} // namespace

juce::String waveName (int wave)
{
    return nameOrQuestion (kWaves, wave);
}

juce::String triggerName (int trigger)
{
    return nameOrQuestion (kTriggers, trigger);
}

juce::String divisionName (int division)
{
    // Clamped before the cast, since a negative number cast to size_t would become a huge index;
    // 20 becomes 13, "16 BAR".
    return kDivisions[(size_t)std::clamp (division, 0, (int)kDivisions.size() - 1)];
}

juce::String followerText (int follower)
{
    // Followers count from 0 but are shown from 1, so 3 reads "SRC T4".
    return follower < 0 ? juce::String ("SRC SELF") : "SRC T" + juce::String (follower + 1);
}

juce::String destinationText (int param)
{
    if (param < 0)
        return "+ DEST";
    return trackRangeClamped (param).name;
}
} // namespace quav::lfotext
