#pragma once

// The loop under every wait of the tests, free of any framework so that the plug-in host
// checks (which drive a host's own run loop, not JUCE's) use it too: `turn` runs until
// `holds()` is true (asked before each turn), for at most `limitMs`. The limit is only there so
// a fault ends the test; it is long enough for a machine loaded well past its cores or a
// sanitizer's run, and a wait that holds returns at once.

#include <chrono>

namespace quav::test
{
inline constexpr int kWaitLimitMs = 30000;

template <typename Condition, typename Turn> bool runUntil (Condition&& holds, Turn&& turn, int limitMs = kWaitLimitMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (limitMs);
    while (! holds())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        turn();
    }
    return true;
}
} // namespace quav::test
