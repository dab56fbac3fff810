// Guards what a parameter knob returns to on a double-click: the row's default, not a value
// mapped across a narrower range of the same unit (which put SIZE at 84.24 ms instead of
// 80), while a knob that shows its row in percent still takes the same fraction.
#include "editor/sound/DoubleClickDefaults.h"

#include <gtest/gtest.h>

using quav::knobDefaultValue;

TEST (DoubleClickDefault, KnobsReturnToTheirRowsDefaultWhereTheyCanShowIt)
{
    struct Case
    {
        const char* what;
        quav::KnobRange row;
        double rowDefault;
        quav::KnobRange knob;
        double expected;
    };
    const Case cases[] = {
        { "same range", { 20.0, 20000.0 }, 20000.0, { 20.0, 20000.0 }, 20000.0 },
        { "grain size: 10..500 ms knob on a 5..500 ms row", { 5.0, 500.0 }, 80.0, { 10.0, 500.0 }, 80.0 },
        { "a narrower knob of the same unit", { 1.0, 10000.0 }, 10.0, { 5.0, 5000.0 }, 10.0 },
        { "default below the knob is limited", { 0.0, 1000.0 }, 2.0, { 5.0, 500.0 }, 5.0 },
        { "default above the knob is limited", { 0.0, 1000.0 }, 900.0, { 5.0, 500.0 }, 500.0 },
        { "percent knob of a 0..1 row", { 0.0, 1.0 }, 0.25, { 0.0, 100.0 }, 25.0 },
        { "percent knob of a -1..1 row", { -1.0, 1.0 }, 0.0, { -100.0, 100.0 }, 0.0 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (knobDefaultValue (c.row, c.rowDefault, c.knob, 123.0), c.expected, 1.0e-9) << c.what;
}

TEST (DoubleClickDefault, ARowWithoutWidthKeepsTheKnobsValue)
{
    EXPECT_DOUBLE_EQ (knobDefaultValue ({ 3.0, 3.0 }, 3.0, { 0.0, 10.0 }, 7.5), 7.5);
}
