// Read on the framework's own connection to the X server. Its hook keeps every error of that
// connection from the process's error handler, which inside a plug-in is the host's and may
// end the process: the window whose frame is read may have gone with the host's window. A
// connection of our own would meet that handler, and would cost a connection set-up and its
// round trips on the host's thread at every read. Events a reply brings into the
// connection's queue on the way are dispatched at the window's next frame.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "platform/DesktopWorkArea.h"

#include <vector>

namespace quav::platform
{
#if JUCE_LINUX || JUCE_BSD
namespace
{
// The framework's client of the X server, locked for the life of the object; nothing without
// one (a run with no display opens no connection, and none is opened here).
struct DesktopClient
{
    DesktopClient()
    {
        if (auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating())
            display = windowSystem->getDisplay();
    }
    DesktopClient (const DesktopClient&) = delete;
    DesktopClient& operator= (const DesktopClient&) = delete;

    // The 32-bit numbers of a CARDINAL property (at most `most`); empty when it is missing.
    std::vector<long> cardinals (::Window window, const char* name, long most) const
    {
        auto* x11 = juce::X11Symbols::getInstance();
        std::vector<long> values;
        const auto atom = x11->xInternAtom (display, name, True);
        if (atom == None)
            return values;
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;
        if (x11->xGetWindowProperty (display, window, atom, 0, most, False, XA_CARDINAL, &type, &format, &count,
                                     &remaining, &data) == Success &&
            data != nullptr && type == XA_CARDINAL && format == 32)
        {
            // Xlib hands 32-bit items to the client as longs.
            const auto* items = reinterpret_cast<const long*> (data);
            values.assign (items, items + count);
        }
        if (data != nullptr)
            x11->xFree (data);
        return values;
    }

    ::Window root() const
    {
        auto* x11 = juce::X11Symbols::getInstance();
        return x11->xRootWindow (display, x11->xDefaultScreen (display));
    }

    ::Display* display = nullptr;
    // Other threads may use the connection (the framework's own message thread in a plug-in).
    const juce::XWindowSystemUtilities::ScopedXLock lock;
};

// The window manager's work area of the current desktop, in screen pixels.
std::optional<juce::Rectangle<int>> publishedWorkArea()
{
    const DesktopClient client;
    if (client.display == nullptr)
        return std::nullopt;
    // Four numbers (x, y, width, height) per desktop; a manager may publish fewer desktops
    // than it counts, or no current one.
    constexpr long kMostDesktops = 64;
    const auto areas = client.cardinals (client.root(), "_NET_WORKAREA", 4 * kMostDesktops);
    const auto current = client.cardinals (client.root(), "_NET_CURRENT_DESKTOP", 1);
    if (areas.size() < 4)
        return std::nullopt;
    size_t desktop = current.empty() ? 0 : (size_t)(unsigned long)current[0];
    if (desktop >= areas.size() / 4)
        desktop = 0;
    const auto* area = &areas[4 * desktop];
    // A screen is far below these bounds; a value beyond them is not an area.
    constexpr long kLargest = 1 << 20;
    const auto sane = [] (long v, long low) { return v >= low && v <= kLargest; };
    if (! sane (area[0], -kLargest) || ! sane (area[1], -kLargest) || ! sane (area[2], 1) || ! sane (area[3], 1))
        return std::nullopt;
    return juce::Rectangle<int> ((int)area[0], (int)area[1], (int)area[2], (int)area[3]);
}
} // namespace

juce::Rectangle<int> usableArea (const juce::Displays::Display& display)
{
    const auto published = publishedWorkArea();
    if (! published)
        return display.userArea;
    const auto work = juce::Desktop::getInstance().getDisplays().physicalToLogical (*published);
    const auto usable = display.userArea.getIntersection (work);
    return usable.isEmpty() ? display.userArea : usable;
}

std::optional<juce::BorderSize<int>> windowManagerFrame (const juce::Component& window)
{
    auto* peer = window.getPeer();
    if (peer == nullptr || peer->getNativeHandle() == nullptr)
        return std::nullopt;
    const DesktopClient client;
    if (client.display == nullptr)
        return std::nullopt;
    // Left, right, top and bottom, in screen pixels.
    const auto extents = client.cardinals ((::Window)peer->getNativeHandle(), "_NET_FRAME_EXTENTS", 4);
    if (extents.size() < 4)
        return std::nullopt;
    constexpr long kWidest = 4096;
    for (const auto side : extents)
        if (side < 0 || side > kWidest)
            return std::nullopt;
    const juce::BorderSize<int> frame ((int)extents[2], (int)extents[0], (int)extents[3], (int)extents[1]);
    return frame.multipliedBy (1.0 / peer->getPlatformScaleFactor());
}
#else
juce::Rectangle<int> usableArea (const juce::Displays::Display& display)
{
    return display.userArea;
}

std::optional<juce::BorderSize<int>> windowManagerFrame (const juce::Component&)
{
    return std::nullopt;
}
#endif
} // namespace quav::platform
