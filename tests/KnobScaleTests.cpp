// Guards where a knob shows a stored parameter value: a percent knob that shows a 0..1 row
// raw (0.25 instead of 25), a knob on the row's own scale that is rescaled by rounding
// noise, and a row without a range that moves the knob at all.
#include "editor/sound/KnobScale.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
struct ScaleCase
{
    const char* what;
    double value, low, high, knobLow, knobHigh, current, expected;
};

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

constexpr ScaleCase kCases[] = {
    { "same range shows the value", 3000.0, 20.0, 20000.0, 20.0, 20000.0, 5.0, 3000.0 },
    { "same span within a millionth shows the value", 0.3, 0.0, 1.0, 0.0, 1.0000005, 0.9, 0.3 },
    { "0..1 row on a 0..100 knob", 0.25, 0.0, 1.0, 0.0, 100.0, 0.0, 25.0 },
    { "row with an offset on another scale", -12.0, -24.0, 24.0, 0.0, 100.0, 0.0, 25.0 },
    { "knob with an offset of its own", 0.5, 0.0, 1.0, 10.0, 20.0, 0.0, 15.0 },
    { "a row without a range keeps the knob", 0.7, 1.0, 1.0, 0.0, 100.0, 42.0, 42.0 },
    { "a value that is not a number keeps the knob", kNan, 0.0, 1.0, 0.0, 100.0, 42.0, 42.0 },
};
} // namespace

TEST (KnobScale, ShowsTheValueOnTheKnobsOwnScale)
{
    for (const auto& c : kCases)
        EXPECT_NEAR (quav::knobValueForParameter (c.value, c.low, c.high, c.knobLow, c.knobHigh, c.current), c.expected,
                     1e-9)
            << c.what;
}
