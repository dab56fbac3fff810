#include "processor/dsp/SpaceEngine.h"

#include "processor/dsp/DspShared.h"
#include "processor/dsp/FastMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quav
{
const std::array<SpaceKindRow, kNumSpaceKinds> spaceKindRows { {
    { 0.4f, 1.8f, 0.65f, 6.0f, 1.0f, 30.0f },   // HALL
    { 0.22f, 0.55f, 0.60f, 2.0f, 1.15f, 2.5f }, // ROOM
    { 0.35f, 0.75f, 0.78f, 3.0f, 0.35f, 30.0f }, // PLATE
    { 0.18f, 0.3f, 0.55f, 1.0f, 0.6f, 6.0f },   // SPRING
    { 0.6f, 1.55f, 0.70f, 8.0f, 0.7f, 30.0f },  // SHIMMER
    { 0.8f, 1.4f, 0.80f, 28.0f, 0.9f, 30.0f },  // CLOUD
} };

namespace
{
constexpr double kShimmerWindowSeconds = 0.045;
constexpr float kMinDecay = 0.2f;
constexpr float kMaxPredelayMs = 250.0f;
constexpr double kModRateHz = 0.31;
constexpr double kCloudModRateHz = 0.17;
constexpr float kSpringAllpass = 0.62f;

float clampFinite (float value, float lo, float hi, float fallback) noexcept
{
    return std::isfinite (value) ? std::clamp (value, lo, hi) : fallback;
}
} // namespace

SpaceEngine::SpaceEngine() = default;

void SpaceEngine::clearMemory() noexcept
{
    std::fill (predelayLine.begin(), predelayLine.end(), 0.0f);
    predelayWrite = 0;
    for (auto& d : diffusers)
    {
        std::fill (d.line.begin(), d.line.end(), 0.0f);
        d.index = 0;
    }
    for (auto& l : lines)
    {
        std::fill (l.line.begin(), l.line.end(), 0.0f);
        l.write = 0;
        l.damp = 0.0f;
    }
    modPhase = modPhaseSecond = 0.0;
    syncModulation();
    springIn.fill (0.0f);
    springOut.fill (0.0f);
    springLow = springHigh = 0.0f;
    std::fill (shimmerLine.begin(), shimmerLine.end(), 0.0f);
    shimmerWrite = 0;
    shimmerPhase = 0.0;
    shimmerFeed = shimmerHigh = 0.0f;
}

float SpaceEngine::springChain (float x) noexcept
{
    for (size_t s = 0; s < springIn.size(); ++s)
    {
        const float y = kSpringAllpass * springOut[s] - kSpringAllpass * x + springIn[s];
        springIn[s] = x;
        springOut[s] = y;
        x = y;
    }
    return x;
}

float SpaceEngine::shimmerInput (float m, float cS, double window) noexcept
{
    const int length = static_cast<int> (shimmerLine.size());
    shimmerLine[static_cast<size_t> (shimmerWrite)] = shimmerFeed;
    float s = 0.0f;
    // Two crossfaded taps whose delay shrinks by one sample per sample: the read runs at
    // twice the write speed, an octave above the feed.
    for (const double phase : { shimmerPhase, advancePhase (shimmerPhase, 0.5) })
    {
        const auto weight = static_cast<float> (1.0 - std::abs (2.0 * phase - 1.0));
        s += weight * readLinear (shimmerLine.data(), length, shimmerWrite, (1.0 - phase) * window + 2.0);
    }
    shimmerWrite = shimmerWrite + 1 < length ? shimmerWrite + 1 : 0;
    shimmerPhase = advancePhase (shimmerPhase, 1.0 / window);
    shimmerHigh += (s - shimmerHigh) * cS;
    return m + softClip (0.55f * (s - shimmerHigh));
}

SpaceEngine::CallSettings SpaceEngine::beginCall (const SpaceParams& params) noexcept
{
    const double fs = sampleRate;
    const int newKind = std::clamp (params.kind, 0, kNumSpaceKinds - 1);
    if (newKind != kind)
    {
        kind = newKind;
        clearMemory();
    }
    // Settings equal to the last call's give its result (a NaN setting never compares equal,
    // so it is worked out afresh, to the same fallback).
    if (lastSettingsValid && params.size == lastParams.size && params.decaySeconds == lastParams.decaySeconds
        && params.damping == lastParams.damping && params.predelayMs == lastParams.predelayMs
        && params.freeze == lastParams.freeze && params.level == lastParams.level && params.kind == lastParams.kind)
        return lastSettings;
    CallSettings s;
    s.row = &spaceKindRows[static_cast<size_t> (kind)];
    const SpaceKindRow& row = *s.row;

    s.sizeGlide = sizeGlideCoef;
    s.sizeTarget = clampFinite (params.size, 0.0f, 1.0f, 0.5f);
    const float t60 = clampFinite (params.decaySeconds, kMinDecay, row.longestDecay, row.longestDecay);
    s.freeze = params.freeze;
    s.dampCoef = s.freeze ? 1.0f
                          : 1.0f - 0.85f * std::min (clampFinite (params.damping, 0.0f, 1.0f, 0.0f) * row.dampingScale,
                                                     1.0f);
    const int predelayLength = static_cast<int> (predelayLine.size());
    s.predelay = std::min (static_cast<int> (clampFinite (params.predelayMs, 0.0f, kMaxPredelayMs, 0.0f) * fs / 1000.0),
                           predelayLength - 2);
    s.springLowCoef = springLowCoef;
    s.springHighCoef = springHighCoef;
    s.shimmerCoef = shimmerCoef;
    s.shimmerWindow = kShimmerWindowSeconds * fs;
    s.modStep = (kind == skCloud ? kCloudModRateHz : kModRateHz) / fs;
    // −60 dB after T60 seconds: a pass through d samples is scaled by 10^(−3 d / (T60 fs)).
    s.decayPerSample = -3.0 / (static_cast<double> (t60) * fs);
    s.level = std::isfinite (params.level) ? params.level : 0.0f;
    lastParams = params;
    lastSettings = s;
    lastSettingsValid = true;
    return s;
}

bool SpaceEngine::memoryIsFinite() const noexcept
{
    // Every line is read into its damping state within its own length, and the SPRING and
    // SHIMMER paths end in these filters, so checking them once per call finds what got in.
    float sum = springLow + springHigh + shimmerFeed + shimmerHigh;
    for (const auto& l : lines)
        sum += l.damp;
    return std::isfinite (sum);
}

SpaceParams makeSharedSpaceParams (float size, float decay, float damp, float pre, bool freeze, float level,
                                   int kind) noexcept
{
    SpaceParams p;
    p.size = size;
    p.decaySeconds = 0.3f * std::pow (66.7f, clampFinite (decay, 0.0f, 1.0f, 0.35f));
    p.damping = damp;
    p.predelayMs = kMaxPredelayMs * clampFinite (pre, 0.0f, 1.0f, 0.1f);
    p.freeze = freeze;
    p.level = level;
    p.kind = kind;
    return p;
}
} // namespace quav
