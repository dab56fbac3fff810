/*
 * Computes the places of the mixer's parts from its width and height alone, keeping no state, so
 * equal sizes give equal places. columnAt supplies the left edge and width on which the fader,
 * meter, name and key rectangles are built. trackAtPoint runs the same geometry the other way,
 * from a point to a track. Sizes that would turn negative in a small mixer are held at 0.
 */
#include "panels/MixerLayout.h"

#include <cmath>

namespace quav::mixer
{
namespace
{
constexpr int kFaderTop = 48, kMeterTop = 46, kNameTop = 6;
constexpr int kLowerBlock = 126, kPanRow = 16, kKnobRow = 54, kKeyRow = 22, kCaptionBand = 11;

float columnWidth (int width)
{
    return (float)std::max (width - 16, 0) / (float)kColumns;
}
} // namespace

Column columnAt (int i, int width)
{
    // At a width of 1716 a column takes 100: column 2 starts at 210 and is 96 wide, leaving a gap
    // of 4. Each edge is rounded from i * c, so rounding errors do not pile up to the right.
    const float c = columnWidth (width);
    return { (int)std::lround ((float)i * c + 10.0f), (int)std::lround (std::max (c - 4.0f, 0.0f)) };
}

StripPlaces stripPlaces (int i, int width, int height)
{
    const auto [x, w] = columnAt (i, width);
    const int block = std::max (height - 52, 0);
    // The lower block is served first. A height of 478 leaves 126 for it and 300 for the fader
    // part; at 152 it gets the whole 100 and the fader's height is 0.
    const int lower = std::min (block, kLowerBlock);
    const int upper = block - lower;

    StripPlaces s;
    s.level = { x + w / 3, kFaderTop, w - w / 3, std::max (upper - 4, 0) };

    // Each row takes at most what is left of the block; the rest stays empty.
    juce::Rectangle<int> rest (x, 46 + upper, w, lower);
    rest.removeFromTop (4);
    const auto panRow = rest.removeFromTop (kPanRow);
    rest.removeFromTop (6);
    const auto knobRow = rest.removeFromTop (kKnobRow);
    rest.removeFromTop (6);
    const auto keyRow = rest.removeFromTop (kKeyRow);

    s.pan = { x + 2, panRow.getY(), std::max (w - 4, 0), panRow.getHeight() };
    // A full row of 54 leaves 38 for the knob, clear of the caption band at the bottom of the row.
    const int knobHeight = std::max (knobRow.getHeight() - std::min (knobRow.getHeight(), 12) - 4, 0);
    // An odd pixel goes to the right half: a width of 95 splits into 47 and 48.
    const int half = w / 2;
    s.sendEcho = { x + 2, knobRow.getY() + 2, std::max (half - 4, 0), knobHeight };
    s.sendSpace = { x + half + 2, knobRow.getY() + 2, std::max (w - half - 4, 0), knobHeight };
    const int captionY = knobRow.getBottom() - std::min (knobRow.getHeight(), kCaptionBand);
    const int captionH = knobRow.getBottom() - captionY;
    s.echoCaption = { x, captionY, half, captionH };
    s.spaceCaption = { x + half, captionY, w - half, captionH };
    s.mute = { x + 1, keyRow.getY(), std::max (half - 2, 0), keyRow.getHeight() };
    s.solo = { x + half + 1, keyRow.getY(), std::max (w - half - 2, 0), keyRow.getHeight() };
    return s;
}

juce::Rectangle<int> masterFaderPlace (int width, int height)
{
    const auto [x, w] = columnAt (kMasterColumn, width);
    return { x + w / 2, kFaderTop, w - w / 2, std::max (height - 186, 0) };
}

int columnHeight (int height)
{
    return std::max (height - 12, 0);
}

juce::Rectangle<int> nameBand (int i, int width, int height)
{
    const auto [x, w] = columnAt (i, width);
    return { x, kNameTop, w, std::min (columnHeight (height), 34) };
}

juce::Rectangle<int> trackMeter (int i, int width, int height)
{
    const auto [x, w] = columnAt (i, width);
    // Stays in the left third of the column, beside the fader that stripPlaces puts in the other
    // two.
    return { x + 3, kMeterTop, std::max (w / 3 - 6, 0), std::max (height - 182, 0) };
}

juce::Rectangle<int> masterMeter (int side, int width, int height)
{
    const auto [x, w] = columnAt (kMasterColumn, width);
    // A column 96 wide gives 40 here, so two bars of 18, at x + 5 and x + 25.
    const int inner = std::max (w / 2 - 8, 0);
    const int meterHeight = std::max (height - 186, 0);
    if (side == 0)
        return { x + 5, kFaderTop, std::max (inner / 2 - 2, 0), meterHeight };
    return { x + 5 + inner / 2, kFaderTop, std::max (inner - inner / 2 - 2, 0), meterHeight };
}

int trackAtPoint (int x, int y, int width, int height)
{
    for (int t = 0; t < kMasterColumn; ++t)
    {
        const auto [cx, w] = columnAt (t, width);
        const bool inName = x >= cx && x < cx + w && y >= kNameTop && y < kNameTop + std::min (columnHeight (height), 34);
        const auto meter = trackMeter (t, width, height);
        // height - 136 is the bottom edge of trackMeter, its top of 46 plus height - 182; the two
        // must change together.
        const bool onMeter = x >= meter.getX() && x < meter.getRight() && y >= kMeterTop && y < height - 136;
        if (inName || onMeter)
            return t;
    }
    return -1;
}
} // namespace quav::mixer
