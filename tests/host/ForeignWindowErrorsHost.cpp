// A host whose X error handler ends it, as a GTK host's does, with QUAV's window inside it,
// while another program on the same desktop does what other programs do: its windows go
// while QUAV is still busy with them. Xlib has one error handler per process, and inside a
// plug-in it is the host's, so any X error of QUAV's window system that reaches it ends the
// host and its unsaved session. Each row of the table below plays one way of meeting such a
// window (a settings daemon that is replaced, a clipboard reader that goes, a drag source
// that goes, a drop target that closes, windows that flash under a dragged file, a restack
// of two modal windows while window manager frames go, the host hiding its window while
// QUAV takes the focus) and then checks that QUAV's window still repaints and takes a click.
//
// QUAV's window is the framework's window system as QUAV builds it (linked from quav_core),
// with no handler of the framework's own installed, as in a plug-in. The host calls the
// framework's event callbacks the way a host's run loop does, and sets its fatal handler
// again before every call (GTK puts its handler back after every error trap). The other
// program uses X connections of its own, some on threads of their own, as a separate
// process would; its own errors are its own and do not end the host.
//
// Usage: quav_host_x_errors_test ROW   (without ROW: lists the rows)

// The framework's window system, to count the requests of its own connection.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include "WindowHostSupport.h"
#include "tests/support/RunUntil.h"

#include <dlfcn.h>
#include <poll.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

using namespace quav::windowhost;

const char* rowName = "";

// The other program's connections: their errors are that program's business.
std::array<std::atomic<Display*>, 4> otherConnections {};

Display* openOtherConnection()
{
    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        giveUp ("the other program cannot open the display");
    for (auto& slot : otherConnections)
    {
        Display* empty = nullptr;
        if (slot.compare_exchange_strong (empty, display))
            return display;
    }
    giveUp ("too many connections of the other program");
}

void closeOtherConnection (Display* display)
{
    XSync (display, False);
    for (auto& slot : otherConnections)
        if (slot.load() == display)
            slot = nullptr;
    XCloseDisplay (display);
}

// The host's handler: like GTK's, any X error of the host's process ends it.
int endTheHost (Display* display, XErrorEvent* error)
{
    for (auto& other : otherConnections)
        if (other.load() == display)
            return 0;
    char text[160] = {};
    XGetErrorText (display, error->error_code, text, sizeof (text));
    std::printf ("  FAIL  [%s] the host received an X Window System error and ends, as a GTK host does: "
                 "'%s' (serial %lu error_code %d request_code %d minor_code %d resource 0x%lx)\n",
                 rowName, text, error->serial, error->error_code, error->request_code, error->minor_code,
                 error->resourceid);
    std::fflush (stdout);
    std::_Exit (1);
}

constexpr int kWidth = 480, kHeight = 360;
constexpr unsigned long kPanelColour = 0x2060c0;
constexpr unsigned long kHostPaint = 0xff00ff;

// The target's place on the screen in the drag rows, away from the host's window.
constexpr int kTargetX = 600, kTargetY = 80, kTargetSize = 320;

// QUAV's window: one colour, and it counts its clicks.
class Panel final : public juce::Component
{
public:
    Panel() { setOpaque (true); }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff000000 | kPanelColour)); }
    void mouseDown (const juce::MouseEvent&) override { ++clicks; }
    int clicks = 0;
};

//==============================================================================
// The host: its own X connection and window, the framework's event loop run from its own
// loop, and QUAV's window put inside the host's window as a plug-in's editor is.
class Host
{
public:
    Host()
    {
        display = XOpenDisplay (nullptr);
        if (display == nullptr)
            giveUp ("no X display");
        announceWindowManagerHints (display);
        window = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, kWidth, kHeight, 0, 0, 0);
        XMapWindow (display, window);
        XSync (display, False);
    }

    // Starts the framework and opens QUAV's window in the host's.
    void openPanel()
    {
        framework = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        panel = std::make_unique<Panel>();
        panel->setBounds (0, 0, kWidth, kHeight);
        panel->addToDesktop (0, reinterpret_cast<void*> (window));
        panel->setVisible (true);
        if (panel->getPeer() == nullptr)
            giveUp ("the framework made no window");
        panelWindow = reinterpret_cast<Window> (panel->getPeer()->getNativeHandle());
        // From here on the host's fatal handler is in force, as GTK's is in a host.
        XSetErrorHandler (endTheHost);
        pump (milliseconds (200));
    }

    ~Host()
    {
        panel = nullptr;
        framework = nullptr;
        XDestroyWindow (display, window);
        XCloseDisplay (display);
    }

    // The host's loop for a while: every turn it waits a little for the framework's file
    // descriptors, calls each of the framework's callbacks with its own handler set just
    // before, then does its own work.
    void pump (milliseconds span, const std::function<void()>& between = {})
    {
        const auto end = Clock::now() + span;
        do
        {
            const auto fds = juce::LinuxEventLoopInternal::getRegisteredFds();
            std::vector<pollfd> polled;
            for (const auto fd : fds)
                polled.push_back ({ fd, POLLIN, 0 });
            ::poll (polled.data(), polled.size(), 1);
            // Every callback, ready or not: the framework may have read its connection's
            // events into its queue outside a callback, where no descriptor tells of them.
            for (const auto fd : fds)
            {
                XSetErrorHandler (endTheHost);
                juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (fd);
                if (XSetErrorHandler (endTheHost) != endTheHost)
                    ++handlerLeftChanged;
            }
            if (between)
                between();
        } while (Clock::now() < end);
    }

    void movePointer (int x, int y)
    {
        XTestFakeMotionEvent (display, -1, x, y, CurrentTime);
        XFlush (display);
        pointerX = x;
        pointerY = y;
    }

    void button (bool down)
    {
        XTestFakeButtonEvent (display, 1, down ? True : False, CurrentTime);
        XFlush (display);
    }

    // Presses the button on QUAV's window and starts a drag of a file out of it from the
    // message queue, as a menu's callback or a timer would.
    void startFileDrag (const juce::File& file)
    {
        movePointer (kWidth / 2, kHeight / 2);
        pump (milliseconds (30));
        button (true);
        pump (milliseconds (60));
        bool started = false;
        juce::MessageManager::callAsync (
            [this, &started, file]
            {
                started = juce::DragAndDropContainer::performExternalDragDropOfFiles ({ file.getFullPathName() }, false,
                                                                                      panel.get());
            });
        pump (milliseconds (60));
        if (! started)
            giveUp ("the framework did not start the drag out");
    }

    double shareOfColour (unsigned long colour)
    {
        return quav::windowhost::shareOfColour (display, panelWindow, colour, kWidth, kHeight);
    }

    // QUAV's window still works: the host paints over it and it paints itself again, and a
    // click on it reaches it.
    void checkPanelStillWorks()
    {
        XMapWindow (display, window);
        XSync (display, False);
        pump (milliseconds (100));

        GC gc = XCreateGC (display, panelWindow, 0, nullptr);
        XSetForeground (display, gc, kHostPaint);
        XFillRectangle (display, panelWindow, gc, 0, 0, kWidth, kHeight);
        XFreeGC (display, gc);
        const double painted = shareOfColour (kHostPaint);
        XClearArea (display, panelWindow, 0, 0, 0, 0, True);
        XFlush (display);
        double own = 0.0;
        for (int tries = 0; tries < 50 && own < 0.99; ++tries)
        {
            pump (milliseconds (40));
            own = shareOfColour (kPanelColour);
        }
        check (painted > 0.99 && own >= 0.99,
               "QUAV's window paints itself again after the host painted over it (" + std::to_string (own) + " of it)");

        const int before = panel->clicks;
        movePointer (kWidth / 3, kHeight / 3);
        pump (milliseconds (40));
        button (true);
        pump (milliseconds (40));
        button (false);
        for (int tries = 0; tries < 25 && panel->clicks == before; ++tries)
            pump (milliseconds (20));
        check (panel->clicks > before, "QUAV's window takes a click");
        check (handlerLeftChanged == 0, "the host's error handler is in force whenever the framework returns (" +
                                            std::to_string (handlerLeftChanged) + " times it was not)");
    }

    Display* display = nullptr;
    Window window = 0;
    Window panelWindow = 0;
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> framework;
    std::unique_ptr<Panel> panel;
    int handlerLeftChanged = 0;
    std::atomic<int> pointerX { 0 }, pointerY { 0 };
};

//==============================================================================
Atom atom (Display* display, const char* name)
{
    return XInternAtom (display, name, False);
}

void sendClientMessage (Display* display, Window to, Atom type, std::array<long, 5> data)
{
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = to;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    for (size_t i = 0; i < data.size(); ++i)
        event.xclient.data.l[i] = data[i];
    XSendEvent (display, to, False, NoEventMask, &event);
}

// A drop target of the other program: a window that says it takes drops.
Window makeDropTarget (Display* display)
{
    XSetWindowAttributes attributes {};
    attributes.background_pixel = 0x808080;
    const Window target =
        XCreateWindow (display, DefaultRootWindow (display), kTargetX, kTargetY, kTargetSize, kTargetSize, 0,
                       CopyFromParent, InputOutput, nullptr, CWBackPixel, &attributes);
    const long version = 5;
    XChangeProperty (display, target, atom (display, "XdndAware"), XA_ATOM, 32, PropModeReplace,
                     reinterpret_cast<const unsigned char*> (&version), 1);
    XMapWindow (display, target);
    XSync (display, False);
    return target;
}

// The drag-and-drop messages a window of the other program received, by kind.
struct DropMessages
{
    std::atomic<int> enters { 0 }, positions { 0 }, leaves { 0 }, drops { 0 };
};

// Reads the messages waiting for `target` on the other program's connection; a target that
// `answers` replies to positions (accepting a copy) and drops as the protocol says, and only
// while the drag is in it (after an enter, before a leave).
void readDropMessages (Display* display, Window target, DropMessages& seen, bool answers, bool& inside)
{
    while (XPending (display) > 0)
    {
        XEvent event;
        XNextEvent (display, &event);
        if (event.type != ClientMessage || event.xclient.window != target)
            continue;
        const auto type = event.xclient.message_type;
        const auto source = static_cast<Window> (event.xclient.data.l[0]);
        if (type == atom (display, "XdndEnter"))
        {
            ++seen.enters;
            inside = true;
        }
        else if (type == atom (display, "XdndLeave"))
        {
            ++seen.leaves;
            inside = false;
        }
        else if (type == atom (display, "XdndPosition"))
        {
            ++seen.positions;
            if (answers && inside)
                sendClientMessage (
                    display, source, atom (display, "XdndStatus"),
                    { static_cast<long> (target), 1, 0, 0, static_cast<long> (atom (display, "XdndActionCopy")) });
        }
        else if (type == atom (display, "XdndDrop") && inside)
        {
            ++seen.drops;
            inside = false;
            if (answers)
                sendClientMessage (display, source, atom (display, "XdndFinished"),
                                   { static_cast<long> (target), 1, 0, 0, 0 });
        }
        XFlush (display);
    }
}

juce::File fileToDrag()
{
    auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("QUAV x errors clip.mid");
    file.replaceWithText ("MThd");
    return file;
}

//==============================================================================
// The rows. `before` runs before the framework starts (what the desktop holds already), `run`
// with QUAV's window open.
struct Row
{
    const char* name;
    std::function<void (Host&)> before;
    std::function<void (Host&)> run;
};

// The desktop's settings daemon: it owns the settings selection when the framework starts, and
// then writes a change and is replaced, its window gone before QUAV reads the change.
Display* settingsDaemon = nullptr;
Window settingsWindow = 0;

void settingsDaemonStarts (Host&)
{
    settingsDaemon = openOtherConnection();
    settingsWindow = XCreateSimpleWindow (settingsDaemon, DefaultRootWindow (settingsDaemon), 0, 0, 1, 1, 0, 0, 0);
    const Atom settings = atom (settingsDaemon, "_XSETTINGS_SETTINGS");
    const unsigned char noSettings[12] = { 0 }; // byte order, padding, serial 0, 0 settings
    XChangeProperty (settingsDaemon, settingsWindow, settings, settings, 8, PropModeReplace, noSettings, 12);
    XSetSelectionOwner (settingsDaemon, atom (settingsDaemon, "_XSETTINGS_S0"), settingsWindow, CurrentTime);
    XSync (settingsDaemon, False);
}

void settingsDaemonWritesAndGoes (Host& host)
{
    const Atom settings = atom (settingsDaemon, "_XSETTINGS_SETTINGS");
    const unsigned char changed[12] = { 0, 0, 0, 0, 1 }; // serial 1
    XChangeProperty (settingsDaemon, settingsWindow, settings, settings, 8, PropModeReplace, changed, 12);
    XDestroyWindow (settingsDaemon, settingsWindow);
    XSync (settingsDaemon, False);
    host.pump (milliseconds (300));
    closeOtherConnection (settingsDaemon);
}

// Programs asking for the clipboard QUAV holds, whose window goes before QUAV answers; then
// one that stays gets the text.
void clipboardReadersGo (Host& host)
{
    const juce::String copied ("T3 KICK 808");
    juce::SystemClipboard::copyTextToClipboard (copied);
    host.pump (milliseconds (50));

    Display* reader = openOtherConnection();
    const Atom clipboard = atom (reader, "CLIPBOARD");
    const Atom property = atom (reader, "QUAV_X_ERRORS_PASTE");
    const std::array<Atom, 3> targets { atom (reader, "UTF8_STRING"), XA_STRING, atom (reader, "TARGETS") };
    for (int n = 0; n < 12; ++n)
    {
        const Window gone = XCreateSimpleWindow (reader, DefaultRootWindow (reader), 0, 0, 1, 1, 0, 0, 0);
        XConvertSelection (reader, clipboard, targets[static_cast<size_t> (n) % targets.size()], property, gone,
                           CurrentTime);
        XDestroyWindow (reader, gone);
        XSync (reader, False);
        host.pump (milliseconds (25));
    }

    const Window stays = XCreateSimpleWindow (reader, DefaultRootWindow (reader), 0, 0, 1, 1, 0, 0, 0);
    XConvertSelection (reader, clipboard, targets[0], property, stays, CurrentTime);
    XSync (reader, False);
    std::string pasted;
    XEvent event;
    for (int tries = 0; tries < 50 && pasted.empty(); ++tries)
    {
        host.pump (milliseconds (10));
        if (XCheckTypedWindowEvent (reader, stays, SelectionNotify, &event) && event.xselection.property == property)
        {
            Atom type = 0;
            int format = 0;
            unsigned long items = 0, left = 0;
            unsigned char* data = nullptr;
            if (XGetWindowProperty (reader, stays, property, 0, 1024, True, AnyPropertyType, &type, &format, &items,
                                    &left, &data) == Success &&
                data != nullptr)
            {
                pasted.assign (reinterpret_cast<const char*> (data), items);
                XFree (data);
            }
        }
    }
    check (pasted == copied.toStdString(), "a program that stays pastes what QUAV copied ('" + pasted + "')");
    closeOtherConnection (reader);
}

// A file manager drags files over QUAV's window and its window goes right after its position
// message: with three types in the enter message (QUAV answers the gone window), and with
// more (QUAV also reads the gone window's list of types). Then a source that stays gets
// QUAV's answer.
void dragSourcesGo (Host& host)
{
    Display* source = openOtherConnection();
    const std::array<Atom, 4> types { atom (source, "text/uri-list"), atom (source, "text/plain"),
                                      atom (source, "UTF8_STRING"), XA_STRING };
    const long position = (static_cast<long> (kWidth / 2) << 16) | (kHeight / 2);
    const auto dragOver = [&] (Window from, bool moreTypes)
    {
        XChangeProperty (source, from, atom (source, "XdndTypeList"), XA_ATOM, 32, PropModeReplace,
                         reinterpret_cast<const unsigned char*> (types.data()), static_cast<int> (types.size()));
        sendClientMessage (source, host.panelWindow, atom (source, "XdndEnter"),
                           { static_cast<long> (from), (3L << 24) | (moreTypes ? 1 : 0), static_cast<long> (types[0]),
                             static_cast<long> (types[1]), static_cast<long> (types[2]) });
        sendClientMessage (source, host.panelWindow, atom (source, "XdndPosition"),
                           { static_cast<long> (from), 0, position, CurrentTime,
                             static_cast<long> (atom (source, "XdndActionCopy")) });
    };
    for (int n = 0; n < 8; ++n)
    {
        const Window gone = XCreateSimpleWindow (source, DefaultRootWindow (source), 0, 0, 1, 1, 0, 0, 0);
        dragOver (gone, n % 2 != 0);
        XDestroyWindow (source, gone);
        XSync (source, False);
        host.pump (milliseconds (40));
    }

    const Window stays = XCreateSimpleWindow (source, DefaultRootWindow (source), 0, 0, 1, 1, 0, 0, 0);
    dragOver (stays, true);
    XSync (source, False);
    bool answered = false;
    XEvent event;
    for (int tries = 0; tries < 50 && ! answered; ++tries)
    {
        host.pump (milliseconds (10));
        while (XCheckTypedWindowEvent (source, stays, ClientMessage, &event))
            answered = answered || event.xclient.message_type == atom (source, "XdndStatus");
    }
    check (answered, "QUAV answers a drag source that stays");
    sendClientMessage (source, host.panelWindow, atom (source, "XdndLeave"), { static_cast<long> (stays), 0, 0, 0, 0 });
    XSync (source, False);
    host.pump (milliseconds (40));
    closeOtherConnection (source);
}

// QUAV drags a file out onto another program's window, which closes; then the pointer moves
// on and the button is let go.
void dropTargetsClose (Host& host)
{
    Display* other = openOtherConnection();
    const auto file = fileToDrag();
    int reached = 0;
    for (int n = 0; n < 3; ++n)
    {
        const Window target = makeDropTarget (other);
        host.startFileDrag (file);
        host.movePointer (kTargetX + kTargetSize / 2, kTargetY + kTargetSize / 2);
        host.pump (milliseconds (120));
        DropMessages seen;
        bool inside = false;
        readDropMessages (other, target, seen, false, inside);
        if (seen.enters > 0 && seen.positions > 0)
            ++reached;
        XDestroyWindow (other, target);
        XSync (other, False);
        host.movePointer (kTargetX + kTargetSize / 2 + 9, kTargetY + kTargetSize / 2 + 7);
        host.pump (milliseconds (100));
        host.button (false);
        host.pump (milliseconds (100));
    }
    check (reached == 3, "each drag reached the target before it closed (" + std::to_string (reached) + " of 3)");
    closeOtherConnection (other);
    file.deleteFile();
}

// QUAV drags a file out over another program's window while small windows of a third (a
// tooltip, a notice) come and go under the pointer for a few seconds; once they stop, the
// drop lands on the target.
void windowsComeAndGoUnderADrag (Host& host)
{
    std::atomic<bool> running { true };
    std::atomic<int> flashes { 0 };
    DropMessages seen;
    std::atomic<bool> targetReady { false };
    std::thread targetProgram (
        [&]
        {
            Display* display = openOtherConnection();
            const Window target = makeDropTarget (display);
            targetReady = true;
            bool inside = false;
            while (running)
            {
                readDropMessages (display, target, seen, true, inside);
                std::this_thread::sleep_for (std::chrono::microseconds (300));
            }
            // Until the drop, the target keeps answering.
            const auto end = Clock::now() + milliseconds (1500);
            while (Clock::now() < end && seen.drops == 0)
            {
                readDropMessages (display, target, seen, true, inside);
                std::this_thread::sleep_for (std::chrono::microseconds (300));
            }
            closeOtherConnection (display);
        });
    while (! targetReady)
        std::this_thread::yield();

    std::atomic<bool> flashing { true };
    std::thread flashingProgram (
        [&]
        {
            Display* display = openOtherConnection();
            XSetWindowAttributes attributes {};
            attributes.override_redirect = True;
            attributes.background_pixel = 0xffffe0;
            unsigned seed = 7;
            while (flashing)
            {
                const Window flash = XCreateWindow (display, DefaultRootWindow (display), host.pointerX - 12,
                                                    host.pointerY - 12, 24, 24, 0, CopyFromParent, InputOutput, nullptr,
                                                    CWOverrideRedirect | CWBackPixel, &attributes);
                XMapWindow (display, flash);
                XSync (display, False);
                seed = seed * 1103515245u + 12345u;
                std::this_thread::sleep_for (std::chrono::microseconds (200 + (seed >> 16) % 1500));
                XDestroyWindow (display, flash);
                XSync (display, False);
                ++flashes;
                std::this_thread::sleep_for (std::chrono::microseconds (100 + (seed >> 8) % 800));
            }
            closeOtherConnection (display);
        });

    const auto file = fileToDrag();
    host.startFileDrag (file);
    int step = 0;
    const int cx = kTargetX + kTargetSize / 2, cy = kTargetY + kTargetSize / 2;
    host.pump (milliseconds (2500),
               [&]
               {
                   ++step;
                   host.movePointer (cx + (step * 7) % 61 - 30, cy + (step * 11) % 41 - 20);
               });
    flashing = false;
    flashingProgram.join();
    const int leavesWhileFlashing = seen.leaves.load();

    // Nothing comes and goes now: the drop lands.
    host.movePointer (cx, cy);
    host.pump (milliseconds (150));
    host.movePointer (cx + 3, cy + 2);
    host.pump (milliseconds (150));
    host.button (false);
    host.pump (milliseconds (400), [&] {});
    running = false;
    targetProgram.join();

    check (flashes > 200, "windows came and went under the pointer (" + std::to_string (flashes.load()) + " of them)");
    check (leavesWhileFlashing > 0, "the drag left the target for a window passing under the pointer (" +
                                        std::to_string (leavesWhileFlashing) + " times)");
    check (seen.drops == 1, "the drop lands on the target once no window comes and goes at the pointer (" +
                                std::to_string (seen.drops.load()) + " drops, " + std::to_string (seen.enters.load()) +
                                " enters)");
    file.deleteFile();
}

// Two of QUAV's own windows are modal at once (a panel window and a dialog opened from it),
// and the framework puts them back in order again and again while the window manager's
// frames go: preloaded with the vanishing window shim, every second window query of the
// framework meets a window that is gone.
void modalWindowsRestack (Host& host)
{
    Panel panelWindow, dialog;
    panelWindow.setBounds (40, 40, 200, 150);
    dialog.setBounds (80, 80, 160, 100);
    panelWindow.addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
    dialog.addToDesktop (0);
    panelWindow.setVisible (true);
    dialog.setVisible (true);
    panelWindow.enterModalState (false);
    dialog.enterModalState (false);
    host.pump (milliseconds (100));
    for (int n = 0; n < 20; ++n)
    {
        juce::ModalComponentManager::getInstance()->bringModalComponentsToFront (n % 2 == 0);
        host.pump (milliseconds (15));
    }
    // A click on the blocked window asks for the same from the event callback.
    for (int n = 0; n < 4; ++n)
    {
        host.movePointer (kWidth - 20, kHeight - 20);
        host.button (true);
        host.pump (milliseconds (20));
        host.button (false);
        host.pump (milliseconds (20));
    }
    dialog.exitModalState (0);
    panelWindow.exitModalState (0);
    host.pump (milliseconds (50));

    if (auto* count = reinterpret_cast<unsigned long (*)()> (dlsym (RTLD_DEFAULT, "quavVanishingQueryCount")))
        check (count() > 20,
               "the framework's window queries met windows that are gone (" + std::to_string (count()) + " queries)");
    else
        check (false, "the vanishing window shim is preloaded");
}

// The host's window is hidden and shown again and again (the host closing and opening its
// editor window, a window manager) while QUAV takes the keyboard focus, from the host's calls
// and from a timer of the framework.
void hostHidesWhileQuavTakesFocus (Host& host)
{
    std::atomic<bool> running { true };
    std::atomic<int> toggles { 0 };
    std::thread hider (
        [&]
        {
            Display* display = openOtherConnection();
            unsigned seed = 11;
            while (running)
            {
                XUnmapWindow (display, host.window);
                XSync (display, False);
                seed = seed * 1103515245u + 12345u;
                std::this_thread::sleep_for (std::chrono::microseconds ((seed >> 16) % 400));
                XMapWindow (display, host.window);
                XSync (display, False);
                ++toggles;
                std::this_thread::sleep_for (std::chrono::microseconds ((seed >> 8) % 400));
            }
            closeOtherConnection (display);
        });

    struct FocusTimer final : juce::Timer
    {
        explicit FocusTimer (juce::ComponentPeer& p)
            : peer (p)
        {
        }
        void timerCallback() override { peer.grabFocus(); }
        juce::ComponentPeer& peer;
    } timer (*host.panel->getPeer());
    timer.startTimer (3);
    // Two seconds of it at least, and on a loaded machine until the window has been hidden
    // and shown often enough (within the one wait's limit).
    const auto grab = [&] { host.panel->getPeer()->grabFocus(); };
    host.pump (milliseconds (2000), grab);
    quav::test::runUntil ([&] { return toggles > 200; }, [&] { host.pump (milliseconds (100), grab); });
    timer.stopTimer();
    running = false;
    hider.join();
    check (toggles > 200, "the host's window was hidden and shown " + std::to_string (toggles.load()) + " times");
}

// A host's run loop may call the framework's connection callback on any wake-up, and it is
// woken by every change of any window on the desktop. A call that finds nothing to read must
// cost no request, so no round trip: the count of requests on the framework's own connection
// stays as it was over many such calls.
void idleCallbacksMakeNoRequest (Host& host)
{
    host.pump (milliseconds (200));
    Display* own = juce::XWindowSystem::getInstance()->getDisplay();
    const int connection = ConnectionNumber (own);
    int idleCalls = 0;
    unsigned long requests = 0;
    for (int n = 0; n < 300; ++n)
    {
        // Idle: nothing in the queue, and nothing unread on the connection.
        if (XEventsQueued (own, QueuedAfterReading) != 0)
        {
            host.pump (milliseconds (5));
            continue;
        }
        const unsigned long before = XNextRequest (own);
        juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (connection);
        requests += XNextRequest (own) - before;
        ++idleCalls;
    }
    check (idleCalls >= 200,
           "the framework's connection callback was called idle " + std::to_string (idleCalls) + " times");
    check (requests == 0, "idle calls of the framework's connection callback made no request (" +
                              std::to_string (requests) + " made)");
}

const Row rows[] = {
    { "settings_daemon_writes_and_goes", settingsDaemonStarts, settingsDaemonWritesAndGoes },
    { "clipboard_reader_goes", {}, clipboardReadersGo },
    { "drag_source_goes_after_its_position", {}, dragSourcesGo },
    { "drop_target_closes_during_a_drag_out", {}, dropTargetsClose },
    { "windows_come_and_go_under_a_dragged_file", {}, windowsComeAndGoUnderADrag },
    { "modal_windows_restack_while_frames_go", {}, modalWindowsRestack },
    { "host_hides_its_window_while_quav_takes_focus", {}, hostHidesWhileQuavTakesFocus },
    { "idle_connection_callbacks_make_no_request", {}, idleCallbacksMakeNoRequest },
};
} // namespace

int main (int argc, char** argv)
{
    const Row* row = nullptr;
    for (const auto& r : rows)
        if (argc > 1 && std::strcmp (argv[1], r.name) == 0)
            row = &r;
    if (row == nullptr)
    {
        std::fprintf (stderr, "usage: %s ROW, one of:\n", argv[0]);
        for (const auto& r : rows)
            std::fprintf (stderr, "  %s\n", r.name);
        return 2;
    }
    rowName = row->name;
    XInitThreads();

    {
        Host host;
        if (row->before)
            row->before (host);
        host.openPanel();
        std::printf ("%s\n", row->name);
        row->run (host);
        // An error on the way would have ended the process in endTheHost.
        std::printf ("  ok    the host lived\n");
        host.checkPanelStillWorks();
    }
    std::printf ("%s\n", failures == 0 ? "all checks passed" : "some checks FAILED");
    return failures == 0 ? 0 : 1;
}
