// Guards SPACE's run-at-once network: a call over many samples must give exactly what the
// same engine gives one sample per call, for every kind, while the size glides and the
// freeze switches, also at a rate so low that the shortest lines are shorter than the
// network's chunk (a read of a sample written in the same chunk would differ there).

#include "processor/dsp/SpaceEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

using namespace quav;

namespace
{
struct Stereo
{
    std::vector<float> left, right;
};

// Noise bursts with gaps, so the lines hold loud and decaying sound in turn.
Stereo bursts (size_t length, double rate)
{
    Stereo s { std::vector<float> (length), std::vector<float> (length) };
    const auto period = static_cast<size_t> (std::max (rate * 0.05, 16.0));
    uint32_t seed = 99;
    for (size_t i = 0; i < length; ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        const float noise = static_cast<float> (seed >> 8) / 16777216.0f - 0.5f;
        const float gate = i % period < period / 3 ? 1.0f : 0.0f;
        s.left[i] = gate * noise;
        s.right[i] = gate * (0.7f * noise + 0.1f);
    }
    return s;
}

// The settings at sample i: the size jumps (and glides) twice, the freeze holds a while.
SpaceParams paramsAt (int kind, size_t i, size_t length)
{
    SpaceParams p;
    p.kind = kind;
    p.size = i < length / 3 ? 0.0f : (i < 2 * length / 3 ? 1.0f : 0.3f);
    p.decaySeconds = 1.5f;
    p.damping = 0.5f;
    p.predelayMs = 3.0f;
    p.freeze = i >= length / 2 && i < length / 2 + length / 10;
    p.level = 0.9f;
    return p;
}

// Runs of uneven lengths (1 to 37 samples) with the settings of each run's first sample.
Stereo inRuns (SpaceEngine& space, const Stereo& in, int kind)
{
    const size_t length = in.left.size();
    Stereo out { std::vector<float> (length), std::vector<float> (length) };
    size_t run = 1;
    for (size_t start = 0; start < length; start += run)
    {
        run = std::min<size_t> (1 + (start * 7) % 37, length - start);
        space.process (in.left.data() + start, in.right.data() + start, out.left.data() + start,
                       out.right.data() + start, static_cast<int> (run), paramsAt (kind, start, length));
    }
    return out;
}

// The same settings for every sample of those runs, one call per sample.
Stereo sampleBySample (SpaceEngine& space, const Stereo& in, int kind)
{
    const size_t length = in.left.size();
    Stereo out { std::vector<float> (length), std::vector<float> (length) };
    size_t run = 1;
    for (size_t start = 0; start < length; start += run)
    {
        run = std::min<size_t> (1 + (start * 7) % 37, length - start);
        const SpaceParams p = paramsAt (kind, start, length);
        for (size_t i = start; i < start + run; ++i)
            space.process (&in.left[i], &in.right[i], &out.left[i], &out.right[i], 1, p);
    }
    return out;
}
} // namespace

TEST (SpaceRuns, RunsGiveExactlyWhatSingleSamplesGive)
{
    for (const double rate : { 48000.0, 1000.0 })
        for (int kind = 0; kind < kNumSpaceKinds; ++kind)
        {
            const size_t length = static_cast<size_t> (rate * 1.5);
            const Stereo in = bursts (length, rate);
            SpaceEngine runs, singles;
            runs.prepare (rate);
            singles.prepare (rate);
            const Stereo a = inRuns (runs, in, kind);
            const Stereo b = sampleBySample (singles, in, kind);

            size_t differing = 0;
            float loudest = 0.0f;
            for (size_t i = 0; i < length; ++i)
            {
                differing += a.left[i] != b.left[i] || a.right[i] != b.right[i] ? 1u : 0u;
                loudest = std::max (loudest, std::abs (a.left[i]));
            }
            EXPECT_EQ (differing, 0u) << "rate " << rate << ", kind " << kind;
            EXPECT_GT (loudest, 0.01f) << "rate " << rate << ", kind " << kind; // the network sounded
            EXPECT_EQ (runs.currentSize(), singles.currentSize());
            EXPECT_EQ (runs.lastModulationSlow(), singles.lastModulationSlow());
        }
}
