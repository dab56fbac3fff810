#pragma once

// Timing checks that a busy machine cannot fail. A loaded machine stretches a run of some work,
// never shortens it, so the least of several runs is nearest to what the work itself costs;
// and two kinds of work timed in turn within one test are stretched alike. A check times the
// work it guards and a piece of work whose cost is known to grow as the guarded one must, each
// the best of several runs taken in turn, and bounds their ratio, never a number of seconds.
#include <algorithm>
#include <chrono>
#include <limits>

namespace quav::test
{
struct BestTime
{
    // Times one run of `work`; what it prepares before and checks after is its caller's.
    template <typename Work> void time (Work&& work)
    {
        const auto start = std::chrono::steady_clock::now();
        work();
        seconds = std::min (seconds, std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count());
    }

    double seconds = std::numeric_limits<double>::infinity();
};

// The number of runs of each kind of work a check takes.
inline constexpr int kTimedRuns = 3;
} // namespace quav::test
