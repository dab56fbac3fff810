// Guards where the pattern map puts its cells, its length bar and its focus frame: cells
// that drift from the block gaps, a bar on the wrong side of the last played cell, a frame
// that misses the sixteen keys' steps, and cells that vanish on a narrow panel.
#include "editor/steps/PatternMapGeometry.h"

#include <gtest/gtest.h>

using namespace quav::patternmap;

TEST (PatternMapGeometry, CellsAndBlockGapsAcrossTheFullPanel)
{
    struct Case
    {
        int step, left, width;
    };
    const Case cases[] = { { 0, 28, 19 }, { 1, 49, 19 }, { 15, 339, 19 }, { 16, 366, 19 }, { 63, 1353, 19 } };
    for (const auto& c : cases)
    {
        const auto cell = cellAt (c.step, 1400);
        EXPECT_EQ (cell.left, c.left) << "step " << c.step;
        EXPECT_EQ (cell.width, c.width) << "step " << c.step;
    }
    EXPECT_FLOAT_EQ (cellStart (63, 1400) + cellWidth (1400), 1400.0f - 28.0f)
        << "the map ends 28 pixels from the edge";
}

TEST (PatternMapGeometry, TheLengthBarEndsThePlayedCells)
{
    struct Case
    {
        int length;
        float x;
    };
    const Case cases[] = {
        { 1, 48.0f },    // between cell 0 and cell 1
        { 16, 365.0f },  // just before the second block
        { 64, 1373.0f }, // after the last cell
        { 0, 48.0f },    // a length below 1 reads as 1
        { 99, 1373.0f }, // and above 64 as 64
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (lengthBarX (c.length, 1400), c.x) << "length " << c.length;
}

TEST (PatternMapGeometry, TheFocusFrameSurroundsTheShownPage)
{
    for (int page = 0; page < 4; ++page)
    {
        const auto frame = focusFrame (page, 1400);
        const auto first = cellAt (page * 16, 1400), last = cellAt (page * 16 + 15, 1400);
        EXPECT_LE (frame.left, first.left - 2) << "page " << page;
        EXPECT_GE (frame.left + frame.width, last.left + last.width + 2) << "page " << page;
        EXPECT_EQ (frame.width, 336);
    }
    EXPECT_EQ (focusFrame (0, 1400).left, 25);
    EXPECT_EQ (focusFrame (-1, 1400).left, 25);
}

TEST (PatternMapGeometry, ANarrowPanelKeepsEveryCellTwoPixelsWide)
{
    for (int step = 0; step < 64; ++step)
        EXPECT_EQ (cellAt (step, 300).width, 2) << "step " << step;
    EXPECT_EQ (dividerX (0, 1400), 27);
    EXPECT_EQ (dividerX (2, 1400), 27 + 2 * 336);
}
