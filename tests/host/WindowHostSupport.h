#pragma once
// What the window host tests share: their report, their reads of the screen, and the desktop
// they run on (an X display without a window manager).

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace quav::windowhost
{
inline int failures = 0;

inline void check (bool ok, const std::string& what)
{
    std::printf ("  %s  %s\n", ok ? "ok  " : "FAIL", what.c_str());
    std::fflush (stdout);
    if (! ok)
        ++failures;
}

[[noreturn]] inline void giveUp (const std::string& why)
{
    std::printf ("  FAIL  %s\n", why.c_str());
    std::fflush (stdout);
    std::_Exit (1);
}

// The test's own reads of the screen run under this one.
inline int ignoreError (Display*, XErrorEvent*)
{
    return 0;
}

// The share of sampled pixels of `window` that hold `colour`, or -1 when the window cannot
// be read (not viewable).
inline double shareOfColour (Display* display, Window window, unsigned long colour, int width, int height)
{
    XSync (display, False);
    const auto previous = XSetErrorHandler (ignoreError);
    XImage* image = XGetImage (display, window, 0, 0, static_cast<unsigned> (width), static_cast<unsigned> (height),
                               AllPlanes, ZPixmap);
    XSync (display, False);
    XSetErrorHandler (previous);
    if (image == nullptr)
        return -1.0;
    int samples = 0, matches = 0;
    for (int y = 8; y < height; y += 16)
        for (int x = 8; x < width; x += 16)
        {
            ++samples;
            if ((XGetPixel (image, x, y) & 0xffffff) == colour)
                ++matches;
        }
    XDestroyImage (image);
    return samples > 0 ? static_cast<double> (matches) / samples : -1.0;
}

// The names a window manager announces it understands, as openbox does when it starts, long
// before a host runs: the framework reads them once when its window system starts, and sets
// only the hints whose names exist.
inline void announceWindowManagerHints (Display* display)
{
    for (const char* name : { "_MOTIF_WM_HINTS",
                              "_NET_WM_ALLOWED_ACTIONS",
                              "_NET_WM_ACTION_MOVE",
                              "_NET_WM_ACTION_CLOSE",
                              "_NET_WM_ACTION_MINIMIZE",
                              "_NET_WM_ACTION_RESIZE",
                              "_NET_WM_STATE",
                              "_NET_WM_STATE_HIDDEN",
                              "_NET_WM_STATE_FULLSCREEN",
                              "_NET_WM_WINDOW_TYPE",
                              "_NET_WM_WINDOW_TYPE_NORMAL",
                              "_NET_WM_WINDOW_TYPE_COMBO",
                              "_NET_FRAME_EXTENTS",
                              "_NET_WM_PING",
                              "_NET_WORKAREA",
                              "WM_STATE",
                              "WM_CHANGE_STATE",
                              "WM_PROTOCOLS",
                              "WM_DELETE_WINDOW",
                              "WM_TAKE_FOCUS" })
        XInternAtom (display, name, False);
    XSync (display, False);
}
} // namespace quav::windowhost
