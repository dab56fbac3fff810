#pragma once

// A desktop as a musician has one: a window manager (openbox) on the test's own X display,
// and a panel along the screen's top edge that reserves a strip of it, as a task bar does
// (a dock window that sets _NET_WM_STRUT_PARTIAL and _NET_WM_STRUT). The window manager then
// publishes the screen less that strip as its work area. Made before the windows under test
// open, stopped after they close. Needs an X display; openbox is installed by
// scripts/install-deps.sh.
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace quav::test
{
class DesktopWithPanel
{
public:
    explicit DesktopWithPanel (int panelHeight);
    ~DesktopWithPanel();
    DesktopWithPanel (const DesktopWithPanel&) = delete;
    DesktopWithPanel& operator= (const DesktopWithPanel&) = delete;

    // Why the desktop is not there (openbox missing, it did not start, or it did not take
    // the panel's strip off its work area); empty when it is.
    juce::String problem() const { return why; }

private:
    struct Server;
    std::unique_ptr<Server> server;
    juce::String why;
};
} // namespace quav::test
