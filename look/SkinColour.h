#pragma once

#include "look/Skins.h"

#include <juce_graphics/juce_graphics.h>

// Turns a design colour (a colour of the DARK skin, in which every panel colour is written)
// into the colour of a skin. Pure and allocation-free: it is called for nearly every colour
// of every paint. Message thread only (it reads the user-skin registry).
namespace quav
{
// onPanel: true for the panel face and text printed on it, false for controls.
juce::Colour skinColourFor (int skinId, juce::Colour design, bool onPanel);
} // namespace quav
