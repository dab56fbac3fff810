#include "processor/dsp/InsertFx.h"

#include "processor/dsp/DspShared.h"

#include <algorithm>
#include <cmath>

namespace quav
{
const InsertTypeInfo insertTypeInfo[itCount] = {
    { "OFF", "A", "B", false },
    { "DRIVE", "DRIVE", "TONE", true },
    { "FOLD", "FOLD", "BIAS", true },
    { "LOFI", "BITS", "RATE", false },
    { "CHORUS", "SPEED", "DEPTH", false },
    { "PHASER", "SPEED", "FEEDBK", true },
    { "FLANGER", "SPEED", "FEEDBK", true },
    { "RING", "FREQ", "SHAPE", false },
    { "STUTTER", "LENGTH", "REPEAT", false },
    { "RESONATOR", "PITCH", "DECAY", true },
    { "TAPE STOP", "TIME", "STOP", false },
    { "FREQ SHIFT", "SHIFT", "FEEDBK", true },
    { "ECHO", "TIME", "FEEDBK", false },
    { "SPACE", "SIZE", "DECAY", false },
    { "FILTER", "CUTOFF", "RESO", false },
    { "DJ FILTER", "LP <> HP", "RESO", false },
};

const InsertTypeInfo& getInsertTypeInfo (int type) noexcept
{
    return insertTypeInfo[type > itOff && type < itCount ? type : itOff];
}

//==============================================================================
namespace
{
constinit thread_local bool markedAudioThread = false;

// Lines in seconds of audio plus a guard for the interpolated reads.
constexpr double kShortLineSeconds = 0.05;
constexpr double kLongLineSeconds = 0.75;
constexpr int kLineGuard = 8;

float unitOrZero (float v) noexcept
{
    return v > 0.0f ? std::min (v, 1.0f) : 0.0f; // NaN fails the test and becomes 0
}
} // namespace

ScopedAudioThread::ScopedAudioThread() noexcept : previous (markedAudioThread)
{
    markedAudioThread = true;
}

ScopedAudioThread::~ScopedAudioThread() noexcept
{
    markedAudioThread = previous;
}

bool onAudioThread() noexcept
{
    return markedAudioThread;
}

//==============================================================================
void InsertFx::prepare (double rate)
{
    const double fs = rate > 0.0 ? rate : 44100.0;
    autoGainCoef = static_cast<float> (1.0 - std::exp (-1.0 / (0.3 * fs)));
    shelfLowCoef = static_cast<float> (1.0 - std::exp (-2.0 * kPi * 250.0 / fs));
    shelfHighCoef = static_cast<float> (1.0 - std::exp (-2.0 * kPi * 4000.0 / fs));
    driveToneCoef = static_cast<float> (1.0 - std::exp (-2.0 * kPi * 1200.0 / fs));
    cutoffGlideCoef = static_cast<float> (1.0 - std::exp (-1.0 / (0.008 * fs)));

    prepareEngines (fs); // stores the rate under the engine lock that creators read it under

    const auto shortLength = static_cast<size_t> (std::ceil (kShortLineSeconds * fs)) + kLineGuard;
    const auto longLength = static_cast<size_t> (std::ceil (kLongLineSeconds * fs)) + kLineGuard;
    shortLineL.assign (shortLength, 0.0f);
    shortLineR.assign (shortLength, 0.0f);
    longLineL.assign (longLength, 0.0f);
    longLineR.assign (longLength, 0.0f);
    resonatorPitch = -1.0f; // the loop lengths depend on the rate and the line length
    tanOfGlide.forget();    // it divides by the rate
    reset();
}

void InsertFx::reset() noexcept
{
    powerIn = 0.0f;
    powerOut = 0.0f;
    autoGain = 1.0f;
    modPhase = 0.0;
    ringPhase = 0.0;
    driveTone = {};
    foldPrev = {};
    foldDc = {};
    lofiHeld = {};
    lofiCountdown = 0;
    shortWrite = 0;
    flangerFeedback = {};
    phaserStage = {};
    phaserFeedback = {};
    phaserSpan.done = kPhaserSpan;
    for (auto* line : { &shortLineL, &shortLineR, &longLineL, &longLineR })
        std::fill (line->begin(), line->end(), 0.0f);
    stutterCount = 0;
    stutterLength = 0;
    stutterTotal = 0;
    tapeWrite = 0;
    tapeRead = 0.0;
    tapeSpeed = 1.0;
    svfIc1 = {};
    svfIc2 = {};
    logCutoff = -1.0f; // damping keeps its value, so a reset does not jump the resonance
    shelfLow = {};
    shelfHigh = {};
    resonatorDamp = {};
    shifterState = {};
    shifterDelayed = {};
    shifterFeedback = {};
    shiftPhase = 0.0;
    resetEngines();
}

void InsertFx::setSpaceValues (float preMs, float lowDb, float highDb) noexcept
{
    spacePreMs = std::isfinite (preMs) ? preMs : 0.0f;
    spaceLowDb = std::isfinite (lowDb) ? lowDb : 0.0f;
    spaceHighDb = std::isfinite (highDb) ? highDb : 0.0f;
}

//==============================================================================
void InsertFx::process (float& left, float& right, int type, float a, float b, float mix,
                        double samplesPerBeat) noexcept
{
    if (! (mix > 0.0f) || shortLineL.empty() || type <= itOff || type >= itCount)
        return;

    // A NaN or an infinity entering would settle in the slot's memories: it enters as
    // silence. One that the memories still produce (a huge input overflowing) resets the
    // slot, and that sample's wet pair is silent.
    const Pair x { std::isfinite (left) ? left : 0.0f, std::isfinite (right) ? right : 0.0f };
    Pair w {};
    forgetCachesOnTypeChange (type);
    if (! computeWet (type, x, w, unitOrZero (a), unitOrZero (b), samplesPerBeat))
        return;
    finishPair (left, right, x, w, insertTypeInfo[type].levelCompensated, mix);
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

void InsertFx::finishPair (float& left, float& right, const Pair& x, Pair& w, bool compensated, float mix) noexcept
{
    if (! std::isfinite (w[0]) || ! std::isfinite (w[1]))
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

template <typename Wet>
inline void InsertFx::runPairs (float* left, float* right, int count, int type, float mix, Wet&& wet) noexcept
{
    const bool compensated = insertTypeInfo[type].levelCompensated;
    for (int i = 0; i < count; ++i)
    {
        const Pair x { std::isfinite (left[i]) ? left[i] : 0.0f, std::isfinite (right[i]) ? right[i] : 0.0f };
        Pair w {};
        wet (x, w);
        finishPair (left[i], right[i], x, w, compensated, mix);
    }
}

// Flattened: the per-pair steps around the wet pair (the level follower, the mix) are
// calls elsewhere, and a call per pair costs as much as the step.
[[gnu::flatten]] void InsertFx::processBlock (float* left, float* right, int count, int type, float a, float b, float mix,
                             double samplesPerBeat) noexcept
{
    if (! (mix > 0.0f) || shortLineL.empty() || type <= itOff || type >= itCount || count <= 0)
        return;
    forgetCachesOnTypeChange (type);
    const float ua = unitOrZero (a), ub = unitOrZero (b);
    // Each case is its own loop, so the type's step inlines into it.
    switch (type)
    {
        case itDrive:
            runPairs (left, right, count, type, mix, [&] (const Pair& x, Pair& w) { drive (x, w, ua, ub); });
            break;
        case itFold:
            runPairs (left, right, count, type, mix, [&] (const Pair& x, Pair& w) { fold (x, w, ua, ub); });
            break;
        case itLofi:
            runPairs (left, right, count, type, mix, [&] (const Pair& x, Pair& w) { lofi (x, w, ua, ub); });
            break;
        case itChorus:
            runPairs (left, right, count, type, mix, [&] (const Pair& x, Pair& w) { chorus (x, w, ua, ub); });
            break;
        case itPhaser:
            runPairs (left, right, count, type, mix, [&] (const Pair& x, Pair& w) { phaser (x, w, ua, ub); });
            break;
        case itFlanger:
            runPairs (left, right, count, type, mix, [&] (const Pair& x, Pair& w) { flanger (x, w, ua, ub); });
            break;
        case itRing:
            runPairs (left, right, count, type, mix, [&] (const Pair& x, Pair& w) { ring (x, w, ua, ub); });
            break;
        case itStutter:
            runPairs (left, right, count, type, mix,
                      [&] (const Pair& x, Pair& w) { stutter (x, w, ua, ub, samplesPerBeat); });
            break;
        case itResonator:
            runPairs (left, right, count, type, mix, [&] (const Pair& x, Pair& w) { resonator (x, w, ua, ub); });
            break;
        case itTapeStop:
            runPairs (left, right, count, type, mix, [&] (const Pair& x, Pair& w) { tapeStop (x, w, ua, ub); });
            break;
        case itFreqShift:
            runPairs (left, right, count, type, mix, [&] (const Pair& x, Pair& w) { freqShift (x, w, ua, ub); });
            break;
        case itEcho:
        case itSpace: runEngineBlock (left, right, count, type, ua, ub, mix, samplesPerBeat); break;
        default:
            // FILTER and DJ FILTER choose their cutoff function per pair (computeWet).
            runPairs (left, right, count, type, mix,
                      [&] (const Pair& x, Pair& w) { computeWet (type, x, w, ua, ub, samplesPerBeat); });
            break;
    }
}

bool InsertFx::computeWet (int type, const Pair& x, Pair& w, float a, float b, double samplesPerBeat) noexcept
{
    switch (type)
    {
        case itDrive: drive (x, w, a, b); return true;
        case itFold: fold (x, w, a, b); return true;
        case itLofi: lofi (x, w, a, b); return true;
        case itChorus: chorus (x, w, a, b); return true;
        case itPhaser: phaser (x, w, a, b); return true;
        case itFlanger: flanger (x, w, a, b); return true;
        case itRing: ring (x, w, a, b); return true;
        case itStutter: stutter (x, w, a, b, samplesPerBeat); return true;
        case itResonator: resonator (x, w, a, b); return true;
        case itTapeStop: tapeStop (x, w, a, b); return true;
        case itFreqShift: freqShift (x, w, a, b); return true;
        case itEcho: return echo (x, w, a, b, samplesPerBeat);
        case itSpace: return space (x, w, a, b);
        case itFilter:
            filter (x, w, cutoffOfA (a, [] (double v) { return 40.0 * std::pow (450.0, v); }), 2.0f - 1.97f * b,
                    1.0f + 2.5f * b, false, true);
            return true;
        case itDjFilter:
            // Each side of the dead band is its own function of A; one A is always on one side.
            if (a < 0.47f)
                filter (x, w, cutoffOfA (a, [] (double v) { return 60.0 * std::pow (300.0, v / 0.47); }),
                        2.0f - 1.6f * b, 1.0f, false, false);
            else if (a > 0.53f)
                filter (x, w, cutoffOfA (a, [] (double v) { return 20.0 * std::pow (400.0, (v - 0.53) / 0.47); }),
                        2.0f - 1.6f * b, 1.0f, true, false);
            else
                w = x; // the dead band: neither the pair nor the filter state moves
            return true;
        default: return false;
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
} // namespace quav
