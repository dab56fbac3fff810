#pragma once

// Where a knob shows a parameter value: knobs in the parameter's own unit show the value
// itself, knobs on another scale (the percent knobs over a 0..1 row) the same share of
// their own range. Used wherever the panel sets a knob from a stored value that did not
// come through the knob: the lock view opening and closing, and the XY page.
namespace quav
{
// `value` of a parameter whose range row runs low..high, on a knob whose range runs
// knobLow..knobHigh. A row without a range keeps `current`, the knob's present value.
double knobValueForParameter (double value, double low, double high, double knobLow, double knobHigh,
                              double current) noexcept;
} // namespace quav
