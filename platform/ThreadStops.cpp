#include "ThreadStops.h"

namespace quav::platform
{
namespace
{
constexpr int kWakeEveryMs = 50;
} // namespace

void stopWithoutKill (juce::Thread& thread)
{
    thread.signalThreadShouldExit();
    // Woken again on every slice: a notify that arrived just before the thread went into a
    // wait() must not leave it sleeping out its whole period.
    while (! thread.waitForThreadToExit (kWakeEveryMs))
        thread.notify();
}
} // namespace quav::platform
