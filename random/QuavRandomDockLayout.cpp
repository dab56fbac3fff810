/*
 * Lays the dock out as a top row of keys and slider above a row of chips, and paints the captions
 * around them. paint() takes its positions from the bounds resized() gave the slider, the ROLL key
 * and the chips, so the gaps reserved in one must fit the offsets used in the other. Sizes are
 * clamped at zero, so a dock that is too small yields empty controls instead of negative ones.
 */
#include "random/QuavRandomDock.h"

#include "look/QuavHardwareLookAndFeel.h"

#include <algorithm>

// Where the dock's controls sit and what it paints around them: the frame, the title, the
// AMOUNT captions, the result line and the chip group captions.

namespace
{
constexpr juce::uint32 kFace = 0xff1d1c1a, kAccent = 0xffe55c2b, kLit = 0xffc8db45, kTitle = 0xffefeee9;
constexpr juce::uint32 kDim = 0xff9e9c94, kRule = 0xff57564f;
constexpr int kGroupGap = 18, kChipGap = 4;

juce::Font boldFont (float height)
{
    return juce::Font (height, juce::Font::bold);
}

// Takes up to `amount` pixels from the left or right of `row` (never more than is left).
juce::Rectangle<int> takeLeft (juce::Rectangle<int>& row, int amount)
{
    // With its result dropped, a call just skips a gap.
    return row.removeFromLeft (std::clamp (amount, 0, row.getWidth()));
}
juce::Rectangle<int> takeRight (juce::Rectangle<int>& row, int amount)
{
    return row.removeFromRight (std::clamp (amount, 0, row.getWidth()));
}
} // namespace

void QuavRandomDock::resized()
{
    const int w = getWidth(), h = getHeight();
    auto inner = juce::Rectangle<int> (10, 8, std::max (w - 20, 0), std::max (h - 16, 0));
    auto top = inner.removeFromTop (std::min (26, inner.getHeight()));

    // Room for the title, which paint() draws from x 10 to 100.
    takeLeft (top, 92);
    thisTrackKey.setBounds (takeLeft (top, 130));
    takeLeft (top, 4);
    allTracksKey.setBounds (takeLeft (top, 104));
    takeLeft (top, 16);
    soundKey.setBounds (takeLeft (top, 70));
    takeLeft (top, 4);
    patternKey.setBounds (takeLeft (top, 74));
    takeLeft (top, 4);
    everythingKey.setBounds (takeLeft (top, 98));

    // The right-hand keys are cut off before the slider is placed, so the slider gets what is left
    // between the two groups.
    closeKey.setBounds (takeRight (top, 70));
    takeRight (top, 6);
    rollKey.setBounds (takeRight (top, 120));
    takeRight (top, 14);

    // Room for the "AMOUNT" and "subtle" captions, which start 82 and 40 pixels left of the
    // slider.
    takeLeft (top, 84);
    const int remaining = top.getWidth();
    // Leaves 40 pixels for "wild" where it can, but prefers a 120 pixel slider. With 290 remaining
    // the slider is 250 wide, with 150 it is 120, and with 90 it takes all 90.
    amountSlider.setBounds (takeLeft (top, std::min ({ 260, remaining, std::max (120, remaining - 40) })));

    // The 16 pixels above the chips hold the group captions and their rule. At height 70 the chips
    // start at 50 and must end at 62, so they are 12 high instead of 24.
    const int chipY = std::min (inner.getY() + 16, 8 + std::max (h - 16, 0));
    const int chipH = std::clamp (8 + std::max (h - 16, 0) - chipY, 0, 24);
    // The 100 is two margins of 10, eleven chip gaps of 4 and two group gaps of 18. At width 1200
    // each chip gets 1100 / 14 = 78 pixels.
    const int chipW = std::max ((w - 100) / kChips, 0);
    int x = 10;
    for (size_t i = 0; i < chips.size(); ++i)
    {
        chips[i].setBounds (x, chipY, chipW, chipH);
        // PITCH and SLICES end their groups; the Group table in paint() has to name the same
        // indices.
        const bool groupEnds = i == 8 || i == 12;
        x += chipW + (groupEnds ? kGroupGap : kChipGap);
    }
}

void QuavRandomDock::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    // The dock keeps a dark face on every skin, while the light skins turn light text
    // dark: the words on the face take whichever of their colours reads on it.
    const auto face = colour (kFace);
    const auto title = quav::look::readableTextColour (colour (kTitle), face);
    const auto dim = quav::look::readableTextColour (colour (kDim), face);
    g.setColour (face);
    g.fillRoundedRectangle (bounds, 4.0f);
    g.setColour (colour (kAccent).withAlpha ((juce::uint8)0xb2));
    // Half a pixel inwards, so the one pixel outline isn't cut off at the dock's edge.
    g.drawRoundedRectangle (bounds.reduced (0.5f), 4.0f, 1.0f);
    g.setColour (colour (kLit));
    g.fillRect (10, 8, 30, 3);
    g.setColour (title);
    g.setFont (boldFont (17.0f));
    g.drawText ("RANDOM", juce::Rectangle<int> (10, 12, 90, 22), juce::Justification::centredLeft, false);

    const auto s = amountSlider.getBounds();
    g.setColour (colour (kAccent));
    g.setFont (boldFont (9.5f));
    g.drawText ("AMOUNT", juce::Rectangle<int> (s.getX() - 82, s.getY(), 50, s.getHeight()),
                juce::Justification::centredLeft, false);
    g.setColour (dim);
    g.setFont (juce::Font (9.5f));
    g.drawText ("subtle", juce::Rectangle<int> (s.getX() - 40, s.getY(), 38, s.getHeight()),
                juce::Justification::centredRight, false);
    g.drawText ("wild", juce::Rectangle<int> (s.getRight() + 4, s.getY(), 30, s.getHeight()),
                juce::Justification::centredLeft, false);

    if (resultText.isNotEmpty())
    {
        // Starts clear of "wild", which ends 34 pixels right of the slider.
        const int left = s.getRight() + 40;
        const int width = rollKey.getX() - left - 12;
        // At dock width 1300 the line gets 92 pixels; at 1200 only 2 are left, and it is not
        // drawn.
        if (width > 60)
        {
            g.setColour (colour (kLit));
            g.setFont (boldFont (10.5f));
            g.drawFittedText (resultText, left, rollKey.getY() - 4, width, rollKey.getHeight() + 8,
                              juce::Justification::centredLeft, 2, 0.8f);
        }
    }

    struct Group
    {
        const char* caption;
        size_t first, last;
    };
    // First and last chip index of each group, both included.
    for (const auto& group : { Group { "SOUND", 0, 8 }, Group { "PATTERN", 9, 12 }, Group { "ONCE", 13, 13 } })
    {
        const int x0 = chips[group.first].getX();
        const int x1 = chips[group.last].getRight();
        const int rowY = chips[group.first].getY();
        g.setColour (colour (kRule));
        g.fillRect (x0, rowY - 5, std::max (x1 - x0, 0), 1);
        g.setColour (dim);
        g.setFont (boldFont (8.5f));
        g.drawText (group.caption, juce::Rectangle<int> (x0, rowY - 13, std::max (x1 - x0, 0), 10),
                    juce::Justification::centredLeft, false);
    }
}
