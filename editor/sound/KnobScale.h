#pragma once

// How a knob shows the value of a track row. Every knob is in its row's own unit, even
// where its travel covers only part of the row (the envelope times reach 5 s of a 10 s row,
// GRAIN SIZE starts at 10 ms of a 5 ms row); only the percent knobs show a 0..1 row as
// 0..100. Used wherever the panel sets a knob from a stored value that did not come through
// the knob: the sound pages' refresh, the lock view opening and closing, and knobs that
// follow automation lanes. The spans of knob and row say nothing about the unit, so they
// are never compared.
namespace quav
{
// Knob units per unit of track row `row`: 100 for the rows the panel shows in percent, 1
// for every other row.
double knobScaleOfRow (int row) noexcept;

// `value` of track row `row` as its knob shows it. A value that is not a number keeps
// `current`, the knob's present value.
double knobValueForParameter (int row, double value, double current) noexcept;
} // namespace quav
