// An exception thrown out of a timer or a posted message must not end the process: in a
// plug-in the host would go with it. The loop goes on and later messages still arrive.
#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <atomic>
#include <new>
#include <stdexcept>

namespace
{
bool runLoopUntil (const std::function<bool()>& done, int limitMs)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (limitMs);
    while (! done() && juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    return done();
}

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
    EXPECT_TRUE (runLoopUntil ([&] { return later; }, 5000));
}

TEST (UncaughtExceptions, ATimerThatThrowsIsCalledAgain)
{
    ThrowingTimer timer;
    timer.startTimer (5);
    EXPECT_TRUE (runLoopUntil ([&] { return timer.calls >= 3; }, 5000));
    timer.stopTimer();
}
