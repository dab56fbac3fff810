/*
 * Converts stored row values to knob units by looking the row up in a short list of percent rows;
 * a swing of 0.25 becomes 25.
 */
#include "editor/sound/KnobScale.h"

#include "processor/ParamTables.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace quav
{
namespace
{
// The rows whose knobs read in percent of a 0..1 row.
constexpr int kPercentRows[] = { tpSwing,       tpAccentLevel,  tpGrainMix, tpGrainStereo,
                                 tpSliceRandom, tpSliceReverse, tpSliceGap };
} // namespace

double knobScaleOfRow (int row) noexcept
{
    return std::find (std::begin (kPercentRows), std::end (kPercentRows), row) != std::end (kPercentRows) ? 100.0 : 1.0;
}

double knobValueForParameter (int row, double value, double current) noexcept
{
    // Infinities are refused as well. The fallback is already in knob units, so it is returned
    // unscaled.
    if (! std::isfinite (value))
        return current;
    return value * knobScaleOfRow (row);
}
} // namespace quav
