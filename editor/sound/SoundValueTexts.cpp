#include "editor/sound/SoundValueTexts.h"

#include <cmath>

namespace quav::soundtext
{
namespace
{
constexpr double kKiloHertz = 1000.0;
constexpr double kOneDecimalFromHertz = 10000.0;
constexpr double kOneDecimalFromLowHertz = 9.995; // what two decimals write as 10.00
constexpr double kSignedThreshold = 0.005;
constexpr double kGainSignThreshold = 0.05;
constexpr double kAccentBoostSlope = 1.3;
} // namespace

int roundHalfEven (double value) noexcept
{
    if (! std::isfinite (value))
        return 0;
    // The default floating-point rounding mode sends halves to the even neighbour.
    return (int)std::nearbyint (value);
}

int roundHalfAway (double value) noexcept
{
    return std::isfinite (value) ? (int)std::round (value) : 0;
}

juce::String frequencyText (double hertz)
{
    if (hertz < kKiloHertz)
        return juce::String (roundHalfEven (hertz)) + " Hz";
    return juce::String (hertz / kKiloHertz, hertz < kOneDecimalFromHertz ? 2 : 1) + " kHz";
}

juce::String lowFrequencyText (double hertz)
{
    const bool twoDecimals = std::abs (hertz) < kOneDecimalFromLowHertz;
    return juce::String (hertz, twoDecimals ? 2 : 1) + " Hz";
}

juce::String timeText (double seconds)
{
    if (seconds < 1.0)
        return juce::String (roundHalfEven (seconds * 1000.0)) + " ms";
    return juce::String (seconds, 2) + " s";
}

juce::String narrowTimeText (double milliseconds)
{
    if (roundHalfEven (milliseconds) < 1000)
        return millisecondsText (milliseconds);
    return juce::String (milliseconds / 1000.0, 2) + " s";
}

juce::String fractionPercentText (double fraction)
{
    return percentText (fraction * 100.0);
}

juce::String percentText (double percent)
{
    return juce::String (roundHalfEven (percent)) + "%";
}

juce::String signedText (double value)
{
    return (value > kSignedThreshold ? "+" : "") + juce::String (value, 2);
}

juce::String twoDecimalsText (double value)
{
    return juce::String (value, 2);
}

juce::String millisecondsText (double ms)
{
    return juce::String (roundHalfEven (ms)) + " ms";
}

juce::String densityText (double value)
{
    return juce::String (value, 1) + " x";
}

juce::String grainPitchText (double semitones)
{
    return juce::String (juce::CharPointer_UTF8 ("\xc2\xb1")) + juce::String (semitones, 1) + " st";
}

juce::String gainBarText (double decibels)
{
    return (decibels > kGainSignThreshold ? "+" : "") + juce::String (decibels, 1) + " dB";
}

juce::String pitchBarText (double semitones)
{
    return (semitones > 0.0 ? "+" : "") + juce::String (roundHalfEven (semitones)) + " st";
}

double fractionFromTypedPercent (const juce::String& text)
{
    return text.retainCharacters ("0123456789.").getDoubleValue() / 100.0;
}

double accentBoostDb (double level) noexcept
{
    const double a = std::isfinite (level) ? juce::jlimit (0.0, 1.0, level) : 0.0;
    return 20.0 * std::log10 (1.0 + kAccentBoostSlope * a);
}
} // namespace quav::soundtext
