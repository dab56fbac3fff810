// Guards the EQ graph's handles as the mouse meets them: dots off their logarithmic place,
// a pick at exactly 16 px (or the higher band on a tie), a drag past the graph's edges, and
// wheel steps of Q and slope that run past their ends.
#include "editor/sound/EqGraphGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quav::eqgraph;

TEST (EqGraphGeometry, DotsSitOnALogarithmicScaleAndGainAxis)
{
    for (const bool master : { false, true })
    {
        const auto a = areaOnPage (master);
        // The divisor 6.9077554 is the natural log of 20000 / 20, so 20 Hz lands on the left edge
        // and 20000 Hz on the right. 632.456 is the square root of 20 * 20000 and so falls
        // halfway.
        for (const float f : { 20.0f, 100.0f, 632.456f, 5000.0f, 20000.0f })
            EXPECT_NEAR (handlePosition (a, f, 0.0f).x, a.left + std::log (f / 20.0f) * a.width / 6.9077554f, 1.0e-3f)
                << f;
        EXPECT_NEAR (handlePosition (a, 632.456f, 0.0f).x, a.left + a.width / 2.0f, 0.01f);
        EXPECT_FLOAT_EQ (handlePosition (a, 1000.0f, 0.0f).y, a.top + a.height / 2.0f);
        // Full boost and full cut stop 6 px short of the edges, while zero gain sits at
        // mid-height.
        EXPECT_FLOAT_EQ (handlePosition (a, 1000.0f, 15.0f).y, a.top + 6.0f);
        EXPECT_FLOAT_EQ (handlePosition (a, 1000.0f, -15.0f).y, a.top + a.height - 6.0f);
    }
    // The left edge belongs to an area and the right edge does not: 1107 is in and 1108 out, 600
    // in and 599 out.
    EXPECT_TRUE (areaOnPage (false).contains ({ 1107, 631 }));
    EXPECT_FALSE (areaOnPage (false).contains ({ 1108, 600 }));
    EXPECT_FALSE (areaOnPage (true).contains ({ 599, 600 }));
    EXPECT_TRUE (areaOnPage (true).contains ({ 600, 633 }));
}

TEST (EqGraphGeometry, PickIsStrictlyCloserThanSixteenAndLowerOnATie)
{
    std::array<juce::Point<float>, kHandles> dots {};
    for (int i = 0; i < kHandles; ++i)
        dots[(size_t)i] = { 100.0f + 100.0f * (float)i, 50.0f };
    // Dot 1 is at x = 200, so 215.9 is 15.9 px away and hits, while 216.0 is exactly 16 away and
    // misses. 390 is 10 px from dot 3 at 400.
    const struct
    {
        juce::Point<float> at;
        int expected;
    } cases[] = {
        { { 215.9f, 50.0f }, 1 },  { { 216.0f, 50.0f }, -1 }, { { 200.0f, 65.9f }, 1 },
        { { 150.0f, 50.0f }, -1 }, { { 390.0f, 50.0f }, 3 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (pickHandle (dots, c.at), c.expected) << c.at.x << "," << c.at.y;

    // Dots 1 and 2 now share one place, so only the order of the handles can decide between them.
    dots[2] = dots[1];
    EXPECT_EQ (pickHandle (dots, { 203.0f, 50.0f }), 1);
    dots[4] = { 205.0f, 50.0f };
    EXPECT_EQ (pickHandle (dots, { 204.0f, 50.0f }), 4) << "a nearer higher dot still wins";
}

TEST (EqGraphGeometry, DragAndWheelStaysInsideTheirRanges)
{
    const auto a = areaOnPage (false);
    EXPECT_FLOAT_EQ (frequencyAt (a, a.left - 50.0f), 20.0f);
    EXPECT_NEAR (frequencyAt (a, a.left + a.width + 50.0f), 20000.0f, 0.05f);
    EXPECT_NEAR (frequencyAt (a, a.left + a.width / 2.0f), 632.456f, 0.01f);
    // The very top lies 6 px beyond the place of +15, so this holds only because the gain is
    // clamped.
    EXPECT_FLOAT_EQ (gainAt (a, a.top), 15.0f);
    EXPECT_FLOAT_EQ (gainAt (a, a.centre()), 0.0f);
    EXPECT_FLOAT_EQ (gainAt (a, a.top + a.height), -15.0f);

    // One wheel step up takes 0.71 to 0.71 * 1.15 = 0.8165, and a step down undoes it.
    EXPECT_NEAR (nextQ (0.71, true), 0.8165, 1.0e-9);
    EXPECT_NEAR (nextQ (nextQ (0.71, true), false), 0.71, 1.0e-12);
    const struct
    {
        int slope;
        bool up;
        int expected;
    } slopes[] = { { 0, true, 1 }, { 2, true, 3 }, { 3, true, 3 }, { 1, false, 0 }, { 0, false, 0 } };
    for (const auto& s : slopes)
        EXPECT_EQ (nextSlope (s.slope, s.up), s.expected) << s.slope << (s.up ? " up" : " down");
}
