#pragma once

#include "browser/SonicMapGeometry.h"

#include <vector>

// Finding dots on the sonic map: the dot under a point, the nearest dot in a direction
// (darker, brighter, punchier, softer) and the closest-sounding dot not tried yet. Pure
// functions over a copy of the dots; any thread.
namespace quav::sonic
{
// The index of the dot nearest to `point` among those of `onlyType` (every dot for 0),
// counting only dots strictly closer than `maxDistance`; the lower index wins a tie; -1
// when none.
int nearestDot (const std::vector<MapDot>& dots, const MapGeometry& geometry, juce::Point<float> point,
                float maxDistance, int onlyType);

// The best dot from `current` in the direction (dx, dy) of rank space, among dots of
// `onlyType`: ahead by more than 0.004, no further to the side than 1.2 times ahead, the
// smallest 2 x side + ahead. With no valid `current`, the dot nearest the plot centre
// whatever the direction. -1 when none.
int neighbourInDirection (const std::vector<MapDot>& dots, const MapGeometry& geometry, int current, float dx, float dy,
                          int onlyType);

// The closest-sounding dot to `current` (rank distance and length) that is not `current`
// and not in `tried`, whatever its type; -1 when none or `current` is not valid.
int closestUntried (const std::vector<MapDot>& dots, int current, const std::vector<int>& tried);

inline bool validDot (const std::vector<MapDot>& dots, int index)
{
    return index >= 0 && index < static_cast<int> (dots.size());
}
} // namespace quav::sonic
