#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <unordered_map>

// Turns the colours components have stored on themselves from one skin's version of a
// design colour into another's. Each remapped colour records its design colour and the
// colour applied ("quavCanonical" / "quavApplied" + the colour id in decimal), so repeated
// switches never compound: the design colour is the fixed point. Message thread only.
namespace quav::look
{
// The 38 design colours the panel's stored colours are drawn from, in lookup order.
extern const std::array<juce::uint32, 38> kDesignPalette;

// Skinned colour (opaque) -> the first design colour of the palette that gives it.
using ReverseColourMap = std::unordered_map<juce::uint32, juce::uint32>;

struct ReverseColourMaps
{
    ReverseColourMap panel, control;
};

// skinColour (design, onPanel) of the skin in force.
using SkinLookup = std::function<juce::Colour (juce::Colour design, bool onPanel)>;

// True for a colour drawn straight on the panel's face rather than on a control's own face:
// a label's text, a tick box's caption and box. It takes the panel's version of its design
// colour (dark text on the light skins).
bool colourSitsOnPanel (const juce::Component& component, int colourId);

// The reverse maps of the skin that `lookup` stands for.
ReverseColourMaps makeReverseColourMaps (const SkinLookup& lookup);

// Re-derives every colour the component and its descendants set on themselves (button,
// slider and label colour ids) under the new skin's `lookup`, keeping each colour's alpha.
// A colour neither its records nor the maps explain is left alone with its records. A
// slider's value box is skipped itself: the look-and-feel colours it.
void remapComponentColours (juce::Component& component, const ReverseColourMaps& maps, const SkinLookup& lookup);

// A look-and-feel colour (such as a popup menu's) mapped through the control map; false
// when the map does not know it (it stays).
bool remapLookAndFeelColour (juce::LookAndFeel& lf, int colourId, const ReverseColourMaps& maps,
                             const SkinLookup& lookup);
} // namespace quav::look
