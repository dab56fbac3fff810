/*
 * Turns small sets of dots into expected pixel positions and expected search results. The cases
 * build their dots with at(), and the searches answer with an index into that vector, or -1 when
 * no dot qualifies, so the order in which a test lists its dots matters. The arrow and pointer
 * searches also take a geometry, for which the shared kGeometry serves, while the search for
 * similar sounds works from the dots, the current index and the indices already tried.
 */
#include "browser/SonicMapGeometry.h"
#include "browser/SonicMapNavigation.h"

#include <gtest/gtest.h>

// Where dots sit on the sonic map and how the arrows, a pointer and MORE LIKE THIS find
// them, on dots laid down by the tests.

namespace
{
using namespace quav::sonic;

// With the default duration the dots in a test are equally long, so only their positions separate
// them. Tests about types or lengths pass their own values.
MapDot at (float x, float y, int type = 0, float duration = 0.5f)
{
    MapDot d;
    d.x = x;
    d.y = y;
    d.type = type;
    d.duration = duration;
    return d;
}

const MapGeometry kGeometry (800, 500);

TEST (SonicMapGeometry, ASmallMapPutsEveryDotOnOneLine)
{
    // The plot is 16 narrower than its frame, 24 against 40. A frame 10 high has no room for such
    // an inset, so the plot height stops at 0 instead of going negative, and y = 0 and y = 1 share
    // the centre 34.
    const MapGeometry g (100, 80);
    EXPECT_FLOAT_EQ (g.frameWidth(), 40.0f);
    EXPECT_FLOAT_EQ (g.frameHeight(), 10.0f);
    EXPECT_FLOAT_EQ (g.plotWidth(), 24.0f);
    EXPECT_FLOAT_EQ (g.plotHeight(), 0.0f);
    EXPECT_FLOAT_EQ (g.centreOf (at (0.0f, 0.0f)).y, 34.0f);
    EXPECT_FLOAT_EQ (g.centreOf (at (1.0f, 1.0f)).y, 34.0f);
    EXPECT_FLOAT_EQ (g.centreOf (at (1.0f, 1.0f)).x, 62.0f);

    const MapGeometry tiny (10, 10);
    EXPECT_FLOAT_EQ (tiny.frameWidth(), 0.0f);
    EXPECT_FLOAT_EQ (tiny.frameHeight(), 0.0f);
}

TEST (SonicMapGeometry, DotRadiusGrowsWithLengthBetweenItsLimits)
{
    struct Case
    {
        float seconds, radius;
    };
    // Growth is steep at first and then capped: one second already adds 1.7578 of the 4.5 between
    // the limits 2.5 and 7.
    for (const auto c : { Case { 0.0f, 2.5f }, Case { 1.0f, 4.2578f }, Case { 7.9f, 7.0f }, Case { 60.0f, 7.0f } })
        EXPECT_NEAR (dotRadius (c.seconds), c.radius, 0.001f) << c.seconds;
}

//==============================================================================
struct DirectionCase
{
    const char* name;
    MapDot candidate;
    // The arrow's direction in map units: positive dx is towards brighter, positive dy towards
    // punchier, which is up.
    float dx, dy;
    bool found;
};

class DirectionSearch : public ::testing::TestWithParam<DirectionCase>
{
};

TEST_P (DirectionSearch, TakesOnlyDotsAheadWithinTheCone)
{
    const auto c = GetParam();
    // The current dot is index 0 and the candidate index 1, so a hit must return 1 and a miss -1.
    const std::vector<MapDot> dots { at (0.5f, 0.5f), c.candidate };
    EXPECT_EQ (neighbourInDirection (dots, kGeometry, 0, c.dx, c.dy, 0), c.found ? 1 : -1) << c.name;
}

// A dot as far aside as ahead (0.1 and 0.1) still counts, 0.15 aside for 0.1 ahead does not. Being
// ahead by only 0.003 is also refused, even with no sideways offset.
INSTANTIATE_TEST_SUITE_P (
    Cases, DirectionSearch,
    ::testing::Values (DirectionCase { "straight above is not brighter", at (0.5f, 0.7f), 1.0f, 0.0f, false },
                       DirectionCase { "0.1 right, 0.1 up is brighter", at (0.6f, 0.6f), 1.0f, 0.0f, true },
                       DirectionCase { "0.1 right, 0.15 up is not", at (0.6f, 0.65f), 1.0f, 0.0f, false },
                       DirectionCase { "left is darker", at (0.3f, 0.5f), -1.0f, 0.0f, true },
                       DirectionCase { "left is not brighter", at (0.3f, 0.5f), 1.0f, 0.0f, false },
                       DirectionCase { "up is punchier", at (0.5f, 0.9f), 0.0f, 1.0f, true },
                       DirectionCase { "down is softer", at (0.45f, 0.2f), 0.0f, -1.0f, true },
                       DirectionCase { "a hair ahead is not enough", at (0.503f, 0.5f), 1.0f, 0.0f, false }));

TEST (SonicMapDirections, TheClosestInLineWinsAndTheLowerIndexWinsATie)
{
    // The coordinates are binary fractions, so the equal scores are exact in floating point and
    // the tie is a real one.
    const std::vector<MapDot> dots { at (0.5f, 0.5f), at (1.0f, 0.5f), at (0.625f, 0.5625f), at (0.625f, 0.4375f),
                                     at (0.75f, 0.5f) };
    // Scores: 1 -> 0.5; 2, 3 and 4 -> 0.25 (two sides of 0.0625 plus 0.125 ahead, or 0.25
    // straight ahead): the first of the tie wins.
    EXPECT_EQ (neighbourInDirection (dots, kGeometry, 0, 1.0f, 0.0f, 0), 2);
}

TEST (SonicMapDirections, WithoutACurrentDotTheDotNearestThePlotCentreIsTaken)
{
    const std::vector<MapDot> dots { at (0.0f, 0.0f), at (0.45f, 0.52f), at (1.0f, 1.0f) };
    // Opposite arrows give the same dot, since without a current dot the direction plays no part.
    EXPECT_EQ (neighbourInDirection (dots, kGeometry, -1, 1.0f, 0.0f, 0), 1);
    EXPECT_EQ (neighbourInDirection (dots, kGeometry, -1, -1.0f, 0.0f, 0), 1);
    EXPECT_EQ (neighbourInDirection ({}, kGeometry, -1, 1.0f, 0.0f, 0), -1);
}

TEST (SonicMapDirections, TheBrightestDotHasNothingBrighter)
{
    const std::vector<MapDot> dots { at (0.0f, 0.5f), at (0.5f, 0.5f), at (1.0f, 0.5f) };
    EXPECT_EQ (neighbourInDirection (dots, kGeometry, 2, 1.0f, 0.0f, 0), -1);
}

TEST (SonicMapDirections, TheTypeFilterHidesOtherTypesFromArrowsAndPointer)
{
    const std::vector<MapDot> dots { at (0.5f, 0.5f, 1), at (0.6f, 0.5f, 2), at (0.8f, 0.5f, 1) };
    EXPECT_EQ (neighbourInDirection (dots, kGeometry, 0, 1.0f, 0.0f, 1), 2);
    // The pointer sits exactly on dot 1, which the filter hides; dot 0 is 0.1 away in map units
    // and dot 2 is 0.2 away. Filter 0 lets every type through.
    EXPECT_EQ (nearestDot (dots, kGeometry, kGeometry.centreOf (dots[1]), 100.0f, 1), 0);
    EXPECT_EQ (nearestDot (dots, kGeometry, kGeometry.centreOf (dots[1]), 100.0f, 0), 1);
}

TEST (SonicMapPointer, OnlyDotsStrictlyCloserThanTheReachCount)
{
    const std::vector<MapDot> dots { at (0.5f, 0.5f), at (0.5f, 0.5f) };
    const auto centre = kGeometry.centreOf (dots[0]);
    EXPECT_EQ (nearestDot (dots, kGeometry, centre, 18.0f, 0), 0) << "equal distances: the lower index";
    EXPECT_EQ (nearestDot (dots, kGeometry, centre.translated (18.0f, 0.0f), 18.0f, 0), -1);
    EXPECT_EQ (nearestDot (dots, kGeometry, centre.translated (17.5f, 0.0f), 18.0f, 0), 0);
}

//==============================================================================
TEST (SonicMapMoreLikeThis, SkipsTriedDotsButNotOtherTypes)
{
    const std::vector<MapDot> dots { at (0.5f, 0.5f, 1), at (0.52f, 0.5f, 2), at (0.6f, 0.5f, 1), at (0.9f, 0.9f, 1) };
    EXPECT_EQ (closestUntried (dots, 0, { 0 }), 1) << "the type filter does not apply";
    EXPECT_EQ (closestUntried (dots, 0, { 0, 1 }), 2);
    EXPECT_EQ (closestUntried (dots, 0, { 0, 1, 2, 3 }), -1);
    EXPECT_EQ (closestUntried (dots, -1, {}), -1);
}

TEST (SonicMapMoreLikeThis, ALengthLikeTheCurrentOneCounts)
{
    // The nearer dot is eight times as long: the farther one of the same length wins
    // (0.125 + 0.05 x ln (8.05 / 1.05) against 0.15625).
    const std::vector<MapDot> dots { at (0.5f, 0.5f, 0, 1.0f), at (0.625f, 0.5f, 0, 8.0f),
                                     at (0.34375f, 0.5f, 0, 1.0f) };
    // The current dot is left out even though the tried list is empty; at distance 0 it would
    // otherwise win. The longer dot scores about 0.227.
    EXPECT_EQ (closestUntried (dots, 0, {}), 2);
}
} // namespace
