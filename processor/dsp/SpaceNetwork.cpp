#include "processor/dsp/SpaceEngine.h"

#include "processor/dsp/DspShared.h"
#include "processor/dsp/FastMath.h"
#include "processor/dsp/HotClones.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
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
// The input enters the even lines in phase and the odd ones inverted. The lines' feeds are
// summed as one vector: summed line by line with the sign chosen in the loop, the compiler
// fuses them into alternating multiply-adds in the build for newer processors, which round
// differently from the baseline build.
using LineLanes = float __attribute__ ((vector_size (4 * kSpaceLines)));
constexpr LineLanes kLineInputGain { kInputGain, -kInputGain, kInputGain, -kInputGain,
                                     kInputGain, -kInputGain, kInputGain, -kInputGain };
constexpr float kOutputGain = 0.3f;

// The network runs in chunks of samples whose line reads all lie behind the chunk's own
// writes, so every line is read for the whole chunk before any is fed. Each sample takes
// the same steps as when it runs alone: a run gives exactly what its samples give one by one.
constexpr int kChunk = 8;
// Per sample of a chunk, a value for each line.
using SampleValues = std::array<std::array<float, kSpaceLines>, kChunk>;

// 10^e for e at most 0, as the decay gains need: no checks for what cannot come (NaN, a
// positive exponent), and below about 10^−300 it stays there. Branch-free, so that a
// chunk's gains are worked out side by side.
inline double pow10Decay (double e) noexcept
{
    const double x = std::max (e * 3.32192809488736234787, -1000.0);
    // Adding 1.5 × 2^52 rounds x to the nearest whole n, kept in the low bits of the sum;
    // then x = n + f with f in −0.5..0.5, and 2^f by its series.
    const double shifted = x + kWholeShifter;
    const double f = (x - (shifted - kWholeShifter)) * 0.69314718055994530942;
    const double p = expSeries (f);
    // 2^n built in the exponent field: the shift drops all but n's low bits.
    return p * std::bit_cast<double> ((std::bit_cast<uint64_t> (shifted) + 1023u) << 52);
}

// The same for four exponents side by side, step for step, so that each lane gives what
// pow10Decay gives alone. Four doubles are what one register of the newer build holds (wider
// vectors have their selects taken apart lane by lane).
using Quad = double __attribute__ ((vector_size (32)));
using QuadBits = uint64_t __attribute__ ((vector_size (32)));
constexpr size_t kQuads = kChunk / 4;
using ChunkDoubles = std::array<Quad, kQuads>;
using Floats4 = float __attribute__ ((vector_size (16)));
using Ints4 = int __attribute__ ((vector_size (16)));
inline void pow10Decay (const Quad& e, Quad& result) noexcept
{
    const Quad scaled = e * 3.32192809488736234787;
    const Quad lowest = Quad {} - 1000.0;
    const Quad x = scaled < lowest ? lowest : scaled;
    const Quad shifted = x + kWholeShifter;
    const Quad f = (x - (shifted - kWholeShifter)) * 0.69314718055994530942;
    const Quad p = expSeries (f);
    result = p * __builtin_bit_cast(Quad, (__builtin_bit_cast(QuadBits, shifted) + 1023u) << 52);
}

// The Sylvester-order Hadamard mix (line j takes −y[k] where j AND k has an odd number of
// set bits) by butterflies: three stages of sums and differences instead of a full matrix
// product, written out as the loops over the stages are not unrolled. The lines' values are
// single samples or vectors of a chunk's samples.
template <typename Lines>
inline void hadamard (Lines& h) noexcept
{
    static_assert (kSpaceLines == 8);
    const auto butterfly = [&h] (size_t j, size_t k)
    {
        const auto a = h[j], b = h[k];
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
}

// A whole chunk is worked line by line, each line's eight samples in one vector, and turned
// sample by sample (the lines side by side) only for the damping, whose state runs from
// sample to sample. Every lane takes the steps its sample takes alone.
using ChunkFloats = float __attribute__ ((vector_size (4 * kChunk)));
static_assert (kChunk == kSpaceLines && sizeof (ChunkFloats) == sizeof (LineLanes));
using ChunkInts = int __attribute__ ((vector_size (4 * kChunk)));
using Block = std::array<ChunkFloats, kChunk>;

// Lanes of two chunks picked by constant indices (0..7 the first, 8..15 the second). The
// compilers name the same operation differently; the result is written through a reference
// for the reason loadChunk gives.
template <int... Lanes> inline void shuffle (ChunkFloats& out, const ChunkFloats& a, const ChunkFloats& b) noexcept
{
    static_assert (sizeof...(Lanes) == static_cast<size_t> (kChunk));
#if defined(__clang__)
    out = __builtin_shufflevector (a, b, Lanes...);
#else
    out = __builtin_shuffle (a, b, ChunkInts { Lanes... });
#endif
}

// The 8 × 8 transpose by unpacks, in-lane shuffles and half swaps.
inline void transpose (const Block& r, Block& out) noexcept
{
    Block t, u;
    for (size_t k = 0; k < kChunk; k += 2)
    {
        shuffle<0, 8, 1, 9, 4, 12, 5, 13> (t[k], r[k], r[k + 1]);
        shuffle<2, 10, 3, 11, 6, 14, 7, 15> (t[k + 1], r[k], r[k + 1]);
    }
    for (size_t k = 0; k < kChunk; k += 4)
        for (size_t m = 0; m < 2; ++m)
        {
            shuffle<0, 1, 8, 9, 4, 5, 12, 13> (u[k + 2 * m], t[k + m], t[k + m + 2]);
            shuffle<2, 3, 10, 11, 6, 7, 14, 15> (u[k + 2 * m + 1], t[k + m], t[k + m + 2]);
        }
    for (size_t k = 0; k < 4; ++k)
    {
        shuffle<0, 1, 2, 3, 8, 9, 10, 11> (out[k], u[k], u[k + 4]);
        shuffle<4, 5, 6, 7, 12, 13, 14, 15> (out[k + 4], u[k], u[k + 4]);
    }
}

// By reference: a vector value crossing a call would differ between the two builds' ABIs.
inline void loadChunk (ChunkFloats& v, const float* from) noexcept
{
    std::memcpy (&v, from, sizeof v);
}

inline void storeChunk (float* to, const ChunkFloats& v) noexcept
{
    std::memcpy (to, &v, sizeof v);
}

// A value in every lane, built in registers (a wide vector put together in memory and read
// back whole waits on the single stores). Floats by a shuffle of the first lane: one
// broadcast, where the list of eight gives a chain of inserts.
inline void splat (Quad& q, double v) noexcept
{
    q = Quad { v, v, v, v };
}
inline void splat (ChunkFloats& q, float v) noexcept
{
    const ChunkFloats first { v };
    shuffle<0, 0, 0, 0, 0, 0, 0, 0> (q, first, first);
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
    {
        const auto length = static_cast<int> (kLineMs[j] * kMaxSizeScale * sampleRate / 1000.0) + kLinePadding;
        lines[j].line.assign (static_cast<size_t> (length) + 1, 0.0f);
        lines[j].length = length;
        lineSamples[j] = kLineSeconds[j] * sampleRate;
        longestDelay[j] = static_cast<double> (length - 4);
    }
    shimmerLine.assign (static_cast<size_t> (kShimmerSeconds * sampleRate) + kShimmerPadding, 0.0f);
    sizeGlideCoef = static_cast<float> (cornerCoefficient (2.0, sampleRate));
    springLowCoef = static_cast<float> (cornerCoefficient (4200.0, sampleRate));
    springHighCoef = static_cast<float> (cornerCoefficient (180.0, sampleRate));
    shimmerCoef = static_cast<float> (cornerCoefficient (300.0, sampleRate));
    // NaN equals nothing: every gain is worked out afresh.
    gainExponent.fill (std::numeric_limits<double>::quiet_NaN());
    lastSettingsValid = false;
    clearMemory();
}

void SpaceEngine::syncModulation() noexcept
{
    constexpr double quarterTurn = 0.5 * kPi;
    modSin = sinFast (kTwoPi * modPhase);
    modCos = sinFast (kTwoPi * modPhase + quarterTurn);
    modSinSecond = sinFast (kTwoPi * modPhaseSecond + kSecondModOffset);
    modCosSecond = sinFast (kTwoPi * modPhaseSecond + kSecondModOffset + quarterTurn);
}

[[QUAV_HOT_CLONES]] void SpaceEngine::process (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int numSamples,
                           const SpaceParams& params) noexcept
{
    if (lines[0].line.empty() || numSamples <= 0)
        return;
    const CallSettings s = beginCall (params);
    const SpaceKindRow& row = *s.row;
    if (s.modStep != turnStep)
    {
        turnStep = s.modStep;
        turnCos = std::cos (kTwoPi * turnStep);
        turnSin = std::sin (kTwoPi * turnStep);
        turnCosSecond = std::cos (kTwoPi * kSecondModRatio * turnStep);
        turnSinSecond = std::sin (kTwoPi * kSecondModRatio * turnStep);
    }

    // How far each line sways with each sine: CLOUD sways every line, the others two.
    std::array<double, kSpaceLines> depthSlow {}, depthSecond {};
    if (kind == skCloud)
        for (size_t j = 0; j < kSpaceLines; ++j)
            ((j & 1) != 0 ? depthSlow : depthSecond)[j] = (0.6 + 0.08 * static_cast<double> (j)) * row.modDepth;
    else
    {
        depthSlow[0] = row.modDepth;
        depthSecond[5] = row.modDepth;
    }
    // A chunk's reads lie behind its writes when no line can be shorter than the chunk (the
    // size scale is at least its base); at rates so low that one could, each sample runs
    // alone. SHIMMER feeds each sample's output back into the next sample's input.
    double shortest = std::numeric_limits<double>::max();
    for (size_t j = 0; j < kSpaceLines; ++j)
        shortest = std::min (shortest, lineSamples[j] * row.sizeBase - depthSlow[j] - depthSecond[j]);
    const int chunk = kind == skShimmer || ! (shortest > kChunk) ? 1 : kChunk;
    // Whole chunks run their lines as vectors of eight floats or four doubles where the
    // processor holds them in one register (the newer build); the baseline build would take
    // their selects and shuffles apart lane by lane, slower than the loops below.
#if defined(__GNUC__) && defined(__x86_64__)
    const bool wideLanes = __builtin_cpu_supports ("avx2");
#else
    constexpr bool wideLanes = false;
#endif
    // A whole chunk's input can pass the predelay and each diffuser as one vector when no
    // sample of it reads a cell another of its samples writes.
    bool wholeInput = chunk == kChunk && s.predelay <= static_cast<int> (predelayLine.size()) - kChunk;
    for (const auto& d : diffusers)
        wholeInput = wholeInput && d.length >= kChunk;

    for (int from = 0; from < numSamples;)
    {
        const int count = std::min (chunk, numSamples - from);
        const auto countSize = static_cast<size_t> (count);

        // The glided size and the two modulation sines of each sample.
        std::array<double, kChunk> scale {}, slow {}, second {};
        float size = smoothedSize;
        bool settled = true;
        if (size + (s.sizeTarget - size) * s.sizeGlide == size)
        {
            // The glide has come to rest (a step gives the size it starts from): every
            // sample keeps this size.
            const double still = std::min (row.sizeBase + row.sizeRange * size, kMaxSizeScale);
            for (size_t i = 0; i < countSize; ++i)
                scale[i] = still;
        }
        else
        {
            for (size_t i = 0; i < countSize; ++i)
            {
                size = size + (s.sizeTarget - size) * s.sizeGlide;
                scale[i] = std::min (row.sizeBase + row.sizeRange * size, kMaxSizeScale);
            }
            for (size_t i = 1; i < countSize; ++i)
                settled = settled && scale[i] == scale[0];
        }
        // The pointers and phases in locals through the chunk, back in the members at a wrap
        // and at its end.
        double cosSlow = modCos, sinSlow = modSin, cosSecond = modCosSecond, sinSecond = modSinSecond;
        double phase = modPhase, phaseSecond = modPhaseSecond;
        const double stepSecond = kSecondModRatio * s.modStep;
        // Far from a wrap (a step's margin is far above the rounding of the sums), the
        // chunk's samples need no check.
        const double stepsAhead = static_cast<double> (count + 1);
        if (phase + stepsAhead * s.modStep < 1.0 && phaseSecond + stepsAhead * stepSecond < 1.0)
            for (size_t i = 0; i < countSize; ++i)
            {
                slow[i] = static_cast<float> (sinSlow);
                second[i] = static_cast<float> (sinSecond);
                turnPointer (cosSlow, sinSlow, turnCos, turnSin);
                turnPointer (cosSecond, sinSecond, turnCosSecond, turnSinSecond);
                phase += s.modStep;
                phaseSecond += stepSecond;
            }
        else
            for (size_t i = 0; i < countSize; ++i)
            {
                slow[i] = static_cast<float> (sinSlow);
                second[i] = static_cast<float> (sinSecond);
                turnPointer (cosSlow, sinSlow, turnCos, turnSin);
                turnPointer (cosSecond, sinSecond, turnCosSecond, turnSinSecond);
                // The second sine keeps its own phase so that it stays continuous when the
                // first wraps (1.53 turns per turn of the first would jump at every wrap).
                phase += s.modStep;
                phaseSecond += stepSecond;
                if (phase >= 1.0 || phaseSecond >= 1.0)
                {
                    modPhase = phase - std::floor (phase);
                    modPhaseSecond = phaseSecond - std::floor (phaseSecond);
                    syncModulation();
                    cosSlow = modCos;
                    sinSlow = modSin;
                    cosSecond = modCosSecond;
                    sinSecond = modSinSecond;
                    phase = modPhase;
                    phaseSecond = modPhaseSecond;
                }
            }
        modCos = cosSlow;
        modSin = sinSlow;
        modCosSecond = cosSecond;
        modSinSecond = sinSecond;
        modPhase = phase;
        modPhaseSecond = phaseSecond;
        lastMod1 = static_cast<float> (slow[countSize - 1]);
        lastMod2 = static_cast<float> (second[countSize - 1]);
        smoothedSize = size;

        std::array<float, kChunk> x {};
        if (count == kChunk && wholeInput)
        {
            ChunkFloats left {}, right {};
            if (inLeft != nullptr)
                loadChunk (left, inLeft + from);
            if (inRight != nullptr)
                loadChunk (right, inRight + from);
            ChunkFloats mid = 0.5f * (left + right);
            if (s.freeze)
                mid = ChunkFloats {};
            else if (kind == skSpring)
                for (size_t i = 0; i < kChunk; ++i)
                    mid[i] = springChain (mid[i]);
            // The predelay: the chunk written, then read (a read at most the chunk behind
            // finds what this chunk wrote, as sample by sample).
            const int predelayLength = static_cast<int> (predelayLine.size());
            float* delayCells = predelayLine.data();
            if (predelayWrite + kChunk <= predelayLength)
                storeChunk (delayCells + predelayWrite, mid);
            else
                for (int i = 0; i < kChunk; ++i)
                    delayCells[predelayWrite + i < predelayLength ? predelayWrite + i
                                                                  : predelayWrite + i - predelayLength] = mid[i];
            int readAt = wrapIndex (predelayWrite - s.predelay, predelayLength);
            ChunkFloats v;
            if (readAt + kChunk <= predelayLength)
                loadChunk (v, delayCells + readAt);
            else
            {
                std::array<float, kChunk> run;
                for (size_t i = 0; i < kChunk; ++i)
                {
                    run[i] = delayCells[readAt];
                    readAt = readAt + 1 < predelayLength ? readAt + 1 : 0;
                }
                loadChunk (v, run.data());
            }
            predelayWrite = predelayWrite + kChunk < predelayLength ? predelayWrite + kChunk
                                                                    : predelayWrite + kChunk - predelayLength;

            ChunkFloats g;
            splat (g, row.diffusion);
            for (auto& d : diffusers)
            {
                float* cells = d.line.data();
                if (d.index + kChunk <= d.length)
                {
                    ChunkFloats cell;
                    loadChunk (cell, cells + d.index);
                    const ChunkFloats out = cell - g * v;
                    storeChunk (cells + d.index, v + g * out);
                    v = out;
                    d.index = d.index + kChunk < d.length ? d.index + kChunk : 0;
                    continue;
                }
                std::array<float, kChunk> in, out;
                storeChunk (in.data(), v);
                for (size_t i = 0; i < kChunk; ++i)
                {
                    float& cell = cells[d.index];
                    out[i] = cell - row.diffusion * in[i];
                    cell = in[i] + row.diffusion * out[i];
                    d.index = d.index + 1 < d.length ? d.index + 1 : 0;
                }
                loadChunk (v, out.data());
            }
            storeChunk (x.data(), v);
        }
        else
            for (size_t i = 0; i < countSize; ++i)
            {
                const float xL = inLeft != nullptr ? inLeft[static_cast<size_t> (from) + i] : 0.0f;
                const float xR = inRight != nullptr ? inRight[static_cast<size_t> (from) + i] : 0.0f;
                x[i] = networkInput (s, 0.5f * (xL + xR));
            }

        // Where a line whose length holds still through the chunk reads: a read `d` behind
        // the write lies between the cells whole(d) + 1 and whole(d) back, 1 − frac(d) of
        // the way to the later one.
        struct SettledRead
        {
            double d;
            int at;
            float t;
        };
        const auto settledRead = [this, &scale] (size_t j) noexcept
        {
            const double d = std::min (std::max (lineSamples[j] * scale[0], 2.0), longestDelay[j]);
            const int whole = static_cast<int> (d);
            const auto t = static_cast<float> (1.0 - (d - static_cast<double> (whole)));
            int at = lines[j].write - whole - 1;
            if (at < 0)
                at += lines[j].length;
            return SettledRead { d, at, t };
        };

        if (count == kChunk && wideLanes)
        {
            Block y, gain;
            ChunkDoubles scaleV, slowV, secondV;
            std::memcpy (scaleV.data(), scale.data(), sizeof scaleV);
            std::memcpy (slowV.data(), slow.data(), sizeof slowV);
            std::memcpy (secondV.data(), second.data(), sizeof secondV);
            for (size_t j = 0; j < kSpaceLines; ++j)
            {
                const DelayLine& l = lines[j];
                const float* cells = l.line.data();
                if (settled && depthSlow[j] == 0.0 && depthSecond[j] == 0.0)
                {
                    const auto [d, at, t] = settledRead (j);
                    ChunkFloats a, b;
                    if (at + kChunk <= l.length)
                    {
                        loadChunk (a, cells + at);
                        loadChunk (b, cells + at + 1);
                    }
                    else
                    {
                        // The run wraps: the cells in order, then the same step.
                        std::array<float, kChunk + 1> run;
                        const int first = l.length - at;
                        for (int i = 0; i < first; ++i)
                            run[static_cast<size_t> (i)] = cells[at + i];
                        for (int i = first; i <= kChunk; ++i)
                            run[static_cast<size_t> (i)] = cells[i - first];
                        loadChunk (a, run.data());
                        loadChunk (b, run.data() + 1);
                    }
                    ChunkFloats ts;
                    splat (ts, t);
                    y[j] = a + (b - a) * ts;
                    if (s.freeze)
                        continue;
                    const double exponent = s.decayPerSample * d;
                    if (exponent != gainExponent[j])
                    {
                        gainExponent[j] = exponent;
                        lineGain[j] = static_cast<float> (pow10Decay (exponent));
                    }
                    splat (gain[j], lineGain[j]);
                    continue;
                }

                std::array<double, kChunk> delay;
                ChunkDoubles delays;
                for (size_t q = 0; q < kQuads; ++q)
                {
                    Quad base, depth, depthOther, nearest, longest;
                    splat (base, lineSamples[j]);
                    splat (depth, depthSlow[j]);
                    splat (depthOther, depthSecond[j]);
                    splat (nearest, 2.0);
                    splat (longest, longestDelay[j]);
                    Quad v = base * scaleV[q] + depth * slowV[q] + depthOther * secondV[q];
                    v = v < nearest ? nearest : v;
                    v = longest < v ? longest : v;
                    delays[q] = v;
                    std::memcpy (delay.data() + 4 * q, &v, sizeof v);
                }
                // Four samples at a time: the whole cells and fractions side by side, the cells
                // read one by one into lanes built in registers (single stores read back as one
                // vector would wait).
                std::array<Floats4, kQuads> reads;
                for (size_t q = 0; q < kQuads; ++q)
                {
                    const Ints4 whole = __builtin_convertvector(delays[q], Ints4);
                    const Floats4 t =
                        __builtin_convertvector(1.0 - (delays[q] - __builtin_convertvector(whole, Quad)), Floats4);
                    Ints4 at = (l.write + 4 * static_cast<int> (q) - 1 + Ints4 { 0, 1, 2, 3 }) - whole;
                    at = at < 0 ? at + l.length : at;
                    const Floats4 a { cells[at[0]], cells[at[1]], cells[at[2]], cells[at[3]] };
                    const Floats4 b { cells[at[0] + 1], cells[at[1] + 1], cells[at[2] + 1], cells[at[3] + 1] };
                    reads[q] = a + (b - a) * t;
                }
                y[j] = __builtin_shufflevector (reads[0], reads[1], 0, 1, 2, 3, 4, 5, 6, 7);
                if (s.freeze)
                    continue;
                bool repeats = true;
                for (size_t i = 0; i < kChunk; ++i)
                    repeats = repeats && s.decayPerSample * delay[i] == gainExponent[j];
                if (repeats)
                {
                    splat (gain[j], lineGain[j]);
                    continue;
                }
                std::array<float, kChunk> g;
                Quad perSample;
                splat (perSample, s.decayPerSample);
                for (size_t q = 0; q < kQuads; ++q)
                {
                    Quad exponents, quarter;
                    std::memcpy (&exponents, delay.data() + 4 * q, sizeof exponents);
                    pow10Decay (perSample * exponents, quarter);
                    for (size_t k = 0; k < 4; ++k)
                        g[4 * q + k] = static_cast<float> (quarter[k]);
                }
                loadChunk (gain[j], g.data());
                gainExponent[j] = s.decayPerSample * delay[kChunk - 1];
                lineGain[j] = g[kChunk - 1];
            }

            // Sample by sample, all eight lines' damping at once.
            Block bySample;
            transpose (y, bySample);
            LineLanes damp;
            for (size_t j = 0; j < kSpaceLines; ++j)
                damp[j] = lines[j].damp;
            ChunkFloats coef;
            splat (coef, s.dampCoef);
            for (auto& v : bySample)
            {
                damp += (v - damp) * coef;
                v = damp;
            }
            for (size_t j = 0; j < kSpaceLines; ++j)
                lines[j].damp = damp[j];
            transpose (bySample, y);
            if (! s.freeze)
                for (size_t j = 0; j < kSpaceLines; ++j)
                    y[j] *= gain[j];

            const ChunkFloats leftV = kOutputGain * (y[0] + y[2] + y[4] + y[6]);
            const ChunkFloats rightV = kOutputGain * (y[1] + y[3] + y[5] + y[7]);

            // The mix by butterflies, each line's eight samples at once.
            Block& h = y;
            hadamard (h);
            ChunkFloats xs, norm;
            loadChunk (xs, x.data());
            splat (norm, kHadamardNorm);
            for (size_t j = 0; j < kSpaceLines; ++j)
            {
                ChunkFloats inGain;
                splat (inGain, kLineInputGain[j]);
                const ChunkFloats fed = norm * h[j] + inGain * xs;
                DelayLine& l = lines[j];
                float* cells = l.line.data();
                const int write = l.write;
                if (write + kChunk <= l.length)
                    storeChunk (cells + write, fed);
                else
                    for (int i = 0; i < kChunk; ++i)
                        cells[(write + i) % l.length] = fed[i];
                cells[l.length] = cells[0];
                l.write = write + kChunk < l.length ? write + kChunk : write + kChunk - l.length;
            }

            if (kind != skSpring)
            {
                shimmerFeed = 0.5f * (leftV[kChunk - 1] + rightV[kChunk - 1]);
                ChunkFloats level, outL, outR;
                splat (level, s.level);
                loadChunk (outL, outLeft + from);
                loadChunk (outR, outRight + from);
                storeChunk (outLeft + from, outL + level * leftV);
                storeChunk (outRight + from, outR + level * rightV);
            }
            else
                for (size_t i = 0; i < kChunk; ++i)
                {
                    float left = leftV[i], right = rightV[i];
                    springOutput (s, left, right);
                    shimmerFeed = 0.5f * (left + right);
                    outLeft[static_cast<size_t> (from) + i] += s.level * left;
                    outRight[static_cast<size_t> (from) + i] += s.level * right;
                }
            from += count;
            continue;
        }

        // Every line read at its length for each sample, damped later; the decay gain of a
        // line is kept while its length (so its exponent) repeats. A read `d` behind the
        // write lies between the cells whole(d) + 1 and whole(d) back, 1 − frac(d) of the
        // way to the later one: a line whose length holds still through the chunk reads a
        // run of cells with one fraction, and gives what it would give sample by sample.
        SampleValues y, gain;
        for (size_t j = 0; j < kSpaceLines; ++j)
        {
            const DelayLine& l = lines[j];
            const float* cells = l.line.data();
            if (settled && depthSlow[j] == 0.0 && depthSecond[j] == 0.0)
            {
                const auto [d, at, t] = settledRead (j);
                const int first = std::min (count, l.length - at);
                for (int i = 0; i < first; ++i)
                {
                    const float a = cells[at + i];
                    y[static_cast<size_t> (i)][j] = a + (cells[at + i + 1] - a) * t;
                }
                for (int i = first; i < count; ++i)
                {
                    const float a = cells[i - first];
                    y[static_cast<size_t> (i)][j] = a + (cells[i - first + 1] - a) * t;
                }
                if (s.freeze)
                    continue;
                const double exponent = s.decayPerSample * d;
                if (exponent != gainExponent[j])
                {
                    gainExponent[j] = exponent;
                    lineGain[j] = static_cast<float> (pow10Decay (exponent));
                }
                for (size_t i = 0; i < countSize; ++i)
                    gain[i][j] = lineGain[j];
                continue;
            }

            // The samples past the count are worked out too, and unused.
            std::array<double, kChunk> delay;
            for (size_t i = 0; i < kChunk; ++i)
                delay[i] = std::min (
                    std::max (lineSamples[j] * scale[i] + depthSlow[j] * slow[i] + depthSecond[j] * second[i], 2.0),
                    longestDelay[j]);
            for (size_t i = 0; i < countSize; ++i)
            {
                const int whole = static_cast<int> (delay[i]);
                const auto t = static_cast<float> (1.0 - (delay[i] - static_cast<double> (whole)));
                // Within the chunk the write index runs on past the end, but the read stays
                // behind it: below 0 is the same cell a length later.
                int at = l.write + static_cast<int> (i) - whole - 1;
                if (at < 0)
                    at += l.length;
                const float a = cells[at];
                y[i][j] = a + (cells[at + 1] - a) * t;
            }
            if (s.freeze)
                continue;
            // A moving line (a glide, a sway) has every sample's gain worked out at once.
            bool repeats = true;
            for (size_t i = 0; i < countSize; ++i)
                repeats = repeats && s.decayPerSample * delay[i] == gainExponent[j];
            if (repeats)
            {
                for (size_t i = 0; i < countSize; ++i)
                    gain[i][j] = lineGain[j];
                continue;
            }
            std::array<double, kChunk> g;
            for (size_t i = 0; i < kChunk; ++i)
                g[i] = pow10Decay (s.decayPerSample * delay[i]);
            for (size_t i = 0; i < countSize; ++i)
                gain[i][j] = static_cast<float> (g[i]);
            gainExponent[j] = s.decayPerSample * delay[countSize - 1];
            lineGain[j] = gain[countSize - 1][j];
        }

        // Sample by sample, all eight lines' damping at once.
        std::array<float, kSpaceLines> damp {};
        for (size_t j = 0; j < kSpaceLines; ++j)
            damp[j] = lines[j].damp;
        if (s.freeze)
            for (size_t i = 0; i < countSize; ++i)
                for (size_t j = 0; j < kSpaceLines; ++j)
                {
                    damp[j] += (y[i][j] - damp[j]) * s.dampCoef;
                    y[i][j] = damp[j];
                }
        else
            for (size_t i = 0; i < countSize; ++i)
                for (size_t j = 0; j < kSpaceLines; ++j)
                {
                    damp[j] += (y[i][j] - damp[j]) * s.dampCoef;
                    y[i][j] = damp[j] * gain[i][j];
                }
        for (size_t j = 0; j < kSpaceLines; ++j)
            lines[j].damp = damp[j];

        // The mix of the reads plus the input, written back into the lines a run at a time.
        SampleValues feed;
        for (size_t i = 0; i < countSize; ++i)
        {
            std::array<float, kSpaceLines> h = y[i];
            hadamard (h);
            LineLanes mixed;
            std::memcpy (&mixed, h.data(), sizeof mixed);
            const LineLanes fed = kHadamardNorm * mixed + kLineInputGain * x[i];
            std::memcpy (feed[i].data(), &fed, sizeof fed);
        }
        for (size_t j = 0; j < kSpaceLines; ++j)
        {
            DelayLine& l = lines[j];
            float* cells = l.line.data();
            const int write = l.write;
            const int first = std::min (count, l.length - write);
            for (int i = 0; i < first; ++i)
                cells[write + i] = feed[static_cast<size_t> (i)][j];
            for (int i = first; i < count; ++i)
                cells[i - first] = feed[static_cast<size_t> (i)][j];
            cells[l.length] = cells[0];
            l.write = first < count ? count - first : (write + count < l.length ? write + count : 0);
        }

        for (size_t i = 0; i < countSize; ++i)
        {
            const auto& yi = y[i];
            float left = kOutputGain * (yi[0] + yi[2] + yi[4] + yi[6]);
            float right = kOutputGain * (yi[1] + yi[3] + yi[5] + yi[7]);
            if (kind == skSpring)
                springOutput (s, left, right);
            shimmerFeed = 0.5f * (left + right);
            outLeft[static_cast<size_t> (from) + i] += s.level * left;
            outRight[static_cast<size_t> (from) + i] += s.level * right;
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
