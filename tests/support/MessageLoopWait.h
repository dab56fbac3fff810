#pragma once

// The one way a test waits for something that comes through the message loop: a box or menu
// the code shows through a posted message, a repaint, a timer's tick, a background thread's
// result handed to the message thread, a window manager's answer. The loop runs in short turns
// until the awaited thing holds, and returns as soon as it does; the limit is only there so a
// fault ends the test, and is long enough for a machine loaded well past its cores or a
// sanitizer's run. A fixed number of turns or a fixed sleep passes on an idle machine and
// fails on a busy one.
//
// To show that something did NOT happen, wait for a later event that proves the loop ran past
// the moment it would have happened (runPostedMessages below), never for a fixed time.
//
// This part needs no test framework (the plug-in host checks use it too); WaitUntil.h gives
// the GoogleTest form with a message naming what was awaited. Call on the message thread.
// The deadline loop itself is RunUntil.h, shared with the hosts that run a loop of their own.

#include "RunUntil.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>
#include <utility>

namespace quav::test
{
// Runs the message loop in short turns until `holds()` is true (checked before each turn) or
// `limitMs` have passed. True when it holds.
template <typename Condition> bool runMessagesUntil (Condition&& holds, int limitMs = kWaitLimitMs)
{
    return runUntil (
        std::forward<Condition> (holds), [] { juce::MessageManager::getInstance()->runDispatchLoopUntil (2); },
        limitMs);
}

// Posts a marker message and runs the loop until it has been delivered: everything posted
// before this call (async calls, async updates, deferred menus and boxes) has run by then.
inline bool runPostedMessages (int limitMs = kWaitLimitMs)
{
    auto delivered = std::make_shared<std::atomic<bool>> (false);
    juce::MessageManager::callAsync ([delivered] { delivered->store (true); });
    return runMessagesUntil ([&delivered] { return delivered->load(); }, limitMs);
}

// Starts a timer of `delayMs` and runs the loop until it has fired: every timer that fell due
// before it has been called by then (the framework calls due timers in the order they fell
// due). Shows that a timer cancelled earlier did not fire, without sleeping for a guessed time.
inline bool runTimersDueWithin (int delayMs, int limitMs = kWaitLimitMs)
{
    auto fired = std::make_shared<std::atomic<bool>> (false);
    juce::Timer::callAfterDelay (delayMs, [fired] { fired->store (true); });
    return runMessagesUntil ([&fired] { return fired->load(); }, delayMs + limitMs);
}
} // namespace quav::test
