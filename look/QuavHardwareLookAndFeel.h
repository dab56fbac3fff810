#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The instrument's look-and-feel. It holds the skin in force; everything coloured on the
// panel asks skinColour for the colour of its design colour. Message thread only.
class QuavHardwareLookAndFeel : public juce::LookAndFeel_V4
{
public:
    QuavHardwareLookAndFeel() = default;

    // The skin in force (0..13 built-in, 14 and up user skins). Only the editor's skin
    // switch writes it.
    int skinIndex = 0;

    // design: a colour of the DARK skin. onPanel: true for the panel face and text on it,
    // false for controls (keys, knobs, displays, menus).
    juce::Colour skinColour (juce::Colour design, bool onPanel) const;

    // The lookup bound to one surface, for side panels that colour themselves. The function
    // refers to this look-and-feel, which must outlive it.
    std::function<juce::Colour (juce::uint32)> colourLookup (bool onPanel) const;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuavHardwareLookAndFeel)
};
