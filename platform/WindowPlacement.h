#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Where a desktop window sits on its screen. The panel's window has one size per zoom and
// cannot be made smaller by hand, so a zoom that grows it must not leave its lower part (or
// its title bar, by which it is moved) beyond the screen's edge.
namespace quav::platform
{
// The window's outer area on the screen: its bounds and, where the window manager has said
// how wide a frame it draws around the window, that frame. Desktop windows only.
juce::Rectangle<int> outerWindowArea (const juce::Component& window);

// Moves a desktop window into the work area (the screen less its task bars and docks, see
// usableArea) of the display it is mostly on, its frame included. A window larger than the area in one direction
// puts its top (or left) edge on the area's: the title bar, by which it is moved, and the
// panel's top row stay on the screen. True when the window moved. Message thread.
bool keepInsideWorkArea (juce::Component& window);

// What the desktop window around `inner` adds to it on the screen on each side: the window's
// title bar, borders and strips, and the window manager's frame where it is known. Empty when
// `inner` fills a window that has no frame known (a plug-in's view, whose host window is not
// ours to measure).
juce::BorderSize<int> frameAround (const juce::Component& inner);
} // namespace quav::platform
