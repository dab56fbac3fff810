#include "processor/dsp/InsertFx.h"

#include "processor/dsp/DspShared.h"

#include <cmath>

// The insert types that shape each sample without a delay line: DRIVE, FOLD, LOFI, RING
// and FREQ SHIFT. A and B arrive clamped to 0..1.
namespace quav
{
namespace
{
// Two chains of four second-order allpass sections whose outputs stay 90° apart over the
// audio band once path 1 is taken one sample late. (Delaying path 2 instead leaves the pair
// 2ω off quadrature: at 1 kHz the mirror image is only 18 dB down, at 5 kHz 2 dB.)
constexpr float kShifterPath1[4] = { 0.4794009f, 0.8762185f, 0.97659755f, 0.9974992f };
constexpr float kShifterPath2[4] = { 0.1617585f, 0.7330289f, 0.94534963f, 0.99059916f };

// One chain over `state` (per section: previous two inputs, previous two outputs).
float runAllpassChain (const float (&coefs)[4], float* state, float u) noexcept
{
    for (int s = 0; s < 4; ++s)
    {
        float* z = state + 4 * s;
        const float y = coefs[s] * (u + z[3]) - z[1];
        z[1] = z[0];
        z[0] = u;
        z[3] = z[2];
        z[2] = y;
        u = y;
    }
    return u;
}
} // namespace

void InsertFx::drive (const Pair& x, Pair& w, float a, float b) noexcept
{
    const float g = 1.0f + 40.0f * a * a;
    const float makeUp = 1.4f / std::sqrt (g);
    for (size_t c = 0; c < 2; ++c)
    {
        const float s = softClip (g * x[c]) * makeUp;
        driveTone[c] += (s - driveTone[c]) * driveToneCoef;
        // TONE 0.5 gives s itself: the low and high parts recombine at equal weight.
        w[c] = 2.0f * (1.0f - b) * driveTone[c] + 2.0f * b * (s - driveTone[c]);
    }
}

void InsertFx::fold (const Pair& x, Pair& w, float a, float b) noexcept
{
    const float gain = 1.0f + 7.0f * a;
    const float bias = 0.8f * (b - 0.5f);
    for (size_t c = 0; c < 2; ++c)
    {
        const auto s = static_cast<float> (sinFast (0.5 * kPi * (gain * x[c] + bias)));
        foldDc[c] = 0.995f * foldDc[c] + (s - foldPrev[c]);
        foldPrev[c] = s;
        w[c] = 0.8f * foldDc[c];
    }
}

void InsertFx::lofi (const Pair& x, Pair& w, float a, float b) noexcept
{
    if (lofiCountdown <= 0)
    {
        const double steps = std::exp2 (15.0 - 13.0 * a); // 32768 per unit at A = 0, 4 at A = 1
        for (size_t c = 0; c < 2; ++c)
            lofiHeld[c] = static_cast<float> (std::round (x[c] * steps) / steps);
        lofiCountdown = static_cast<int> (48.0f * b * b);
    }
    else
    {
        --lofiCountdown;
    }
    w = lofiHeld;
}

void InsertFx::ring (const Pair& x, Pair& w, float a, float b) noexcept
{
    const auto s = static_cast<float> (sinFast (kTwoPi * ringPhase));
    // A blend from sine (SHAPE 0) to square (SHAPE 1).
    const float m = (1.0f - b) * s + (s >= 0.0f ? b : -b);
    w[0] = x[0] * m;
    w[1] = x[1] * m;
    ringPhase =
        advancePhase (ringPhase, 20.0 * rateOfA (a, [] (double v) { return std::pow (100.0, v); }) / sampleRate);
}

void InsertFx::freqShift (const Pair& x, Pair& w, float a, float b) noexcept
{
    const double shiftHz = (2.0 * a - 1.0) * 1000.0;
    const auto cosine = static_cast<float> (sinFast (kTwoPi * shiftPhase + 0.5 * kPi));
    const auto sine = static_cast<float> (sinFast (kTwoPi * shiftPhase));
    for (size_t c = 0; c < 2; ++c)
    {
        float* state = shifterState.data() + c * kShifterValuesPerChannel;
        const float u = x[c] + 0.75f * b * shifterFeedback[c];
        const float path1 = runAllpassChain (kShifterPath1, state, u);
        const float path2 = runAllpassChain (kShifterPath2, state + kShifterValuesPerChannel / 2, u);
        // With this sign a positive SHIFT moves the spectrum up.
        w[c] = cosine * shifterDelayed[c] + sine * path2;
        shifterDelayed[c] = path1;
        shifterFeedback[c] = w[c];
    }
    shiftPhase = advancePhase (shiftPhase, shiftHz / sampleRate);
}
} // namespace quav
