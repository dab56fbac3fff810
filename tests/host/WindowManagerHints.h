#pragma once
// Shared by the window host tests: they run on an X display without a window manager.

#include <X11/Xlib.h>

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
