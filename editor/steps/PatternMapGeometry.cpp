/*
 * Turns step numbers and a panel width into x positions for the map's painting. Positions stay
 * fractional until the edges are rounded, so rounding errors do not add up from cell to cell.
 */
#include "editor/steps/PatternMapGeometry.h"

#include <algorithm>
#include <cmath>

namespace quav::patternmap
{
namespace
{
constexpr float kFirstCell = 28.0f;
constexpr float kCellGap = 2.0f;
constexpr float kBlockGap = 6.0f;
constexpr int kStepsPerBlock = 16;
constexpr int kSteps = 64;

int rounded (float v)
{
    return (int)std::lround (v);
}
} // namespace

float cellWidth (int width)
{
    // The 200 is two margins of 28, 63 gaps of 2 and three block gaps of 6; a width of 1000 leaves
    // 12.5 per cell.
    return (float)(width - 200) / 64.0f;
}

float cellStart (int step, int width)
{
    const int s = std::clamp (step, 0, kSteps - 1);
    return kFirstCell + (float)s * (cellWidth (width) + kCellGap) + kBlockGap * (float)(s / kStepsPerBlock);
}

Cell cellAt (int step, int width)
{
    const float x = cellStart (step, width);
    const int left = rounded (x);
    const int w = rounded (x + cellWidth (width)) - left;
    return { left, w < 3 ? 2 : w };
}

float lengthBarX (int length, int width)
{
    const int n = std::clamp (length, 1, kSteps);
    if (n < kSteps)
        return (float)cellAt (n, width).left - 1.0f;
    return cellStart (kSteps - 1, width) + cellWidth (width) + 1.0f;
}

Cell focusFrame (int page, int width)
{
    const float d = cellWidth (width);
    // One page is 16 cells, 16 gaps and a block gap, hence 38; the frame stands 3 pixels outside
    // its cells.
    const int left = page <= 0 ? 25 : rounded (kFirstCell + (float)page * (16.0f * d + 38.0f)) - 3;
    return { left, rounded (16.0f * d + 30.0f) + 6 };
}

int dividerX (int k, int width)
{
    return 27 + k * ((width - 54) / 4);
}
} // namespace quav::patternmap
