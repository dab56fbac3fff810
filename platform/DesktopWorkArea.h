#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

// What the desktop leaves to a window, as the window manager publishes it. On Linux the
// framework's list of displays gives each display's whole screen as its usable area: a
// panel's (task bar's) reserved strip is not taken off, so a window placed or sized by that
// area ends up with its title bar under the panel and its lower edge beyond the screen.
// Message thread.
namespace quav::platform
{
// The area of `display` that windows may use: the framework's usable area less the strips
// the desktop's panels reserve (the window manager's work area of the current desktop).
// The framework's usable area where the desktop publishes none (a bare X server, another
// system) or one that does not touch the display. Logical pixels, as the display's areas.
juce::Rectangle<int> usableArea (const juce::Displays::Display& display);

// The frame the window manager draws around a desktop window (its title bar and borders
// where the manager draws them), as the manager has published it for the window; nothing
// when it has not (no window manager, a window not yet managed, another system).
std::optional<juce::BorderSize<int>> windowManagerFrame (const juce::Component& window);
} // namespace quav::platform
