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
#include <limits>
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

// Inputs far beyond the soft clip's knee, infinities and a NaN: the run shapes them as the
// single-sample path does, for every kind (a NaN matches a NaN).
TEST (TrackFilterRun, ExtremeInputsGiveWhatSampleBySampleGives)
{
    constexpr int kExtremeLength = 400;
    const float infinity = std::numeric_limits<float>::infinity();
    for (int kind = 0; kind < kNumFilterKinds; ++kind)
        for (const float drive : { 0.0f, 1.0f })
        {
            SCOPED_TRACE ("kind " + std::to_string (kind) + ", drive " + std::to_string (drive));
            std::vector<float> inLeft (kExtremeLength), inRight (kExtremeLength), envelope (kExtremeLength, 0.0f);
            for (size_t k = 0; k < inLeft.size(); ++k)
            {
                // Loud swings, then single infinities, then a NaN on the right near the end.
                const float swing = std::sin (0.09f * static_cast<float> (k));
                inLeft[k] = k < 300 ? 40.0f * swing : (k % 17 == 0 ? -infinity : swing);
                inRight[k] = k < 300 ? -1.0e6f * swing : (k == 380 ? std::nanf ("") : (k % 23 == 0 ? infinity : swing));
            }
            TrackFilterControls controls;
            controls.kind = kind;
            controls.cutoff = 2000.0f;
            controls.resonance = 8.0f;
            controls.drive = drive;

            FilterWithLines bySample, byRun;
            std::vector<float> left = inLeft, right = inRight;
            for (size_t k = 0; k < left.size(); ++k)
            {
                bySample.filter.prepareSample (controls, envelope[k], true);
                left[k] = bySample.filter.process (0, left[k]);
                right[k] = bySample.filter.process (1, right[k]);
            }
            std::vector<float> runLeft = inLeft, runRight = inRight;
            for (int from = 0; from < kExtremeLength; from += 8)
            {
                const auto k = static_cast<size_t> (from);
                byRun.filter.processRun (controls, envelope.data() + k, runLeft.data() + k, runRight.data() + k,
                                         std::min (8, kExtremeLength - from), true);
            }
            const auto same = [] (float a, float b) { return a == b || (std::isnan (a) && std::isnan (b)); };
            for (size_t k = 0; k < left.size(); ++k)
            {
                ASSERT_TRUE (same (runLeft[k], left[k]))
                    << "left sample " << k << ": " << runLeft[k] << " vs " << left[k];
                ASSERT_TRUE (same (runRight[k], right[k]))
                    << "right sample " << k << ": " << runRight[k] << " vs " << right[k];
            }
        }
}
