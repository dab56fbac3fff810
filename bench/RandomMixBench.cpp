#include "processor/ParamTables.h"
#include "processor/PluginProcessor.h"
#include "random/RandomMixBlend.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

// Prints the cost of one RANDOM MIX slider move on a full instrument: the snapshot of the
// live state, the blend's writes and the snapshot of the new applied state (the panel's
// refresh after it is the editor benchmark's). Sixteen tracks with every step on, four locks
// per step and rolled sounds, so every row, step and switch differs between the sides.
// Figures only; nothing here passes or fails.
namespace
{
using namespace quav;
using namespace quav::randommix;

double nowMs()
{
    return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now().time_since_epoch()).count();
}

void fillInstrument (QUAVAudioProcessor& p)
{
    for (int t = 0; t < kNumTracks; ++t)
        for (int j = 0; j < kNumSteps; ++j)
        {
            p.pattern[(size_t)(t * kNumSteps + j)].store (true);
            for (int k = 0; k < 4; ++k)
                p.setStepLock (t, j, tpCutoff + k, 0.3f + 0.1f * (float)k);
        }
}

void roll (QUAVAudioProcessor& p, juce::Random& random)
{
    RandomParts parts;
    for (bool* flag :
         { &parts.rollFilter, &parts.rollAmp, &parts.rollFx, &parts.rollSends, &parts.rollGrain, &parts.rollEq,
           &parts.rollPan, &parts.rollLfo, &parts.rollPitch, &parts.rollSteps, &parts.rollTools, &parts.rollLocks })
        *flag = true;
    for (int t = 0; t < kNumTracks; ++t)
        p.randomiseTrack (t, parts, 1.0f, random);
}
} // namespace

int main()
{
    juce::ScopedJuceInitialiser_GUI juce;
    QUAVAudioProcessor p;
    fillInstrument (p);
    auto original = std::make_unique<RandomMixSnapshot>();
    auto randomSide = std::make_unique<RandomMixSnapshot>();
    auto applied = std::make_unique<RandomMixSnapshot>();
    takeSnapshot (p, *original);
    juce::Random random (99);
    roll (p, random);
    takeSnapshot (p, *randomSide);
    *applied = *randomSide;

    constexpr int kMoves = 200;
    std::vector<double> costs;
    for (int i = 0; i < kMoves; ++i)
    {
        // A drag back and forth over the whole slider.
        const float h = (float)std::abs ((i % 100) - 50) / 50.0f;
        const double start = nowMs();
        auto live = std::make_unique<RandomMixSnapshot>();
        takeSnapshot (p, *live);
        blendIntoProcessor (p, *original, *randomSide, *applied, *live, h);
        takeSnapshot (p, *applied);
        costs.push_back (nowMs() - start);
    }
    std::sort (costs.begin(), costs.end());
    std::printf ("RANDOM MIX slider move (full instrument, two snapshots and the writes): median %.3f ms, "
                 "worst %.3f ms over %d moves\n",
                 costs[costs.size() / 2], costs.back(), kMoves);
    return 0;
}
