#include "panels/MixerTexts.h"

#include <cmath>

namespace quav::mixer
{
namespace
{
// Halves go to the even neighbour, so 0.125 and 0.135 of a send do not both round up.
int roundHalfEven (double value)
{
    return std::isfinite (value) ? (int)std::nearbyint (value) : 0;
}
} // namespace

juce::String levelText (double gain)
{
    if (! (gain > 0.0001))
        return "-inf dB";
    const double db = std::max (20.0 * std::log10 (gain), -100.0);
    return juce::String (db, 1) + " dB";
}

juce::String panText (double pan)
{
    const int amount = roundHalfEven (std::abs (pan) * 100.0);
    if (amount == 0)
        return "C";
    return (pan < 0.0 ? "L" : "R") + juce::String (amount);
}

juce::String percentText (double amount)
{
    return juce::String (roundHalfEven (amount * 100.0)) + "%";
}
} // namespace quav::mixer
