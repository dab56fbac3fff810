// Guards where a knob shows a stored track row: a percent knob that shows a 0..1 row raw
// (0.25 instead of 25), a knob in the row's own unit whose travel covers only part of the
// row rescaled as if it were another scale (an envelope DECAY of 200 ms shown as 100 ms on
// its 5 s knob), and a value that is not a number moving the knob at all.
#include "editor/sound/KnobScale.h"
#include "processor/ParamTables.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
struct ScaleCase
{
    const char* what;
    int row;
    double value, current, expected;
};

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

const ScaleCase kCases[] = {
    { "a knob on the row's whole range shows the value", quav::tpCutoff, 3000.0, 5.0, 3000.0 },
    { "a 5 s DECAY knob on a 10 s row shows the time", quav::tpFilterDecay, 0.2, 0.0, 0.2 },
    { "a 5 s RELEASE knob on a 10 s row shows the time", quav::tpAmpRelease, 0.1, 0.0, 0.1 },
    { "GRAIN SIZE, whose knob starts above the row, shows the time", quav::tpGrainSize, 80.0, 0.0, 80.0 },
    { "a 0..1 row on a percent knob", quav::tpSwing, 0.25, 0.0, 25.0 },
    { "the slice knobs read in percent", quav::tpSliceGap, 0.5, 0.0, 50.0 },
    { "a 0..1 row on a 0..1 knob", quav::tpDrive, 0.3, 0.9, 0.3 },
    { "a value that is not a number keeps the knob", quav::tpGrainMix, kNan, 42.0, 42.0 },
};
} // namespace

TEST (KnobScale, ShowsTheValueInTheUnitOfTheKnob)
{
    for (const auto& c : kCases)
        EXPECT_NEAR (quav::knobValueForParameter (c.row, c.value, c.current), c.expected, 1e-9) << c.what;
}
