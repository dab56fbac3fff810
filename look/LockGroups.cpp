/*
 * Finds the lock group of a parameter row by looking its group name up in a small table.
 */
#include "look/LockGroups.h"

#include "processor/ParamTables.h"

#include <cstring>

namespace quav
{
namespace
{
struct GroupRow
{
    const char* paramGroup;
    int lockGroup;
};

constexpr GroupRow kGroupRows[] = {
    { "PITCH", 1 }, { "FILTER", 2 }, { "AMP", 3 }, { "GRAIN", 4 }, { "QUAV", 4 }, { "FX", 5 }, { "SENDS", 5 },
};
} // namespace

int lockGroupOf (int trackParamRow) noexcept
{
    const char* group = trackRangeClamped (trackParamRow).group;
    for (const auto& row : kGroupRows)
        if (std::strcmp (row.paramGroup, group) == 0)
            return row.lockGroup;
    // Names without a row in the table end up in group 0.
    return 0;
}
} // namespace quav
