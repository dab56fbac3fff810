// The hints are written through the framework's own X connection, so that they reach the
// server in order with the framework's own writes of them. They are watched through a second
// connection of our own: the framework's connection is read only by its event loop, and a
// reply read on it here would leave the loop's events waiting unseen in its queue.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "platform/FixedSizeWindow.h"

namespace quav::platform
{
#if JUCE_LINUX || JUCE_BSD
namespace
{
::Display* frameworkDisplay()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    return windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
}

struct PinnedSize
{
    ::Window window = 0;
    juce::Rectangle<int> bounds; // screen pixels
};

void writeHints (::Display* display, const PinnedSize& size)
{
    auto* x11 = juce::X11Symbols::getInstance();
    juce::XWindowSystemUtilities::ScopedXLock lock;
    auto* hints = x11->xAllocSizeHints();
    if (hints == nullptr)
        return;
    // The framework's position and size stay in the hints (a window manager places a new
    // window by them); the limits are added.
    hints->flags = USPosition | USSize | PMinSize | PMaxSize;
    hints->x = size.bounds.getX();
    hints->y = size.bounds.getY();
    hints->width = hints->min_width = hints->max_width = size.bounds.getWidth();
    hints->height = hints->min_height = hints->max_height = size.bounds.getHeight();
    x11->xSetWMNormalHints (display, size.window, hints);
    x11->xFree (hints);
    x11->xFlush (display);
}

// Whether the window's hints, as the server holds them, limit it to this size.
bool hintsHold (::Display* display, const PinnedSize& size)
{
    auto* x11 = juce::X11Symbols::getInstance();
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    const auto status = x11->xGetWindowProperty (display, size.window, XA_WM_NORMAL_HINTS, 0, 18, False,
                                                 XA_WM_SIZE_HINTS, &type, &format, &count, &remaining, &data);
    bool holds = false;
    if (status == Success && data != nullptr && format == 32 && count >= 9)
    {
        // The property holds the size hints' fields as longs, flags first.
        const auto* values = reinterpret_cast<const long*> (data);
        const long width = size.bounds.getWidth(), height = size.bounds.getHeight();
        holds = (values[0] & (PMinSize | PMaxSize)) == (PMinSize | PMaxSize) && values[5] == width &&
                values[6] == height && values[7] == width && values[8] == height;
    }
    if (data != nullptr)
        x11->xFree (data);
    return holds;
}
} // namespace

struct WindowSizePin::Watch
{
    Watch()
    {
        auto* x11 = juce::X11Symbols::getInstance();
        display = x11->xOpenDisplay (nullptr);
        if (display == nullptr)
            return;
        fd = x11->xConnectionNumber (display);
        // The loop may still hold a copy of the callback for the turn in which this goes.
        juce::LinuxEventLoop::registerFdCallback (fd,
                                                  [alive = std::weak_ptr<Watch*> (self)] (int)
                                                  {
                                                      if (const auto watch = alive.lock())
                                                          (*watch)->readEvents();
                                                  });
    }

    ~Watch()
    {
        if (display == nullptr)
            return;
        juce::LinuxEventLoop::unregisterFdCallback (fd);
        juce::X11Symbols::getInstance()->xCloseDisplay (display);
    }

    void follow (const PinnedSize& size)
    {
        if (display == nullptr)
            return;
        if (size.window != pinned.window)
        {
            juce::X11Symbols::getInstance()->xSelectInput (display, size.window, PropertyChangeMask);
            juce::X11Symbols::getInstance()->xFlush (display);
        }
        pinned = size;
    }

    void readEvents()
    {
        auto* x11 = juce::X11Symbols::getInstance();
        // Reading the hints back reads this connection too, and an event it takes into the
        // queue would not wake the loop again: the queue is emptied until nothing is left.
        for (;;)
        {
            bool hintsChanged = false;
            while (x11->xPending (display) > 0)
            {
                XEvent event;
                x11->xNextEvent (display, &event);
                if (event.type == PropertyNotify && event.xproperty.window == pinned.window &&
                    event.xproperty.atom == XA_WM_NORMAL_HINTS)
                    hintsChanged = true;
            }
            if (! hintsChanged)
                return;
            // Our own write is heard too; it holds, so nothing is written again.
            if (! hintsHold (display, pinned))
                if (auto* own = frameworkDisplay())
                    writeHints (own, pinned);
        }
    }

    std::shared_ptr<Watch*> self = std::make_shared<Watch*> (this);
    ::Display* display = nullptr;
    int fd = -1;
    PinnedSize pinned;
};

WindowSizePin::WindowSizePin()
    : watch (std::make_unique<Watch>())
{
}

WindowSizePin::~WindowSizePin() = default;

void WindowSizePin::pin (juce::Component& window)
{
    auto* peer = window.getPeer();
    auto* display = frameworkDisplay();
    if (peer == nullptr || peer->getNativeHandle() == nullptr || display == nullptr)
        return;
    // In the screen's pixels, as the framework places the window.
    auto bounds = juce::Desktop::getInstance().getDisplays().logicalToPhysical (peer->getBounds());
    bounds.setSize (juce::jmax (1, bounds.getWidth()), juce::jmax (1, bounds.getHeight()));
    const PinnedSize size { (::Window)peer->getNativeHandle(), bounds };
    writeHints (display, size);
    watch->follow (size);
}
#else
struct WindowSizePin::Watch
{
};
WindowSizePin::WindowSizePin() = default;
WindowSizePin::~WindowSizePin() = default;
void WindowSizePin::pin (juce::Component&)
{
}
#endif

bool restoreSizeOfContent (juce::ResizableWindow& window)
{
    auto* content = window.getContentComponent();
    if (content == nullptr)
        return false;
    const auto border = window.getContentComponentBorder();
    const int width = content->getWidth() + border.getLeftAndRight();
    const int height = content->getHeight() + border.getTopAndBottom();
    if (window.getWidth() == width && window.getHeight() == height)
        return false;
    window.setSize (width, height);
    return true;
}
} // namespace quav::platform
