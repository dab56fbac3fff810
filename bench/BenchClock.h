#pragma once

#include <chrono>
#include <cstdlib>
#include <ctime>

// Wall time, or with QUAV_BENCH_CPU_TIME set the thread's own CPU time: on a machine busy
// with other work, the CPU time compares two builds where the wall time mostly measures the
// other work.
inline double benchNowMs()
{
    static const bool cpuTime = std::getenv ("QUAV_BENCH_CPU_TIME") != nullptr;
    if (cpuTime)
    {
        timespec now {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
        return (double)now.tv_sec * 1000.0 + (double)now.tv_nsec / 1.0e6;
    }
    return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now().time_since_epoch()).count();
}
