// Guards the names the effect controls and the MASTER page show for stored values: a value
// from a file or a host past either end of a table must show a defined name and never read
// past the table.
#include "editor/sound/FxNames.h"

#include <gtest/gtest.h>

using namespace quav::fxnames;

TEST (FxNames, EffectTypesAndTheirKnobNamesInAndOutOfTheTable)
{
    const struct
    {
        int type;
        const char *name, *a, *b;
    } cases[] = {
        { 0, "OFF", "A", "B" },
        { 1, "DRIVE", "DRIVE", "TONE" },
        { 13, "SPACE", "SIZE", "DECAY" },
        { 15, "DJ FILTER", "LP <> HP", "RESO" },
        { 16, "?", "A", "B" },
        { 20, "?", "A", "B" },
        { -1, "", "A", "B" },
        { -2147483647 - 1, "", "A", "B" },
        { 2147483647, "?", "A", "B" },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (effectTypeName (c.type), c.name) << c.type;
        EXPECT_EQ (effectKnobA (c.type), c.a) << c.type;
        EXPECT_EQ (effectKnobB (c.type), c.b) << c.type;
    }
}

TEST (FxNames, EchoAndSpaceNamesClampIntoTheirTables)
{
    const struct
    {
        juce::String (*name) (int);
        int value;
        const char* expected;
    } cases[] = {
        { echoDivisionName, 12, "1 BAR" }, { echoDivisionName, -3, "1/16" }, { echoDivisionName, 4, "1/8D" },
        { echoTypeName, -1, "TAPE" },      { echoTypeName, 7, "REVERSE" },   { echoTypeName, 2, "BUCKET" },
        { spaceTypeName, -1, "HALL" },     { spaceTypeName, 99, "CLOUD" },   { spaceTypeName, 4, "SHIMMER" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.name (c.value), c.expected) << c.value;
}
