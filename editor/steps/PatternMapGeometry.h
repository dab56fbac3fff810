#pragma once

// Where the 64-step pattern map sits in the pattern box, for a panel `width` pixels wide:
// four blocks of sixteen thin cells with a wider gap between blocks, spanning x = 28 to
// width - 28.
namespace quav::patternmap
{
struct Cell
{
    int left = 0, width = 0;
};

// The unrounded start of cell `step` (0..63).
float cellStart (int step, int width);
float cellWidth (int width);

// The pixel column of a cell; never narrower than 2 pixels, so no cell vanishes on a narrow
// panel (neighbours may then touch or overlap).
Cell cellAt (int step, int width);

// The centre x of the bar that ends the track's length: before the first cell past the
// length, or after the last cell when all 64 play.
float lengthBarX (int length, int width);

// The frame round the sixteen steps the step keys show (page 0..3): left edge and width.
Cell focusFrame (int page, int width);

// x of block divider k (0..3).
int dividerX (int k, int width);
} // namespace quav::patternmap
