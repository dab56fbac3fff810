// An event of the window system's own connection that a round trip has already read into
// Xlib's queue is dispatched even when nothing else arrives on the connection's socket: an
// uncovered window paints itself again on its own, not at the next pointer move.
//
// The X headers' macros (None, Status, Bool) would clash with names in QUAV's own headers
// and in the test framework's: this file includes none of the former, and the latter first.
#include <gtest/gtest.h>

#include "tests/support/WaitUntil.h"

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

namespace quav::test
{
// tests/gui/EditorHarness.h, whose QUAV headers cannot sit beside the X headers here.
void installHostXErrorHandler();
} // namespace quav::test

namespace
{
struct PlainWindow final : juce::Component
{
    juce::Colour colour { juce::Colours::green };
    void paint (juce::Graphics& g) override { g.fillAll (colour); }
};

// One pixel of a window as the server holds it, read on a client of its own: a reply read
// on the framework's connection would itself take that connection's events into the queue.
juce::uint32 pixelOf (::Display* display, ::Window window, int x, int y)
{
    auto* x11 = juce::X11Symbols::getInstance();
    x11->xSync (display, False);
    // Reading a window that is not on screen yet is an error that ends the program.
    XWindowAttributes attributes {};
    if (x11->xGetWindowAttributes (display, window, &attributes) == 0 || attributes.map_state != IsViewable)
        return 0;
    XImage* image = x11->xGetImage (display, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr)
        return 0;
    const auto pixel = static_cast<juce::uint32> (XGetPixel (image, 0, 0) & 0xffffff);
    x11->xDestroyImage (image);
    return pixel;
}

void pump (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}
} // namespace

TEST (QueuedWindowEvents, AnExposeAlreadyReadIntoTheQueueIsPaintedWithNothingElseArriving)
{
    // As in every window test: a host's handler, as a plug-in's window has one.
    quav::test::installHostXErrorHandler();
    auto* x11 = juce::X11Symbols::getInstance();
    auto* windowSystem = juce::XWindowSystem::getInstance();
    ASSERT_NE (windowSystem->getDisplay(), nullptr);
    ::Display* const own = windowSystem->getDisplay();

    PlainWindow window;
    window.setOpaque (true);
    window.setBounds (40, 40, 200, 160);
    window.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    window.setVisible (true);
    ASSERT_NE (window.getPeer(), nullptr);
    const auto handle = (::Window)window.getPeer()->getNativeHandle();

    ::Display* const other = x11->xOpenDisplay (nullptr);
    ASSERT_NE (other, nullptr);
    constexpr juce::uint32 green = 0x008000, red = 0xff0000;
    ASSERT_TRUE (WAIT_UNTIL (pixelOf (other, handle, 100, 80) == green)) << "the window never painted itself";
    // Whatever the first paint left to arrive (finished shared-memory paints) is dispatched.
    pump (200);

    // The window now paints red, but asks for no repaint: only an Expose makes it paint.
    window.colour = juce::Colours::red;
    x11->xClearArea (other, handle, 0, 0, 0, 0, True);
    x11->xSync (other, False);
    // A round trip on the framework's connection, as a timer's pointer query makes one: the
    // Expose, sent before its reply, is read into the queue and the socket is left empty.
    x11->xSync (own, False);
    ASSERT_GT (x11->xEventsQueued (own, QueuedAlready), 0) << "the Expose was not read into the queue";

    // Nothing else arrives meanwhile, however long the wait: a window that paints only on
    // something else's arrival never does.
    EXPECT_TRUE (WAIT_UNTIL (pixelOf (other, handle, 100, 80) == red))
        << "the Expose waited in the queue: the window was not painted";

    x11->xCloseDisplay (other);
    window.removeFromDesktop();
}
