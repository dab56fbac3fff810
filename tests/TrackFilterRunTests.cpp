// Guards the track filter's run of samples, which the render uses for each control period:
// it must give exactly what the filter gives sample by sample (prepareSample, then process
// on each channel), for every kind, with and without drive, while the cutoff glides, is
// modulated by the envelope or the LFO, or has settled, and with the filter off, and must
// leave the cutoff and the LFO phase where the per-sample path leaves them. A run that took
// its settled shortcut too early would hold a stale cutoff for a period.

#include "processor/dsp/TrackFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace quav;

namespace
{
constexpr double kRate = 48000.0;
constexpr int kLength = 6000;

struct FilterWithLines
{
    std::vector<float> left = std::vector<float> (kCombDelayFrames, 0.0f);
    std::vector<float> right = std::vector<float> (kCombDelayFrames, 0.0f);
    int writeLeft = 0, writeRight = 0;
    TrackFilter filter;

    explicit FilterWithLines (bool withLines = true)
    {
        if (withLines)
            filter.attachCombLines (left.data(), right.data(), &writeLeft, &writeRight, kCombDelayFrames);
        filter.prepare (kRate);
    }
};

enum class Modulation
{
    none,
    envelope,
    lfo
};

struct RunCase
{
    int kind;
    float drive;
    Modulation modulation;
    bool filterOn;
    bool combLines = true;
};

// The controls at sample i: the cutoff and resonance step every 1500 samples, so the
// cutoff glides, then settles, then glides again.
TrackFilterControls controlsAt (const RunCase& c, int i)
{
    TrackFilterControls controls;
    const int stage = i / 1500;
    controls.kind = c.kind;
    controls.cutoff = stage % 2 == 0 ? 800.0f : 3000.0f;
    controls.resonance = stage < 2 ? 2.0f : 6.0f;
    controls.drive = c.drive;
    controls.envAmount = c.modulation == Modulation::envelope ? 1.5f : 0.0f;
    controls.lfoRate = 3.0f;
    controls.lfoDepth = c.modulation == Modulation::lfo ? 1.0f : 0.0f;
    return controls;
}

void expectRunsMatchSamples (const RunCase& c)
{
    FilterWithLines bySample (c.combLines), byRun (c.combLines);
    std::vector<float> inLeft (kLength), inRight (kLength), envelope (kLength);
    for (int i = 0; i < kLength; ++i)
    {
        inLeft[static_cast<size_t> (i)] = 0.5f * std::sin (0.05f * static_cast<float> (i));
        inRight[static_cast<size_t> (i)] = 0.4f * std::sin (0.013f * static_cast<float> (i) + 1.0f);
        envelope[static_cast<size_t> (i)] = std::exp (-static_cast<float> (i % 1500) / 300.0f);
    }

    std::vector<float> left = inLeft, right = inRight;
    for (int i = 0; i < kLength; ++i)
    {
        const auto k = static_cast<size_t> (i);
        bySample.filter.prepareSample (controlsAt (c, i), envelope[k], c.filterOn);
        if (c.filterOn)
        {
            left[k] = bySample.filter.process (0, left[k]);
            right[k] = bySample.filter.process (1, right[k]);
        }
    }

    // Runs of 1 to 8 samples in turn (events cut control periods short), never across a
    // change of the controls, as the render's periods never are.
    std::vector<float> runLeft = inLeft, runRight = inRight;
    int length = 1;
    for (int from = 0; from < kLength;)
    {
        const int nextChange = (from / 1500 + 1) * 1500;
        const int count = std::min ({ length, kLength - from, nextChange - from });
        const auto k = static_cast<size_t> (from);
        byRun.filter.processRun (controlsAt (c, from), envelope.data() + k, runLeft.data() + k, runRight.data() + k,
                                 count, c.filterOn);
        from += count;
        length = length % 8 + 1;
    }

    for (size_t k = 0; k < static_cast<size_t> (kLength); ++k)
    {
        ASSERT_EQ (runLeft[k], left[k]) << "left sample " << k;
        ASSERT_EQ (runRight[k], right[k]) << "right sample " << k;
    }
    EXPECT_EQ (byRun.filter.cutoffNow(), bySample.filter.cutoffNow());
    EXPECT_EQ (byRun.filter.lfoPhaseNow(), bySample.filter.lfoPhaseNow());
}
} // namespace

TEST (TrackFilterRun, GivesWhatSampleBySampleGivesForEveryKind)
{
    for (int kind = 0; kind < kNumFilterKinds; ++kind)
        for (const float drive : { 0.0f, 0.7f })
            for (const auto modulation : { Modulation::none, Modulation::envelope, Modulation::lfo })
            {
                SCOPED_TRACE ("kind " + std::to_string (kind) + ", drive " + std::to_string (drive) + ", modulation " +
                              std::to_string (static_cast<int> (modulation)));
                expectRunsMatchSamples ({ kind, drive, modulation, true });
            }
}

// Without its lines a comb passes its input through, still shaped by the drive.
TEST (TrackFilterRun, CombWithoutLinesGivesWhatSampleBySampleGives)
{
    for (const int kind : { fkCombPlus, fkCombMinus })
        for (const float drive : { 0.0f, 0.7f })
        {
            SCOPED_TRACE ("kind " + std::to_string (kind) + ", drive " + std::to_string (drive));
            expectRunsMatchSamples ({ kind, drive, Modulation::none, true, false });
        }
}

TEST (TrackFilterRun, OffLeavesTheSamplesAndMovesTheLfoAsSampleBySample)
{
    expectRunsMatchSamples ({ fkLowPass, 0.0f, Modulation::none, false });
}
