// Guards the captions of the MOD page's keys against values from outside the tables (a
// file, a host, a controller): a wave, trigger or destination past its table read past the
// end or showed a wrong name, a division out of range showed nothing, a follower shown as
// the wrong track.
#include "editor/sound/LfoStripTexts.h"

#include <gtest/gtest.h>

using namespace quav::lfotext;

namespace
{
struct Case
{
    const char* what;
    juce::String (*caption) (int);
    int value;
    const char* expected;
};

const Case kCases[] = {
    { "first wave", waveName, 0, "TRI" },
    { "last wave", waveName, 10, "DESIGN~" },
    { "wave past the table", waveName, 11, "?" },
    { "negative wave", waveName, -1, "?" },
    { "huge wave", waveName, 1 << 30, "?" },
    { "first trigger", triggerName, 0, "FREE" },
    { "last trigger", triggerName, 4, "HALF" },
    { "trigger past the table", triggerName, 5, "?" },
    { "negative trigger", triggerName, -3, "?" },
    { "first division", divisionName, 0, "1/64" },
    { "triplet division", divisionName, 4, "1/8T" },
    { "last division", divisionName, 13, "16 BAR" },
    { "division past the table", divisionName, 20, "16 BAR" },
    { "negative division", divisionName, -2, "1/64" },
    { "own track", followerText, -1, "SRC SELF" },
    { "any negative follower", followerText, -7, "SRC SELF" },
    { "third track", followerText, 2, "SRC T3" },
    { "last track", followerText, 15, "SRC T16" },
    { "empty slot", destinationText, -1, "+ DEST" },
    { "slot below empty", destinationText, -5, "+ DEST" },
    { "first row", destinationText, 0, "VOLUME" },
    { "a filter row", destinationText, 5, "CUTOFF" },
    { "last row", destinationText, 62, "START" },
    { "row past the table", destinationText, 99, "START" },
};
} // namespace

TEST (LfoStripTexts, EveryValueGetsItsCaptionAndOutOfRangeValuesNeverReadPastATable)
{
    for (const auto& c : kCases)
        EXPECT_EQ (c.caption (c.value), juce::String (c.expected)) << c.what;
}
