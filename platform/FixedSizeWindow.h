#pragma once

#include "platform/WindowPlacement.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// A desktop window whose content has one size only: the panel is laid out at fixed pixel
// positions and scales only as a whole (the zoom), so a window of any other size would cut it
// apart. The window manager is told the size the window has, as its smallest and largest,
// and a size that arrives anyway (from a window manager that ignores the hints, or from a
// client resizing the window by hand) is given back before the content sees it.
namespace quav::platform
{
// Holds one desktop window's size hints (what the window manager reads) at the window's
// current size: the minimum and the maximum are that size. The framework writes the hints
// anew, without limits, whenever it places the window itself, including when it only makes
// its first picture of it after a pause; the pin hears each such write from the X server and
// puts the limits back. Message thread only.
class WindowSizePin
{
public:
    WindowSizePin();
    ~WindowSizePin();
    WindowSizePin (const WindowSizePin&) = delete;
    WindowSizePin& operator= (const WindowSizePin&) = delete;

    // Pins the window to its current size; nothing for a window that is not on the desktop.
    void pin (juce::Component& window);

private:
    struct Watch;
    std::unique_ptr<Watch> watch;
};

// True when the window's size is not the one that holds its content whole (the content's
// size plus the window's border and title bar); the window is then set back to that size.
// A window without content keeps any size. Message thread.
bool restoreSizeOfContent (juce::ResizableWindow& window);

// Base is a ResizableWindow (the standalone program's own window, or a DocumentWindow).
// The content drives the window's size (a zoom changes the content first, and the window
// follows it); the window never drives the content's. A window that grows (a larger zoom, or
// a start at a zoom stored on a larger screen) moves back into its screen's work area, so
// its title bar and the panel's top row stay on the screen.
template <typename Base> class FixedSizeWindow : public Base
{
public:
    template <typename... Args>
    explicit FixedSizeWindow (Args&&... args)
        : Base (std::forward<Args> (args)...)
    {
        // The base class sized and placed itself before this class existed.
        keepInsideWorkArea (*this);
        sizePin.pin (*this);
    }

    void resized() override
    {
        if (restoreSizeOfContent (*this))
            return;
        Base::resized();
        keepInsideWorkArea (*this);
        sizePin.pin (*this);
    }

    // A move by the framework (a drag on the title bar) and a new desktop window for this one
    // also rewrite the hints.
    void moved() override
    {
        Base::moved();
        sizePin.pin (*this);
    }

    void parentHierarchyChanged() override
    {
        Base::parentHierarchyChanged();
        sizePin.pin (*this);
    }

private:
    WindowSizePin sizePin;
};
} // namespace quav::platform
