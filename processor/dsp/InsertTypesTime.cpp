#include "processor/dsp/InsertFx.h"

#include "processor/dsp/CubicWeights.h"
#include "processor/dsp/DspShared.h"

#include <algorithm>
#include <cmath>

// The insert types built on the slot's delay lines or a swept allpass chain: CHORUS,
// PHASER, FLANGER, STUTTER, RESONATOR and TAPE STOP. A and B arrive clamped to 0..1.
namespace quav
{
namespace
{
constexpr double kStutterBeats[5] = { 1.0 / 16.0, 1.0 / 8.0, 1.0 / 4.0, 1.0 / 2.0, 1.0 };
constexpr int kStutterMinLength = 32;
constexpr double kLog2Of20 = 4.32192809488736234787;
} // namespace

void InsertFx::chorus (const Pair& x, Pair& w, float a, float b) noexcept
{
    const double depthMs = 0.3 + 7.0 * b;
    const double sweep[2] = { sinFast (kTwoPi * modPhase), sinFast (kTwoPi * modPhase + 0.5 * kPi) };
    std::vector<float>* lines[2] = { &shortLineL, &shortLineR };
    for (size_t c = 0; c < 2; ++c)
    {
        (*lines[c])[static_cast<size_t> (shortWrite)] = x[c];
        w[c] = readShort (*lines[c], sampleRate * (14.0 + depthMs * sweep[c]) / 1000.0);
    }
    modPhase = advancePhase (modPhase, 0.05 * rateOfA (a, [] (double v) { return std::pow (100.0, v); }) / sampleRate);
}

// The allpass coefficient of each channel at sweep phase `phase` (in turns).
InsertFx::Pair InsertFx::phaserCoefficients (double phase) const noexcept
{
    const double sweep[2] = { sinFast (kTwoPi * phase), sinFast (kTwoPi * phase + 0.7) };
    Pair coef {};
    for (size_t c = 0; c < 2; ++c)
    {
        // 20^x as 2^(x log2 20).
        const double fc = std::min (0.45 * sampleRate, 200.0 * exp2Fast ((0.5 * sweep[c] + 0.5) * kLog2Of20));
        const double t = tanFast (kPi * fc / sampleRate);
        coef[c] = static_cast<float> ((t - 1.0) / (t + 1.0));
    }
    return coef;
}

double InsertFx::phaserPhaseStep (float a) noexcept
{
    return 0.03 * rateOfA (a, [] (double v) { return std::pow (100.0, v); }) / sampleRate;
}

// One pair through the six allpass stages with the given coefficients; the sweep moves on.
void InsertFx::phaserStages (const Pair& x, Pair& w, float b, const Pair& coef, double phaseStep) noexcept
{
    for (size_t c = 0; c < 2; ++c)
    {
        float u = x[c] + 0.8f * b * phaserFeedback[c];
        for (auto& stage : phaserStage)
        {
            const float y = coef[c] * u + stage[c];
            stage[c] = u - coef[c] * y;
            u = y;
        }
        phaserFeedback[c] = u;
        w[c] = 0.7f * (x[c] + u);
    }
    modPhase = advancePhase (modPhase, phaseStep);
}

// The sweep moves at most a few turns a second, so over a span of a few pairs its
// coefficients lie on a straight line between the span's ends to far below the float the
// stages run in: they are worked out at the ends only. The span is the slot's own state,
// so pair by pair and run by run give the same figures.
void InsertFx::phaser (const Pair& x, Pair& w, float a, float b) noexcept
{
    const double step = phaserPhaseStep (a);
    auto& span = phaserSpan;
    if (span.done >= kPhaserSpan)
    {
        const Pair first = phaserCoefficients (modPhase);
        const Pair last = phaserCoefficients (modPhase + step * kPhaserSpan);
        constexpr float perPair = 1.0f / static_cast<float> (kPhaserSpan);
        span = { first, { (last[0] - first[0]) * perPair, (last[1] - first[1]) * perPair }, 0 };
    }
    const auto f = static_cast<float> (span.done++);
    phaserStages (x, w, b, { span.first[0] + span.slope[0] * f, span.first[1] + span.slope[1] * f }, step);
}

void InsertFx::flanger (const Pair& x, Pair& w, float a, float b) noexcept
{
    const double sweep[2] = { sinFast (kTwoPi * modPhase), sinFast (kTwoPi * modPhase + 0.5) };
    std::vector<float>* lines[2] = { &shortLineL, &shortLineR };
    for (size_t c = 0; c < 2; ++c)
    {
        (*lines[c])[static_cast<size_t> (shortWrite)] = x[c] + 0.88f * b * flangerFeedback[c];
        const double delayMs = 0.6 + 3.5 * (1.0 + sweep[c]);
        const float tap = readShort (*lines[c], sampleRate * delayMs / 1000.0);
        flangerFeedback[c] = tap;
        w[c] = 0.7f * (x[c] + tap);
    }
    modPhase = advancePhase (modPhase, 0.02 * rateOfA (a, [] (double v) { return std::pow (50.0, v); }) / sampleRate);
}

// Records one division of the beat, then plays it back round(7·B) + 1 times with short
// fades at both ends of each repeat so the loop points do not click.
void InsertFx::stutter (const Pair& x, Pair& w, float a, float b, double samplesPerBeat) noexcept
{
    const int longLength = static_cast<int> (longLineL.size());
    if (stutterTotal <= 0 || stutterCount >= stutterTotal)
    {
        const double beat = samplesPerBeat >= 1.0 ? samplesPerBeat : 1.0; // NaN counts as 1
        const auto division = static_cast<size_t> (std::clamp (static_cast<int> (std::round (4.0f * a)), 0, 4));
        const double wanted = std::round (beat * kStutterBeats[division]);
        stutterLength = wanted < kStutterMinLength ? kStutterMinLength
                                                   : static_cast<int> (std::min (wanted, longLength - 4.0));
        stutterTotal = stutterLength * (static_cast<int> (std::round (7.0f * b)) + 2);
        stutterCount = 0;
    }

    const int n = stutterLength;
    if (stutterCount < n)
    {
        longLineL[static_cast<size_t> (stutterCount)] = x[0];
        longLineR[static_cast<size_t> (stutterCount)] = x[1];
        w = x;
    }
    else
    {
        const int f = std::min (n / 4, 64);
        const int i = (stutterCount - n) % n;
        float envelope = 1.0f;
        if (i < f)
            envelope = static_cast<float> (i) / static_cast<float> (f);
        else if (i > n - f)
            envelope = static_cast<float> (n - i) / static_cast<float> (f);
        w[0] = envelope * longLineL[static_cast<size_t> (i)];
        w[1] = envelope * longLineR[static_cast<size_t> (i)];
    }
    ++stutterCount;
}

// The loop's length for PITCH `a`: one period of the note (the right channel 0.12
// semitone higher, a designed detune) less the phase delay that the damping low-pass adds
// at that frequency, so the ring sounds at the note itself. Recomputed only when A moves.
void InsertFx::updateResonatorDelays (float a) noexcept
{
    resonatorPitch = a;
    const double note = 24.0 + 72.0 * a;
    const double frequency[2] = { 440.0 * std::exp2 ((note - 69.0) / 12.0),
                                  440.0 * std::exp2 ((note + 0.12 - 69.0) / 12.0) };
    const double maxDelay = static_cast<double> (shortLineL.size()) - 4.0;
    constexpr double pole = 1.0 - kResonatorDampCoef;
    for (size_t c = 0; c < 2; ++c)
    {
        // y += (tap − y)·g is g / (1 − (1 − g)·z⁻¹); its phase lag over ω is its delay.
        const double omega = kTwoPi * frequency[c] / sampleRate;
        const double lag = std::atan2 (pole * std::sin (omega), 1.0 - pole * std::cos (omega)) / omega;
        resonatorDelay[c] = std::clamp (sampleRate / frequency[c] - lag, 2.0, maxDelay);
    }
}

void InsertFx::resonator (const Pair& x, Pair& w, float a, float b) noexcept
{
    if (a != resonatorPitch)
        updateResonatorDelays (a);
    const float feedback = 0.5f + 0.49f * b;
    std::vector<float>* lines[2] = { &shortLineL, &shortLineR };
    for (size_t c = 0; c < 2; ++c)
    {
        const float tap = readShort (*lines[c], resonatorDelay[c]);
        resonatorDamp[c] += (tap - resonatorDamp[c]) * kResonatorDampCoef;
        const float v = x[c] + feedback * resonatorDamp[c];
        (*lines[c])[static_cast<size_t> (shortWrite)] = softClip (v);
        w[c] = 0.6f * v;
    }
}

// A read head that slows to a stop (or to 1 − STOP of normal speed) and, once released,
// runs up to 1.5× speed until it has caught up with the write head.
void InsertFx::tapeStop (const Pair& x, Pair& w, float a, float b) noexcept
{
    const int length = static_cast<int> (longLineL.size());
    const double target = 1.0 - b;
    const double maxStep = 1.0 / ((0.05 + 1.95 * a) * sampleRate);
    tapeSpeed += std::clamp (target - tapeSpeed, -maxStep, maxStep);

    longLineL[static_cast<size_t> (tapeWrite)] = x[0];
    longLineR[static_cast<size_t> (tapeWrite)] = x[1];

    double dist = tapeWrite - tapeRead;
    if (dist < 0.0)
        dist += length;

    const bool released = target >= 0.999;
    double rate = tapeSpeed;
    if (released && tapeSpeed >= 0.999)
        rate = 1.0 + std::min (dist / (0.15 * sampleRate), 0.5);

    if (released && dist < 2.0)
    {
        tapeRead = tapeWrite;
        w = x;
    }
    else if (dist > length - 8.0)
    {
        w = { 0.0f, 0.0f };
    }
    else
    {
        const double behind = std::max (dist, 1.0);
        const auto gain = static_cast<float> (std::clamp (4.0 * std::abs (rate), 0.0, 1.0));
        readCatmullRomPair (longLineL.data(), longLineR.data(), length, tapeWrite, behind, w[0], w[1]);
        w[0] *= gain;
        w[1] *= gain;
        tapeRead += rate;
        if (tapeRead >= length)
            tapeRead -= length;
    }
    tapeWrite = tapeWrite + 1 < length ? tapeWrite + 1 : 0;
}
} // namespace quav
