#include "editor/EditorHelpers.h"

// The teach box: what to move next, drawn in the skin's colours (the design colours as they
// stand when no colour function is set).

namespace
{
constexpr juce::uint32 kFill = 0xff1a1917, kOutline = 0xffe55c2b, kTitle = 0xffc8db45, kHeading = 0xffefeee9,
                       kBody = 0xffb9b5a3;
constexpr int kKeyWidth = 72, kKeyHeight = 24;
} // namespace

namespace quav::editorparts
{
void TeachBox::paint (juce::Graphics& g)
{
    const auto colour = [this] (juce::uint32 design) { return colourFor ? colourFor (design) : juce::Colour (design); };
    const int w = getWidth();
    g.fillAll (colour (kFill));
    g.setColour (colour (kOutline));
    g.drawRect (getLocalBounds(), 2);

    g.setColour (colour (kTitle));
    g.setFont (juce::Font (12.0f, juce::Font::bold));
    g.drawText (title, 14, 8, w - 28, 18, juce::Justification::centredLeft, true);

    g.setColour (colour (kHeading));
    g.setFont (juce::Font (17.0f, juce::Font::bold));
    g.drawFittedText (heading, 14, 30, w - 28, 30, juce::Justification::centredLeft, 1);

    g.setColour (colour (kBody));
    g.setFont (juce::Font (11.0f));
    g.drawFittedText (body, 14, 62, w - 180, 40, juce::Justification::topLeft, 3);
}

void TeachBox::resized()
{
    skipKey.setBounds (getWidth() - 162, getHeight() - 34, kKeyWidth, kKeyHeight);
    cancelKey.setBounds (getWidth() - 84, getHeight() - 34, kKeyWidth, kKeyHeight);
}
} // namespace quav::editorparts
