#include "processor/dsp/InsertFx.h"

#include "processor/dsp/CubicWeights.h"
#include "processor/dsp/DspShared.h"
#include "processor/dsp/EchoEngine.h"
#include "processor/dsp/HotClones.h"
#include "processor/dsp/SpaceEngine.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

// An insert slot's signal path: the pair-by-pair and run calls, the steps around each wet
// pair, every type's own step and the slot's side of the ECHO and SPACE engines. They share
// one file so that each type's step folds into its run loop.
namespace quav
{
namespace
{
constexpr double kEchoBeats[9] = { 1.0 / 4.0, 1.0 / 3.0, 1.0 / 2.0, 2.0 / 3.0, 3.0 / 4.0, 1.0, 3.0 / 2.0, 2.0, 4.0 };
constexpr float kShelfLimitDb = 15.0f;
constexpr float kMaxInsertPredelayMs = 250.0f;

float unitOrZero (float v) noexcept
{
    return v > 0.0f ? std::min (v, 1.0f) : 0.0f; // NaN fails the test and becomes 0
}
} // namespace

//==============================================================================
// A pair is a run of one: both calls go through the same steps, so they give the same
// figures however a run is cut.
void InsertFx::process (float& left, float& right, int type, float a, float b, float mix,
                        double samplesPerBeat) noexcept
{
    processBlock (&left, &right, 1, type, a, b, mix, samplesPerBeat);
}

void InsertFx::forgetCachesOnTypeChange (int type) noexcept
{
    if (type == cachedForType)
        return;
    // The cached results are functions of A or B that differ between types.
    for (auto* cache : { &rateOfA, &cutoffOfA, &spaceDecayOfB })
        cache->forget();
    // The modulation phase is shared between types: a PHASER span starts afresh on it.
    phaserSpan.done = kPhaserSpan;
    cachedForType = type;
}

namespace
{
// Wet pairs are worked out this many at a time onto the stack before the level and the mix
// take them.
constexpr int kWetRun = 16;

// A NaN or an infinity entering would settle in the slot's memories: it enters as silence.
void sanitiseInput (float* left, float* right, int count) noexcept
{
    for (int i = 0; i < count; ++i)
    {
        left[i] = std::isfinite (left[i]) ? left[i] : 0.0f;
        right[i] = std::isfinite (right[i]) ? right[i] : 0.0f;
    }
}

bool finitePair (float l, float r) noexcept
{
    // x − x is 0 for every finite x and NaN otherwise.
    return (l - l) + (r - r) == 0.0f;
}

// A type's step that reads and writes the short lines at the write index, which must then
// move on after each pair rather than once for the run.
template <typename Step>
struct ShortLineStep
{
    Step step;
};
template <typename Step>
ShortLineStep (Step) -> ShortLineStep<Step>;

template <typename T>
inline constexpr bool isShortLineStep = false;
template <typename Step>
inline constexpr bool isShortLineStep<ShortLineStep<Step>> = true;
} // namespace

// The single-pair form of the steps after the wet pair, which the reset path takes: a wet
// pair that is not finite resets the slot and is silent, the short lines move on, the level
// is compensated and the pair mixed.
void InsertFx::finishPair (float& left, float& right, const Pair& x, Pair& w, bool compensated, float mix) noexcept
{
    if (! finitePair (w[0], w[1]))
    {
        reset();
        w = {};
    }

    shortWrite = shortWrite + 1 < static_cast<int> (shortLineL.size()) ? shortWrite + 1 : 0;

    if (compensated)
        compensateLevel (x, w);
    else
        autoGain = 1.0f;

    const float m = std::min (mix, 1.0f);
    left = x[0] + m * (w[0] - x[0]);
    right = x[1] + m * (w[1] - x[1]);
}

// The wet pairs of a run go onto the stack first, each checked as it comes: one that is not
// finite (a huge input overflowing a memory) stops the run there, so the reset it causes
// comes before the next pair's step, as pair by pair.
template <typename Wet>
inline void InsertFx::runPairs (float* left, float* right, int count, int type, float mix, Wet&& wet) noexcept
{
    constexpr bool ownIndex = isShortLineStep<std::remove_cvref_t<Wet>>;
    const bool compensated = insertTypeInfo[type].levelCompensated;
    const int shortLength = static_cast<int> (shortLineL.size());
    const float m = std::min (mix, 1.0f);
    sanitiseInput (left, right, count);
    for (int from = 0; from < count;)
    {
        const int n = std::min (kWetRun, count - from);
        float* l = left + from;
        float* r = right + from;
        float wl[kWetRun], wr[kWetRun];
        int done = 0;
        for (; done < n; ++done)
        {
            Pair w {};
            if constexpr (ownIndex)
                wet.step (Pair { l[done], r[done] }, w);
            else
                wet (Pair { l[done], r[done] }, w);
            if (! finitePair (w[0], w[1]))
                break;
            if constexpr (ownIndex)
                shortWrite = shortWrite + 1 < shortLength ? shortWrite + 1 : 0;
            wl[done] = w[0];
            wr[done] = w[1];
        }
        if constexpr (! ownIndex)
            shortWrite = (shortWrite + done) % shortLength;

        if (compensated)
        {
            float pIn = powerIn, pOut = powerOut, gain = autoGain;
            const float coef = autoGainCoef;
            for (int i = 0; i < done; ++i)
            {
                const float pin = 0.5f * (l[i] * l[i] + r[i] * r[i]);
                const float pout = 0.5f * (wl[i] * wl[i] + wr[i] * wr[i]);
                pIn += (pin - pIn) * coef;
                pOut += (pout - pOut) * coef;
                if (pIn > 1e-7f && pOut > 1e-9f)
                {
                    const float target = std::clamp (std::sqrt (pIn / pOut), 0.125f, 4.0f);
                    gain += (target - gain) * coef;
                }
                wl[i] *= gain;
                wr[i] *= gain;
            }
            powerIn = pIn;
            powerOut = pOut;
            autoGain = gain;
        }
        else
        {
            autoGain = 1.0f;
        }
        for (int i = 0; i < done; ++i)
        {
            l[i] = l[i] + m * (wl[i] - l[i]);
            r[i] = r[i] + m * (wr[i] - r[i]);
        }

        if (done < n)
        {
            // The pair whose wet step failed the check: the reset and the rest of its steps.
            const Pair x { l[done], r[done] };
            Pair w { std::numeric_limits<float>::quiet_NaN(), 0.0f };
            finishPair (l[done], r[done], x, w, compensated, mix);
            ++done;
        }
        from += done;
    }
}

// Flattened: the type's step and the steps around the wet pair (the level follower, the
// mix) fold into each loop, as a call per pair costs as much as many steps.
[[gnu::flatten, QUAV_HOT_CLONES]] void InsertFx::processBlock (float* left, float* right, int count, int type, float a, float b,
                                              float mix, double samplesPerBeat) noexcept
{
    if (! (mix > 0.0f) || shortLineL.empty() || type <= itOff || type >= itCount || count <= 0)
        return;
    forgetCachesOnTypeChange (type);
    const float ua = unitOrZero (a), ub = unitOrZero (b);
    const auto run = [&] (auto&& wet) { runPairs (left, right, count, type, mix, wet); };
    // Each case is its own loop, so the type's step inlines into it.
    switch (type)
    {
        case itDrive: run ([&] (const Pair& x, Pair& w) { drive (x, w, ua, ub); }); break;
        case itFold: run ([&] (const Pair& x, Pair& w) { fold (x, w, ua, ub); }); break;
        case itLofi: run ([&] (const Pair& x, Pair& w) { lofi (x, w, ua, ub); }); break;
        case itChorus: run (ShortLineStep { [&] (const Pair& x, Pair& w) { chorus (x, w, ua, ub); } }); break;
        case itPhaser: run ([&] (const Pair& x, Pair& w) { phaser (x, w, ua, ub); }); break;
        case itFlanger: run (ShortLineStep { [&] (const Pair& x, Pair& w) { flanger (x, w, ua, ub); } }); break;
        case itRing: run ([&] (const Pair& x, Pair& w) { ring (x, w, ua, ub); }); break;
        case itStutter: run ([&] (const Pair& x, Pair& w) { stutter (x, w, ua, ub, samplesPerBeat); }); break;
        case itResonator: run (ShortLineStep { [&] (const Pair& x, Pair& w) { resonator (x, w, ua, ub); } }); break;
        case itTapeStop: run ([&] (const Pair& x, Pair& w) { tapeStop (x, w, ua, ub); }); break;
        case itFreqShift: run ([&] (const Pair& x, Pair& w) { freqShift (x, w, ua, ub); }); break;
        case itEcho:
        case itSpace: runEngineBlock (left, right, count, type, ua, ub, mix, samplesPerBeat); break;
        case itFilter:
        {
            const double cutoff = cutoffOfA (ua, [] (double v) { return 40.0 * std::pow (450.0, v); });
            const float dampingTarget = 2.0f - 1.97f * ub, drive = 1.0f + 2.5f * ub;
            run ([&] (const Pair& x, Pair& w) { filter (x, w, cutoff, dampingTarget, drive, false, true); });
            break;
        }
        default:
            // DJ FILTER: each side of the dead band is its own function of A; one A is always
            // on one side. In the dead band neither the pair nor the filter state moves.
            if (ua < 0.47f)
            {
                const double cutoff = cutoffOfA (ua, [] (double v) { return 60.0 * std::pow (300.0, v / 0.47); });
                run ([&] (const Pair& x, Pair& w) { filter (x, w, cutoff, 2.0f - 1.6f * ub, 1.0f, false, false); });
            }
            else if (ua > 0.53f)
            {
                const double cutoff =
                    cutoffOfA (ua, [] (double v) { return 20.0 * std::pow (400.0, (v - 0.53) / 0.47); });
                run ([&] (const Pair& x, Pair& w) { filter (x, w, cutoff, 2.0f - 1.6f * ub, 1.0f, true, false); });
            }
            else
            {
                run ([] (const Pair& x, Pair& w) { w = x; });
            }
            break;
    }
}

// Keeps the wet level near the dry level for the types that change loudness most, with a
// 300 ms follower so the gain rides the programme, not single cycles.
void InsertFx::compensateLevel (const Pair& x, Pair& w) noexcept
{
    const float pin = 0.5f * (x[0] * x[0] + x[1] * x[1]);
    const float pout = 0.5f * (w[0] * w[0] + w[1] * w[1]);
    powerIn += (pin - powerIn) * autoGainCoef;
    powerOut += (pout - powerOut) * autoGainCoef;
    if (powerIn > 1e-7f && powerOut > 1e-9f)
    {
        const float target = std::clamp (std::sqrt (powerIn / powerOut), 0.125f, 4.0f);
        autoGain += (target - autoGain) * autoGainCoef;
    }
    w[0] *= autoGain;
    w[1] *= autoGain;
}

float InsertFx::readShort (const std::vector<float>& line, double delay) const noexcept
{
    return readLinear (line.data(), static_cast<int> (line.size()), shortWrite, delay);
}

//==============================================================================
// The filter core shared by FILTER and DJ FILTER: a trapezoidal state-variable filter per
// channel whose cutoff glides in log frequency over 8 ms.
void InsertFx::filter (const Pair& x, Pair& w, double cutoff, float dampingTarget, float inputDrive, bool highPass,
                       bool saturate) noexcept
{
    const double limited = std::clamp (cutoff, 20.0, 0.45 * sampleRate);
    const auto target = static_cast<float> (logOfCutoff (limited, [] (double v) { return std::log (v); }));
    if (logCutoff < 0.0f)
        logCutoff = target;
    else
        logCutoff += (target - logCutoff) * cutoffGlideCoef;
    damping += (dampingTarget - damping) * 0.002f;

    const auto g = static_cast<float> (tanOfGlide (static_cast<double> (logCutoff), [this] (double v)
                                                   { return std::tan (kPi * std::exp (v) / sampleRate); }));
    const float k = std::max (damping, 0.02f);
    const float a1 = 1.0f / (1.0f + g * (g + k));
    const float a2 = g * a1;
    const float a3 = g * a2;

    for (size_t c = 0; c < 2; ++c)
    {
        float in = x[c];
        if (inputDrive > 1.0f)
            in = softClip (inputDrive * in) / inputDrive * 1.15f;
        const float hp = in - svfIc2[c];
        const float band = a1 * svfIc1[c] + a2 * hp;
        const float low = svfIc2[c] + a2 * svfIc1[c] + a3 * hp;
        svfIc1[c] = 2.0f * band - svfIc1[c];
        svfIc2[c] = 2.0f * low - svfIc2[c];
        const float y = highPass ? in - k * band - low : low;
        w[c] = saturate ? 1.25f * softClip (0.8f * y) : y;
    }
}

//==============================================================================
// The insert types that shape each sample without a delay line: DRIVE, FOLD, LOFI, RING
// and FREQ SHIFT. A and B arrive clamped to 0..1.
namespace
{
// Two chains of four second-order allpass sections whose outputs stay 90° apart over the
// audio band once path 1 is taken one sample late. (Delaying path 2 instead leaves the pair
// 2ω off quadrature: at 1 kHz the mirror image is only 18 dB down, at 5 kHz 2 dB.)
constexpr float kShifterPath1[4] = { 0.4794009f, 0.8762185f, 0.97659755f, 0.9974992f };
constexpr float kShifterPath2[4] = { 0.1617585f, 0.7330289f, 0.94534963f, 0.99059916f };

// The four chains (left path 1, left path 2, right path 1, right path 2) run side by side,
// one lane each, as they take the same steps with their own coefficients.
using ChainLanes = float __attribute__ ((vector_size (16)));
constexpr ChainLanes kShifterLanes[4] = {
    { kShifterPath1[0], kShifterPath2[0], kShifterPath1[0], kShifterPath2[0] },
    { kShifterPath1[1], kShifterPath2[1], kShifterPath1[1], kShifterPath2[1] },
    { kShifterPath1[2], kShifterPath2[2], kShifterPath1[2], kShifterPath2[2] },
    { kShifterPath1[3], kShifterPath2[3], kShifterPath1[3], kShifterPath2[3] },
};
// The chains' memory: the last two values at each of the five points along them (the input
// and each section's output), as a section's previous inputs are the one before's outputs.
constexpr int kShifterPoints = 5;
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
    double sinePhase = 0.0, cosinePhase = 0.0;
    sinCosFast (kTwoPi * shiftPhase, sinePhase, cosinePhase);
    const auto cosine = static_cast<float> (cosinePhase);
    const auto sine = static_cast<float> (sinePhase);

    static_assert (sizeof (ChainLanes) * 2 * kShifterPoints <= sizeof (shifterState));
    ChainLanes last[kShifterPoints], before[kShifterPoints];
    std::memcpy (last, shifterState.data(), sizeof last);
    std::memcpy (before, shifterState.data() + 4 * kShifterPoints, sizeof before);

    const float uL = x[0] + 0.75f * b * shifterFeedback[0];
    const float uR = x[1] + 0.75f * b * shifterFeedback[1];
    ChainLanes now[kShifterPoints];
    now[0] = ChainLanes { uL, uL, uR, uR };
    for (int s = 0; s < kShifterSections; ++s)
        now[s + 1] = kShifterLanes[s] * (now[s] + before[s + 1]) - before[s];
    std::memcpy (shifterState.data(), now, sizeof now);
    std::memcpy (shifterState.data() + 4 * kShifterPoints, last, sizeof last);

    const ChainLanes& out = now[kShifterPoints - 1];
    const float path1[2] = { out[0], out[2] }, path2[2] = { out[1], out[3] };
    for (size_t c = 0; c < 2; ++c)
    {
        // With this sign a positive SHIFT moves the spectrum up.
        w[c] = cosine * shifterDelayed[c] + sine * path2[c];
        shifterDelayed[c] = path1[c];
        shifterFeedback[c] = w[c];
    }
    shiftPhase = advancePhase (shiftPhase, shiftHz / sampleRate);
}

//==============================================================================
// The insert types built on the slot's delay lines or a swept allpass chain: CHORUS,
// PHASER, FLANGER, STUTTER, RESONATOR and TAPE STOP. A and B arrive clamped to 0..1.
namespace
{
constexpr double kStutterBeats[5] = { 1.0 / 16.0, 1.0 / 8.0, 1.0 / 4.0, 1.0 / 2.0, 1.0 };
constexpr int kStutterMinLength = 32;
constexpr double kLog2Of20 = 4.32192809488736234787;
} // namespace

void InsertFx::chorus (const Pair& x, Pair& w, float a, float b) noexcept
{
    const double depthMs = 0.3 + 7.0 * b;
    // Samples per millisecond: a product per sample in place of a division.
    const double perMs = sampleRate * 0.001;
    // The right sweep runs a quarter turn ahead: the cosine of the left's phase.
    double sweep[2] = {};
    sinCosFast (kTwoPi * modPhase, sweep[0], sweep[1]);
    std::vector<float>* lines[2] = { &shortLineL, &shortLineR };
    for (size_t c = 0; c < 2; ++c)
    {
        (*lines[c])[static_cast<size_t> (shortWrite)] = x[c];
        w[c] = readShort (*lines[c], perMs * (14.0 + depthMs * sweep[c]));
    }
    modPhase = advancePhase (modPhase, 0.05 * rateOfA (a, [] (double v) { return std::pow (100.0, v); }) / sampleRate);
}

// The allpass coefficient of each channel at sweep phase `phase` (in turns).
InsertFx::Pair InsertFx::phaserCoefficients (double phase) const noexcept
{
    // The right sweep runs 0.7 rad ahead: the left's sine and cosine turned by that angle.
    constexpr double cos07 = 0.76484218728448842626, sin07 = 0.64421768723769105367;
    double sine = 0.0, cosine = 0.0;
    sinCosFast (kTwoPi * phase, sine, cosine);
    const double sweep[2] = { sine, sine * cos07 + cosine * sin07 };
    Pair coef {};
    for (size_t c = 0; c < 2; ++c)
    {
        // 20^x as 2^(x log2 20).
        const double fc = std::min (0.45 * sampleRate, 200.0 * exp2Fast ((0.5 * sweep[c] + 0.5) * kLog2Of20));
        // (tan θ − 1) / (tan θ + 1) is (sin θ − cos θ) / (sin θ + cos θ).
        double s = 0.0, k = 0.0;
        sinCosFast (kPi * fc / sampleRate, s, k);
        coef[c] = static_cast<float> ((s - k) / (s + k));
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
        // The last span's far end is where the sweep now is, to rounding far below what the
        // coefficients resolve, unless the rate moved or another type turned the phase.
        const double behind = span.endPhase - modPhase;
        const bool arrived = span.endPhase >= 0.0 && std::abs (behind - std::round (behind)) < 1e-12;
        const Pair first = arrived ? span.end : phaserCoefficients (modPhase);
        const double endPhase = modPhase + step * kPhaserSpan;
        const Pair last = phaserCoefficients (endPhase);
        constexpr float perPair = 1.0f / static_cast<float> (kPhaserSpan);
        span = { first, { (last[0] - first[0]) * perPair, (last[1] - first[1]) * perPair }, 0, last, endPhase };
    }
    const auto f = static_cast<float> (span.done++);
    phaserStages (x, w, b, { span.first[0] + span.slope[0] * f, span.first[1] + span.slope[1] * f }, step);
}

void InsertFx::flanger (const Pair& x, Pair& w, float a, float b) noexcept
{
    // The right sweep runs 0.5 rad ahead: the left's sine and cosine turned by that angle.
    constexpr double cosHalf = 0.87758256189037271612, sinHalf = 0.47942553860420300027;
    double sine = 0.0, cosine = 0.0;
    sinCosFast (kTwoPi * modPhase, sine, cosine);
    const double sweep[2] = { sine, sine * cosHalf + cosine * sinHalf };
    const double perMs = sampleRate * 0.001;
    std::vector<float>* lines[2] = { &shortLineL, &shortLineR };
    for (size_t c = 0; c < 2; ++c)
    {
        (*lines[c])[static_cast<size_t> (shortWrite)] = x[c] + 0.88f * b * flangerFeedback[c];
        const double delayMs = 0.6 + 3.5 * (1.0 + sweep[c]);
        const float tap = readShort (*lines[c], perMs * delayMs);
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

//==============================================================================
// ECHO and SPACE: the slot's side of their engines.
namespace
{
EchoParams insertEchoParams (float a, float b, double samplesPerBeat) noexcept
{
    EchoParams params;
    const auto division = static_cast<size_t> (std::clamp (static_cast<int> (std::round (8.0f * a)), 0, 8));
    params.delaySamples = (samplesPerBeat >= 1.0 ? samplesPerBeat : 1.0) * kEchoBeats[division];
    params.feedback = b;
    params.toneHz = 6000.0f;
    params.wow = 0.15f;
    params.pingPong = true;
    params.level = 1.0f;
    params.kind = ekTape;
    return params;
}

// The engines' calls of one pair at a time made at once for a run of pairs: an engine call
// works out its settings first, which costs more than a sample of its network.
constexpr int kEngineRun = 16;
} // namespace

SpaceParams InsertFx::insertSpaceParams (float a, float b) noexcept
{
    SpaceParams params;
    params.size = a;
    params.decaySeconds = static_cast<float> (
        spaceDecayOfB (b, [] (double v) { return 0.3f * std::pow (66.7f, static_cast<float> (v)); }));
    params.damping = 0.4f;
    params.predelayMs = std::clamp (spacePreMs, 0.0f, kMaxInsertPredelayMs);
    params.freeze = false;
    params.level = static_cast<float> (spaceLevelOfDecay (
        params.decaySeconds, [] (double v) { return 1.0f / std::sqrt (1.0f + 0.25f * static_cast<float> (v)); }));
    params.kind = skHall;
    return params;
}

void InsertFx::shapeSpaceReturn (Pair& r) noexcept
{
    if (spaceLowDb == 0.0f && spaceHighDb == 0.0f)
        return;
    const float gl = std::pow (10.0f, std::clamp (spaceLowDb, -kShelfLimitDb, kShelfLimitDb) / 20.0f) - 1.0f;
    const float gh = std::pow (10.0f, std::clamp (spaceHighDb, -kShelfLimitDb, kShelfLimitDb) / 20.0f) - 1.0f;
    for (size_t c = 0; c < 2; ++c)
    {
        shelfLow[c] += (r[c] - shelfLow[c]) * shelfLowCoef;
        shelfHigh[c] += (r[c] - shelfHigh[c]) * shelfHighCoef;
        r[c] = r[c] + gl * shelfLow[c] + gh * (r[c] - shelfHigh[c]);
    }
}

bool InsertFx::runEngineBlock (float* left, float* right, int count, int type, float a, float b, float mix,
                               double samplesPerBeat) noexcept
{
    auto* echoNow = type == itEcho ? publishedEcho.load() : nullptr;
    auto* spaceNow = type == itSpace ? publishedSpace.load() : nullptr;
    if (echoNow == nullptr && spaceNow == nullptr)
        return false; // the pairs pass through until the engine is published

    const bool compensated = insertTypeInfo[type].levelCompensated;
    for (int from = 0; from < count; from += kEngineRun)
    {
        const int run = std::min (kEngineRun, count - from);
        std::array<float, kEngineRun> inL {}, inR {}, outL {}, outR {};
        for (int i = 0; i < run; ++i)
        {
            inL[static_cast<size_t> (i)] = std::isfinite (left[from + i]) ? left[from + i] : 0.0f;
            inR[static_cast<size_t> (i)] = std::isfinite (right[from + i]) ? right[from + i] : 0.0f;
        }
        if (echoNow != nullptr)
            echoNow->process (inL.data(), inR.data(), outL.data(), outR.data(), run,
                              insertEchoParams (a, b, samplesPerBeat));
        else
            spaceNow->process (inL.data(), inR.data(), outL.data(), outR.data(), run, insertSpaceParams (a, b));
        for (int i = 0; i < run; ++i)
        {
            const auto k = static_cast<size_t> (i);
            const Pair x { inL[k], inR[k] };
            Pair r { outL[k], outR[k] };
            if (spaceNow != nullptr)
                shapeSpaceReturn (r);
            Pair w { x[0] + r[0], x[1] + r[1] };
            finishPair (left[from + i], right[from + i], x, w, compensated, mix);
        }
    }
    return true;
}
} // namespace quav
