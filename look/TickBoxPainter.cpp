#include "look/QuavHardwareLookAndFeel.h"

#include "look/Fonts.h"
#include "look/TextPictures.h"

#include <algorithm>

// A tick box with a caption. The stock painter sets the caption in up to 15 pt and leaves
// 10 px after the box, so a short box on the panel showed "RHYT..." for RHYTHM. Here the
// size follows the box's width as well as its height (a row of equal boxes shares one
// size), the caption may be set a little narrower, and only a caption that still would not
// fit steps down further (not below 11 pt). The tick's square follows the caption's size.

namespace
{
constexpr float kLargestCaption = 15.0f, kSmallestCaption = 11.0f, kCaptionStep = 0.5f;
constexpr float kWidthPerPoint = 5.5f, kMostSqueeze = 0.85f;
constexpr float kBoxLeft = 4.0f, kGapAfterBox = 6.0f, kRightMargin = 2.0f;

float roomBeside (float width, float captionSize)
{
    return width - (kBoxLeft + captionSize * 1.1f + kGapAfterBox) - kRightMargin;
}
} // namespace

void QuavHardwareLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted,
                                                bool down)
{
    const auto text = button.getButtonText();
    const auto width = (float)button.getWidth(), height = (float)button.getHeight();

    float size = std::min ({ kLargestCaption, height * 0.75f, width / kWidthPerPoint });
    while (size > kSmallestCaption
           && quav::panelFont (size).getStringWidthFloat (text) * kMostSqueeze > roomBeside (width, size))
        size = std::max (kSmallestCaption, size - kCaptionStep);

    const float box = size * 1.1f;
    drawTickBox (g, button, kBoxLeft, (height - box) * 0.5f, box, box, button.getToggleState(), button.isEnabled(),
                 highlighted, down);

    auto colour = button.findColour (juce::ToggleButton::textColourId);
    if (! button.isEnabled())
        colour = colour.withMultipliedAlpha (0.5f);
    const int left = juce::roundToInt (kBoxLeft + box + kGapAfterBox);
    const auto area = button.getLocalBounds().withTrimmedLeft (left).withTrimmedRight ((int)kRightMargin);
    quav::look::drawFittedText (g, text, quav::panelFont (size), colour, area, juce::Justification::centredLeft, 1,
                                kMostSqueeze);
}
