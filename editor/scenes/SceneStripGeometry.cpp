/*
 * Works out the strip's rectangles from the panel's size and tests points against those same
 * rectangles, keeping nothing between calls. Pads stretch with the width, chips keep their size
 * and only their number changes, and the keys hang from the right edge. padAt and songChipAt walk
 * the bounds functions, so a change to a rectangle moves its hit area too.
 */
#include "editor/scenes/SceneStripGeometry.h"

#include <algorithm>

namespace quav::scenestrip
{
namespace
{
constexpr int kPadSideRoom = 177, kPadGap = 3;
constexpr int kChipRightRoom = 114, kChipExtra = 88;
constexpr int kSongKeyFromRight = 104, kSongKeyWidth = 86;
constexpr int kLoopFromRight = 104, kRecFromRight = 59, kSmallKeyFromBottom = 33, kSmallKeyWidth = 41,
              kSmallKeyHeight = 19;
constexpr int kScrollKeepsShown = 4;
} // namespace

float padPitch (int panelWidth) noexcept
{
    return (float)(panelWidth - kPadSideRoom) / (float)kNumScenes;
}

juce::Rectangle<int> padBounds (int pad, int panelWidth) noexcept
{
    const float w = padPitch (panelWidth);
    // The unrounded step is multiplied before rounding, so errors do not add up: at width 1400 the
    // step is 79.4375 and pad 15 starts at 18 + 1192 = 1210.
    return { kLeft + juce::roundToInt ((float)pad * (w + (float)kPadGap)), kPadTop, juce::roundToInt (w), kPadHeight };
}

int padAt (juce::Point<int> point, int panelWidth) noexcept
{
    for (int pad = 0; pad < kNumScenes; ++pad)
        if (padBounds (pad, panelWidth).contains (point))
            return pad;
    return -1;
}

bool songKeysAnswer (int panelHeight) noexcept
{
    return panelHeight >= kSongRowMinHeight;
}

juce::Rectangle<int> songKeyBounds (int panelWidth, int panelHeight) noexcept
{
    // The key ends 36 above the panel's foot, 3 clear of LOOP and REC. Its height is positive only
    // above 854, which songKeysAnswer ensures when asked first.
    return { panelWidth - kSongKeyFromRight, kPadTop, kSongKeyWidth, panelHeight - kChipTop };
}

juce::Rectangle<int> loopKeyBounds (int panelWidth, int panelHeight) noexcept
{
    return { panelWidth - kLoopFromRight, panelHeight - kSmallKeyFromBottom, kSmallKeyWidth, kSmallKeyHeight };
}

juce::Rectangle<int> recKeyBounds (int panelWidth, int panelHeight) noexcept
{
    return { panelWidth - kRecFromRight, panelHeight - kSmallKeyFromBottom, kSmallKeyWidth, kSmallKeyHeight };
}

int chipSlots (int panelWidth) noexcept
{
    const int room = panelWidth - kChipRightRoom - kChipExtra;
    // Division truncates towards zero, so a slightly negative room would still count one slot
    // without the test.
    return room < 0 ? 0 : room / kChipPitch + 1;
}

juce::Rectangle<int> chipBounds (int slot) noexcept
{
    return { kLeft + kChipPitch * slot, kChipTop, kChipWidth, kChipHeight };
}

int songChipAt (juce::Point<int> point, int panelWidth, int scroll, int count) noexcept
{
    count = std::clamp (count, 0, kNumSongEntries);
    // With 7 parts index 7 is the add chip; a full list ends at its last part.
    const int lastIndex = count < kNumSongEntries ? count : count - 1;
    for (int slot = 0; slot < chipSlots (panelWidth); ++slot)
        if (chipBounds (slot).contains (point))
        {
            const int index = std::max (scroll, 0) + slot;
            return index <= lastIndex ? index : -1;
        }
    return -1;
}

bool inWheelRow (juce::Point<int> point, int panelWidth, int panelHeight) noexcept
{
    return songKeysAnswer (panelHeight) && point.y >= kChipTop && point.y < kChipTop + kWheelRowHeight &&
           point.x < panelWidth - kSongKeyFromRight;
}

int maxScroll (int count) noexcept
{
    // Ten parts scroll to 6 at most, leaving the last four in view.
    return std::max (count - kScrollKeepsShown, 0);
}

int cycleSteps (const std::array<int, kNumTracks>& lengths, const std::array<bool, kNumTracks>& hasStepOn) noexcept
{
    // Clamped lengths are at least 1, so withSteps staying 0 means no track has a step on.
    int withSteps = 0, longest = 1;
    for (size_t t = 0; t < lengths.size(); ++t)
    {
        const int length = std::clamp (lengths[t], 1, kNumSteps);
        longest = std::max (longest, length);
        if (hasStepOn[t])
            withSteps = std::max (withSteps, length);
    }
    return withSteps > 0 ? withSteps : longest;
}
} // namespace quav::scenestrip
