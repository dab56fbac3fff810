#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

// How large the panel may be on the screen it is on: the zoom "Fit to this screen" picks and
// whether a chosen zoom's window fits, both counting what the window around the panel adds to
// it (its title bar, strips and borders, and the window manager's frame where it is known).
namespace quav::mainmenu
{
// What a window around the panel adds to it when that window cannot be measured (a host's
// window around the plug-in's view): a title bar's room.
inline const juce::BorderSize<int> kUnmeasuredWindowFrame { 60, 0, 0, 0 };

// The zoom of step item 900 + i, or of "Fit to this screen" on a display whose usable area
// is `usable` (none: a 1400 x 900 panel's room), at the host's scale, for a panel whose window
// adds `frame` around it; clamped to 0.5..2.
float uiSizeZoomInWindow (int id, std::optional<juce::Rectangle<int>> usable, float hostScale,
                          juce::BorderSize<int> frame);

// Whether the panel at this applied scale (zoom x host scale), in a window that adds `frame`
// around it, fits in `usable`.
bool uiSizeFits (float appliedScale, juce::Rectangle<int> usable, juce::BorderSize<int> frame);

// The status line of a UI size chosen from the menu: the zoom, and when the display whose
// usable area is `usable` cannot hold the panel's window at it, that it is too large and the
// size "Fit to this screen" gives.
juce::String uiSizeStatus (float zoom, float hostScale, std::optional<juce::Rectangle<int>> usable,
                           juce::BorderSize<int> frame);
} // namespace quav::mainmenu
