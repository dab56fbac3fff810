// Kept apart from the tests: the X headers' macros (None, Status, Bool) would clash with
// names in QUAV's own headers.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "tests/gui/WindowManagerHints.h"

#include <vector>

namespace quav::test
{
namespace
{
// A client of its own, as a window manager or xprop is: the framework's connection is read
// only by its event loop (a reply read on it here would leave the loop's events unseen).
struct OtherClient
{
    // Every path that finds no peer, no window system or no display leaves `display` null, and a
    // failed open does the same, so callers need only the bool test below. Asking for the window
    // system without creating it keeps this helper from starting one.
    explicit OtherClient (juce::Component& component)
    {
        auto* peer = component.getPeer();
        auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
        if (peer == nullptr || windowSystem == nullptr || windowSystem->getDisplay() == nullptr)
            return;
        // What the framework wrote so far reaches the server first.
        juce::X11Symbols::getInstance()->xFlush (windowSystem->getDisplay());
        display = juce::X11Symbols::getInstance()->xOpenDisplay (nullptr);
        window = (::Window)peer->getNativeHandle();
    }
    // Each helper holds its client as a local, so the extra connection is closed on every return
    // path, the early failures included.
    ~OtherClient()
    {
        if (display != nullptr)
            juce::X11Symbols::getInstance()->xCloseDisplay (display);
    }
    explicit operator bool() const { return display != nullptr; }

    ::Display* display = nullptr;
    ::Window window = 0;
};
} // namespace

// Reads the property raw and returns a value only when the reply has the expected shape. The sizes
// are copied whatever the flags say, so check `hasMinimum` and `hasMaximum` before using them.
std::optional<WindowSizeHints> readWindowSizeHints (juce::Component& window)
{
    OtherClient native (window);
    if (! native)
        return std::nullopt;
    auto* x11 = juce::X11Symbols::getInstance();

    Atom type = 0;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    // The property is the 18 values of the X size hints, flags first.
    const auto status = x11->xGetWindowProperty (native.display, native.window, XA_WM_NORMAL_HINTS, 0, 18, False,
                                                 XA_WM_SIZE_HINTS, &type, &format, &count, &remaining, &data);
    std::optional<WindowSizeHints> result;
    // Index 8 is the last one read below, so nine values are enough; a shorter reply counts as no
    // hints.
    if (status == Success && data != nullptr && format == 32 && count >= 9)
    {
        // Xlib hands back format 32 data as an array of C longs, even where a long has 64 bits, so
        // a cast to a 32-bit type would misread it.
        const auto* values = reinterpret_cast<const long*> (data);
        WindowSizeHints hints;
        hints.hasMinimum = (values[0] & PMinSize) != 0;
        hints.hasMaximum = (values[0] & PMaxSize) != 0;
        hints.minWidth = (int)values[5];
        hints.minHeight = (int)values[6];
        hints.maxWidth = (int)values[7];
        hints.maxHeight = (int)values[8];
        result = hints;
    }
    // Done outside the check above, because a reply of the wrong format or length can still come
    // with a buffer to free.
    if (data != nullptr)
        x11->xFree (data);
    return result;
}

std::optional<juce::Point<int>> serverWindowSize (juce::Component& window)
{
    // The difference of the corners is the size: bounds at (100, 50) of 480 by 360 give (580, 410)
    // - (100, 50) = (480, 360).
    if (const auto bounds = serverWindowBounds (window))
        return bounds->getBottomRight() - bounds->getPosition();
    return std::nullopt;
}

std::optional<juce::Rectangle<int>> serverWindowBounds (juce::Component& window)
{
    OtherClient native (window);
    if (! native)
        return std::nullopt;
    auto* x11 = juce::X11Symbols::getInstance();
    ::Window root = 0, child = 0;
    int x = 0, y = 0;
    unsigned int width = 0, height = 0, borderWidth = 0, depth = 0;
    // This call supplies the size and the root; its x and y are overwritten by the translation of
    // the window's own origin to root coordinates.
    if (x11->xGetGeometry (native.display, native.window, &root, &x, &y, &width, &height, &borderWidth, &depth) == 0)
        return std::nullopt;
    // The geometry's position is in the parent's terms (a window manager's frame, if any).
    if (x11->xTranslateCoordinates (native.display, native.window, root, 0, 0, &x, &y, &child) == 0)
        return std::nullopt;
    return juce::Rectangle<int> (x, y, (int)width, (int)height);
}

std::optional<juce::Rectangle<int>> serverScreenArea (juce::Component& window)
{
    OtherClient native (window);
    if (! native)
        return std::nullopt;
    auto* x11 = juce::X11Symbols::getInstance();
    ::Window root = 0;
    int x = 0, y = 0;
    unsigned int width = 0, height = 0, borderWidth = 0, depth = 0;
    // The first call is needed only for the root's id. The second replaces all the values with the
    // root's own geometry, and is skipped if the first fails.
    if (x11->xGetGeometry (native.display, native.window, &root, &x, &y, &width, &height, &borderWidth, &depth) == 0 ||
        x11->xGetGeometry (native.display, root, &root, &x, &y, &width, &height, &borderWidth, &depth) == 0)
        return std::nullopt;
    return juce::Rectangle<int> (x, y, (int)width, (int)height);
}

std::optional<juce::Rectangle<int>> serverWorkArea (juce::Component& window)
{
    // Kept as the fallback for when no usable work area is published.
    const auto screen = serverScreenArea (window);
    OtherClient native (window);
    if (! screen || ! native)
        return std::nullopt;
    auto* x11 = juce::X11Symbols::getInstance();
    const auto root = x11->xDefaultRootWindow (native.display);
    // Reads a root property as a list of numbers; a missing atom, a failed read or another format
    // all give an empty list.
    const auto cardinals = [&] (const char* name)
    {
        std::vector<long> values;
        // True asks only for an atom that already exists, so the query does not create the name on
        // the server.
        const auto atom = x11->xInternAtom (native.display, name, True);
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;
        if (atom != None &&
            x11->xGetWindowProperty (native.display, root, atom, 0, 256, False, XA_CARDINAL, &type, &format, &count,
                                     &remaining, &data) == Success &&
            data != nullptr && format == 32)
            values.assign (reinterpret_cast<const long*> (data), reinterpret_cast<const long*> (data) + count);
        if (data != nullptr)
            x11->xFree (data);
        return values;
    };
    const auto areas = cardinals ("_NET_WORKAREA");
    const auto current = cardinals ("_NET_CURRENT_DESKTOP");
    const size_t desktop = current.empty() ? 0 : (size_t)current[0];
    // Each desktop has four values: x, y, width, height. Desktop 1 therefore needs eight and reads
    // indices 4 to 7; a list of only four falls back to the whole screen.
    if (areas.size() < 4 * (desktop + 1))
        return screen;
    const auto* area = &areas[4 * desktop];
    return juce::Rectangle<int> ((int)area[0], (int)area[1], (int)area[2], (int)area[3]);
}

std::optional<juce::Rectangle<int>> serverFramedWindowBounds (juce::Component& window)
{
    OtherClient native (window);
    if (! native)
        return std::nullopt;
    auto* x11 = juce::X11Symbols::getInstance();
    // Up from the window to the child of the root that holds it.
    ::Window outer = native.window;
    // With one frame, the first pass moves `outer` to the frame and the second finds the root as
    // its parent and stops. An unframed window stops on the first pass.
    for (;;)
    {
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (x11->xQueryTree (native.display, outer, &root, &parent, &children, &count) == 0)
            return std::nullopt;
        // Only the parent matters here, but Xlib allocates the child list on each query, so it is
        // freed every time round.
        if (children != nullptr)
            x11->xFree (children);
        if (parent == root || parent == 0)
            break;
        outer = parent;
    }
    ::Window root = 0;
    int x = 0, y = 0;
    unsigned int width = 0, height = 0, borderWidth = 0, depth = 0;
    // `outer` sits directly on the root, so its position is already in screen terms and needs no
    // translation. The size excludes the border: a width of 480 with a border of 2 becomes 484.
    if (x11->xGetGeometry (native.display, outer, &root, &x, &y, &width, &height, &borderWidth, &depth) == 0)
        return std::nullopt;
    // The border the X server draws around it is part of what the screen shows of it.
    return juce::Rectangle<int> (x, y, (int)(width + 2 * borderWidth), (int)(height + 2 * borderWidth));
}

// Does nothing when no second connection can be made. Both sizes must be above zero, since they
// are cast to unsigned and X rejects a zero size.
void requestWindowSize (juce::Component& window, int width, int height)
{
    OtherClient native (window);
    if (! native)
        return;
    auto* x11 = juce::X11Symbols::getInstance();
    x11->xResizeWindow (native.display, native.window, (unsigned int)width, (unsigned int)height);
    // Waits until the server has processed the request, before the connection closes. A window
    // manager may still grant the size later or alter it, and JUCE learns of the change only when
    // its messages run.
    x11->xSync (native.display, False);
}
} // namespace quav::test
