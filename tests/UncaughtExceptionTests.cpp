// An exception thrown out of a timer or a posted message must not end the process: in a
// plug-in the host would go with it. The loop goes on and later messages still arrive.
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <atomic>
#include <new>
#include <stdexcept>

namespace
{
struct ThrowingTimer final : juce::Timer
{
    std::atomic<int> calls { 0 };
    void timerCallback() override
    {
        ++calls;
        throw std::bad_alloc();
    }
};
} // namespace

TEST (UncaughtExceptions, APostedMessageThatThrowsLeavesTheLoopRunning)
{
    bool later = false;
    juce::MessageManager::callAsync ([] { throw std::runtime_error ("thrown from a posted message"); });
    juce::MessageManager::callAsync ([] { throw 42; });
    juce::MessageManager::callAsync ([&later] { later = true; });
    EXPECT_TRUE (WAIT_UNTIL (later));
}

TEST (UncaughtExceptions, ATimerThatThrowsIsCalledAgain)
{
    ThrowingTimer timer;
    timer.startTimer (5);
    EXPECT_TRUE (WAIT_UNTIL (timer.calls >= 3));
    timer.stopTimer();
}
