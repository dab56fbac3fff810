#include "look/QuavHardwareLookAndFeel.h"

#include "look/TextPictures.h"

// Labels as the stock look draws them (background, text fitted into the border, outline),
// with the text drawn from a cached picture: the panel shows a few hundred labels whose
// text rarely changes.

void QuavHardwareLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    g.fillAll (label.findColour (juce::Label::backgroundColourId));
    if (! label.isBeingEdited())
    {
        const auto alpha = label.isEnabled() ? 1.0f : 0.5f;
        const auto font = getLabelFont (label);
        const auto area = getLabelBorderSize (label).subtractedFrom (label.getLocalBounds());
        quav::look::drawFittedText (
            g, label.getText(), font, label.findColour (juce::Label::textColourId).withMultipliedAlpha (alpha), area,
            label.getJustificationType(), std::max (1, (int)((float)area.getHeight() / font.getHeight())),
            label.getMinimumHorizontalScale());
        g.setColour (label.findColour (juce::Label::outlineColourId).withMultipliedAlpha (alpha));
    }
    else if (label.isEnabled())
    {
        g.setColour (label.findColour (juce::Label::outlineColourId));
    }
    g.drawRect (label.getLocalBounds());
}
