#include "editor/sound/KnobScale.h"

#include <algorithm>
#include <cmath>

namespace quav
{
double knobValueForParameter (double value, double low, double high, double knobLow, double knobHigh,
                              double current) noexcept
{
    const double span = high - low;
    if (! std::isfinite (value) || ! std::isfinite (span) || std::abs (span) < 1.0e-9)
        return current;
    const double knobSpan = knobHigh - knobLow;
    // A relative tolerance: a 20..20000 Hz knob over a 20..20000 Hz row is the same scale.
    if (std::abs (knobSpan - span) < std::max (std::abs (span), 1.0) * 1.0e-6)
        return value;
    return (value - low) / span * knobSpan + knobLow;
}
} // namespace quav
