// Guards the track filter against a wrong response (a kind whose measured gain strays from
// its transfer function, a ladder without its slope, combs tuned off pitch), a cutoff that
// escapes its limits or jumps instead of gliding, drive that colours a clean setting, a clear
// that leaves an old comb tail audible, and allocation on the audio thread.

#include "processor/dsp/TrackFilter.h"
#include "support/AllocationCounter.h"
#include "support/ToneMeasure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

using namespace quav;
using quav::test::measureGain;
using quav::test::toDb;

namespace
{
constexpr double kRate = 48000.0;
constexpr double kPi = 3.14159265358979323846;
using Complex = std::complex<double>;

// A filter with its own comb lines, as the processor gives each track.
struct FilterRig
{
    std::vector<float> left = std::vector<float> (kCombDelayFrames, 0.0f);
    std::vector<float> right = std::vector<float> (kCombDelayFrames, 0.0f);
    int writeLeft = 0, writeRight = 0;
    TrackFilter filter;
    TrackFilterControls controls;

    explicit FilterRig (double rate = kRate)
    {
        filter.attachCombLines (left.data(), right.data(), &writeLeft, &writeRight, kCombDelayFrames);
        filter.prepare (rate);
    }

    float run (float x, int channel = 0)
    {
        filter.prepareSample (controls, 0.0f, true);
        return filter.process (channel, x);
    }
};

TrackFilterControls controlsFor (int kind, float cutoff, float reso, float drive = 0.0f)
{
    TrackFilterControls c;
    c.kind = kind;
    c.cutoff = cutoff;
    c.resonance = reso;
    c.drive = drive;
    return c;
}

// The analog prototype at the bilinear-mapped frequency: what the trapezoidal filters equal.
Complex prewarpedS (double hertz, double cutoff, double rate)
{
    return { 0.0, std::tan (kPi * hertz / rate) / std::tan (kPi * cutoff / rate) };
}

Complex stateVariable (int kind, Complex s, double k)
{
    const Complex den = s * s + k * s + 1.0;
    if (kind == fkHighPass)
        return s * s / den;
    if (kind == fkBandPass)
        return s / den;
    return 1.0 / den;
}

double expectedGain (int kind, double hertz, double cutoff, double reso, double rate)
{
    const Complex s = prewarpedS (hertz, cutoff, rate);
    const double r = std::clamp (std::log (std::max (reso, 0.707) / 0.707) / 2.6493096, 0.0, 1.0);
    switch (kind)
    {
        case fkHighPass24:
            return std::abs (stateVariable (fkHighPass, s, 1.8477458) * stateVariable (fkHighPass, s, 0.76534516 * (1.0 - 0.93 * r)));
        case fkLowPass24:
        {
            const double q = 3.98 * (3.0 - 2.0 * r) * r * r;
            const Complex h4 = std::pow (1.0 / (1.0 + s), 4);
            return std::abs ((1.0 + q) * h4 / (1.0 + q * h4));
        }
        default:
            return std::abs (stateVariable (kind, s, 1.0 / std::max (reso, 0.1)));
    }
}

struct ResponseCase
{
    int kind;
    float cutoff;
    float reso;
};

class FilterResponse : public ::testing::TestWithParam<ResponseCase>
{
};
} // namespace

// A stepped sine sweep of every non-comb kind against its transfer function: within 0.1 dB
// wherever the expected gain is above −60 dB, and below −55 dB where it is deeper. The
// ladder is measured at a level where its saturator is linear to 1e-5.
TEST_P (FilterResponse, SweepMatchesTransferFunction)
{
    const auto& c = GetParam();
    const double level = c.kind == fkLowPass24 ? 0.001 : 0.5;
    for (const double ratio : { 0.05, 0.25, 0.5, 0.8, 1.0, 1.25, 2.0, 4.0, 8.0 })
    {
        const double hertz = c.cutoff * ratio;
        if (hertz > 0.4 * kRate)
            continue;
        FilterRig rig;
        rig.controls = controlsFor (c.kind, c.cutoff, c.reso);
        const double measured = measureGain ([&] (float x) { return rig.run (x); }, hertz, kRate, level);
        const double expected = expectedGain (c.kind, hertz, c.cutoff, c.reso, kRate);
        SCOPED_TRACE (testing::Message() << "kind " << c.kind << " cutoff " << c.cutoff << " reso " << c.reso << " at "
                                         << hertz << " Hz");
        if (toDb (expected) > -60.0)
            EXPECT_NEAR (toDb (measured), toDb (expected), 0.1);
        else
            EXPECT_LT (toDb (measured), -55.0);
    }
}

INSTANTIATE_TEST_SUITE_P (Kinds, FilterResponse,
                          ::testing::Values (ResponseCase { fkLowPass, 1000.0f, 0.707f },
                                             ResponseCase { fkLowPass, 300.0f, 4.0f },
                                             ResponseCase { fkHighPass, 1000.0f, 0.707f },
                                             ResponseCase { fkHighPass, 5000.0f, 2.0f },
                                             ResponseCase { fkBandPass, 1000.0f, 0.707f },
                                             ResponseCase { fkBandPass, 2000.0f, 8.0f },
                                             ResponseCase { fkLowPass24, 500.0f, 0.707f },
                                             ResponseCase { fkLowPass24, 1000.0f, 3.0f },
                                             ResponseCase { fkHighPass24, 1000.0f, 0.707f },
                                             ResponseCase { fkHighPass24, 800.0f, 10.0f }));

// At the cutoff the one-stage kinds give exactly RESO (1 / k); BP peaks there.
TEST (TrackFilter, StateVariableGainAtCutoffIsResonance)
{
    for (const int kind : { fkLowPass, fkHighPass, fkBandPass })
        for (const float reso : { 0.5f, 0.707f, 2.0f, 6.0f })
        {
            FilterRig rig;
            rig.controls = controlsFor (kind, 1200.0f, reso);
            const double g = measureGain ([&] (float x) { return rig.run (x); }, 1200.0, kRate, 0.2);
            EXPECT_NEAR (g, reso, 0.01 * reso) << "kind " << kind << " reso " << reso;
        }

    double peakGain = 0.0, peakHz = 0.0;
    for (double hz = 800.0; hz <= 1800.0; hz += 50.0)
    {
        FilterRig rig;
        rig.controls = controlsFor (fkBandPass, 1200.0f, 5.0f);
        const double g = measureGain ([&] (float x) { return rig.run (x); }, hz, kRate, 0.2);
        if (g > peakGain)
        {
            peakGain = g;
            peakHz = hz;
        }
    }
    EXPECT_DOUBLE_EQ (peakHz, 1200.0);
}

// Four stages: an octave step well above the cutoff falls by 24 dB (within 1 dB).
TEST (TrackFilter, LadderFallsTwentyFourDbPerOctave)
{
    double gains[2] {};
    int i = 0;
    for (const double hz : { 2000.0, 4000.0 })
    {
        FilterRig rig;
        rig.controls = controlsFor (fkLowPass24, 200.0f, 0.707f);
        gains[i++] = measureGain ([&] (float x) { return rig.run (x); }, hz, kRate, 0.001);
    }
    EXPECT_NEAR (toDb (gains[0]) - toDb (gains[1]), 24.0, 1.0);
}

TEST (TrackFilter, LadderFeedbackAndHighPass24Dampings)
{
    struct Case
    {
        float reso;
        float q;
        float k2;
    };
    const Case cases[] = {
        { 0.1f, 0.0f, 0.76534516f },
        { 0.707f, 0.0f, 0.76534516f },
        { 10.0f, 3.98f, 0.76534516f * 0.07f },
    };
    for (const auto& c : cases)
    {
        FilterRig rig;
        rig.controls = controlsFor (fkLowPass24, 1000.0f, c.reso);
        rig.run (0.0f);
        EXPECT_NEAR (rig.filter.coefficients().q, c.q, 1.0e-3f) << c.reso;

        rig.controls.kind = fkHighPass24;
        rig.run (0.0f);
        EXPECT_NEAR (rig.filter.coefficients().k1, 1.8477458f, 1.0e-6f);
        EXPECT_NEAR (rig.filter.coefficients().k2, c.k2, 1.0e-4f) << c.reso;
    }

    // The resonance scale runs on a logarithm: halfway (in log) gives r = 0.5, q = 3.98 × 2 × 0.25.
    FilterRig rig;
    rig.controls = controlsFor (fkLowPass24, 1000.0f, std::sqrt (0.707f * 10.0f));
    rig.run (0.0f);
    EXPECT_NEAR (rig.filter.coefficients().q, 3.98f * 0.5f, 1.0e-3f);
}

// The LP24 input is scaled by 1 + q, so the pass band stays at unity with full feedback.
TEST (TrackFilter, LadderKeepsUnityPassBandAtFullResonance)
{
    FilterRig rig;
    rig.controls = controlsFor (fkLowPass24, 4000.0f, 10.0f);
    const double g = measureGain ([&] (float x) { return rig.run (x); }, 50.0, kRate, 0.001);
    EXPECT_NEAR (toDb (g), 0.0, 0.1);
}

TEST (TrackFilter, CutoffStaysWithinItsLimits)
{
    struct Case
    {
        double rate;
        float cutoff;
        float envAmount;
        float fenv;
        float expected;
    };
    const Case cases[] = {
        { 48000.0, 20000.0f, 5.0f, 1.0f, 20000.0f }, // envelope above 20 kHz
        { 44100.0, 20000.0f, 0.0f, 0.0f, 19845.0f }, // 0.45 × rate below 20 kHz
        { 32000.0, 12000.0f, 2.0f, 1.0f, 14400.0f },
        { 48000.0, 20.0f, -5.0f, 1.0f, 20.0f },      // below 20 Hz stays at 20 Hz
        { 48000.0, 1000.0f, 1.0f, 1.0f, 2000.0f },   // one octave of envelope
        { 48000.0, 1000.0f, -2.0f, 0.5f, 500.0f },
    };
    for (const auto& c : cases)
    {
        FilterRig rig (c.rate);
        rig.controls = controlsFor (fkLowPass, c.cutoff, 0.707f);
        rig.controls.envAmount = c.envAmount;
        rig.filter.prepareSample (rig.controls, c.fenv, true);
        EXPECT_NEAR (rig.filter.cutoffNow(), c.expected, c.expected * 1.0e-5f) << c.rate << " " << c.cutoff;
    }

    // The LFO too: at a quarter of the rate the phase reaches a quarter turn (sine 1) on the
    // second sample, three octaves above 10 kHz, held at the ceiling.
    FilterRig rig;
    rig.controls = controlsFor (fkLowPass, 10000.0f, 0.707f);
    rig.controls.lfoRate = static_cast<float> (kRate / 4.0);
    rig.controls.lfoDepth = 3.0f;
    rig.filter.prepareSample (rig.controls, 0.0f, true);
    EXPECT_NEAR (rig.filter.cutoffNow(), 10000.0f, 0.1f);
    rig.filter.prepareSample (rig.controls, 0.0f, true);
    EXPECT_GT (rig.filter.cutoffNow(), 10000.0f);
    for (int i = 0; i < 4000; ++i)
        rig.filter.prepareSample (rig.controls, 0.0f, true);
    EXPECT_LE (rig.filter.cutoffNow(), 20000.0f * 1.00001f);
}

// The cutoff glides in the logarithm with a 2 ms time constant: after 2 ms it has covered
// 1 − 1/e of the way in octaves.
TEST (TrackFilter, CutoffGlidesWithTwoMillisecondTimeConstant)
{
    FilterRig rig;
    rig.controls = controlsFor (fkLowPass, 1000.0f, 0.707f);
    rig.run (0.0f);
    EXPECT_FLOAT_EQ (rig.filter.cutoffNow(), 1000.0f); // unset: the first target is taken at once

    rig.controls.cutoff = 4000.0f;
    const int samples = static_cast<int> (0.002 * kRate);
    for (int i = 0; i < samples; ++i)
        rig.run (0.0f);
    const double covered = std::log2 (rig.filter.cutoffNow() / 1000.0) / 2.0;
    EXPECT_NEAR (covered, 1.0 - std::exp (-1.0), 0.005);
}

TEST (TrackFilter, FilterOffKeepsCutoffButAdvancesTheLfo)
{
    FilterRig rig;
    rig.controls = controlsFor (fkLowPass, 800.0f, 0.707f);
    rig.controls.lfoRate = 1.0f;
    rig.run (0.0f);
    rig.controls.cutoff = 5000.0f;
    for (int i = 0; i < 100; ++i)
        rig.filter.prepareSample (rig.controls, 0.0f, false);
    EXPECT_FLOAT_EQ (rig.filter.cutoffNow(), 800.0f);
    EXPECT_NEAR (rig.filter.lfoPhaseNow(), 101.0 / kRate, 1.0e-9);
}

// Feedback of the comb kinds from RESO: none at 0.1, ±0.95 at 10.
TEST (TrackFilter, CombFeedbackFromResonance)
{
    struct Case
    {
        int kind;
        float reso;
        float feedback;
    };
    const Case cases[] = {
        { fkCombPlus, 0.1f, 0.0f }, { fkCombMinus, 0.1f, 0.0f },   { fkCombPlus, 10.0f, 0.95f },
        { fkCombMinus, 10.0f, -0.95f }, { fkCombPlus, 5.05f, 0.475f },
    };
    for (const auto& c : cases)
    {
        FilterRig rig;
        rig.controls = controlsFor (c.kind, 440.0f, c.reso);
        rig.run (0.0f);
        EXPECT_NEAR (rig.filter.coefficients().combFeedback, c.feedback, 1.0e-5f);
    }
}

// An impulse through a comb: 0.7 now, then 0.7 × fb^(n−1) every D = rate / cutoff samples.
TEST (TrackFilter, CombImpulseRepeatsEveryRateOverCutoff)
{
    struct Case
    {
        int kind;
        float cutoff;
        float reso;
    };
    for (const auto& c : { Case { fkCombPlus, 20.0f, 10.0f }, Case { fkCombMinus, 480.0f, 10.0f },
                           Case { fkCombPlus, 1000.0f, 4.0f } })
    {
        FilterRig rig;
        rig.controls = controlsFor (c.kind, c.cutoff, c.reso);
        const int D = static_cast<int> (kRate / c.cutoff);
        std::vector<float> out;
        for (int n = 0; n < 3 * D + 1; ++n)
            out.push_back (rig.run (n == 0 ? 1.0f : 0.0f));
        const float fb = rig.filter.coefficients().combFeedback;
        EXPECT_FLOAT_EQ (out[0], 0.7f);
        // The smoothed cutoff passes through a logarithm, so D is whole only to about 1e-5 of a sample.
        EXPECT_NEAR (out[static_cast<size_t> (D)], 0.7f, 5.0e-5f);
        EXPECT_NEAR (out[static_cast<size_t> (2 * D)], 0.7f * fb, 5.0e-5f);
        EXPECT_NEAR (out[static_cast<size_t> (3 * D)], 0.7f * fb * fb, 5.0e-5f);
        EXPECT_EQ (out[static_cast<size_t> (D / 2)], 0.0f);
    }
}

// The comb's response repeats every `cutoff` Hz (D = rate / cutoff samples): the measured gain
// follows 0.7 (1 + z^−D / (1 − fb z^−D)) within 0.1 dB on and between the harmonics.
TEST (TrackFilter, CombPeaksAreSpacedByTheCutoff)
{
    const float cutoff = 480.0f; // D = 100 samples at 48 kHz
    for (const int kind : { fkCombPlus, fkCombMinus })
    {
        for (const double harmonic : { 1.0, 1.5, 2.0, 2.5, 3.0, 3.25, 7.0 })
        {
            FilterRig rig;
            rig.controls = controlsFor (kind, cutoff, 5.0f);
            const double hz = harmonic * cutoff;
            const double measured = measureGain ([&] (float x) { return rig.run (x); }, hz, kRate, 0.2, 1.0);
            const double fb = rig.filter.coefficients().combFeedback;
            const Complex zD = std::polar (1.0, -2.0 * kPi * hz / kRate * 100.0);
            const double expected = std::abs (0.7 * (1.0 + zD / (1.0 - fb * zD)));
            EXPECT_NEAR (toDb (measured), toDb (expected), 0.1) << kind << " at " << hz;
        }
    }

    // COMB+ peaks on the harmonics and dips between them; COMB− (the hollow comb) sounds far
    // weaker on the same harmonics, because its echoes there come back inverted.
    const auto gainAt = [&] (int kind, double hz) {
        FilterRig rig;
        rig.controls = controlsFor (kind, cutoff, 5.0f);
        return measureGain ([&] (float x) { return rig.run (x); }, hz, kRate, 0.2, 1.0);
    };
    EXPECT_GT (gainAt (fkCombPlus, 2.0 * cutoff), 4.0 * gainAt (fkCombPlus, 2.5 * cutoff));
    EXPECT_GT (gainAt (fkCombPlus, 2.0 * cutoff), 1.5 * gainAt (fkCombMinus, 2.0 * cutoff));
}

// DRIVE 0 is linear: twice the input gives twice the output for every kind (the ladder's
// built-in saturator is checked at a level where it is linear to 1e-5).
TEST (TrackFilter, DriveZeroIsLinearForEveryKind)
{
    for (int kind = 0; kind < kNumFilterKinds; ++kind)
    {
        const float level = kind == fkLowPass24 ? 0.002f : 0.4f;
        FilterRig one, two;
        one.controls = two.controls = controlsFor (kind, 900.0f, 3.0f, 0.0f);
        double worst = 0.0;
        for (int n = 0; n < 20000; ++n)
        {
            const auto x = static_cast<float> (level * std::sin (0.013 * n) * std::cos (0.0007 * n));
            const float a = one.run (x);
            const float b = two.run (2.0f * x);
            worst = std::max (worst, static_cast<double> (std::abs (b - 2.0f * a)));
        }
        EXPECT_LT (worst, 2.0e-5 * level * 10.0) << "kind " << kind;
        EXPECT_FLOAT_EQ (one.filter.coefficients().preGain, 1.0f);
    }
}

TEST (TrackFilter, FullDriveGainsAndSaturates)
{
    FilterRig rig;
    rig.controls = controlsFor (fkLowPass, 20000.0f, 0.707f, 1.0f);
    rig.run (0.0f);
    const auto& c = rig.filter.coefficients();
    EXPECT_FLOAT_EQ (c.preGain, 16.0f);
    EXPECT_NEAR (c.postGain, std::pow (16.0f, -0.42f), 1.0e-6f);
    EXPECT_NEAR (c.bias, 0.18f, 1.0e-6f);
    EXPECT_NEAR (c.stateDrive, 1.75f, 1.0e-6f);

    // Silence stays silent despite the bias; a loud input comes out bounded.
    FilterRig quiet;
    quiet.controls = rig.controls;
    for (int n = 0; n < 1000; ++n)
        EXPECT_EQ (quiet.run (0.0f), 0.0f);
    float peak = 0.0f;
    for (int n = 0; n < 48000; ++n)
        peak = std::max (peak, std::abs (rig.run (static_cast<float> (4.0 * std::sin (0.05 * n)))));
    EXPECT_LT (peak, 2.0f);
}

// A clear silences the stage memories and every comb sample a read can reach, exactly as
// zeroing the whole line and restarting its write index would.
TEST (TrackFilter, ClearSoundsLikeAFullReset)
{
    for (const double rate : { 44100.0, 96000.0 })
    {
        FilterRig cleared (rate), reference (rate);
        for (auto* rig : { &cleared, &reference })
            rig->controls = controlsFor (fkCombPlus, 20.0f, 10.0f);
        for (int n = 0; n < 100000; ++n)
        {
            const auto x = static_cast<float> (std::sin (0.01 * n));
            cleared.run (x);
            cleared.run (x, 1);
        }
        cleared.filter.clear();

        // After the clear, the first reachable span is silent and the filter then behaves like
        // one that never heard anything.
        for (int n = 0; n < static_cast<int> (rate / 20.0) * 3; ++n)
        {
            const float x = n < 500 ? 0.0f : static_cast<float> (std::sin (0.02 * n));
            ASSERT_EQ (cleared.run (x), reference.run (x)) << n;
        }
    }

    FilterRig ladder;
    ladder.controls = controlsFor (fkLowPass24, 500.0f, 8.0f);
    for (int n = 0; n < 2000; ++n)
        ladder.run (static_cast<float> (std::sin (0.1 * n)));
    ladder.filter.clear();
    EXPECT_EQ (ladder.run (0.0f), 0.0f);
}

TEST (TrackFilter, NonFiniteControlsKeepTheOutputFinite)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int kind = 0; kind < kNumFilterKinds; ++kind)
    {
        FilterRig rig;
        rig.controls = controlsFor (kind, nan, nan, nan);
        rig.controls.lfoRate = nan;
        rig.controls.lfoDepth = nan;
        for (int n = 0; n < 1000; ++n)
            ASSERT_TRUE (std::isfinite (rig.run (static_cast<float> (std::sin (0.1 * n))))) << kind;
    }
}

TEST (TrackFilter, UnattachedCombPassesItsInput)
{
    TrackFilter filter;
    filter.prepare (kRate);
    filter.prepareSample (controlsFor (fkCombPlus, 440.0f, 5.0f), 0.0f, true);
    EXPECT_FLOAT_EQ (filter.process (0, 0.25f), 0.25f);
    EXPECT_FLOAT_EQ (filter.process (2, 0.25f), 0.25f); // channel out of range
}

TEST (TrackFilter, RunsWithoutAllocating)
{
    FilterRig rig;
    test::ScopedAllocationCounter counter;
    for (int kind = 0; kind < kNumFilterKinds; ++kind)
    {
        rig.controls = controlsFor (kind, 700.0f, 4.0f, 0.5f);
        rig.controls.lfoRate = 2.0f;
        rig.controls.lfoDepth = 1.0f;
        for (int n = 0; n < 2000; ++n)
        {
            rig.filter.prepareSample (rig.controls, 0.3f, true);
            rig.filter.process (0, 0.1f);
            rig.filter.process (1, -0.1f);
        }
        rig.filter.clear();
    }
    EXPECT_EQ (counter.count(), 0u);
}
