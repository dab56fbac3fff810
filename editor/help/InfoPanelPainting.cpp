#include "editor/EditorHelpers.h"

#include <algorithm>

// The INFO box's picture: a header, the title, the value, the explanation and one row per
// gesture at the bottom (key on the left, what it does on the right).

namespace quav::editorparts
{
namespace
{
juce::Font plain (float height)
{
    return juce::Font (height);
}
juce::Font bold (float height)
{
    return juce::Font (height, juce::Font::bold);
}

// One line while the text fits the width set at most a little narrower; two (wrapped at a
// word) when it would have to be squeezed further or cut, as a long idea or a long
// control name would be.
int linesFor (const juce::String& text, const juce::Font& font, int width)
{
    constexpr float kMostSqueeze = 0.9f;
    return font.getStringWidthFloat (text) * kMostSqueeze > (float)width ? 2 : 1;
}

// Draws `text` at the top of what is left (one or two lines of `lineHeight`) and takes the
// rows it used from `y` and `rest`.
void drawWrappingText (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Colour colour,
                       int lineHeight, float minimumScale, int width, int& y, int& rest)
{
    const int lines = linesFor (text, font, width);
    const int height = std::min (rest, lineHeight * lines);
    g.setColour (colour);
    g.setFont (font);
    g.drawFittedText (text, 8, y, width, height, juce::Justification::centredLeft, lines, minimumScale);
    y += height;
    rest -= height;
}
} // namespace

void QuavInfoPanel::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const int width = std::max (w - 16, 0);
    int rest = std::max (h - 12, 0);
    int y = 6;

    g.fillAll (background);
    g.setColour (textColour.withAlpha ((juce::uint8)0x1F));
    g.drawRect (getLocalBounds(), 1);

    const int headerH = std::min (rest, 11);
    g.setColour (dimColour);
    g.setFont (bold (10.0f));
    g.drawText ("QUAV / INFO", 8, y, width, headerH, juce::Justification::centredLeft, true);
    rest -= headerH;
    y += headerH;

    drawWrappingText (g, title, bold (12.0f), textColour, 15, 0.8f, width, y, rest);
    if (value.isNotEmpty())
        drawWrappingText (g, value, bold (15.0f), accentColour, 18, 0.7f, width, y, rest);

    juce::StringArray lines;
    lines.addLines (hints);
    lines.removeEmptyStrings();
    const int hintsH = std::min (rest, 11 * lines.size());
    rest -= hintsH;
    const int gap = std::min (rest, 2);

    if (body.isNotEmpty())
    {
        juce::AttributedString text;
        text.setJustification (juce::Justification::topLeft);
        text.setWordWrap (juce::AttributedString::byWord);
        text.append (body, plain (10.5f), textColour.withAlpha ((juce::uint8)0xE0));
        const juce::Rectangle<int> area (8, y + 1, width, std::max (rest - gap - 2, 0));
        juce::TextLayout layout;
        layout.createLayout (text, (float)width);
        const juce::Graphics::ScopedSaveState keep (g);
        g.reduceClipRegion (area);
        layout.draw (g, area.toFloat());
    }

    int rowY = y + rest;
    int left = hintsH;
    g.setFont (plain (10.0f));
    for (const auto& line : lines)
    {
        const int rowH = std::min (left, 11);
        const int split = line.lastIndexOf ("  ");
        const auto key = split >= 0 ? line.substring (0, split) : line;
        const auto action = split >= 0 ? line.substring (split + 2) : juce::String();
        g.setColour (accentColour.withAlpha ((juce::uint8)0xE6));
        g.drawText (key, 8, rowY, width, rowH, juce::Justification::centredLeft, true);
        g.setColour (dimColour);
        g.drawText (action, 8, rowY, width, rowH, juce::Justification::centredRight, true);
        rowY += rowH;
        left -= rowH;
    }
}
} // namespace quav::editorparts
