// Another client floods the desktop with window changes (it creates, maps, moves and destroys
// windows without pause) while QUAV's window is open in the host. Each change is an event for
// QUAV's connection, which listens to the desktop's windows, and handling one may make a round
// trip that reads in the events that arrived meanwhile. The framework's event callback used
// to dispatch until the queue was empty, so while the flood lasted one call into QUAV kept the
// host's thread for seconds. Each call may take no more events than were waiting for QUAV
// when it began (in Xlib's queue and on the socket), with what one read of the socket brings;
// the rest is left to the next call, and when the flood ends every change has been handled
// and nothing is left waiting. Events are counted per call (the vanishing window shim counts
// the events the bundle takes), not timed.
#include "WindowHostPlugIn.h"

#include <sys/ioctl.h>

namespace quav::windowhost
{
namespace
{
// The most one read of the socket brings: the X connection library reads into a buffer of
// 4096 bytes, and an event is 32.
constexpr long kOneRead = 4096 / 32;

// The other client: from a thread of its own, for `span`, windows made, mapped, moved and
// destroyed, each request one event at least for every client listening to the desktop's
// windows. It stops on its own, whatever the host's thread is doing.
class WindowFlood
{
public:
    explicit WindowFlood (std::chrono::milliseconds span)
    {
        display = XOpenDisplay (nullptr);
        if (display == nullptr)
            giveUp ("the other client cannot open the display");
        thread = std::thread (
            [this, span]
            {
                const auto root = DefaultRootWindow (display);
                const auto end = Clock::now() + span;
                for (long n = 0; Clock::now() < end; ++n)
                {
                    const auto x = static_cast<int> (1500 + n % 300);
                    const Window w = XCreateSimpleWindow (display, root, x, 0, 40, 40, 0, 0, 0xffffff);
                    XMapWindow (display, w);
                    for (int move = 1; move <= 4; ++move)
                        XMoveWindow (display, w, x, move * 50);
                    XDestroyWindow (display, w);
                    XFlush (display);
                    changes += 7;
                    std::this_thread::sleep_for (std::chrono::microseconds (100));
                }
                XSync (display, False);
                done = true;
            });
    }

    ~WindowFlood()
    {
        thread.join();
        XCloseDisplay (display);
    }

    std::atomic<long> changes { 0 };
    std::atomic<bool> done { false };

private:
    Display* display = nullptr;
    std::thread thread;
};

// Events waiting for QUAV's connection: in Xlib's queue, and unread on its socket.
long eventsWaiting (Display* quav)
{
    int unread = 0;
    ::ioctl (ConnectionNumber (quav), FIONREAD, &unread);
    return XEventsQueued (quav, QueuedAlready) + unread / 32;
}
} // namespace

void handleAFloodOfWindowChanges (const char* bundle, Display* display)
{
    const auto taken = reinterpret_cast<unsigned long (*)()> (dlsym (RTLD_DEFAULT, "quavTakenEventCount"));
    const auto quavDisplay = reinterpret_cast<void* (*) ()> (dlsym (RTLD_DEFAULT, "quavEventDisplay"));
    if (taken == nullptr || quavDisplay == nullptr)
        giveUp ("the vanishing window shim is not preloaded");

    XSetErrorHandler (endTheHost);
    PlugIn plugIn (bundle);
    HostedView hosted (plugIn, display);
    auto& frame = hosted.frame;
    // Until QUAV takes its first event: on a loaded machine, or under a sanitizer, that can
    // take longer than the half second it takes alone.
    int handlerLeftChanged = 0;
    ::quav::test::runUntil ([&] { return quavDisplay() != nullptr; },
                            [&] { handlerLeftChanged += frame.pump (std::chrono::milliseconds (10), [] {}); });
    auto* quav = static_cast<Display*> (quavDisplay());
    if (quav == nullptr)
        giveUp ("QUAV took no event from its connection");

    // Per call: what was waiting as it began, and what it took.
    long waitingAtCall = 0, takenAtCall = 0, calls = 0, mostTaken = 0, mostOver = 0;
    Clock::time_point callStart;
    Clock::duration longestCall {};
    frame.beforeCall = [&]
    {
        waitingAtCall = eventsWaiting (quav);
        takenAtCall = static_cast<long> (taken());
        callStart = Clock::now();
    };
    frame.afterCall = [&]
    {
        longestCall = std::max (longestCall, Clock::now() - callStart);
        const long took = static_cast<long> (taken()) - takenAtCall;
        ++calls;
        mostTaken = std::max (mostTaken, took);
        mostOver = std::max (mostOver, took - waitingAtCall);
    };

    const auto takenBefore = taken();
    long changes = 0;
    {
        WindowFlood flood (std::chrono::seconds (3));
        while (! flood.done)
            handlerLeftChanged += frame.pump (std::chrono::milliseconds (100), [] {});
        changes = flood.changes;
    }
    // The flood is over: what is left is handled in the calls that follow (a backlog, as the
    // flood comes faster than QUAV handles it, and each call stops at a frame's time).
    const auto floodOver = Clock::now();
    do
        handlerLeftChanged += frame.pump (std::chrono::milliseconds (200), [] {});
    while (eventsWaiting (quav) > 0 && Clock::now() < floodOver + std::chrono::seconds (60));
    const auto takenInAll = static_cast<long> (taken() - takenBefore);
    const auto leftWaiting = eventsWaiting (quav);
    frame.beforeCall = frame.afterCall = nullptr;

    std::printf ("the other client made %ld window changes; QUAV took %ld events in %ld calls, at most %ld in one "
                 "(%ld more than were waiting as it began); the longest call took %.1f ms\n",
                 changes, takenInAll, calls, mostTaken, mostOver,
                 std::chrono::duration<double, std::milli> (longestCall).count());
    check (changes > 10000, "the other client flooded the desktop with window changes");
    check (mostOver <= kOneRead, "no call took more events than were waiting as it began and one read brings (" +
                                     std::to_string (mostOver) + " more at most)");
    check (takenInAll >= changes, "every change reached QUAV and was handled (" + std::to_string (takenInAll) +
                                      " events for " + std::to_string (changes) + " changes)");
    check (leftWaiting == 0, "nothing is left waiting once the flood is over (" + std::to_string (leftWaiting) + ")");
    check (handlerLeftChanged == 0, "the host's error handler is in force whenever the plug-in returns (" +
                                        std::to_string (handlerLeftChanged) + " times it was not)");

    hosted.close();
}
} // namespace quav::windowhost
