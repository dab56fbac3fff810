#pragma once

// What a parameter knob returns to on a double-click (or Alt+click): its row's default,
// placed on the knob. A knob that shows its row in percent (a span 100 times the row's)
// takes the default at the same fraction of its range; any other knob whose range differs
// from the row's keeps the row's own value, limited to what the knob can show, so a knob
// with a narrower range in the same unit still returns to the true default where it can.
namespace quav
{
struct KnobRange
{
    double minimum = 0.0, maximum = 0.0;
};

double knobDefaultValue (KnobRange row, double rowDefault, KnobRange knob, double knobValue);
} // namespace quav
