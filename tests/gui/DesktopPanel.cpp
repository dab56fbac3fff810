// Kept apart from the tests: the X headers' macros (None, Status, Bool) would clash with
// names in QUAV's own headers.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "tests/gui/DesktopPanel.h"
#include "tests/support/MessageLoopWait.h"

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace quav::test
{
namespace
{
// The window manager's settings: one desktop, everything else as openbox has it. Written
// for the test, so that a developer's own settings do not change what is tested.
constexpr const char* kOpenboxSettings = R"(<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <desktops><number>1</number></desktops>
</openbox_config>
)";

juce::File findInPath (const juce::String& program)
{
    for (const auto& folder :
         juce::StringArray::fromTokens (juce::SystemStats::getEnvironmentVariable ("PATH", {}), ":", {}))
        if (const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (folder).getChildFile (program);
            file.existsAsFile())
            return file;
    return {};
}

} // namespace

struct DesktopWithPanel::Server
{
    ~Server()
    {
        auto* x11 = juce::X11Symbols::getInstance();
        if (display != nullptr)
        {
            if (panel != 0)
                x11->xDestroyWindow (display, panel);
            x11->xCloseDisplay (display);
        }
        if (manager > 0)
        {
            // Asked to end, openbox lets go of the screen and quits.
            ::kill (manager, SIGTERM);
            int status = 0;
            const bool ended = runMessagesUntil ([&] { return ::waitpid (manager, &status, WNOHANG) == manager; });
            if (! ended)
            {
                ::kill (manager, SIGKILL);
                ::waitpid (manager, &status, 0);
            }
        }
        settings.deleteFile();
    }

    std::vector<long> rootCardinals (const char* name) const
    {
        auto* x11 = juce::X11Symbols::getInstance();
        std::vector<long> values;
        const auto atom = x11->xInternAtom (display, name, True);
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;
        if (atom != None &&
            x11->xGetWindowProperty (display, x11->xDefaultRootWindow (display), atom, 0, 64, False, AnyPropertyType,
                                     &type, &format, &count, &remaining, &data) == Success &&
            data != nullptr && format == 32)
            values.assign (reinterpret_cast<const long*> (data), reinterpret_cast<const long*> (data) + count);
        if (data != nullptr)
            x11->xFree (data);
        return values;
    }

    void setCardinals (::Window window, const char* name, Atom type, const std::vector<long>& values)
    {
        auto* x11 = juce::X11Symbols::getInstance();
        x11->xChangeProperty (display, window, x11->xInternAtom (display, name, False), type, 32, PropModeReplace,
                              reinterpret_cast<const unsigned char*> (values.data()), (int)values.size());
    }

    // A window along the top edge, as wide as the screen, that reserves `height` px of it.
    void openPanel (int height)
    {
        auto* x11 = juce::X11Symbols::getInstance();
        const int screen = x11->xDefaultScreen (display);
        const int width = x11->xDisplayWidth (display, screen);
        XSetWindowAttributes attributes {};
        panel = x11->xCreateWindow (display, x11->xDefaultRootWindow (display), 0, 0, (unsigned int)width,
                                    (unsigned int)height, 0, CopyFromParent, InputOutput, nullptr, 0, &attributes);
        const long dock = (long)x11->xInternAtom (display, "_NET_WM_WINDOW_TYPE_DOCK", False);
        setCardinals (panel, "_NET_WM_WINDOW_TYPE", XA_ATOM, { dock });
        // Left, right, top, bottom; then the start and end of each strip along its edge.
        setCardinals (panel, "_NET_WM_STRUT_PARTIAL", XA_CARDINAL, { 0, 0, height, 0, 0, 0, 0, 0, 0, width - 1, 0, 0 });
        setCardinals (panel, "_NET_WM_STRUT", XA_CARDINAL, { 0, 0, height, 0 });
        x11->xMapWindow (display, panel);
        x11->xSync (display, False);
    }

    pid_t manager = 0;
    juce::File settings;
    ::Display* display = nullptr;
    ::Window panel = 0;
};

DesktopWithPanel::DesktopWithPanel (int panelHeight)
    : server (std::make_unique<Server>())
{
    const auto openbox = findInPath ("openbox");
    if (! openbox.existsAsFile())
    {
        why = "openbox is not installed (scripts/install-deps.sh installs it)";
        return;
    }
    // The framework's window system loads the X library the calls below go through.
    juce::XWindowSystem::getInstance();
    server->display = juce::X11Symbols::getInstance()->xOpenDisplay (nullptr);
    if (server->display == nullptr)
    {
        why = "no X display";
        return;
    }
    // The panel is there before the window manager: openbox takes the windows it finds at
    // its start in one go, while a window mapped during its start can slip past it.
    server->openPanel (panelHeight);
    server->settings = juce::File::createTempFile (".openbox.xml");
    server->settings.replaceWithText (kOpenboxSettings);

    const auto path = openbox.getFullPathName().toStdString();
    const auto config = server->settings.getFullPathName().toStdString();
    std::vector<std::string> arguments { path, "--sm-disable", "--config-file", config };
    std::vector<char*> argv;
    for (auto& a : arguments)
        argv.push_back (a.data());
    argv.push_back (nullptr);
    // Its messages would fill the test's output; it says nothing the test reads.
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init (&files);
    posix_spawn_file_actions_addopen (&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen (&files, 2, "/dev/null", O_WRONLY, 0);
    const int failed = posix_spawn (&server->manager, path.c_str(), &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy (&files);
    if (failed != 0)
    {
        server->manager = 0;
        why = "openbox did not start";
        return;
    }
    if (! runMessagesUntil ([this] { return ! server->rootCardinals ("_NET_SUPPORTING_WM_CHECK").empty(); }))
    {
        why = "openbox did not take the screen";
        return;
    }
    const auto reserved = [this, panelHeight]
    {
        const auto area = server->rootCardinals ("_NET_WORKAREA");
        return area.size() >= 4 && area[1] == panelHeight;
    };
    if (! runMessagesUntil (reserved))
    {
        why = "openbox did not take the panel's strip off its work area:";
        for (const auto value : server->rootCardinals ("_NET_WORKAREA"))
            why << " " << (juce::int64)value;
    }
}

DesktopWithPanel::~DesktopWithPanel() = default;
} // namespace quav::test
