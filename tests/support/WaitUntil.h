#pragma once

// The GoogleTest form of the one wait (MessageLoopWait.h): runs the message loop until a
// condition holds, for at most kWaitLimitMs, and on failure says what was awaited.
//
//     ASSERT_TRUE (waitUntil ("the designer's box to show", [&] { return open() != nullptr; }));
//     ASSERT_TRUE (WAIT_UNTIL (e.lfoDesignerOpen != nullptr));   // the condition names itself
//     ASSERT_TRUE (postedMessagesRan());       // before checking that a posted thing did not happen
//     ASSERT_TRUE (timersDueWithinRan (900));  // ... that a timer due within 900 ms did not fire

#include "MessageLoopWait.h"

#include <gtest/gtest.h>

namespace quav::test
{
template <typename Condition>
testing::AssertionResult waitUntil (const char* awaited, Condition&& holds, int limitMs = kWaitLimitMs)
{
    if (runMessagesUntil (holds, limitMs))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "waited " << limitMs << " ms for: " << awaited;
}

// Everything posted to the message loop so far has run (a marker posted now was delivered).
inline testing::AssertionResult postedMessagesRan (int limitMs = kWaitLimitMs)
{
    if (runPostedMessages (limitMs))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "waited " << limitMs << " ms for the message loop to reach a posted marker";
}

// Every timer due within `delayMs` from now has been called (a later one has fired).
inline testing::AssertionResult timersDueWithinRan (int delayMs, int limitMs = kWaitLimitMs)
{
    if (runTimersDueWithin (delayMs, limitMs))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "waited " << limitMs << " ms past " << delayMs << " ms for a timer to fire";
}
} // namespace quav::test

// waitUntil with the condition's own text as what was awaited.
#define WAIT_UNTIL(condition) ::quav::test::waitUntil (#condition, [&] { return static_cast<bool> (condition); })
