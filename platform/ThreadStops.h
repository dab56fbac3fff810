#pragma once

#include <juce_core/juce_core.h>

// Stopping a background thread without ever killing it. A framework stop whose time-out
// passes kills the thread, and on Linux that ends the process (and the host with it), so
// every thread of the instrument is built to stop by itself: its blocking calls are bounded
// and its loops look at threadShouldExit. These waits rely on that and never give up on it.
namespace quav::platform
{
// Asks the thread to exit, wakes it from a wait() and blocks until it has returned from
// run(); a thread that is not running returns at once. Any thread but the one stopped.
void stopWithoutKill (juce::Thread& thread);
} // namespace quav::platform
