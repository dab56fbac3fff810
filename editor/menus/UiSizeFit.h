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
// is `usable` (none: a 1400 x 900 panel's room), at the host's scale (held to the range of
// real displays' scales), for a panel whose window adds `frame` around it; clamped to 0.5..2.
float uiSizeZoomInWindow (int id, std::optional<juce::Rectangle<int>> usable, float hostScale,
                          juce::BorderSize<int> frame);

// Whether the panel at this applied scale (zoom x host scale), in a window that adds `frame`
// around it, fits in `usable`.
bool uiSizeFits (float appliedScale, juce::Rectangle<int> usable, juce::BorderSize<int> frame);

// What the menu and the status line say of a zoom the display whose usable area is `usable`
// cannot hold in the panel's window: that it is too large, and the size "Fit to this screen"
// gives where that is smaller. Empty when it fits, or when no display is known.
juce::String uiSizeTooLarge (float zoom, float hostScale, std::optional<juce::Rectangle<int>> usable,
                             juce::BorderSize<int> frame);

// The status line of a UI size chosen from the menu: the zoom, and when the display whose
// usable area is `usable` cannot hold the panel's window at it, that it is too large and the
// size "Fit to this screen" gives.
juce::String uiSizeStatus (float zoom, float hostScale, std::optional<juce::Rectangle<int>> usable,
                           juce::BorderSize<int> frame);

// What the panel's window adds around it on the screen (title bar, strips, frame); a title
// bar's room where that window is not ours to measure (a host's around the plug-in's view).
juce::BorderSize<int> panelWindowFrame (const juce::Component& panel);

// Puts `tooLarge` into the main menu's UI size items, a field ("  |  " apart) per row, as
// inform-only rows in the header style right above "Fit to this screen", the item that mends it: at a size the screen
// cannot hold, the status line lies beyond the screen's edge, and MENU is where a smaller size is picked. Nothing when
// empty.
void sayInUiSizeItems (juce::PopupMenu& mainMenu, const juce::String& tooLarge);
} // namespace quav::mainmenu
