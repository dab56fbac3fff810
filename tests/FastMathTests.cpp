// Guards the polynomial stand-ins for libm that the effect loops call per sample: a slip in
// a range reduction (a wrong quarter turn, a sign lost past one turn) would bend a sweep or
// an oscillator without any test of the effects noticing at once.

#include "processor/dsp/FastMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace quav;

TEST (FastMath, SineAndCosineFollowLibmOverManyTurns)
{
    // A step that is no fraction of a quarter turn visits every part of every quadrant.
    for (double x = -60.0; x < 60.0; x += 0.000731)
    {
        double s = 0.0, c = 0.0;
        sinCosFast (x, s, c);
        ASSERT_NEAR (s, std::sin (x), 3e-9) << "sin at " << x;
        ASSERT_NEAR (c, std::cos (x), 3e-9) << "cos at " << x;
        ASSERT_NEAR (sinFast (x), std::sin (x), 3e-9) << "sinFast at " << x;
    }
}

TEST (FastMath, SineAndCosineAreExactAtTheQuarterTurns)
{
    const double quarter = 1.57079632679489661923;
    const struct
    {
        int quarters;
        double sine, cosine;
    } cases[] = { { 0, 0.0, 1.0 },   { 1, 1.0, 0.0 },   { 2, 0.0, -1.0 }, { 3, -1.0, 0.0 },
                  { -1, -1.0, 0.0 }, { -2, 0.0, -1.0 }, { 5, 1.0, 0.0 },  { -7, 1.0, 0.0 } };
    for (const auto& k : cases)
    {
        double s = 0.0, c = 0.0;
        sinCosFast (k.quarters * quarter, s, c);
        EXPECT_NEAR (s, k.sine, 1e-12) << k.quarters << " quarter turns";
        EXPECT_NEAR (c, k.cosine, 1e-12) << k.quarters << " quarter turns";
    }
}

TEST (FastMath, SineAndCosineOfNonFiniteAreNaN)
{
    for (const double x : { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity() })
    {
        double s = 0.0, c = 0.0;
        sinCosFast (x, s, c);
        EXPECT_TRUE (std::isnan (s) && std::isnan (c)) << x;
        EXPECT_TRUE (std::isnan (sinFast (x))) << x;
    }
    // The in-range neighbour of the refusal works.
    double s = 0.0, c = 0.0;
    sinCosFast (1.0e8, s, c);
    EXPECT_NEAR (s * s + c * c, 1.0, 1e-6);
}
