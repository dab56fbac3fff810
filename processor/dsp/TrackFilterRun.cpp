#include "processor/dsp/TrackFilter.h"

#include "processor/dsp/DspShared.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// The track filter's signal path: a run of samples (what a control period of a track
// needs) and the per-sample steps of each kind, in one file so that the steps fold into the
// run's loops.
namespace quav
{
namespace
{
constexpr float kCombMix = 0.7f;
constexpr float kLadderMakeUp = 1.15f;
} // namespace

void TrackFilter::processRun (const TrackFilterControls& controls, const float* filterEnvelope, float* left,
                              float* right, int count, bool filterOn) noexcept
{
    if (! filterOn)
    {
        advanceLfo (controls, count);
        return;
    }
    if (! holdsSteady (controls, filterEnvelope, count))
    {
        for (int i = 0; i < count; ++i)
        {
            prepareSample (controls, filterEnvelope[i], true);
            left[i] = process (0, left[i]);
            right[i] = process (1, right[i]);
        }
        return;
    }
    // Each channel keeps its own memory, so one after the other gives what sample by
    // sample gives.
    advanceLfo (controls, count);
    runChannel (0, left, count);
    runChannel (1, right, count);
}

// The LFO phase's steps of `count` samples, the same additions `prepareSample` makes.
void TrackFilter::advanceLfo (const TrackFilterControls& controls, int count) noexcept
{
    if (! std::isfinite (controls.lfoRate))
        return;
    const double step = controls.lfoRate / rate;
    for (int i = 0; i < count; ++i)
    {
        lfoPhase += step;
        if (lfoPhase >= 1.0 || lfoPhase < 0.0)
            lfoPhase -= std::floor (lfoPhase);
    }
}

// True when `prepareSample` would leave the cutoff and the coefficients as they are on
// every sample of the run: no envelope amount or LFO depth, and a cutoff whose glide step
// and coefficients were last made for exactly this target.
bool TrackFilter::holdsSteady (const TrackFilterControls& controls, const float* filterEnvelope,
                               int count) const noexcept
{
    if (controls.envAmount != 0.0f || controls.lfoDepth != 0.0f)
        return false;
    // An infinite envelope value times a zero amount would modulate by NaN.
    for (int i = 0; i < count; ++i)
        if (! std::isfinite (filterEnvelope[i]))
            return false;
    const float ceiling = cutoffCeiling();
    const float target =
        std::isfinite (controls.cutoff) ? std::clamp (controls.cutoff, kLowestCutoff, ceiling) : ceiling;
    if (! (voiceCutoff > 0.0f) || voiceCutoff != lastGlide.from || target != lastGlide.target ||
        lastGlide.result != voiceCutoff)
        return false;
    const CoefficientKey key { voiceCutoff, controls.resonance, controls.drive,
                               std::clamp (controls.kind, 0, kNumFilterKinds - 1) };
    return std::memcmp (&key, &madeFor, sizeof (key)) == 0;
}

// Flattened: each kind's step folds into its loop rather than a call per sample.
[[gnu::flatten]] void TrackFilter::runChannel (int channel, float* data, int count) noexcept
{
    auto& m = memory[static_cast<size_t> (channel)];
    const bool driven = coeffs.preGain > 1.0f;
    const auto run = [data, count] (auto&& step)
    {
        for (int i = 0; i < count; ++i)
            data[i] = step (data[i]);
    };
    switch (coeffs.kind)
    {
        case fkLowPass24: run ([&] (float y) { return processLadder (m, y); }); break;
        case fkCombPlus:
        case fkCombMinus: run ([&] (float y) { return processComb (channel, driven ? driveInput (y) : y); }); break;
        case fkHighPass24: run ([&] (float y) { return processHighPass24 (m, driven ? driveInput (y) : y); }); break;
        case fkLowPass:
        case fkHighPass:
        case fkBandPass:
        default: run ([&] (float y) { return processStateVariable (m, driven ? driveInput (y) : y); }); break;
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
