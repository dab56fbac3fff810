#include "processor/dsp/TrackFilter.h"

#include "processor/dsp/DspShared.h"
#include "processor/dsp/FastMath.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace quav
{
namespace
{
constexpr float kMinCutoff = TrackFilter::kLowestCutoff;
constexpr float kMaxCutoff = 20000.0f;
constexpr float kCutoffSmoothingSeconds = 0.002f;
constexpr float kResonanceFloor = 0.707f;
constexpr float kResonanceSpan = 2.6493096f; // ln (10 / 0.707): RESO 0.707..10 as 0..1
// A fourth-order Butterworth high-pass as two stages: the lower-Q stage's damping, then the
// higher-Q one's, which the resonance may lower by up to 93 %.
constexpr float kButterworthDamping1 = 1.8477458f;
constexpr float kButterworthDamping2 = 0.76534516f;
constexpr float kMaxLadderFeedback = 3.98f;
constexpr float kMaxCombFeedback = 0.95f;
constexpr int kCombReachPadding = 3;

// a1, a2, a3 of one trapezoidal state-variable stage with prewarped g and damping k.
void stageCoefficients (float g, float k, float& a1, float& a2, float& a3) noexcept
{
    a1 = 1.0f / (1.0f + g * (g + k));
    a2 = g * a1;
    a3 = g * a2;
}
} // namespace

void TrackFilter::attachCombLines (float* left, float* right, int* writeLeft, int* writeRight, int length) noexcept
{
    const bool usable = left != nullptr && right != nullptr && writeLeft != nullptr && writeRight != nullptr
                        && length >= 4;
    combLine = { usable ? left : nullptr, usable ? right : nullptr };
    combWrite = { usable ? writeLeft : nullptr, usable ? writeRight : nullptr };
    combLength = usable ? length : 0;
}

void TrackFilter::prepare (double givenRate) noexcept
{
    rate = givenRate > 0.0 ? givenRate : kFallbackSampleRate;
    cutoffGlide = static_cast<float> (smoothingCoefficient (kCutoffSmoothingSeconds, rate));
    voiceCutoff = -1.0f;
    lfoPhase = 0.0;
    coeffs = {};
    lastGlide = {};
    madeFor = {};
    for (auto& channel : memory)
        channel.fill (0.0f);
    for (size_t c = 0; c < 2; ++c)
    {
        if (combLine[c] == nullptr)
            continue;
        std::fill (combLine[c], combLine[c] + combLength, 0.0f);
        *combWrite[c] = 0;
    }
}

void TrackFilter::clear() noexcept
{
    for (auto& channel : memory)
        channel.fill (0.0f);

    const int reach = std::min (combLength, static_cast<int> (std::ceil (rate / kMinCutoff)) + kCombReachPadding);
    for (size_t c = 0; c < 2; ++c)
    {
        if (combLine[c] == nullptr)
            continue;
        int& write = *combWrite[c];
        write = std::clamp (write, 0, combLength - 1);
        // The span [write − reach, write] (circular), written as at most two runs.
        const int start = write - reach;
        if (start >= 0)
            std::fill (combLine[c] + start, combLine[c] + write + 1, 0.0f);
        else
        {
            std::fill (combLine[c], combLine[c] + write + 1, 0.0f);
            std::fill (combLine[c] + combLength + start, combLine[c] + combLength, 0.0f);
        }
    }
}

float TrackFilter::cutoffCeiling() const noexcept
{
    return std::min (static_cast<float> (0.45 * rate), kMaxCutoff);
}

void TrackFilter::prepareFilteredSample (const TrackFilterControls& c, float fenv, double phase) noexcept
{
    const float lfo = c.lfoDepth != 0.0f ? static_cast<float> (sinFast (kTwoPi * phase)) : 0.0f;

    const float ceiling = cutoffCeiling();
    // The modulation's exponential by an inline polynomial (FastMath.h). The glide and the
    // tangent keep their float libm calls: with an LFO following the track's own level,
    // their rounding feeds back into the sound.
    const float modulation = fenv * c.envAmount + c.lfoDepth * lfo;
    // (exp2Fast takes infinities to its range ends, as exp2 would; a NaN passes through.)
    // (2^0 is exactly 1: no modulation needs no exponential.)
    float target = modulation == 0.0f        ? c.cutoff
                   : std::isnan (modulation) ? modulation
                                             : c.cutoff * static_cast<float> (exp2Fast (modulation));
    // A NaN from any modulation source opens the filter instead of poisoning its memory.
    target = std::isfinite (target) ? std::clamp (target, kMinCutoff, ceiling) : ceiling;

    if (! (voiceCutoff > 0.0f))
        voiceCutoff = target;
    if (voiceCutoff == lastGlide.from && target == lastGlide.target)
    {
        voiceCutoff = lastGlide.result;
    }
    else
    {
        lastGlide.from = voiceCutoff;
        lastGlide.target = target;
        const float logNow = std::log (voiceCutoff);
        voiceCutoff = std::exp (logNow + (std::log (target) - logNow) * cutoffGlide);
        lastGlide.result = voiceCutoff;
    }

    const int kind = std::clamp (c.kind, 0, kNumFilterKinds - 1);
    // Compared by bits: a NaN resonance or drive (never equal to itself) still matches the
    // same NaN, and equal bits give equal coefficients.
    const CoefficientKey key { voiceCutoff, c.resonance, c.drive, kind };
    if (std::memcmp (&key, &madeFor, sizeof (key)) != 0)
    {
        madeFor = key;
        computeCoefficients (kind, c.resonance, c.drive);
    }
}

void TrackFilter::computeCoefficients (int kind, float resonance, float drive) noexcept
{
    const auto fs = static_cast<float> (rate);
    coeffs.kind = kind;
    coeffs.g = std::tan (static_cast<float> (kPi) * std::min (voiceCutoff, 0.45f * fs) / fs);

    const float d = std::isfinite (drive) ? std::clamp (drive, 0.0f, 1.0f) : 0.0f;
    if (d > 0.0f)
    {
        coeffs.preGain = std::exp2 (4.0f * d);
        coeffs.bias = 0.18f * d;
        coeffs.postGain = std::exp2 (-1.68f * d); // preGain^−0.42
        coeffs.stateDrive = 0.35f + 1.4f * d;
    }
    else
    {
        coeffs.preGain = 1.0f;
        coeffs.bias = 0.0f;
        coeffs.postGain = 1.0f;
        coeffs.stateDrive = 0.0f;
    }

    const float reso = std::isfinite (resonance) ? resonance : kResonanceFloor;
    const float r = std::clamp (
        static_cast<float> (logFast (std::max (reso, kResonanceFloor) / kResonanceFloor)) / kResonanceSpan, 0.0f, 1.0f);
    const float g = coeffs.g;

    switch (coeffs.kind)
    {
        case fkHighPass24:
            coeffs.k1 = kButterworthDamping1;
            coeffs.k2 = kButterworthDamping2 * (1.0f - 0.93f * r);
            stageCoefficients (g, coeffs.k1, coeffs.a1, coeffs.a2, coeffs.a3);
            stageCoefficients (g, coeffs.k2, coeffs.a1b, coeffs.a2b, coeffs.a3b);
            break;
        case fkLowPass24:
            coeffs.G = g / (1.0f + g);
            coeffs.q = kMaxLadderFeedback * (3.0f - 2.0f * r) * r * r;
            break;
        case fkCombPlus:
        case fkCombMinus:
        {
            coeffs.k = 1.0f / std::max (reso, 0.1f);
            stageCoefficients (g, coeffs.k, coeffs.a1, coeffs.a2, coeffs.a3);
            coeffs.combDelay = rate / std::clamp (static_cast<double> (voiceCutoff), static_cast<double> (kMinCutoff),
                                                  0.45 * rate);
            const float fb = std::clamp ((reso - 0.1f) / 9.9f * kMaxCombFeedback, 0.0f, kMaxCombFeedback);
            coeffs.combFeedback = coeffs.kind == fkCombMinus ? -fb : fb;
            break;
        }
        case fkLowPass:
        case fkHighPass:
        case fkBandPass:
        default:
            coeffs.k = 1.0f / std::max (reso, 0.1f);
            stageCoefficients (g, coeffs.k, coeffs.a1, coeffs.a2, coeffs.a3);
            break;
    }
}
} // namespace quav
