#pragma once

// What a window manager reads of a desktop window, and what it asks of it: the size hints
// (WM_NORMAL_HINTS) as the X server holds them, and a request for another size sent to the
// server as a window manager (or a tool such as xdotool) sends it. Needs an X display.
#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace quav::test
{
struct WindowSizeHints
{
    bool hasMinimum = false, hasMaximum = false;
    int minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;
};

// The window's WM_NORMAL_HINTS; nothing when the window is not on screen or has none.
std::optional<WindowSizeHints> readWindowSizeHints (juce::Component& window);

// The window's size in the X server's own words (its geometry, in screen pixels).
std::optional<juce::Point<int>> serverWindowSize (juce::Component& window);

// The window's place and size on the screen in the X server's own words (screen pixels).
std::optional<juce::Rectangle<int>> serverWindowBounds (juce::Component& window);

// The size of the screen the window is on (its root window), in screen pixels.
std::optional<juce::Rectangle<int>> serverScreenArea (juce::Component& window);

// The work area of that screen as its window manager publishes it for the current desktop
// (_NET_WORKAREA: the screen less the strips its panels reserve); the whole screen when no
// window manager publishes one.
std::optional<juce::Rectangle<int>> serverWorkArea (juce::Component& window);

// The window with the frame a window manager put around it (the manager's window that holds
// it, a child of the root); the window itself when nothing frames it. Screen pixels.
std::optional<juce::Rectangle<int>> serverFramedWindowBounds (juce::Component& window);

// Asks the X server to give the window this size, in screen pixels.
void requestWindowSize (juce::Component& window, int width, int height);
} // namespace quav::test
