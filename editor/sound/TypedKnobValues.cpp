#include "editor/sound/TypedKnobValues.h"

#include <cmath>

namespace quav::typedvalue
{
namespace
{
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
} // namespace

double valueFromTypedText (const juce::String& typed, KnobUnit unit, double current)
{
    const auto r = units::readTypedText (typed);
    if (! r.hasNumber || unit.baseUnitsPerValue <= 0.0)
        return current;

    double baseUnits = unit.baseUnitsPerBareNumber;
    if (r.unit.isNotEmpty())
    {
        const auto* word = units::findUnitWord (r.unit);
        if (word == nullptr || word->measure != unit.measure)
            return current;
        baseUnits = word->baseUnits;
    }
    const double value = r.number * baseUnits / unit.baseUnitsPerValue;
    return std::isnan (value) ? current : value;
}

KnobUnit unitOfSuffix (const juce::String& suffix)
{
    if (const auto* word = units::findUnitWord (suffix))
        return { word->measure, word->baseUnits, bareNumberUnits (word->measure, word->baseUnits) };
    return fraction;
}

void readTypedValues (juce::Slider& slider, KnobUnit unit)
{
    // The function lives in the slider, so the reference cannot outlive it.
    slider.valueFromTextFunction = [&slider, unit] (const juce::String& text)
    {
        const auto value = valueFromTypedText (text, unit, slider.getValue());
        return juce::jlimit (slider.getMinimum(), slider.getMaximum(), value);
    };
}
} // namespace quav::typedvalue
