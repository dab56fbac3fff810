#include "processor/dsp/SpaceEngine.h"

#include "processor/dsp/DspShared.h"
#include "processor/dsp/FastMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

// The SPACE network's lines and samples: sizing, then the input, line reads, mixing and
// outputs, a chunk of samples at a time.
namespace quav
{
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
constexpr double kSecondModRatio = 1.53;
constexpr double kSecondModOffset = 1.1;
constexpr float kHadamardNorm = 0.35355338f; // 1 / √8 keeps the mixing matrix lossless
constexpr float kInputGain = 0.35f;
constexpr float kOutputGain = 0.3f;

// The network runs in chunks of samples whose line reads all lie behind the chunk's own
// writes, so every line is read for the whole chunk before any is fed. Each sample takes
// the same steps as when it runs alone: a run gives exactly what its samples give one by one.
constexpr int kChunk = 8;
using ChunkLines = std::array<std::array<float, kSpaceLines>, kChunk>;
using ChunkDelays = std::array<std::array<double, kChunk>, kSpaceLines>;

// What turns from sample to sample ahead of the lines: the glided size and the two
// modulation sines.
struct Modulation
{
    float size;
    double phase, phaseSecond;
    float slow, second;
};

// Every line's modulated length per sample of the chunk, up to `limit` samples; returns
// how many fit: a sample whose lines would read what the chunk writes (a line shorter than
// the chunk) starts the next one. `Settings` and `Lines` are the engine's own records.
template <typename Settings, typename Lines>
int chunkDelays (const Settings& s, const Lines& lines, int kind, double fs, Modulation& mod, int limit,
                 ChunkDelays& d) noexcept
{
    const SpaceKindRow& row = *s.row;
    for (int i = 0; i < limit; ++i)
    {
        const auto k = static_cast<size_t> (i);
        const float size = mod.size + (s.sizeTarget - mod.size) * s.sizeGlide;
        const float scale = std::min (row.sizeBase + row.sizeRange * size, kMaxSizeScale);
        // The second sine keeps its own phase so that it stays continuous when the first
        // wraps (1.53 turns per turn of the first would jump at every wrap).
        const auto s1 = static_cast<float> (sinFast (kTwoPi * mod.phase));
        const auto s2 = static_cast<float> (sinFast (kTwoPi * mod.phaseSecond + kSecondModOffset));

        bool fits = true;
        for (size_t j = 0; j < kSpaceLines; ++j)
        {
            double dj = kLineSeconds[j] * scale * fs;
            if (kind == skCloud)
                dj += (0.6 + 0.08 * static_cast<double> (j)) * row.modDepth * ((j & 1) != 0 ? s1 : s2);
            else if (j == 0)
                dj += row.modDepth * s1;
            else if (j == 5)
                dj += row.modDepth * s2;
            d[j][k] = std::clamp (dj, 2.0, static_cast<double> (static_cast<int> (lines[j].line.size()) - 4));
            fits = fits && d[j][k] > static_cast<double> (i + 1);
        }
        if (! fits)
            return i; // never the first sample: every length is at least 2

        mod = { size, advancePhase (mod.phase, s.modStep), advancePhase (mod.phaseSecond, kSecondModRatio * s.modStep),
                s1, s2 };
    }
    return limit;
}

// Every line read at its length for each sample of the chunk, damped and decayed. The
// decay gain of a line is kept while its length (so its exponent) repeats.
template <typename Settings, typename Lines>
void readChunk (const Settings& s, Lines& lines, std::array<double, kSpaceLines>& gainExponent,
                std::array<float, kSpaceLines>& lineGain, const ChunkDelays& d, int count, ChunkLines& y) noexcept
{
    ChunkLines gain;
    for (size_t j = 0; j < kSpaceLines; ++j)
    {
        const auto& l = lines[j];
        const int length = static_cast<int> (l.line.size());
        int write = l.write;
        for (int i = 0; i < count; ++i)
        {
            const auto k = static_cast<size_t> (i);
            y[k][j] = readLinear (l.line.data(), length, write, d[j][k]);
            write = write + 1 < length ? write + 1 : 0;
            const double exponent = s.decayPerSample * d[j][k];
            if (! s.freeze && exponent != gainExponent[j])
            {
                gainExponent[j] = exponent;
                lineGain[j] = static_cast<float> (pow10Fast (exponent));
            }
            gain[k][j] = lineGain[j];
        }
    }

    // Sample by sample, all eight lines' damping at once.
    std::array<float, kSpaceLines> damp {};
    for (size_t j = 0; j < kSpaceLines; ++j)
        damp[j] = lines[j].damp;
    for (size_t k = 0; k < static_cast<size_t> (count); ++k)
    {
        for (size_t j = 0; j < kSpaceLines; ++j)
        {
            damp[j] += (y[k][j] - damp[j]) * s.dampCoef;
            y[k][j] = s.freeze ? damp[j] : damp[j] * gain[k][j];
        }
    }
    for (size_t j = 0; j < kSpaceLines; ++j)
        lines[j].damp = damp[j];
}
} // namespace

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

void SpaceEngine::process (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int numSamples,
                           const SpaceParams& params) noexcept
{
    if (lines[0].line.empty() || numSamples <= 0)
        return;
    const CallSettings s = beginCall (params);

    for (int from = 0; from < numSamples;)
    {
        // SHIMMER feeds each sample's output back into the next sample's input.
        const int limit = kind == skShimmer ? 1 : std::min (kChunk, numSamples - from);
        Modulation mod { smoothedSize, modPhase, modPhaseSecond, lastMod1, lastMod2 };
        ChunkDelays d;
        const int count = chunkDelays (s, lines, kind, sampleRate, mod, limit, d);
        smoothedSize = mod.size;
        modPhase = mod.phase;
        modPhaseSecond = mod.phaseSecond;
        lastMod1 = mod.slow;
        lastMod2 = mod.second;

        std::array<float, kChunk> x {};
        for (int i = 0; i < count; ++i)
        {
            const float xL = inLeft != nullptr ? inLeft[from + i] : 0.0f;
            const float xR = inRight != nullptr ? inRight[from + i] : 0.0f;
            x[static_cast<size_t> (i)] = networkInput (s, 0.5f * (xL + xR));
        }
        ChunkLines y;
        readChunk (s, lines, gainExponent, lineGain, d, count, y);

        for (int i = 0; i < count; ++i)
        {
            const auto& yi = y[static_cast<size_t> (i)];
            feedLines (yi, x[static_cast<size_t> (i)]);
            float left = kOutputGain * (yi[0] + yi[2] + yi[4] + yi[6]);
            float right = kOutputGain * (yi[1] + yi[3] + yi[5] + yi[7]);
            if (kind == skSpring)
                springOutput (s, left, right);
            shimmerFeed = 0.5f * (left + right);
            outLeft[from + i] += s.level * left;
            outRight[from + i] += s.level * right;
        }
        from += count;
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

// The per-sample steps are inline so that they fold back into the chunk's loops.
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

inline void SpaceEngine::feedLines (const std::array<float, kSpaceLines>& y, float x) noexcept
{
    // The Sylvester-order Hadamard mix (line j takes −y[k] where j AND k has an odd number
    // of set bits) by butterflies: three stages of sums and differences instead of a full
    // matrix product.
    // Written out, as the loops over the stages are not unrolled.
    static_assert (kSpaceLines == 8);
    std::array<float, kSpaceLines> h = y;
    const auto butterfly = [&h] (size_t j, size_t k)
    {
        const float a = h[j], b = h[k];
        h[j] = a + b;
        h[k] = a - b;
    };
    butterfly (0, 1);
    butterfly (2, 3);
    butterfly (4, 5);
    butterfly (6, 7);
    butterfly (0, 2);
    butterfly (1, 3);
    butterfly (4, 6);
    butterfly (5, 7);
    butterfly (0, 4);
    butterfly (1, 5);
    butterfly (2, 6);
    butterfly (3, 7);
    for (size_t j = 0; j < kSpaceLines; ++j)
    {
        DelayLine& l = lines[j];
        l.line[static_cast<size_t> (l.write)] = kHadamardNorm * h[j] + ((j & 1) == 0 ? kInputGain : -kInputGain) * x;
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
} // namespace quav
