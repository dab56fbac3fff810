// Guards the EQ designer against a wrong cascade (sections added for a band at 0 dB or
// missing for 0.01 dB, the wrong number per cut slope), wrong shapes (a bell or shelf whose
// measured gain strays from its setting), unclamped frequencies and Qs, a filter memory that
// is dropped on every tweak, a band crossing ±0.01 dB that restarts the memory of the other
// sections (an LFO on a gain ticks as it passes 0 dB), a NaN that reaches the coefficients,
// and allocation on the audio thread.

#include "processor/dsp/EqDesigner.h"
#include "support/AllocationCounter.h"
#include "support/ToneMeasure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace quav;
using quav::test::measureGain;
using quav::test::toDb;

namespace
{
constexpr double kRate = 48000.0;
constexpr double kPi = 3.14159265358979323846;

// The gain of the whole EQ on a sine, processed sample by sample on the left channel.
double measuredEqGain (const EqParams& params, double hertz, double rate = kRate)
{
    EqFilter filter;
    prepareEqFilter (filter, rate);
    updateEqSections (filter, params);
    return measureGain (
        [&] (float x) {
            float l = x, r = -x;
            processEqSample (filter, l, r);
            return l;
        },
        hertz, rate, 0.25, 1.0);
}

// Equal to 1e-7 (a float limit such as 0.1f differs from the designer's double 0.1 below that).
bool sameCoefficients (const EqSection& a, const EqSection& b)
{
    const auto near = [] (double x, double y) { return std::abs (x - y) <= 1.0e-7 * std::max (1.0, std::abs (x)); };
    return near (a.b0, b.b0) && near (a.b1, b.b1) && near (a.b2, b.b2) && near (a.a1, b.a1) && near (a.a2, b.a2);
}
} // namespace

TEST (EqDesigner, DefaultsAreFlatAndPassTheSignalUntouched)
{
    EqFilter filter;
    prepareEqFilter (filter, 44100.0);
    updateEqSections (filter, EqParams {});
    EXPECT_TRUE (filter.valid);
    EXPECT_TRUE (filter.flat);
    EXPECT_EQ (filter.count, 0);
    for (int n = 0; n < 100; ++n)
    {
        const auto x = static_cast<float> (std::sin (0.3 * n));
        float l = x, r = 0.5f * x;
        processEqSample (filter, l, r);
        ASSERT_EQ (l, x);
        ASSERT_EQ (r, 0.5f * x);
    }

    // The track rows' defaults give the same record.
    std::array<float, kEqValues> values { 100.0f, 0.0f, 400.0f, 0.0f, 2500.0f, 0.0f, 8000.0f, 0.0f, 0.71f,
                                          0.9f,   0.9f, 0.71f,  0.0f, 0.0f,    30.0f, 0.0f, 18000.0f, 0.0f };
    EXPECT_EQ (eqParamsFromValues (values), EqParams {});
}

TEST (EqDesigner, SectionCountFollowsSlopesAndBands)
{
    struct Case
    {
        int lowSlope;
        int highSlope;
        float lowGain;
        float lmidGain;
        int expected;
    };
    const Case cases[] = {
        { 0, 0, 0.0f, 0.0f, 0 },  { 1, 0, 0.0f, 0.0f, 1 },   { 2, 0, 0.0f, 0.0f, 2 },  { 3, 0, 0.0f, 0.0f, 4 },
        { 0, 1, 0.0f, 0.0f, 1 },  { 0, 2, 0.0f, 0.0f, 2 },   { 0, 3, 0.0f, 0.0f, 4 },  { 3, 3, 0.0f, 0.0f, 8 },
        { 3, 3, 3.0f, -2.0f, 10 }, { 1, 2, 0.0f, 5.0f, 4 },  { 9, -4, 0.0f, 0.0f, 4 }, // slopes clamped 0..3
    };
    for (const auto& c : cases)
    {
        EqParams p;
        p.lowCutSlope = c.lowSlope;
        p.highCutSlope = c.highSlope;
        p.lowGain = c.lowGain;
        p.lmidGain = c.lmidGain;
        EqSections sections {};
        EXPECT_EQ (designEqSections (p, kRate, sections), c.expected) << c.lowSlope << "/" << c.highSlope;
    }

    EqParams all;
    all.lowCutSlope = all.highCutSlope = 3;
    all.lowGain = all.lmidGain = all.hmidGain = all.highGain = 1.0f;
    EqSections sections {};
    EXPECT_EQ (designEqSections (all, kRate, sections), kMaxEqSections);
}

// A band adds a section from |gain| ≥ 0.01 dB, compared in float.
TEST (EqDesigner, GainThresholdIsOneHundredthOfADecibel)
{
    struct Case
    {
        float gain;
        int expected;
    };
    for (const auto& c : { Case { 0.0f, 0 }, Case { 0.005f, 0 }, Case { -0.0099f, 0 }, Case { 0.01f, 1 },
                           Case { -0.01f, 1 }, Case { 0.02f, 1 } })
    {
        for (int band = 0; band < 4; ++band)
        {
            EqParams p;
            float* gains[] = { &p.lowGain, &p.lmidGain, &p.hmidGain, &p.highGain };
            *gains[band] = c.gain;
            EqSections sections {};
            EXPECT_EQ (designEqSections (p, kRate, sections), c.expected) << c.gain << " band " << band;
        }
    }
}

// A bell reaches exactly its gain at its frequency (measured on a sine, within 0.02 dB).
TEST (EqDesigner, BellGainIsExactAtItsFrequency)
{
    struct Case
    {
        int band;
        float hz;
        float gain;
        float q;
    };
    const Case cases[] = {
        { 0, 120.0f, 6.0f, 0.71f, }, { 1, 500.0f, -9.0f, 2.0f }, { 2, 3000.0f, 12.0f, 0.5f },
        { 3, 9000.0f, -4.5f, 6.0f }, { 1, 1000.0f, 15.0f, 10.0f },
    };
    for (const auto& c : cases)
    {
        EqParams p;
        p.lowBell = p.highBell = true;
        float* freqs[] = { &p.lowFreq, &p.lmidFreq, &p.hmidFreq, &p.highFreq };
        float* gains[] = { &p.lowGain, &p.lmidGain, &p.hmidGain, &p.highGain };
        float* qs[] = { &p.lowQ, &p.lmidQ, &p.hmidQ, &p.highQ };
        *freqs[c.band] = c.hz;
        *gains[c.band] = c.gain;
        *qs[c.band] = c.q;
        EXPECT_NEAR (toDb (measuredEqGain (p, c.hz)), c.gain, 0.02) << "band " << c.band;
        // Far from the bell the EQ is flat again.
        EXPECT_NEAR (toDb (measuredEqGain (p, c.hz / 30.0)), 0.0, 0.2) << "band " << c.band;
    }
}

// A shelf gives half its dB gain at its frequency and the full gain on the shelf.
TEST (EqDesigner, ShelvesGiveHalfGainAtTheirFrequencyAndFullGainOnTheShelf)
{
    for (const float gain : { 12.0f, -8.0f, 3.0f })
    {
        EqParams low;
        low.lowFreq = 300.0f;
        low.lowGain = gain;
        EXPECT_NEAR (toDb (measuredEqGain (low, 300.0)), gain / 2.0f, 0.02);
        EXPECT_NEAR (toDb (measuredEqGain (low, 20.0)), gain, 0.1);
        EXPECT_NEAR (toDb (measuredEqGain (low, 6000.0)), 0.0, 0.1);

        EqParams high;
        high.highFreq = 2000.0f;
        high.highGain = gain;
        EXPECT_NEAR (toDb (measuredEqGain (high, 2000.0)), gain / 2.0f, 0.02);
        EXPECT_NEAR (toDb (measuredEqGain (high, 18000.0)), gain, 0.1);
        EXPECT_NEAR (toDb (measuredEqGain (high, 100.0)), 0.0, 0.1);
    }
}

// The cuts are Butterworth responses of order 2, 4 and 8: −3 dB at the corner and the
// analog magnitude at the prewarped frequency elsewhere (within 0.05 dB; the stored Qs
// carry four decimals).
TEST (EqDesigner, CutsAreButterworthOfTheirOrder)
{
    const double corner = 1000.0;
    for (int slope = 1; slope <= 3; ++slope)
    {
        const int order = 2 << (slope - 1);
        for (const bool highCut : { false, true })
        {
            EqParams p;
            if (highCut)
            {
                p.highCutHz = static_cast<float> (corner);
                p.highCutSlope = slope;
            }
            else
            {
                p.lowCutHz = static_cast<float> (corner);
                p.lowCutSlope = slope;
            }
            for (const double hz : { 250.0, 500.0, 1000.0, 2000.0, 4000.0 })
            {
                double omega = std::tan (kPi * hz / kRate) / std::tan (kPi * corner / kRate);
                if (! highCut)
                    omega = 1.0 / omega;
                const double expected = -10.0 * std::log10 (1.0 + std::pow (omega, 2.0 * order));
                if (expected < -60.0)
                    continue;
                EXPECT_NEAR (toDb (measuredEqGain (p, hz)), expected, 0.05)
                    << (highCut ? "high" : "low") << " cut, slope " << slope << " at " << hz;
            }
        }
    }
}

TEST (EqDesigner, FrequenciesAndQsAreLimited)
{
    const auto designOne = [] (EqParams p, double rate) {
        EqSections s {};
        EXPECT_EQ (designEqSections (p, rate, s), 1);
        return s[0];
    };
    struct Case
    {
        float given;
        float limited;
    };
    // Frequencies: below 10 Hz → 10 Hz; above 0.45 × rate → 0.45 × rate.
    for (const auto& c : { Case { 2.0f, 10.0f }, Case { -50.0f, 10.0f }, Case { 30000.0f, 21600.0f },
                           Case { 22000.0f, 21600.0f } })
    {
        EqParams a, b;
        a.lmidGain = b.lmidGain = 4.0f;
        a.lmidFreq = c.given;
        b.lmidFreq = c.limited;
        EXPECT_TRUE (sameCoefficients (designOne (a, kRate), designOne (b, kRate))) << c.given;

        EqParams cutA, cutB;
        cutA.lowCutSlope = cutB.lowCutSlope = 1;
        cutA.lowCutHz = c.given;
        cutB.lowCutHz = c.limited;
        EXPECT_TRUE (sameCoefficients (designOne (cutA, kRate), designOne (cutB, kRate))) << c.given;
    }
    // Qs: below 0.1 → 0.1; above 20 → 20.
    for (const auto& c : { Case { 0.01f, 0.1f }, Case { 0.0f, 0.1f }, Case { -3.0f, 0.1f }, Case { 50.0f, 20.0f } })
    {
        EqParams a, b;
        a.hmidGain = b.hmidGain = -6.0f;
        a.hmidQ = c.given;
        b.hmidQ = c.limited;
        EXPECT_TRUE (sameCoefficients (designOne (a, kRate), designOne (b, kRate))) << c.given;
    }
    // In-range values are not touched.
    EqParams a, b;
    a.hmidGain = b.hmidGain = -6.0f;
    a.hmidQ = 0.2f;
    b.hmidQ = 0.1f;
    EXPECT_FALSE (sameCoefficients (designOne (a, kRate), designOne (b, kRate)));
}

// Turning a gain from 0 to 3 dB adds a section that starts from zero while the low cut keeps
// its memory; moving it on to 4 dB keeps every memory.
TEST (EqDesigner, MemoryStaysWhileTheCascadeKeepsItsShape)
{
    EqFilter filter;
    prepareEqFilter (filter, kRate);
    EqParams p;
    p.lowCutSlope = 2;
    updateEqSections (filter, p);
    const auto run = [&] {
        for (int n = 0; n < 500; ++n)
        {
            float l = static_cast<float> (std::sin (0.05 * n)), r = l;
            processEqSample (filter, l, r);
        }
    };
    run();
    ASSERT_NE (filter.sections[0].z1[0], 0.0);

    const auto lowCutOnly = filter.sections;
    p.lmidGain = 3.0f;
    updateEqSections (filter, p);
    EXPECT_EQ (filter.count, 3);
    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ (filter.sections[i].z1, lowCutOnly[i].z1);
        EXPECT_EQ (filter.sections[i].z2, lowCutOnly[i].z2);
    }
    EXPECT_EQ (filter.sections[2].z1[0], 0.0);
    EXPECT_EQ (filter.sections[2].z2[1], 0.0);

    run();
    const auto before = filter.sections;
    p.lmidGain = 4.0f;
    updateEqSections (filter, p);
    EXPECT_EQ (filter.count, 3);
    EXPECT_FALSE (sameCoefficients (filter.sections[2], before[2]));
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ (filter.sections[i].z1, before[i].z1);
        EXPECT_EQ (filter.sections[i].z2, before[i].z2);
    }

    // An unchanged record leaves everything as it is.
    run();
    const auto settled = filter.sections;
    updateEqSections (filter, p);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ (filter.sections[i].z1, settled[i].z1);

    // A prepare invalidates and clears; the next update designs afresh.
    prepareEqFilter (filter, 96000.0);
    EXPECT_FALSE (filter.valid);
    EXPECT_EQ (filter.sections[0].z1[0], 0.0);
    updateEqSections (filter, p);
    EXPECT_TRUE (filter.valid);
    EXPECT_EQ (filter.sampleRate, 96000.0);
    prepareEqFilter (filter, 0.0);
    EXPECT_EQ (filter.sampleRate, 44100.0);
}

namespace
{
struct SweepResult
{
    double largestStep = 0.0;
    int fewestSections = kMaxEqSections;
    int mostSections = 0;
};

// A band's gain swept from −1.5 to +1.5 dB over half a second, updated every 8 samples as
// the voices do, on two tones through a cascade with cuts and other bands. Away from zero,
// gains within ±0.02 dB are held at ±0.02 dB so the band never leaves the cascade.
SweepResult sweepGain (float EqParams::*gain, bool awayFromZero)
{
    EqParams p;
    p.lowCutSlope = 2;
    p.lowCutHz = 60.0f;
    p.highCutSlope = 1;
    p.highCutHz = 12000.0f;
    p.lowGain = 4.0f;
    p.lmidGain = -3.0f;
    p.hmidGain = 2.0f;
    p.highGain = -4.0f;

    EqFilter filter;
    prepareEqFilter (filter, kRate);
    SweepResult result;
    const int total = static_cast<int> (kRate / 2);
    const int settled = total / 5;
    float previous = 0.0f;
    for (int n = 0; n < total; ++n)
    {
        if (n % 8 == 0)
        {
            float g = -1.5f + 3.0f * static_cast<float> (n) / static_cast<float> (total);
            if (awayFromZero && std::abs (g) < 0.02f)
                g = g < 0.0f ? -0.02f : 0.02f;
            p.*gain = g;
            updateEqSections (filter, p);
            result.fewestSections = std::min (result.fewestSections, filter.count);
            result.mostSections = std::max (result.mostSections, filter.count);
        }
        const double t = static_cast<double> (n) / kRate;
        float l = static_cast<float> (0.4 * std::sin (2.0 * kPi * 300.0 * t) + 0.2 * std::sin (2.0 * kPi * 2100.0 * t));
        float r = l;
        processEqSample (filter, l, r);
        if (n > settled)
            result.largestStep = std::max (result.largestStep, static_cast<double> (std::abs (l - previous)));
        previous = l;
    }
    return result;
}
} // namespace

// An LFO on an EQ gain passes 0 dB, where its band leaves the cascade and comes back. The
// other sections keep their memory meanwhile, so the sweep is as smooth as one that never
// comes near 0 dB: its largest step between two samples is at most 5 % larger.
TEST (EqDesigner, GainSweptThroughZeroDoesNotTick)
{
    const struct
    {
        const char* band;
        float EqParams::*gain;
    } bands[] = { { "LOW", &EqParams::lowGain },
                  { "LMID", &EqParams::lmidGain },
                  { "HMID", &EqParams::hmidGain },
                  { "HIGH", &EqParams::highGain } };
    for (const auto& b : bands)
    {
        const auto through = sweepGain (b.gain, false);
        const auto away = sweepGain (b.gain, true);
        ASSERT_EQ (through.mostSections - through.fewestSections, 1) << b.band << " leaves the cascade at 0 dB";
        ASSERT_EQ (away.mostSections, away.fewestSections) << b.band;
        EXPECT_LE (through.largestStep, 1.05 * away.largestStep) << b.band;
    }
}

TEST (EqDesigner, NonFiniteSettingsNeverReachTheSound)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    EqFilter filter;
    prepareEqFilter (filter, kRate);
    EqParams p;
    p.lmidGain = 6.0f;
    p.lmidFreq = nan;
    p.lowGain = inf;
    p.hmidQ = nan;
    p.highCutHz = nan;
    p.highCutSlope = 2;
    updateEqSections (filter, p);
    EXPECT_EQ (filter.count, 3); // the infinite gain counts as 0 dB
    for (int n = 0; n < 1000; ++n)
    {
        float l = static_cast<float> (std::sin (0.05 * n)), r = l;
        processEqSample (filter, l, r);
        ASSERT_TRUE (std::isfinite (l) && std::isfinite (r));
    }
    // The same NaN record is recognised as unchanged: the memory stays.
    const auto before = filter.sections;
    updateEqSections (filter, p);
    EXPECT_EQ (filter.sections[0].z1, before[0].z1);
}

TEST (EqDesigner, ValuesBecomeARecord)
{
    struct Case
    {
        float slope;
        int expected;
    };
    for (const auto& c : { Case { 0.5f, 0 }, Case { 1.5f, 2 }, Case { 2.5f, 2 }, Case { 2.6f, 3 }, Case { 0.49f, 0 },
                           Case { -1.0f, 0 }, Case { 7.0f, 3 }, Case { std::numeric_limits<float>::quiet_NaN(), 0 } })
    {
        std::array<float, kEqValues> v {};
        v[15] = v[17] = c.slope;
        const EqParams p = eqParamsFromValues (v);
        EXPECT_EQ (p.lowCutSlope, c.expected) << c.slope;
        EXPECT_EQ (p.highCutSlope, c.expected) << c.slope;
    }
    std::array<float, kEqValues> v {};
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = static_cast<float> (i) + 1.0f;
    v[12] = 0.5f;
    v[13] = 0.49f;
    const EqParams p = eqParamsFromValues (v);
    EXPECT_EQ (p.lowFreq, 1.0f);
    EXPECT_EQ (p.lowGain, 2.0f);
    EXPECT_EQ (p.lmidFreq, 3.0f);
    EXPECT_EQ (p.highGain, 8.0f);
    EXPECT_EQ (p.lowQ, 9.0f);
    EXPECT_EQ (p.highQ, 12.0f);
    EXPECT_TRUE (p.lowBell);
    EXPECT_FALSE (p.highBell);
    EXPECT_EQ (p.lowCutHz, 15.0f);
    EXPECT_EQ (p.highCutHz, 17.0f);
}

TEST (EqDesigner, DisplayCurveMultipliesTheSections)
{
    EXPECT_DOUBLE_EQ (eqCurveFrequency (0), 20.0);
    EXPECT_NEAR (eqCurveFrequency (130), 20.0 * std::sqrt (1000.0), 1.0e-9);
    EXPECT_NEAR (eqCurveFrequency (260), 20000.0, 1.0e-9);

    std::array<float, kEqCurvePoints> curve {};
    computeEqCurve (EqParams {}, kRate, curve);
    for (const float m : curve)
        EXPECT_FLOAT_EQ (m, 1.0f);

    EqParams p;
    p.lmidFreq = 20.0f * static_cast<float> (std::sqrt (1000.0));
    p.lmidGain = 6.0f;
    p.highCutSlope = 3;
    p.highCutHz = 5000.0f;
    computeEqCurve (p, kRate, curve);
    EXPECT_NEAR (toDb (curve[130]), 6.0, 0.01);
    EXPECT_LT (toDb (curve[260]), -60.0);
    // The curve agrees with what the filter does to a sine.
    EXPECT_NEAR (toDb (curve[200]), toDb (measuredEqGain (p, eqCurveFrequency (200))), 0.02);

    // A rate below 8000 Hz is drawn at 8000 Hz.
    std::array<float, kEqCurvePoints> low {}, floor {};
    computeEqCurve (p, 100.0, low);
    computeEqCurve (p, 8000.0, floor);
    EXPECT_EQ (low, floor);
}

TEST (EqDesigner, UpdatesAndProcessingDoNotAllocate)
{
    EqFilter filter;
    prepareEqFilter (filter, kRate);
    test::ScopedAllocationCounter counter;
    EqParams p;
    p.lowCutSlope = p.highCutSlope = 3;
    for (int n = 0; n < 4000; ++n)
    {
        if (n % 8 == 0)
        {
            p.lmidGain = static_cast<float> (n % 400) / 40.0f;
            updateEqSections (filter, p);
        }
        float l = 0.1f, r = -0.1f;
        processEqSample (filter, l, r);
    }
    std::array<float, kEqCurvePoints> curve {};
    computeEqCurve (p, kRate, curve);
    EXPECT_EQ (counter.count(), 0u);
}
