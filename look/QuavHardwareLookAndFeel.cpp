#include "QuavHardwareLookAndFeel.h"

#include "look/SkinColour.h"

juce::Colour QuavHardwareLookAndFeel::skinColour (juce::Colour design, bool onPanel) const
{
    return quav::skinColourFor (skinIndex, design, onPanel);
}

std::function<juce::Colour (juce::uint32)> QuavHardwareLookAndFeel::colourLookup (bool onPanel) const
{
    return [this, onPanel] (juce::uint32 design) { return skinColour (juce::Colour (design), onPanel); };
}
