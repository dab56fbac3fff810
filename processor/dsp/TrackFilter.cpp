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
constexpr float kCombMix = 0.7f;
constexpr float kLadderMakeUp = 1.15f;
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

float TrackFilter::process (int channel, float y) noexcept
{
    if (channel < 0 || channel > 1)
        return y;
    auto& m = memory[static_cast<size_t> (channel)];

    if (coeffs.kind == fkLowPass24)
        return processLadder (m, y);

    if (coeffs.preGain > 1.0f)
        y = driveInput (y);

    switch (coeffs.kind)
    {
        case fkCombPlus:
        case fkCombMinus:
            return processComb (channel, y);
        case fkHighPass24:
            return processHighPass24 (m, y);
        case fkLowPass:
        case fkHighPass:
        case fkBandPass:
        case fkLowPass24:
        default:
            return processStateVariable (m, y);
    }
}

float TrackFilter::driveInput (float y) const noexcept
{
    return (softClip (y * coeffs.preGain + coeffs.bias) - softClip (coeffs.bias)) * coeffs.postGain;
}

float TrackFilter::processStateVariable (std::array<float, kMemoryValues>& m, float y) const noexcept
{
    float& ic1 = m[0];
    float& ic2 = m[1];
    const float v3 = y - ic2;
    float b = coeffs.a1 * ic1 + coeffs.a2 * v3;
    if (coeffs.stateDrive > 0.0f)
        b = softClip (b * coeffs.stateDrive) / coeffs.stateDrive;
    const float l = ic2 + coeffs.a2 * ic1 + coeffs.a3 * v3;
    ic1 = 2.0f * b - ic1;
    ic2 = 2.0f * l - ic2;

    switch (coeffs.kind)
    {
        case fkHighPass:
            return y - coeffs.k * b - l;
        case fkBandPass:
            return b;
        default:
            return l;
    }
}

float TrackFilter::processHighPass24 (std::array<float, kMemoryValues>& m, float y) const noexcept
{
    // First stage: Butterworth damping, never saturated.
    const float v3 = y - m[1];
    const float b = coeffs.a1 * m[0] + coeffs.a2 * v3;
    const float l = m[1] + coeffs.a2 * m[0] + coeffs.a3 * v3;
    m[0] = 2.0f * b - m[0];
    m[1] = 2.0f * l - m[1];
    const float h = y - coeffs.k1 * b - l;

    // Second stage carries the resonant edge and the drive.
    const float w3 = h - m[3];
    float b2 = coeffs.a1b * m[2] + coeffs.a2b * w3;
    if (coeffs.stateDrive > 0.0f)
        b2 = softClip (b2 * coeffs.stateDrive) / coeffs.stateDrive;
    const float l2 = m[3] + coeffs.a2b * m[2] + coeffs.a3b * w3;
    m[2] = 2.0f * b2 - m[2];
    m[3] = 2.0f * l2 - m[3];
    return h - coeffs.k2 * b2 - l2;
}

float TrackFilter::processLadder (std::array<float, kMemoryValues>& m, float y) const noexcept
{
    const float G = coeffs.G;
    const float g = coeffs.g;
    const float q = coeffs.q;
    float& s1 = m[4];
    float& s2 = m[5];
    float& s3 = m[6];
    float& s4 = m[7];

    const float S = (G * G * G * s1 + G * G * s2 + G * s3 + s4) / (1.0f + g);
    const float G4 = G * G * G * G;
    float in = softClip ((y * coeffs.preGain * (1.0f + q) - q * S) / (1.0f + q * G4));

    for (float* s : { &s1, &s2, &s3, &s4 })
    {
        const float v = (in - *s) * G;
        const float out = v + *s;
        *s = out + v;
        in = out;
    }
    return coeffs.preGain > 1.0f ? in * coeffs.postGain * kLadderMakeUp : in;
}

float TrackFilter::processComb (int channel, float y) noexcept
{
    float* line = combLine[static_cast<size_t> (channel)];
    if (line == nullptr)
        return y;
    int& write = *combWrite[static_cast<size_t> (channel)];
    write = std::clamp (write, 0, combLength - 1);

    const float delayed = readLinear (line, combLength, write, coeffs.combDelay);
    line[write] = coeffs.combFeedback * delayed + y;
    write = write + 1 < combLength ? write + 1 : 0;
    return kCombMix * y + kCombMix * delayed;
}
} // namespace quav
