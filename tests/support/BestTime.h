#pragma once

// Timing checks that a busy machine cannot fail. Two kinds of work are timed in turn within one
// test, the work a check guards and a piece of work whose cost is known to grow as the guarded
// one must, each the least of several runs, and the check bounds their ratio, never a number
// of seconds. A run is timed by the processor time the calling thread spent on it (the work
// timed runs on that thread; the process's other threads, a library saving in the background,
// are not the work's): on a machine loaded past its cores the work waits for a processor for
// as long again as it runs, and differently each time, which that time does not count; what is
// left of a busy machine's pull (caches, memory) stretches a run, never shortens one, so the
// least of several runs is nearest to what the work costs.
#include <algorithm>
#include <ctime>
#include <limits>

namespace quav::test
{
// The processor time the calling thread has spent so far, in seconds.
inline double threadSeconds() noexcept
{
    timespec now {};
    ::clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double> (now.tv_sec) + static_cast<double> (now.tv_nsec) * 1e-9;
}

struct BestTime
{
    // Times one run of `work`; what it prepares before and checks after is its caller's.
    template <typename Work> void time (Work&& work)
    {
        const double start = threadSeconds();
        work();
        seconds = std::min (seconds, threadSeconds() - start);
    }

    double seconds = std::numeric_limits<double>::infinity();
};

// The number of runs of each kind of work a check takes.
inline constexpr int kTimedRuns = 3;
} // namespace quav::test
