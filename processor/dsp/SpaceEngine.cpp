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
constexpr std::array<double, kSpaceLines> kLineMs { 29.7, 37.1, 41.1, 43.7, 53.3, 59.1, 67.9, 73.1 };
// The same in seconds, so that a line's length per sample takes no division.
constexpr std::array<double, kSpaceLines> kLineSeconds = []
{
    std::array<double, kSpaceLines> seconds {};
    for (size_t j = 0; j < kSpaceLines; ++j)
        seconds[j] = kLineMs[j] / 1000.0;
    return seconds;
}();
constexpr std::array<double, kSpaceDiffusers> kDiffuserMs { 4.77, 3.59, 12.73, 9.31 };
constexpr float kMaxSizeScale = 2.2f;
constexpr int kLinePadding = 64;
constexpr double kPredelaySeconds = 0.26;
constexpr int kPredelayPadding = 8;
constexpr double kShimmerSeconds = 0.1;
constexpr int kShimmerPadding = 8;
constexpr double kShimmerWindowSeconds = 0.045;
constexpr float kMinDecay = 0.2f;
constexpr float kMaxPredelayMs = 250.0f;
constexpr double kModRateHz = 0.31;
constexpr double kCloudModRateHz = 0.17;
constexpr double kSecondModRatio = 1.53;
constexpr double kSecondModOffset = 1.1;
constexpr float kSpringAllpass = 0.62f;
constexpr float kHadamardNorm = 0.35355338f; // 1 / √8 keeps the mixing matrix lossless
constexpr float kInputGain = 0.35f;
constexpr float kOutputGain = 0.3f;

float clampFinite (float value, float lo, float hi, float fallback) noexcept
{
    return std::isfinite (value) ? std::clamp (value, lo, hi) : fallback;
}

// Sylvester-order Hadamard sign: −1 when j AND k has an odd number of set bits.
constexpr float hadamardSign (int j, int k) noexcept
{
    int bits = j & k;
    int parity = 0;
    while (bits != 0)
    {
        parity ^= bits & 1;
        bits >>= 1;
    }
    return parity != 0 ? -1.0f : 1.0f;
}

// The signs as a table made while compiling: worked out per sample they cost more than
// the mixing itself.
constexpr std::array<std::array<float, kSpaceLines>, kSpaceLines> kHadamardSigns = []
{
    std::array<std::array<float, kSpaceLines>, kSpaceLines> signs {};
    for (int j = 0; j < kSpaceLines; ++j)
        for (int k = 0; k < kSpaceLines; ++k)
            signs[static_cast<size_t> (j)][static_cast<size_t> (k)] = hadamardSign (j, k);
    return signs;
}();
} // namespace

SpaceEngine::SpaceEngine() = default;

void SpaceEngine::prepare (double rate)
{
    sampleRate = rate > 0.0 && std::isfinite (rate) ? rate : kFallbackSampleRate;
    predelayLine.assign (static_cast<size_t> (kPredelaySeconds * sampleRate) + kPredelayPadding, 0.0f);
    for (size_t i = 0; i < diffusers.size(); ++i)
    {
        const int length = std::max (1, static_cast<int> (std::lround (sampleRate * kDiffuserMs[i] / 1000.0)));
        diffusers[i].line.assign (static_cast<size_t> (length), 0.0f);
        diffusers[i].length = length;
    }
    for (size_t j = 0; j < lines.size(); ++j)
        lines[j].line.assign (static_cast<size_t> (kLineMs[j] * kMaxSizeScale * sampleRate / 1000.0) + kLinePadding,
                              0.0f);
    shimmerLine.assign (static_cast<size_t> (kShimmerSeconds * sampleRate) + kShimmerPadding, 0.0f);
    sizeGlideCoef = static_cast<float> (cornerCoefficient (2.0, sampleRate));
    springLowCoef = static_cast<float> (cornerCoefficient (4200.0, sampleRate));
    springHighCoef = static_cast<float> (cornerCoefficient (180.0, sampleRate));
    shimmerCoef = static_cast<float> (cornerCoefficient (300.0, sampleRate));
    // NaN equals nothing: every gain is worked out afresh.
    gainExponent.fill (std::numeric_limits<double>::quiet_NaN());
    clearMemory();
}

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

void SpaceEngine::process (const float* inLeft, const float* inRight, float* outLeft, float* outRight,
                           int numSamples, const SpaceParams& params) noexcept
{
    if (lines[0].line.empty() || numSamples <= 0)
        return;
    const CallSettings s = beginCall (params);

    std::array<float, kSpaceLines> y {};
    for (int i = 0; i < numSamples; ++i)
    {
        smoothedSize += (s.sizeTarget - smoothedSize) * s.sizeGlide;
        const float scale = std::min (s.row->sizeBase + s.row->sizeRange * smoothedSize, kMaxSizeScale);

        const float xL = inLeft != nullptr ? inLeft[i] : 0.0f;
        const float xR = inRight != nullptr ? inRight[i] : 0.0f;
        const float x = networkInput (s, 0.5f * (xL + xR));
        readLines (s, scale, y);
        feedLines (y, x);

        float left = kOutputGain * (y[0] + y[2] + y[4] + y[6]);
        float right = kOutputGain * (y[1] + y[3] + y[5] + y[7]);
        if (kind == skSpring)
            springOutput (s, left, right);
        shimmerFeed = 0.5f * (left + right);
        outLeft[i] += s.level * left;
        outRight[i] += s.level * right;
    }

    if (! memoryIsFinite())
    {
        // A NaN or an infinity would circulate through the network for ever: start it
        // afresh and silence what it already reached in this call's output.
        clearMemory();
        zeroNonFinite (outLeft, numSamples);
        zeroNonFinite (outRight, numSamples);
    }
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
    return s;
}

// The per-sample steps are inline so that they fold back into the sample loop.
inline float SpaceEngine::networkInput (const CallSettings& s, float mid) noexcept
{
    float x = s.freeze ? 0.0f : mid;
    if (! s.freeze && kind == skSpring)
        x = springChain (mid);
    if (! s.freeze && kind == skShimmer)
        x = shimmerInput (mid, s.shimmerCoef, s.shimmerWindow);

    const int predelayLength = static_cast<int> (predelayLine.size());
    predelayLine[static_cast<size_t> (predelayWrite)] = x;
    x = predelayLine[static_cast<size_t> (wrapIndex (predelayWrite - s.predelay, predelayLength))];
    predelayWrite = predelayWrite + 1 < predelayLength ? predelayWrite + 1 : 0;

    const float g = s.row->diffusion;
    for (auto& d : diffusers)
    {
        float& cell = d.line[static_cast<size_t> (d.index)];
        const float v = cell - g * x;
        cell = x + g * v;
        x = v;
        d.index = d.index + 1 < d.length ? d.index + 1 : 0;
    }
    return x;
}

inline void SpaceEngine::readLines (const CallSettings& s, float scale, std::array<float, kSpaceLines>& y) noexcept
{
    const double fs = sampleRate;
    const SpaceKindRow& row = *s.row;
    // The second sine keeps its own phase so that it stays continuous when the first
    // wraps (1.53 turns per turn of the first would jump at every wrap).
    const auto s1 = static_cast<float> (sinFast (kTwoPi * modPhase));
    const auto s2 = static_cast<float> (sinFast (kTwoPi * modPhaseSecond + kSecondModOffset));
    modPhase = advancePhase (modPhase, s.modStep);
    modPhaseSecond = advancePhase (modPhaseSecond, kSecondModRatio * s.modStep);
    lastMod1 = s1;
    lastMod2 = s2;

    for (size_t j = 0; j < kSpaceLines; ++j)
    {
        DelayLine& l = lines[j];
        const int length = static_cast<int> (l.line.size());
        double d = kLineSeconds[j] * scale * fs;
        if (kind == skCloud)
            d += (0.6 + 0.08 * static_cast<double> (j)) * row.modDepth * ((j & 1) != 0 ? s1 : s2);
        else if (j == 0)
            d += row.modDepth * s1;
        else if (j == 5)
            d += row.modDepth * s2;
        d = std::clamp (d, 2.0, static_cast<double> (length - 4));
        const float r = readLinear (l.line.data(), length, l.write, d);
        l.damp += (r - l.damp) * s.dampCoef;
        if (s.freeze)
        {
            y[j] = l.damp;
            continue;
        }
        const double exponent = s.decayPerSample * d;
        if (exponent != gainExponent[j])
        {
            gainExponent[j] = exponent;
            lineGain[j] = static_cast<float> (pow10Fast (exponent));
        }
        y[j] = l.damp * lineGain[j];
    }
}

inline void SpaceEngine::feedLines (const std::array<float, kSpaceLines>& y, float x) noexcept
{
    for (size_t j = 0; j < kSpaceLines; ++j)
    {
        float sum = 0.0f;
        for (size_t k = 0; k < kSpaceLines; ++k)
            sum += kHadamardSigns[j][k] * y[k];
        DelayLine& l = lines[j];
        l.line[static_cast<size_t> (l.write)] = kHadamardNorm * sum + ((j & 1) == 0 ? kInputGain : -kInputGain) * x;
        l.write = l.write + 1 < static_cast<int> (l.line.size()) ? l.write + 1 : 0;
    }
}

inline void SpaceEngine::springOutput (const CallSettings& s, float& left, float& right) noexcept
{
    const float mid = 0.5f * (left + right);
    const float side = 0.5f * (left - right);
    springLow += (mid - springLow) * s.springLowCoef;
    springHigh += (springLow - springHigh) * s.springHighCoef;
    const float band = 1.4f * (springLow - springHigh);
    left = band + 0.5f * side;
    right = band - 0.5f * side;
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
