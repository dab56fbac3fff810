#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// What the desktop's mice are doing, for the refresh timer: it must not take an undo step
// while a button is held, nor move a control out from under the hand that holds it.
namespace quav::mouse
{
// The button state of the main mouse: the first source of mouse type, or the first source
// of any type when none is a mouse (a touch screen).
bool mainButtonHeld();

// True while some mouse source has a button down over this control (or a part of it, such
// as a slider's value box).
bool holds (const juce::Component& control);
} // namespace quav::mouse
