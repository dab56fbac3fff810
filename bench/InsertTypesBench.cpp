#include "processor/dsp/InsertFx.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <vector>

// Each insert type's cost on a steady programme, in nanoseconds per stereo sample, run in
// 8-sample calls as the render makes them.
int main (int argc, char** argv)
{
    const int only = argc > 1 ? std::atoi (argv[1]) : 0;
    using Clock = std::chrono::steady_clock;
    constexpr double rate = 48000.0;
    constexpr int period = 8;
    // A second argument repeats one type's run, for a profiler to gather enough samples.
    const int repeats = argc > 2 ? std::max (1, std::atoi (argv[2])) : 1;
    const int total = only != 0 ? 48000 : 48000 * 4;
    std::vector<float> srcL (static_cast<size_t> (total)), srcR (static_cast<size_t> (total));
    juce::Random random (7);
    for (int i = 0; i < total; ++i)
    {
        srcL[static_cast<size_t> (i)] = 0.3f * (random.nextFloat() * 2.0f - 1.0f);
        srcR[static_cast<size_t> (i)] = 0.3f * (random.nextFloat() * 2.0f - 1.0f);
    }
    for (int type = 1; type < quav::itCount; ++type)
    {
        if (only != 0 && type != only)
            continue;
        quav::InsertFx fx;
        fx.prepare (rate);
        fx.ensureEngine (type);
        auto l = srcL, r = srcR;
        const auto t0 = Clock::now();
        for (int repeat = 0; repeat < repeats; ++repeat)
            for (int i = 0; i < total; i += period)
                fx.processBlock (l.data() + i, r.data() + i, period, type, 0.4f, 0.6f, 0.7f, 24000.0);
        const double ns =
            std::chrono::duration<double, std::nano> (Clock::now() - t0).count() / (total * static_cast<double> (repeats));
        std::printf ("%-11s %6.1f ns per stereo sample\n", quav::getInsertTypeInfo (type).name, ns);
    }
    return 0;
}
