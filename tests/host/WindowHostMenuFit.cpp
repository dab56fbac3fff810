// The host opens QUAV's main menu and chooses Fit to this screen, with a fatal X error handler
// in force (the host's, as GTK's is), while the window whose frame QUAV reads has gone: the
// vanishing window shim sends every read of _NET_FRAME_EXTENTS by the bundle about a window no
// client holds, as a read meets a window that a host destroyed with its own. Opening the menu
// reads the desktop's work area and the window's frame, and the fit reads the frame once per
// turn of its loop. Those reads used to go through connections of QUAV's own, one per read,
// where the host's handler is in force: the BadWindow of the frame's read ended the host at
// the first opening of the menu. Every read must keep its error from the host's handler, and
// QUAV must open no connection of its own for them.
#include "WindowHostPlugIn.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <stdexcept>
#include <stdlib.h>

namespace quav::windowhost
{
namespace
{
// The MENU button's place on the panel, in its 1400 x 900 logical pixels.
constexpr double kPanelWidth = 1400.0;
constexpr int kMenuButtonCentreX = 274 + 64 / 2;
constexpr int kMenuButtonCentreY = 19 + 26 / 2;

unsigned long (*shimCount (const char* name)) ()
{
    auto* count = reinterpret_cast<unsigned long (*)()> (dlsym (RTLD_DEFAULT, name));
    if (count == nullptr)
        giveUp ("the vanishing window shim is not preloaded (no " + std::string (name) + ")");
    return count;
}

void pressKey (Display* display, KeySym key)
{
    const auto code = XKeysymToKeycode (display, key);
    XTestFakeKeyEvent (display, code, True, CurrentTime);
    XTestFakeKeyEvent (display, code, False, CurrentTime);
    XFlush (display);
}

// A home and configuration folder of the test's own, so the UI size the fit stores lands
// there and the editor starts at its default size.
struct TempHome
{
    TempHome()
    {
        char pattern[] = "/tmp/quav-menu-fit-XXXXXX";
        if (mkdtemp (pattern) == nullptr)
            giveUp ("no temporary home folder");
        folder = pattern;
        setenv ("HOME", folder.c_str(), 1);
        setenv ("XDG_CONFIG_HOME", (folder + "/.config").c_str(), 1);
    }
    ~TempHome() { std::filesystem::remove_all (folder); }
    std::string folder;
};
} // namespace

void openMenuAndFitWhileTheFrameHasGone (const char* bundle, Display* display)
{
    const auto connectionsOpened = shimCount ("quavOpenedDisplayCount");
    const auto framesGone = shimCount ("quavVanishedPropertyReadCount");
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (! XTestQueryExtension (display, &eventBase, &errorBase, &major, &minor))
        giveUp ("the X server has no XTEST");

    const TempHome home;
    XSetErrorHandler (endTheHost);
    PlugIn plugIn (bundle);
    HostedView hosted (plugIn, display);
    auto& frame = hosted.frame;
    const int width = hosted.width, height = hosted.height;
    int handlerLeftChanged = 0;
    const auto turn = [&] { handlerLeftChanged += frame.pump (std::chrono::milliseconds (10), [] {}); };
    // The focus can be set only on a window the server shows (else BadMatch): wait until the
    // editor's window is mapped, not only made.
    const auto shownChild = [&]
    {
        const Window child = onlyChildOf (display, hosted.hostWindow);
        XWindowAttributes attributes {};
        return child != 0 && XGetWindowAttributes (display, child, &attributes) != 0 &&
               attributes.map_state == IsViewable;
    };
    ::quav::test::runUntil (shownChild, turn);
    const Window editorWindow = onlyChildOf (display, hosted.hostWindow);
    if (editorWindow == 0)
        giveUp ("the plug-in put no window in the host's window");
    // The keys go to the editor's window, as they do when the host gives it the focus.
    XSetInputFocus (display, editorWindow, RevertToParent, CurrentTime);
    XSync (display, False);
    handlerLeftChanged += frame.pump (std::chrono::milliseconds (100), [] {});

    const auto connectionsBefore = connectionsOpened();
    const auto scale = width / kPanelWidth;
    XTestFakeMotionEvent (display, -1, static_cast<int> (std::lround (kMenuButtonCentreX * scale)),
                          static_cast<int> (std::lround (kMenuButtonCentreY * scale)), CurrentTime);
    XTestFakeButtonEvent (display, 1, True, CurrentTime);
    XTestFakeButtonEvent (display, 1, False, CurrentTime);
    XFlush (display);
    handlerLeftChanged += frame.pump (std::chrono::milliseconds (600), [] {});
    const auto goneAtOpening = framesGone();
    std::printf ("the main menu opened: %lu reads of the window's frame met a window gone\n", goneAtOpening);
    check (goneAtOpening > 0, "opening the main menu read the frame of a window that had gone");

    // The main menu ends with UI size, Assistant, About QUAV and Thank you, and the UI size
    // sub-menu with Fit to this screen: up four from the end, into the sub-menu, up one from
    // its first item (round to its last), and choose it.
    for (const KeySym key : std::initializer_list<KeySym> { XK_Up, XK_Up, XK_Up, XK_Up, XK_Right, XK_Up, XK_Return })
    {
        pressKey (display, key);
        handlerLeftChanged += frame.pump (std::chrono::milliseconds (120), [] {});
    }
    ::quav::test::runUntil (
        [&] { return frame.lastResize.getWidth() > width && frame.lastResize.getHeight() > height; }, turn);
    const auto goneAfterFit = framesGone();
    std::printf ("Fit to this screen made the window %d x %d (from %d x %d); %lu more reads met a window gone\n",
                 frame.lastResize.getWidth(), frame.lastResize.getHeight(), width, height,
                 goneAfterFit - goneAtOpening);

    // A BadWindow that reached the host's handler would have ended the process before here.
    check (frame.lastResize.getWidth() > width && frame.lastResize.getHeight() > height,
           "Fit to this screen made the window larger on a 1920 x 1080 screen");
    check (goneAfterFit > goneAtOpening, "the fit read the frame of the window gone too");
    check (connectionsOpened() == connectionsBefore,
           "QUAV opened no X connection of its own for the menu and the fit (" +
               std::to_string (connectionsOpened() - connectionsBefore) + " opened)");
    check (handlerLeftChanged == 0, "the host's error handler is in force whenever the plug-in returns (" +
                                        std::to_string (handlerLeftChanged) + " times it was not)");

    hosted.close();
}
} // namespace quav::windowhost
