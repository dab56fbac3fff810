#pragma once
// The host's side of the window host tests (WindowCloseHost.cpp says what they play): a host
// application object, the view's frame that is also the run loop the plug-in hands its file
// descriptors to, the bundle's component and controller, and another client that changes its
// windows on the desktop. Plain Xlib and the VST3 interfaces, with no framework of its own.
// The interface ids are defined once, in WindowCloseHost.cpp.

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivsthostapplication.h>
#include <pluginterfaces/vst/ivstmessage.h>

#include <X11/Xlib.h>

#include "../support/RunUntil.h"
#include "Vst3Bundle.h"
#include "WindowHostSupport.h"

#include <dlfcn.h>
#include <poll.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace quav::windowhost
{
namespace sb = Steinberg;
using vst3host::queryFrom;
using Clock = std::chrono::steady_clock;

inline std::atomic<int> closesDone { 0 };

// The host's handler: like GTK's, any X error ends the process.
inline int endTheHost (Display* display, XErrorEvent* error)
{
    char text[160] = {};
    XGetErrorText (display, error->error_code, text, sizeof (text));
    std::printf ("  FAIL  after %d closes the host received an X Window System error and ends, as a GTK host does: "
                 "'%s' (serial %lu error_code %d request_code %d minor_code %d)\n",
                 closesDone.load(), text, error->serial, error->error_code, error->request_code, error->minor_code);
    std::fflush (stdout);
    std::_Exit (1);
}

//==============================================================================
// The host's side of the VST3 interfaces (beside Vst3Bundle.h): the view's frame, which is
// also the run loop the plug-in hands its file descriptors to.
class ViewFrame final : public sb::IPlugFrame, public sb::Linux::IRunLoop
{
public:
    ViewFrame (Display* displayIn, Window windowIn)
        : display (displayIn)
        , window (windowIn)
    {
    }

    sb::tresult PLUGIN_API queryInterface (const sb::TUID wanted, void** obj) override
    {
        if (sb::FUnknownPrivate::iidEqual (wanted, sb::IPlugFrame::iid) ||
            sb::FUnknownPrivate::iidEqual (wanted, sb::FUnknown::iid))
            *obj = static_cast<sb::IPlugFrame*> (this);
        else if (sb::FUnknownPrivate::iidEqual (wanted, sb::Linux::IRunLoop::iid))
            *obj = static_cast<sb::Linux::IRunLoop*> (this);
        else
        {
            *obj = nullptr;
            return sb::kNoInterface;
        }
        return sb::kResultOk;
    }
    sb::uint32 PLUGIN_API addRef() override { return 1; }
    sb::uint32 PLUGIN_API release() override { return 1; }

    sb::tresult PLUGIN_API resizeView (sb::IPlugView* view, sb::ViewRect* size) override
    {
        lastResize = *size;
        XResizeWindow (display, window, static_cast<unsigned> (size->getWidth()),
                       static_cast<unsigned> (size->getHeight()));
        XFlush (display);
        return view->onSize (size);
    }

    sb::tresult PLUGIN_API registerEventHandler (sb::Linux::IEventHandler* handler,
                                                 sb::Linux::FileDescriptor fd) override
    {
        handlers.push_back ({ handler, fd });
        return sb::kResultTrue;
    }
    sb::tresult PLUGIN_API unregisterEventHandler (sb::Linux::IEventHandler* handler) override
    {
        handlers.erase (std::remove_if (handlers.begin(), handlers.end(),
                                        [handler] (const auto& h) { return h.handler == handler; }),
                        handlers.end());
        return sb::kResultTrue;
    }
    sb::tresult PLUGIN_API registerTimer (sb::Linux::ITimerHandler* handler, sb::Linux::TimerInterval ms) override
    {
        timers.push_back ({ handler, std::chrono::milliseconds (ms), Clock::now() + std::chrono::milliseconds (ms) });
        return sb::kResultTrue;
    }
    sb::tresult PLUGIN_API unregisterTimer (sb::Linux::ITimerHandler* handler) override
    {
        timers.erase (
            std::remove_if (timers.begin(), timers.end(), [handler] (const auto& t) { return t.handler == handler; }),
            timers.end());
        return sb::kResultTrue;
    }

    // Runs the plug-in's event handling for a while, as the host's main loop does: each call
    // into the plug-in runs with the host's fatal handler set just before it. `between` runs
    // after every turn of the loop (the host's own work). Returns how many calls found a
    // handler other than the host's in force when they returned.
    template <typename Between> int pump (std::chrono::milliseconds span, Between&& between)
    {
        int handlerLeftChanged = 0;
        const auto end = Clock::now() + span;
        const auto callPlugIn = [&] (auto&& call)
        {
            if (beforeCall)
                beforeCall();
            XSetErrorHandler (endTheHost);
            call();
            if (XSetErrorHandler (endTheHost) != endTheHost)
                ++handlerLeftChanged;
            if (afterCall)
                afterCall();
        };
        while (Clock::now() < end)
        {
            std::vector<pollfd> fds;
            const auto registered = handlers;
            for (const auto& h : registered)
                fds.push_back ({ h.fd, POLLIN, 0 });
            ::poll (fds.data(), fds.size(), 2);
            for (size_t i = 0; i < fds.size(); ++i)
                if ((fds[i].revents & POLLIN) != 0)
                    callPlugIn ([&] { registered[i].handler->onFDIsSet (registered[i].fd); });
            const auto firing = timers;
            for (const auto& t : firing)
                if (Clock::now() >= t.next)
                {
                    for (auto& own : timers)
                        if (own.handler == t.handler)
                            own.next = Clock::now() + own.interval;
                    callPlugIn ([&] { t.handler->onTimer(); });
                }
            between();
        }
        return handlerLeftChanged;
    }

    bool hasEventHandlers() const { return ! handlers.empty(); }

    // Run just before and just after every call into the plug-in (a test's count per call).
    std::function<void()> beforeCall, afterCall;

    // The size the plug-in last asked its window to take (through resizeView).
    sb::ViewRect lastResize {};

private:
    struct Handler
    {
        sb::Linux::IEventHandler* handler;
        sb::Linux::FileDescriptor fd;
    };
    struct Timer
    {
        sb::Linux::ITimerHandler* handler;
        std::chrono::milliseconds interval;
        Clock::time_point next;
    };

    Display* display;
    Window window;
    std::vector<Handler> handlers;
    std::vector<Timer> timers;
};

inline Window onlyChildOf (Display* display, Window window)
{
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    Window child = 0;
    if (XQueryTree (display, window, &root, &parent, &children, &count) != 0 && count > 0)
        child = children[count - 1];
    if (children != nullptr)
        XFree (children);
    return child;
}

//==============================================================================
// The bundle's component and controller, made and connected as every host does, and let go
// of in the host's order.
struct PlugIn : vst3host::LoadedBundle
{
    explicit PlugIn (const char* path) : LoadedBundle (path, "QUAV window host test") {}

    sb::IPlugView* createView()
    {
        sb::IPlugView* view = controller->createView (sb::Vst::ViewType::kEditor);
        if (view == nullptr || view->isPlatformTypeSupported (sb::kPlatformTypeX11EmbedWindowID) != sb::kResultTrue)
            giveUp ("the controller makes no X11 view");
        return view;
    }
};

// QUAV's view in a host window of the size it asks for, mapped, with the view's frame as the
// host's run loop; the host's fatal handler is in force once it has attached. close() lets go
// of it in the host's order: the view removed and released, then the host's window destroyed.
struct HostedView
{
    HostedView (PlugIn& plugIn, Display* displayIn)
        : display (displayIn)
        , view (plugIn.createView())
        , size (askedSize (view))
        , width (size.getWidth())
        , height (size.getHeight())
        , hostWindow (XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, static_cast<unsigned> (width),
                                           static_cast<unsigned> (height), 0, 0, 0))
        , frame (display, hostWindow)
    {
        XMapWindow (display, hostWindow);
        XSync (display, False);
        view->setFrame (&frame);
        if (view->attached (reinterpret_cast<void*> (hostWindow), sb::kPlatformTypeX11EmbedWindowID) != sb::kResultTrue)
            giveUp ("the view does not attach to the host's window");
        XSetErrorHandler (endTheHost);
    }

    HostedView (const HostedView&) = delete;
    HostedView& operator= (const HostedView&) = delete;

    void close()
    {
        view->removed();
        view->setFrame (nullptr);
        view->release();
        XDestroyWindow (display, hostWindow);
        XSync (display, False);
    }

    // The size the view asks for, at least a pixel each way.
    static sb::ViewRect askedSize (sb::IPlugView* view)
    {
        sb::ViewRect asked;
        view->getSize (&asked);
        return { 0, 0, std::max (1, asked.getWidth()), std::max (1, asked.getHeight()) };
    }

    Display* const display;
    sb::IPlugView* const view;
    const sb::ViewRect size;
    const int width, height;
    const Window hostWindow;
    ViewFrame frame;
};

// Another client that moves, maps and unmaps windows on the desktop from a thread of its own
// as long as it lives: every change is a SubstructureNotify event on the root, which the
// plug-in's window system listens to.
class DesktopMover
{
public:
    explicit DesktopMover (int xIn)
        : x (xIn)
    {
        display = XOpenDisplay (nullptr);
        if (display == nullptr)
            giveUp ("the other client cannot open the display");
        thread = std::thread (
            [this]
            {
                const auto root = DefaultRootWindow (display);
                Window windows[3];
                for (auto& w : windows)
                {
                    w = XCreateSimpleWindow (display, root, x, 0, 60, 60, 0, 0, 0xffffff);
                    XMapWindow (display, w);
                }
                while (running)
                {
                    ++changes;
                    auto& w = windows[changes % 3];
                    XMoveWindow (display, w, x + (changes * 7) % 300, (changes * 13) % 400);
                    if (changes % 10 == 0)
                        XUnmapWindow (display, w);
                    else if (changes % 10 == 5)
                        XMapWindow (display, w);
                    XFlush (display);
                    std::this_thread::sleep_for (std::chrono::microseconds (200));
                }
                XSync (display, False);
            });
    }

    ~DesktopMover()
    {
        running = false;
        thread.join();
        XCloseDisplay (display);
    }

    std::atomic<int> changes { 0 };

private:
    const int x;
    Display* display = nullptr;
    std::atomic<bool> running { true };
    std::thread thread;
};

// The host's other ways with QUAV's window, each in a file of its own.
// WindowHostMenuFit.cpp: opens the main menu and fits the window to the screen while the
// window whose frame QUAV reads has gone.
void openMenuAndFitWhileTheFrameHasGone (const char* bundle, Display* display);
// WindowHostEventFlood.cpp: another client floods the desktop with window changes.
void handleAFloodOfWindowChanges (const char* bundle, Display* display);
// WindowHostStateChanges.cpp: the host learns, on its own thread, that QUAV's state changed
// when the musician edits in the view, and only then.
void tellTheHostOfStateChanges (const char* bundle, Display* display);
} // namespace quav::windowhost
