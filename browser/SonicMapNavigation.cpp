/*
 * Searches the dot list by plain linear scans that keep the best index so far. nearestDot works in
 * pixels, to agree with what is drawn, while the other two compare ranks and so do not change with
 * the window size. Each returns an index into the list it was given, which holds only as long as
 * that list keeps its order.
 */
#include "browser/SonicMapNavigation.h"

#include <algorithm>
#include <cmath>

namespace quav::sonic
{
namespace
{
// Far above any score that ranks from 0 to 1 can produce, so the first dot that qualifies replaces
// it.
constexpr double kNoScore = 1e9;
constexpr double kMinAhead = 0.004;
constexpr double kMaxSideRatio = 1.2;
constexpr double kLengthWeight = 0.05;
constexpr double kLengthFloor = 0.05;
} // namespace

int nearestDot (const std::vector<MapDot>& dots, const MapGeometry& geometry, juce::Point<float> point,
                float maxDistance, int onlyType)
{
    int best = -1;
    float bestDistance = maxDistance;
    for (size_t i = 0; i < dots.size(); ++i)
    {
        if (onlyType != 0 && dots[i].type != onlyType)
            continue;
        const float distance = geometry.centreOf (dots[i]).getDistanceFrom (point);
        if (distance < bestDistance)
        {
            bestDistance = distance;
            best = static_cast<int> (i);
        }
    }
    return best;
}

int neighbourInDirection (const std::vector<MapDot>& dots, const MapGeometry& geometry, int current, float dx, float dy,
                          int onlyType)
{
    if (dots.empty())
        return -1;
    // With nothing current, a direction key starts in the middle of the map; the huge reach lets
    // any dot qualify.
    if (! validDot (dots, current))
        return nearestDot (dots, geometry, geometry.plotCentre(), 1e9f, onlyType);

    const auto& from = dots[static_cast<size_t> (current)];
    int best = -1;
    double bestScore = kNoScore;
    for (size_t i = 0; i < dots.size(); ++i)
    {
        if (static_cast<int> (i) == current || (onlyType != 0 && dots[i].type != onlyType))
            continue;
        const double ex = static_cast<double> (dots[i].x) - from.x, ey = static_cast<double> (dots[i].y) - from.y;
        // `ahead` is the dot product and `side` the size of the cross product, so (dx, dy) must
        // have length 1 for the limits to be in rank units. Going right from (0.5, 0.5), a dot at
        // (0.7, 0.6) has ahead 0.2 and side 0.1 and scores 0.4; one at (0.85, 0.5) scores 0.35 and
        // wins although it is further away.
        const double ahead = ex * dx + ey * dy;
        if (ahead <= kMinAhead)
            continue;
        const double side = std::abs (ex * dy - ey * dx);
        if (side > kMaxSideRatio * ahead)
            continue;
        const double score = 2.0 * side + ahead;
        if (score < bestScore)
        {
            bestScore = score;
            best = static_cast<int> (i);
        }
    }
    return best;
}

int closestUntried (const std::vector<MapDot>& dots, int current, const std::vector<int>& tried)
{
    if (! validDot (dots, current))
        return -1;
    const auto& from = dots[static_cast<size_t> (current)];
    int best = -1;
    double bestScore = kNoScore;
    for (size_t i = 0; i < dots.size(); ++i)
    {
        const int index = static_cast<int> (i);
        if (index == current || std::find (tried.begin(), tried.end(), index) != tried.end())
            continue;
        const double distance =
            std::hypot (static_cast<double> (dots[i].x) - from.x, static_cast<double> (dots[i].y) - from.y);
        // Lengths are compared as a ratio: 0.1 s against 1 s gives about 1.95, which adds roughly
        // 0.1 to the score, as much as a tenth of the map's width. The floor keeps very short
        // sounds from dominating.
        const double lengths = std::abs (std::log ((dots[i].duration + kLengthFloor) / (from.duration + kLengthFloor)));
        const double score = distance + kLengthWeight * lengths;
        if (score < bestScore)
        {
            bestScore = score;
            best = index;
        }
    }
    return best;
}
} // namespace quav::sonic
