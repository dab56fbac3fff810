/*
 * Compares the spans of row and knob, not their end points; the first case that fits decides the
 * value.
 */
#include "editor/sound/DoubleClickDefaults.h"

#include <algorithm>
#include <cmath>

namespace quav
{
double knobDefaultValue (KnobRange row, double rowDefault, KnobRange knob, double knobValue)
{
    const double rowSpan = row.maximum - row.minimum;
    const double knobSpan = knob.maximum - knob.minimum;
    // A row without a span would divide by zero below, so the knob stays where it is.
    if (std::abs (rowSpan) < 1.0e-9)
        return knobValue;
    if (std::abs (knobSpan - rowSpan) < 1.0e-6 * std::max (1.0, std::abs (rowSpan)))
        return rowDefault;
    // A 0..1 row with default 0.25 gives 25 on a 0..100 knob.
    if (std::abs (knobSpan - 100.0 * rowSpan) < 1.0e-6 * std::max (1.0, std::abs (knobSpan)))
        return knob.minimum + (rowDefault - row.minimum) / rowSpan * knobSpan;
    return std::clamp (rowDefault, std::min (knob.minimum, knob.maximum), std::max (knob.minimum, knob.maximum));
}
} // namespace quav
