// A VST3 host that behaves on X11 the way a GTK host such as Ardour does, and closes QUAV's
// window over and over while a window manager takes frames away. It is plain Xlib and the
// VST3 interfaces, with no framework of its own, so every X request made inside the process
// besides its own comes from the framework compiled into the bundle.
//
// Like GTK, the process's X error handler ends the process (it is installed after the
// plug-in's window system has started, and again around every call into the plug-in's
// event handling, as GTK puts its own back after every error trap). The editor is opened in
// a window of the host's own, which a window manager of the test's (a second X connection on
// a thread of its own, as a real one is another process) puts in a frame: a tower of nested
// windows with a small window inside that holds the keyboard focus. Each close is done as
// a reparenting window manager does it: the host unmaps its window and sends the editor an
// XEmbed focus-out, and the window manager, while the plug-in is handling events, takes the
// host's window out of the frame and destroys the frame and the focused window with it;
// meanwhile another window moves on the desktop, so ConfigureNotify events arrive on the
// root. A query of the framework that meets a window of the frame just destroyed gets
// BadWindow, and the host ends: the test then fails with the error the host printed.
// After every close the window is opened again; at the end the editor must still paint
// and answer its view's calls.
//
// The same host plays two more ways a GTK host lives with a plug-in (each has its own
// function below): it traps errors of its own from its own thread, swapping the process's
// handler as GDK does, while QUAV is loaded with no view open; and it destroys its window,
// with QUAV's in it, before it calls the view's removed(), at once or while QUAV repaints.
//
// Two more ways live in files of their own: the host opens QUAV's main menu and fits its window
// to the screen while the window whose frame QUAV reads has gone (WindowHostMenuFit.cpp), and
// another client floods the desktop with window changes (WindowHostEventFlood.cpp).
//
// Usage: quav_host_window_test PATH_TO_QUAV.so [CLOSES | traps_while_no_view |
//                                               destroyed_before_removed | destroyed_while_repainting |
//                                               menu_fit_with_the_frame_gone | flood_of_window_changes]

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivsthostapplication.h>
#include <pluginterfaces/vst/ivstmessage.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "WindowHostPlugIn.h"
#include "WindowHostSupport.h"

#include <dlfcn.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Steinberg
{
DEF_CLASS_IID (IPlugView)
DEF_CLASS_IID (IPlugFrame)
DEF_CLASS_IID (Linux::IEventHandler)
DEF_CLASS_IID (Linux::ITimerHandler)
DEF_CLASS_IID (Linux::IRunLoop)
DEF_CLASS_IID (Vst::IComponent)
DEF_CLASS_IID (Vst::IEditController)
DEF_CLASS_IID (Vst::IConnectionPoint)
DEF_CLASS_IID (Vst::IHostApplication)
} // namespace Steinberg

namespace
{
using namespace quav::windowhost;

//==============================================================================
// The window manager: its own X connection on its own thread. It frames the host's window in
// a tower of nested windows (the deeper the tower, the longer each walk of the framework
// through it) with a small window in it that takes the keyboard focus, and on a close takes
// the host's window out and destroys the frame, while the host's thread goes on handling the
// plug-in's events.
class WindowManager
{
public:
    static constexpr int kFrameDepth = 24;

    WindowManager (Window clientIn, int widthIn, int heightIn)
        : client (clientIn)
        , width (widthIn)
        , height (heightIn)
    {
        display = XOpenDisplay (nullptr);
        if (display == nullptr)
            giveUp ("the window manager cannot open the display");
        thread = std::thread ([this] { run(); });
    }

    ~WindowManager()
    {
        request (Job::quit);
        thread.join();
        XCloseDisplay (display);
    }

    void startFraming() { start (Job::frame); }
    void startClosing() { start (Job::close); }
    bool isDone()
    {
        std::lock_guard<std::mutex> lock (mutex);
        return job == Job::none;
    }

private:
    enum class Job
    {
        none,
        frame,
        close,
        quit
    };

    void start (Job j)
    {
        std::lock_guard<std::mutex> lock (mutex);
        job = j;
        wake.notify_all();
    }

    void request (Job j)
    {
        start (j);
        if (j != Job::quit)
            while (! isDone())
                std::this_thread::yield();
    }

    void run()
    {
        for (;;)
        {
            Job j;
            {
                std::unique_lock<std::mutex> lock (mutex);
                wake.wait (lock, [this] { return job != Job::none; });
                j = job;
            }
            if (j == Job::quit)
                return;
            if (j == Job::frame)
                frame();
            else
                close();
            std::lock_guard<std::mutex> lock (mutex);
            job = Job::none;
        }
    }

    void frame()
    {
        const auto root = DefaultRootWindow (display);
        outer = XCreateSimpleWindow (display, root, 0, 0, static_cast<unsigned> (width), static_cast<unsigned> (height),
                                     0, 0, 0);
        focusHolder = XCreateSimpleWindow (display, outer, 0, 0, 4, 4, 0, 0, 0);
        XMapWindow (display, focusHolder);
        auto parent = outer;
        for (int i = 1; i < kFrameDepth; ++i)
        {
            parent = XCreateSimpleWindow (display, parent, 0, 0, static_cast<unsigned> (width),
                                          static_cast<unsigned> (height), 0, 0, 0);
            XMapWindow (display, parent);
        }
        XReparentWindow (display, client, parent, 0, 0);
        XMapWindow (display, outer);
        XSetInputFocus (display, focusHolder, RevertToParent, CurrentTime);
        XSync (display, False);
    }

    void close()
    {
        // Both requests in one go, so the plug-in meets the frame gone in the middle of a walk.
        XReparentWindow (display, client, DefaultRootWindow (display), 0, 0);
        XDestroyWindow (display, outer);
        XSync (display, False);
        outer = focusHolder = 0;
    }

    Display* display = nullptr;
    const Window client;
    const int width, height;
    Window outer = 0, focusHolder = 0;
    std::mutex mutex;
    std::condition_variable wake;
    Job job = Job::none;
    std::thread thread;
};

//==============================================================================
void sendXEmbed (Display* display, Window to, long message)
{
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = to;
    event.xclient.message_type = XInternAtom (display, "_XEMBED", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = CurrentTime;
    event.xclient.data.l[1] = message;
    XSendEvent (display, to, False, NoEventMask, &event);
}

constexpr long kXEmbedFocusIn = 4;
constexpr long kXEmbedFocusOut = 5;

// The closes (see the top of the file).
void closeOverAndOver (const char* bundle, Display* display, int closes)
{
    PlugIn plugIn (bundle);
    sb::IPlugView* view = plugIn.createView();

    // The host's window, the view in it, and another window that moves on the desktop.
    sb::ViewRect size;
    view->getSize (&size);
    const int width = std::max (1, size.getWidth()), height = std::max (1, size.getHeight());
    std::printf ("the editor asks for %d x %d\n", width, height);

    const auto root = DefaultRootWindow (display);
    const Window hostWindow = XCreateSimpleWindow (display, root, 0, 0, static_cast<unsigned> (width),
                                                   static_cast<unsigned> (height), 0, 0, 0);
    const Window mover = XCreateSimpleWindow (display, root, width + 20, 0, 80, 80, 0, 0, 0xffffff);
    XMapWindow (display, mover);
    XSync (display, False);

    ViewFrame frame (display, hostWindow);
    WindowManager windowManager (hostWindow, width, height);
    windowManager.startFraming();
    while (! windowManager.isDone())
        std::this_thread::yield();
    XMapWindow (display, hostWindow);
    XSync (display, False);

    view->setFrame (&frame);
    if (view->attached (reinterpret_cast<void*> (hostWindow), sb::kPlatformTypeX11EmbedWindowID) != sb::kResultTrue)
        giveUp ("the view does not attach to the host's window");
    check (frame.hasEventHandlers(), "the plug-in hands its X connection to the host's run loop");

    // From here on the host's fatal handler is in force, as GTK's is in a host.
    XSetErrorHandler (endTheHost);

    int moves = 0;
    const auto hostWork = [&]
    {
        // Another window moves on the desktop: ConfigureNotify on the root for the plug-in.
        ++moves;
        XMoveWindow (display, mover, width + 20 + (moves * 7) % 300, (moves * 13) % 400);
        XFlush (display);
    };
    int handlerLeftChanged = frame.pump (std::chrono::milliseconds (300), hostWork);
    const Window editorWindow = onlyChildOf (display, hostWindow);
    if (editorWindow == 0)
        giveUp ("the plug-in put no window in the host's window");

    //==========================================================================
    std::printf ("closing the window %d times while the window manager destroys its frame\n", closes);
    for (int n = 0; n < closes; ++n)
    {
        // Open: framed, mapped, focused inside the frame.
        sendXEmbed (display, editorWindow, kXEmbedFocusIn);
        handlerLeftChanged += frame.pump (std::chrono::milliseconds (15), hostWork);

        // Close: the host hides its window and the editor loses the focus; the window manager
        // takes the frame down while the plug-in is busy with the events.
        XUnmapWindow (display, hostWindow);
        sendXEmbed (display, editorWindow, kXEmbedFocusOut);
        XFlush (display);
        windowManager.startClosing();
        handlerLeftChanged +=
            frame.pump (std::chrono::milliseconds (15),
                        [&]
                        {
                            hostWork();
                            sendXEmbed (display, editorWindow, (moves % 2) != 0 ? kXEmbedFocusOut : kXEmbedFocusIn);
                        });
        while (! windowManager.isDone())
            handlerLeftChanged += frame.pump (std::chrono::milliseconds (2), hostWork);

        // Open again.
        windowManager.startFraming();
        handlerLeftChanged += frame.pump (std::chrono::milliseconds (5), hostWork);
        while (! windowManager.isDone())
            handlerLeftChanged += frame.pump (std::chrono::milliseconds (2), hostWork);
        XMapWindow (display, hostWindow);
        XFlush (display);
        ++closesDone;
    }
    // A BadWindow on the way would have ended the process in endTheHost.
    std::printf ("the host lived through %d closes (%d moves of the other window)\n", closes, moves);
    check (handlerLeftChanged == 0, "the host's error handler is in force whenever the plug-in returns (" +
                                        std::to_string (handlerLeftChanged) + " times it was not)");

    if (auto* count = reinterpret_cast<unsigned long (*)()> (dlsym (RTLD_DEFAULT, "quavVanishingQueryCount")))
        check (count() > static_cast<unsigned long> (closes),
               "the framework's window queries met a window gone (" + std::to_string (count()) + " queries, every " +
                   (std::getenv ("QUAV_VANISH_EVERY") != nullptr ? std::getenv ("QUAV_VANISH_EVERY") : "2") +
                   "nd one gone)");

    //==========================================================================
    // The editor still works: its view answers, and it paints its window again after the host
    // has painted over it.
    handlerLeftChanged = frame.pump (std::chrono::milliseconds (300), hostWork);
    sb::ViewRect after;
    check (view->getSize (&after) == sb::kResultOk && after.getWidth() == width && after.getHeight() == height,
           "the view still reports its size");
    constexpr unsigned long magenta = 0xff00ff;
    GC gc = XCreateGC (display, editorWindow, 0, nullptr);
    XSetForeground (display, gc, magenta);
    XFillRectangle (display, editorWindow, gc, 0, 0, static_cast<unsigned> (width), static_cast<unsigned> (height));
    XFreeGC (display, gc);
    const double painted = shareOfColour (display, editorWindow, magenta, width, height);
    check (painted > 0.99, "the host can paint over the editor's window (" + std::to_string (painted) + " of it)");
    XClearArea (display, editorWindow, 0, 0, 0, 0, True);
    XFlush (display);
    double left = 1.0;
    for (int tries = 0; tries < 50 && left > 0.01; ++tries)
    {
        handlerLeftChanged += frame.pump (std::chrono::milliseconds (40), [] {});
        left = shareOfColour (display, editorWindow, magenta, width, height);
    }
    check (left >= 0.0 && left <= 0.01, "the editor paints its whole window again after the closes (" +
                                            std::to_string (left) + " of it still the host's paint)");
    check (handlerLeftChanged == 0, "the host's error handler stays in force while the editor paints");

    view->removed();
    view->setFrame (nullptr);
    view->release();
}

//==============================================================================
// A GTK host's own error traps, on its own thread: a GDK host sets a handler of its own
// around requests of its own that may fail, syncs, and puts back the handler it found; the
// handler it had before is fatal. Meanwhile QUAV is loaded with its editor never opened, so
// the framework handles its connection on a thread of its own, woken by every change of
// another client's windows. Every trap must find its own handler still in force when it puts
// the old one back, every error of the host's must reach the host's trap, and the host's own
// handler must be in force after every trap.
void hostTrapsItsOwnErrors (const char* bundle, Display* display)
{
    XSetErrorHandler (endTheHost);
    PlugIn plugIn (bundle);
    DesktopMover mover (40);

    static std::atomic<int> trapped { 0 };
    static std::atomic<Display*> trappingDisplay { nullptr };
    const XErrorHandler trap = [] (Display* errorDisplay, XErrorEvent*) -> int
    {
        if (errorDisplay == trappingDisplay.load())
            ++trapped;
        return 0;
    };
    trappingDisplay = display;

    // A window id no client holds: the server gives ids out from the first bits of each
    // client's range, so none of the few clients here holds the last id of the server's own.
    constexpr Window kGone = 0x1fffff;
    int traps = 0, trapsSwapped = 0, hostHandlerGone = 0;
    const auto end = Clock::now() + std::chrono::seconds (4);
    while (Clock::now() < end)
    {
        const XErrorHandler saved = XSetErrorHandler (trap);
        XMapWindow (display, kGone);
        XSync (display, False);
        if (XSetErrorHandler (saved) != trap)
            ++trapsSwapped;
        if (saved != endTheHost)
            ++hostHandlerGone;
        ++traps;
    }
    const auto hostHandler = XSetErrorHandler (endTheHost);
    if (hostHandler != endTheHost)
        ++hostHandlerGone;

    std::printf ("the host trapped its own errors %d times while another client changed its windows %d times\n", traps,
                 mover.changes.load());
    check (mover.changes > 1000, "another client's windows changed while the host trapped its errors");
    check (trapsSwapped == 0, "every trap found its own handler in force when it put the old one back (" +
                                  std::to_string (trapsSwapped) + " times it did not)");
    check (trapped == traps, "every error of the host's own reached the host's trap (" +
                                 std::to_string (trapped.load()) + " of " + std::to_string (traps) + ")");
    check (hostHandlerGone == 0, "the host's own handler was in force before and after every trap (" +
                                     std::to_string (hostHandlerGone) + " times it was not)");
}

//==============================================================================
// A host that destroys its window, with QUAV's window in it, before it lets go of the view,
// over and over: either at once after the editor has painted, or while QUAV's window has
// repaints pending (the host has just asked it to repaint all of it). The view's removed()
// then works on a window that is gone, as its timers and repaints may have done before. The
// host's fatal handler stays in force throughout; after the last round a view opened in a new
// window must still paint it.
void hostDestroysItsWindowFirst (const char* bundle, Display* display, bool whileRepainting)
{
    constexpr int kRounds = 8;
    PlugIn plugIn (bundle);
    XSetErrorHandler (endTheHost);
    int handlerLeftChanged = 0;

    const auto openView = [&] (sb::IPlugView*& view, Window& hostWindow, ViewFrame*& frame, Window& editorWindow)
    {
        view = plugIn.createView();
        sb::ViewRect size;
        view->getSize (&size);
        const int width = std::max (1, size.getWidth()), height = std::max (1, size.getHeight());
        hostWindow = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, static_cast<unsigned> (width),
                                          static_cast<unsigned> (height), 0, 0, 0);
        XMapWindow (display, hostWindow);
        XSync (display, False);
        frame = new ViewFrame (display, hostWindow);
        view->setFrame (frame);
        if (view->attached (reinterpret_cast<void*> (hostWindow), sb::kPlatformTypeX11EmbedWindowID) != sb::kResultTrue)
            giveUp ("the view does not attach to the host's window");
        XSetErrorHandler (endTheHost);
        handlerLeftChanged += frame->pump (std::chrono::milliseconds (250), [] {});
        editorWindow = onlyChildOf (display, hostWindow);
        if (editorWindow == 0)
            giveUp ("the plug-in put no window in the host's window");
        return std::make_pair (width, height);
    };

    for (int round = 0; round < kRounds; ++round)
    {
        sb::IPlugView* view = nullptr;
        Window hostWindow = 0, editorWindow = 0;
        ViewFrame* frame = nullptr;
        openView (view, hostWindow, frame, editorWindow);
        if (whileRepainting)
        {
            // Repaints of the whole window are asked for and under way when the window goes,
            // and the editor's timers keep running on the window gone for a while.
            XClearArea (display, editorWindow, 0, 0, 0, 0, True);
            XFlush (display);
            handlerLeftChanged += frame->pump (std::chrono::milliseconds (1 + round % 3), [] {});
            XDestroyWindow (display, hostWindow);
            XSync (display, False);
            handlerLeftChanged += frame->pump (std::chrono::milliseconds (300), [] {});
        }
        else
        {
            XDestroyWindow (display, hostWindow);
            XSync (display, False);
        }
        XSetErrorHandler (endTheHost);
        view->removed();
        if (XSetErrorHandler (endTheHost) != endTheHost)
            ++handlerLeftChanged;
        view->setFrame (nullptr);
        view->release();
        delete frame;
        // Errors of what removed() asked for arrive after it has returned.
        XSync (display, False);
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
    }
    std::printf ("the host destroyed its window before removed() %d times%s\n", kRounds,
                 whileRepainting ? ", each while QUAV's window repainted" : "");

    // A view opened in a new window paints it.
    sb::IPlugView* view = nullptr;
    Window hostWindow = 0, editorWindow = 0;
    ViewFrame* frame = nullptr;
    const auto [width, height] = openView (view, hostWindow, frame, editorWindow);
    constexpr unsigned long magenta = 0xff00ff;
    GC gc = XCreateGC (display, editorWindow, 0, nullptr);
    XSetForeground (display, gc, magenta);
    XFillRectangle (display, editorWindow, gc, 0, 0, static_cast<unsigned> (width), static_cast<unsigned> (height));
    XFreeGC (display, gc);
    XClearArea (display, editorWindow, 0, 0, 0, 0, True);
    XFlush (display);
    double left = 1.0;
    for (int tries = 0; tries < 50 && left > 0.01; ++tries)
    {
        handlerLeftChanged += frame->pump (std::chrono::milliseconds (40), [] {});
        left = shareOfColour (display, editorWindow, magenta, width, height);
    }
    check (left >= 0.0 && left <= 0.01, "a view opened afterwards paints its whole window (" + std::to_string (left) +
                                            " of it still the host's paint)");
    check (handlerLeftChanged == 0, "the host's error handler is in force whenever the plug-in returns (" +
                                        std::to_string (handlerLeftChanged) + " times it was not)");
    view->removed();
    view->setFrame (nullptr);
    view->release();
    delete frame;
    XDestroyWindow (display, hostWindow);
    XSync (display, False);
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf (stderr,
                      "usage: %s PATH_TO_QUAV.so [CLOSES | traps_while_no_view | destroyed_before_removed | "
                      "destroyed_while_repainting | menu_fit_with_the_frame_gone | flood_of_window_changes | "
                      "state_changes_tell_the_host]\n",
                      argv[0]);
        return 2;
    }
    const std::string mode = argc > 2 ? argv[2] : "";
    XInitThreads();

    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        giveUp ("no X display");
    announceWindowManagerHints (display);

    if (mode == "traps_while_no_view")
        hostTrapsItsOwnErrors (argv[1], display);
    else if (mode == "destroyed_before_removed" || mode == "destroyed_while_repainting")
        hostDestroysItsWindowFirst (argv[1], display, mode == "destroyed_while_repainting");
    else if (mode == "menu_fit_with_the_frame_gone")
        openMenuAndFitWhileTheFrameHasGone (argv[1], display);
    else if (mode == "flood_of_window_changes")
        handleAFloodOfWindowChanges (argv[1], display);
    else if (mode == "state_changes_tell_the_host")
        tellTheHostOfStateChanges (argv[1], display);
    else
        closeOverAndOver (argv[1], display, mode.empty() ? 60 : std::max (1, std::atoi (mode.c_str())));

    // The host's own connection goes too, with its windows: nothing of the host outlives it.
    XCloseDisplay (display);

    std::printf ("%s\n", failures == 0 ? "all checks passed" : "some checks FAILED");
    return failures == 0 ? 0 : 1;
}
