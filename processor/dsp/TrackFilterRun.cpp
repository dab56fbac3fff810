#include "processor/dsp/TrackFilter.h"

#include "processor/dsp/DspShared.h"
#include "processor/dsp/HotClones.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The track filter's signal path: a run of samples (what a control period of a track
// needs) and the per-sample steps of each kind, in one file so that the steps fold into the
// run's loops.
namespace quav
{
namespace
{
constexpr float kCombMix = 0.7f;

inline std::uint32_t bitsOf (float x) noexcept
{
    return std::bit_cast<std::uint32_t> (x);
}
constexpr float kLadderMakeUp = 1.15f;

using Coefficients = TrackFilterCoefficients;
using Memory = std::array<float, TrackFilter::kMemoryValues>;

// The steps below take the coefficients and the memory as plain values: a run copies both
// into locals, where the stores of its samples cannot alias them, and the per-sample path
// calls the same steps on the filter's own, so that both give the same figures.

// The drive's shaping of the input; `clippedBias` is softClip (bias), the same on every sample.
inline float driveStep (const Coefficients& c, float clippedBias, float y) noexcept
{
    return (softClip (y * c.preGain + c.bias) - clippedBias) * c.postGain;
}

// One stage's band and low outputs, moving its memories. Unsaturated, the memories' 2b − ic1
// and 2l − ic2 are made from doubled coefficients as the paired runs make them (doubling is
// exact, so these are the same figures short of the underflow range, one product shorter on
// each sample's chain); saturated, b is shaped before it is doubled.
template <bool saturates>
inline void stateVariableStage (float a1, float a2, float a3, float stateDrive, float& ic1, float& ic2, float y,
                                float& b, float& l) noexcept
{
    const float v3 = y - ic2;
    if constexpr (saturates)
    {
        b = a1 * ic1 + a2 * v3;
        b = softClip (b * stateDrive) / stateDrive;
        l = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2.0f * b - ic1;
        ic2 = 2.0f * l - ic2;
    }
    else
    {
        const float twoB = (2.0f * a1) * ic1 + (2.0f * a2) * v3;
        const float twoL = (ic2 + ic2) + (2.0f * a2) * ic1 + (2.0f * a3) * v3;
        ic1 = twoB - ic1;
        ic2 = twoL - ic2;
        b = 0.5f * twoB;
        l = 0.5f * twoL;
    }
}

template <int kind, bool saturates>
inline float stateVariableStep (const Coefficients& c, float& ic1, float& ic2, float y) noexcept
{
    float b, l;
    stateVariableStage<saturates> (c.a1, c.a2, c.a3, c.stateDrive, ic1, ic2, y, b, l);
    if constexpr (kind == fkHighPass)
        return y - c.k * b - l;
    else if constexpr (kind == fkBandPass)
        return b;
    else
        return l;
}

template <bool saturates>
inline float highPass24Step (const Coefficients& c, float& m0, float& m1, float& m2, float& m3, float y) noexcept
{
    // First stage: Butterworth damping, never saturated.
    float b, l;
    stateVariableStage<false> (c.a1, c.a2, c.a3, c.stateDrive, m0, m1, y, b, l);
    const float h = y - c.k1 * b - l;

    // Second stage carries the resonant edge and the drive.
    float b2, l2;
    stateVariableStage<saturates> (c.a1b, c.a2b, c.a3b, c.stateDrive, m2, m3, h, b2, l2);
    return h - c.k2 * b2 - l2;
}

inline float ladderStep (const Coefficients& c, float& s1, float& s2, float& s3, float& s4, float y) noexcept
{
    const float G = c.G;
    const float g = c.g;
    const float q = c.q;
    const float S = (G * G * G * s1 + G * G * s2 + G * s3 + s4) / (1.0f + g);
    const float G4 = G * G * G * G;
    float in = softClip ((y * c.preGain * (1.0f + q) - q * S) / (1.0f + q * G4));

    for (float* s : { &s1, &s2, &s3, &s4 })
    {
        const float v = (in - *s) * G;
        const float out = v + *s;
        *s = out + v;
        in = out;
    }
    return c.preGain > 1.0f ? in * c.postGain * kLadderMakeUp : in;
}

// The comb's linear read `delay` samples behind `write`: readLinear's figures, with the
// floor of the (never negative) position taken by truncation.
inline float readCombLine (const float* line, int length, int write, double delay) noexcept
{
    double position = static_cast<double> (write) - delay;
    while (position < 0.0)
        position += length;
    int i = static_cast<int> (position);
    const auto t = static_cast<float> (position - static_cast<double> (i));
    if (i >= length)
        i %= length;
    const float a = line[i];
    const float b = line[i + 1 < length ? i + 1 : 0];
    return a + (b - a) * t;
}

// One comb sample at a write index within the line.
inline float combStepWithin (const Coefficients& c, float* line, int length, int& write, float y) noexcept
{
    const float delayed = readCombLine (line, length, write, c.combDelay);
    line[write] = c.combFeedback * delayed + y;
    write = write + 1 < length ? write + 1 : 0;
    return kCombMix * y + kCombMix * delayed;
}

inline float combStep (const Coefficients& c, float* line, int length, int& write, float y) noexcept
{
    write = std::clamp (write, 0, length - 1);
    return combStepWithin (c, line, length, write, y);
}

// Both channels of one state-variable kind, sample by sample in one loop: the channels are
// independent, so this gives what one channel after the other gives.
template <int kind, bool driven, bool saturates>
void runStateVariable (const Coefficients& c, std::array<Memory, 2>& memory, float* left, float* right,
                       int count) noexcept
{
    const float clippedBias = softClip (c.bias);
    float l1 = memory[0][0], l2 = memory[0][1], r1 = memory[1][0], r2 = memory[1][1];
    for (int i = 0; i < count; ++i)
    {
        float x = left[i], y = right[i];
        if constexpr (driven)
        {
            x = driveStep (c, clippedBias, x);
            y = driveStep (c, clippedBias, y);
        }
        left[i] = stateVariableStep<kind, saturates> (c, l1, l2, x);
        right[i] = stateVariableStep<kind, saturates> (c, r1, r2, y);
    }
    memory[0][0] = l1;
    memory[0][1] = l2;
    memory[1][0] = r1;
    memory[1][1] = r2;
}

template <bool driven, bool saturates>
void runHighPass24 (const Coefficients& c, std::array<Memory, 2>& memory, float* left, float* right,
                    int count) noexcept
{
    const float clippedBias = softClip (c.bias);
    auto& ml = memory[0];
    auto& mr = memory[1];
    float l0 = ml[0], l1 = ml[1], l2 = ml[2], l3 = ml[3];
    float r0 = mr[0], r1 = mr[1], r2 = mr[2], r3 = mr[3];
    for (int i = 0; i < count; ++i)
    {
        float x = left[i], y = right[i];
        if constexpr (driven)
        {
            x = driveStep (c, clippedBias, x);
            y = driveStep (c, clippedBias, y);
        }
        left[i] = highPass24Step<saturates> (c, l0, l1, l2, l3, x);
        right[i] = highPass24Step<saturates> (c, r0, r1, r2, r3, y);
    }
    ml[0] = l0, ml[1] = l1, ml[2] = l2, ml[3] = l3;
    mr[0] = r0, mr[1] = r1, mr[2] = r2, mr[3] = r3;
}

#if ! defined(__SSE2__)
void runLadder (const Coefficients& c, std::array<Memory, 2>& memory, float* left, float* right, int count) noexcept
{
    auto& ml = memory[0];
    auto& mr = memory[1];
    float l4 = ml[4], l5 = ml[5], l6 = ml[6], l7 = ml[7];
    float r4 = mr[4], r5 = mr[5], r6 = mr[6], r7 = mr[7];
    for (int i = 0; i < count; ++i)
    {
        left[i] = ladderStep (c, l4, l5, l6, l7, left[i]);
        right[i] = ladderStep (c, r4, r5, r6, r7, right[i]);
    }
    ml[4] = l4, ml[5] = l5, ml[6] = l6, ml[7] = l7;
    mr[4] = r4, mr[5] = r5, mr[6] = r6, mr[7] = r7;
}
#endif

// One comb channel; a missing line passes the input through.
template <bool driven>
void runComb (const Coefficients& c, float* line, int* writeIndex, int length, float* data, int count) noexcept
{
    const float clippedBias = softClip (c.bias);
    if (line == nullptr)
    {
        if constexpr (driven)
            for (int i = 0; i < count; ++i)
                data[i] = driveStep (c, clippedBias, data[i]);
        return;
    }
    // Held within the line once: each step leaves it there.
    int write = std::clamp (*writeIndex, 0, length - 1);
    for (int i = 0; i < count; ++i)
    {
        float y = data[i];
        if constexpr (driven)
            y = driveStep (c, clippedBias, y);
        data[i] = combStepWithin (c, line, length, write, y);
    }
    *writeIndex = write;
}

// Both comb channels sample by sample in one loop. Each line's step waits on what that line
// wrote a few samples back (a short delay reads its own last writes), so the two channels'
// waits overlap here where one channel after the other would wait twice. The lines are
// apart, so this gives what one channel after the other gives.
template <bool driven>
void runCombPair (const Coefficients& c, float* lineLeft, float* lineRight, int* writeLeft, int* writeRight,
                  int length, float* left, float* right, int count) noexcept
{
    const float clippedBias = softClip (c.bias);
    int wl = std::clamp (*writeLeft, 0, length - 1);
    int wr = std::clamp (*writeRight, 0, length - 1);
    if (wl == wr)
    {
        // The lines move together (they always do, short of a clear between them): one
        // read position serves both, as readCombLine would make it for each.
        for (int i = 0; i < count; ++i)
        {
            float x = left[i], y = right[i];
            if constexpr (driven)
            {
                x = driveStep (c, clippedBias, x);
                y = driveStep (c, clippedBias, y);
            }
            double position = static_cast<double> (wl) - c.combDelay;
            while (position < 0.0)
                position += length;
            int at = static_cast<int> (position);
            const auto t = static_cast<float> (position - static_cast<double> (at));
            if (at >= length)
                at %= length;
            const int next = at + 1 < length ? at + 1 : 0;
            const float al = lineLeft[at], bl = lineLeft[next];
            const float ar = lineRight[at], br = lineRight[next];
            const float delayedLeft = al + (bl - al) * t;
            const float delayedRight = ar + (br - ar) * t;
            lineLeft[wl] = c.combFeedback * delayedLeft + x;
            lineRight[wl] = c.combFeedback * delayedRight + y;
            wl = wl + 1 < length ? wl + 1 : 0;
            left[i] = kCombMix * x + kCombMix * delayedLeft;
            right[i] = kCombMix * y + kCombMix * delayedRight;
        }
        *writeLeft = wl;
        *writeRight = wl;
        return;
    }
    for (int i = 0; i < count; ++i)
    {
        float x = left[i], y = right[i];
        if constexpr (driven)
        {
            x = driveStep (c, clippedBias, x);
            y = driveStep (c, clippedBias, y);
        }
        left[i] = combStepWithin (c, lineLeft, length, wl, x);
        right[i] = combStepWithin (c, lineRight, length, wr, y);
    }
    *writeLeft = wl;
    *writeRight = wr;
}

#if defined(__SSE2__)
// Both channels of a settled run in the two low lanes of one register: each lane makes the
// scalar step's operations in its order, so the figures are the same as channel by channel.
inline __m128 loadPair (const float* left, const float* right, int i) noexcept
{
    return _mm_unpacklo_ps (_mm_load_ss (left + i), _mm_load_ss (right + i));
}

inline void storePair (__m128 pair, float* left, float* right, int i) noexcept
{
    _mm_store_ss (left + i, pair);
    _mm_store_ss (right + i, _mm_shuffle_ps (pair, pair, _MM_SHUFFLE (1, 1, 1, 1)));
}

// softClip lane by lane. The clip at ±3 is made after the curve instead of before it: the
// curve is exactly ±1 there, so lanes beyond ±3 (infinities too) take ±1 and the rest the
// curve of their own figure, as clamping first gives, and a NaN passes as it does there.
// The curve's wait on its input is two steps shorter for it.
inline __m128 softClipPair (__m128 x) noexcept
{
    const __m128 sign = _mm_set1_ps (-0.0f);
    const __m128 beyond = _mm_cmpgt_ps (_mm_andnot_ps (sign, x), _mm_set1_ps (3.0f));
    const __m128 unit = _mm_or_ps (_mm_and_ps (sign, x), _mm_set1_ps (1.0f));
    const __m128 x2 = _mm_mul_ps (x, x);
    const __m128 curve = _mm_div_ps (_mm_mul_ps (x, _mm_add_ps (_mm_set1_ps (27.0f), x2)),
                                     _mm_add_ps (_mm_set1_ps (27.0f), _mm_mul_ps (_mm_set1_ps (9.0f), x2)));
    return _mm_or_ps (_mm_and_ps (beyond, unit), _mm_andnot_ps (beyond, curve));
}

// One undriven, unsaturated state-variable stage's step for both lanes, from the doubled
// coefficients 2·a1, 2·a2, 2·a3. The memories move by 2b − ic1 and 2l − ic2; doubling is
// exact, so 2b and 2l made from doubled terms are the same figures (short of the underflow
// range), and each sample's chain through the memories is one product shorter.
template <int kind>
inline __m128 stateVariablePair (__m128 twoA1, __m128 twoA2, __m128 twoA3, __m128 k, __m128& ic1, __m128& ic2,
                                 __m128 y) noexcept
{
    const __m128 v3 = _mm_sub_ps (y, ic2);
    const __m128 twoB = _mm_add_ps (_mm_mul_ps (twoA1, ic1), _mm_mul_ps (twoA2, v3));
    const __m128 twoL = _mm_add_ps (_mm_add_ps (_mm_add_ps (ic2, ic2), _mm_mul_ps (twoA2, ic1)), _mm_mul_ps (twoA3, v3));
    ic1 = _mm_sub_ps (twoB, ic1);
    ic2 = _mm_sub_ps (twoL, ic2);
    const __m128 half = _mm_set1_ps (0.5f);
    const __m128 b = _mm_mul_ps (half, twoB);
    if constexpr (kind == fkHighPass)
        return _mm_sub_ps (_mm_sub_ps (y, _mm_mul_ps (k, b)), _mm_mul_ps (half, twoL));
    else if constexpr (kind == fkBandPass)
        return b;
    else
        return _mm_mul_ps (half, twoL);
}

// The doubled coefficients of one stage, as stateVariablePair takes them.
inline __m128 doubled (float a) noexcept
{
    return _mm_set1_ps (2.0f * a);
}

template <int kind>
void runStateVariablePair (const Coefficients& c, std::array<Memory, 2>& memory, float* left, float* right,
                           int count) noexcept
{
    const __m128 a1 = doubled (c.a1), a2 = doubled (c.a2), a3 = doubled (c.a3), k = _mm_set1_ps (c.k);
    __m128 ic1 = _mm_setr_ps (memory[0][0], memory[1][0], 0.0f, 0.0f);
    __m128 ic2 = _mm_setr_ps (memory[0][1], memory[1][1], 0.0f, 0.0f);
    for (int i = 0; i < count; ++i)
        storePair (stateVariablePair<kind> (a1, a2, a3, k, ic1, ic2, loadPair (left, right, i)), left, right, i);
    alignas (16) float m1[4], m2[4];
    _mm_store_ps (m1, ic1);
    _mm_store_ps (m2, ic2);
    memory[0][0] = m1[0], memory[1][0] = m1[1];
    memory[0][1] = m2[0], memory[1][1] = m2[1];
}

// The undriven, unsaturated fourth-order high-pass for both lanes.
void runHighPass24Pair (const Coefficients& c, std::array<Memory, 2>& memory, float* left, float* right,
                        int count) noexcept
{
    const __m128 a1 = doubled (c.a1), a2 = doubled (c.a2), a3 = doubled (c.a3), k1 = _mm_set1_ps (c.k1);
    const __m128 a1b = doubled (c.a1b), a2b = doubled (c.a2b), a3b = doubled (c.a3b),
                 k2 = _mm_set1_ps (c.k2);
    __m128 m0 = _mm_setr_ps (memory[0][0], memory[1][0], 0.0f, 0.0f);
    __m128 m1 = _mm_setr_ps (memory[0][1], memory[1][1], 0.0f, 0.0f);
    __m128 m2 = _mm_setr_ps (memory[0][2], memory[1][2], 0.0f, 0.0f);
    __m128 m3 = _mm_setr_ps (memory[0][3], memory[1][3], 0.0f, 0.0f);
    for (int i = 0; i < count; ++i)
    {
        const __m128 h = stateVariablePair<fkHighPass> (a1, a2, a3, k1, m0, m1, loadPair (left, right, i));
        storePair (stateVariablePair<fkHighPass> (a1b, a2b, a3b, k2, m2, m3, h), left, right, i);
    }
    alignas (16) float s[4][4];
    _mm_store_ps (s[0], m0);
    _mm_store_ps (s[1], m1);
    _mm_store_ps (s[2], m2);
    _mm_store_ps (s[3], m3);
    for (size_t j = 0; j < 4; ++j)
    {
        memory[0][j] = s[j][0];
        memory[1][j] = s[j][1];
    }
}

void runLadderPair (const Coefficients& c, std::array<Memory, 2>& memory, float* left, float* right, int count) noexcept
{
    // The step's products of constants, made once in the scalar step's order.
    const float G = c.G, g = c.g, q = c.q;
    const __m128 cubeG = _mm_set1_ps (G * G * G), squareG = _mm_set1_ps (G * G), gainG = _mm_set1_ps (G);
    const __m128 onePlusSmallG = _mm_set1_ps (1.0f + g);
    const float G4 = G * G * G * G;
    const __m128 feedback = _mm_set1_ps (q), inputGain = _mm_set1_ps (c.preGain), onePlusQ = _mm_set1_ps (1.0f + q);
    const __m128 denominator = _mm_set1_ps (1.0f + q * G4);
    const bool driven = c.preGain > 1.0f;
    const __m128 postGain = _mm_set1_ps (c.postGain), makeUp = _mm_set1_ps (kLadderMakeUp);
    __m128 s[4];
    for (size_t j = 0; j < 4; ++j)
        s[j] = _mm_setr_ps (memory[0][4 + j], memory[1][4 + j], 0.0f, 0.0f);
    for (int i = 0; i < count; ++i)
    {
        const __m128 y = loadPair (left, right, i);
        const __m128 S = _mm_div_ps (_mm_add_ps (_mm_add_ps (_mm_add_ps (_mm_mul_ps (cubeG, s[0]), _mm_mul_ps (squareG, s[1])),
                                                             _mm_mul_ps (gainG, s[2])),
                                                  s[3]),
                                     onePlusSmallG);
        __m128 in = softClipPair (_mm_div_ps (
            _mm_sub_ps (_mm_mul_ps (_mm_mul_ps (y, inputGain), onePlusQ), _mm_mul_ps (feedback, S)), denominator));
        for (auto& stage : s)
        {
            const __m128 v = _mm_mul_ps (_mm_sub_ps (in, stage), gainG);
            const __m128 out = _mm_add_ps (v, stage);
            stage = _mm_add_ps (out, v);
            in = out;
        }
        if (driven)
            in = _mm_mul_ps (_mm_mul_ps (in, postGain), makeUp);
        storePair (in, left, right, i);
    }
    alignas (16) float lanes[4][4];
    for (size_t j = 0; j < 4; ++j)
    {
        _mm_store_ps (lanes[j], s[j]);
        memory[0][4 + j] = lanes[j][0];
        memory[1][4 + j] = lanes[j][1];
    }
}
#endif

template <int kind, bool driven>
void runStateVariableKind (const Coefficients& c, std::array<Memory, 2>& memory, float* left, float* right,
                           int count) noexcept
{
    if (c.stateDrive > 0.0f)
        runStateVariable<kind, driven, true> (c, memory, left, right, count);
    else
        runStateVariable<kind, driven, false> (c, memory, left, right, count);
}

template <int kind>
void runStateVariableKind (const Coefficients& c, std::array<Memory, 2>& memory, float* left, float* right,
                           int count) noexcept
{
    if (c.preGain > 1.0f)
        runStateVariableKind<kind, true> (c, memory, left, right, count);
#if defined(__SSE2__)
    else if (! (c.stateDrive > 0.0f))
        runStateVariablePair<kind> (c, memory, left, right, count);
#endif
    else
        runStateVariableKind<kind, false> (c, memory, left, right, count);
}
} // namespace

[[gnu::flatten, QUAV_HOT_CLONES]] void TrackFilter::processRun (const TrackFilterControls& controls, const float* filterEnvelope, float* left,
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
    advanceLfo (controls, count);
    // The coefficients as locals: the samples' stores cannot alias them.
    const Coefficients c = coeffs;
    switch (c.kind)
    {
        case fkCombPlus:
        case fkCombMinus:
            if (combLine[0] != nullptr && combLine[1] != nullptr)
            {
                if (c.preGain > 1.0f)
                    runCombPair<true> (c, combLine[0], combLine[1], combWrite[0], combWrite[1], combLength, left,
                                       right, count);
                else
                    runCombPair<false> (c, combLine[0], combLine[1], combWrite[0], combWrite[1], combLength, left,
                                        right, count);
                break;
            }
            // Each line keeps its own memory, so one channel after the other gives what
            // sample by sample gives.
            runChannel (0, left, count);
            runChannel (1, right, count);
            break;
#if defined(__SSE2__)
        case fkLowPass24: runLadderPair (c, memory, left, right, count); break;
#else
        case fkLowPass24: runLadder (c, memory, left, right, count); break;
#endif
        case fkHighPass24:
            if (c.preGain > 1.0f)
            {
                if (c.stateDrive > 0.0f)
                    runHighPass24<true, true> (c, memory, left, right, count);
                else
                    runHighPass24<true, false> (c, memory, left, right, count);
            }
            else if (c.stateDrive > 0.0f)
                runHighPass24<false, true> (c, memory, left, right, count);
            else
#if defined(__SSE2__)
                runHighPass24Pair (c, memory, left, right, count);
#else
                runHighPass24<false, false> (c, memory, left, right, count);
#endif
            break;
        case fkHighPass: runStateVariableKind<fkHighPass> (c, memory, left, right, count); break;
        case fkBandPass: runStateVariableKind<fkBandPass> (c, memory, left, right, count); break;
        case fkLowPass:
        default: runStateVariableKind<fkLowPass> (c, memory, left, right, count); break;
    }
}

// The LFO phase's steps of `count` samples, the same additions `prepareSample` makes.
void TrackFilter::advanceLfo (const TrackFilterControls& controls, int count) noexcept
{
    if (! std::isfinite (controls.lfoRate))
        return;
    const double step = controls.lfoRate / rate;
    // A phase that moves up from within its cycle and ends the run still below 1 passed no
    // wrap on the way: the same additions without a test on each.
    const double start = lfoPhase;
    if (step >= 0.0 && start >= 0.0)
    {
        double phase = start;
        for (int i = 0; i < count; ++i)
            phase += step;
        if (phase < 1.0)
        {
            lfoPhase = phase;
            return;
        }
    }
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
    // An infinite envelope value times a zero amount would modulate by NaN: zero times each
    // value, summed, is NaN exactly when one of them is not finite.
    int i = 0;
#if defined(__SSE2__)
    __m128 probes = _mm_setzero_ps();
    for (; i + 4 <= count; i += 4)
        probes = _mm_add_ps (probes, _mm_mul_ps (_mm_setzero_ps(), _mm_loadu_ps (filterEnvelope + i)));
    if (_mm_movemask_ps (_mm_cmpunord_ps (probes, probes)) != 0)
        return false;
#endif
    float probe = 0.0f;
    for (; i < count; ++i)
        probe += 0.0f * filterEnvelope[i];
    if (probe != 0.0f)
        return false;
    // cutoffCeiling's figure, made here: that one sits in another file, out of the inliner's reach.
    const float ceiling = std::min (static_cast<float> (0.45 * rate), 20000.0f);
    const float target =
        std::isfinite (controls.cutoff) ? std::clamp (controls.cutoff, kLowestCutoff, ceiling) : ceiling;
    if (! (voiceCutoff > 0.0f) || voiceCutoff != lastGlide.from || target != lastGlide.target ||
        lastGlide.result != voiceCutoff)
        return false;
    // The key compared by bits as prepareSample compares it, field by field: a whole key built
    // in memory and read back in wider pieces than it was written stalls every run.
    const int kind = std::clamp (controls.kind, 0, kNumFilterKinds - 1);
    return ((bitsOf (voiceCutoff) ^ bitsOf (madeFor.cutoff)) |
            (bitsOf (controls.resonance) ^ bitsOf (madeFor.resonance)) |
            (bitsOf (controls.drive) ^ bitsOf (madeFor.drive)) | static_cast<std::uint32_t> (kind ^ madeFor.kind)) == 0;
}

// A settled run of one comb channel (processRun runs the other kinds' two channels together).
[[gnu::flatten, QUAV_HOT_CLONES]] void TrackFilter::runChannel (int channel, float* data, int count) noexcept
{
    if (coeffs.kind != fkCombPlus && coeffs.kind != fkCombMinus)
        return;
    const auto c = static_cast<size_t> (channel);
    const Coefficients local = coeffs;
    if (local.preGain > 1.0f)
        runComb<true> (local, combLine[c], combWrite[c], combLength, data, count);
    else
        runComb<false> (local, combLine[c], combWrite[c], combLength, data, count);
}

float TrackFilter::process (int channel, float y) noexcept
{
    if (channel < 0 || channel > 1)
        return y;
    auto& m = memory[static_cast<size_t> (channel)];
    const auto& c = coeffs;

    if (c.kind == fkLowPass24)
        return ladderStep (c, m[4], m[5], m[6], m[7], y);

    if (c.preGain > 1.0f)
        y = driveStep (c, softClip (c.bias), y);

    const bool saturates = c.stateDrive > 0.0f;
    switch (c.kind)
    {
        case fkCombPlus:
        case fkCombMinus:
        {
            float* line = combLine[static_cast<size_t> (channel)];
            return line == nullptr ? y : combStep (c, line, combLength, *combWrite[static_cast<size_t> (channel)], y);
        }
        case fkHighPass24:
            return saturates ? highPass24Step<true> (c, m[0], m[1], m[2], m[3], y)
                             : highPass24Step<false> (c, m[0], m[1], m[2], m[3], y);
        case fkHighPass:
            return saturates ? stateVariableStep<fkHighPass, true> (c, m[0], m[1], y)
                             : stateVariableStep<fkHighPass, false> (c, m[0], m[1], y);
        case fkBandPass:
            return saturates ? stateVariableStep<fkBandPass, true> (c, m[0], m[1], y)
                             : stateVariableStep<fkBandPass, false> (c, m[0], m[1], y);
        case fkLowPass:
        default:
            return saturates ? stateVariableStep<fkLowPass, true> (c, m[0], m[1], y)
                             : stateVariableStep<fkLowPass, false> (c, m[0], m[1], y);
    }
}
} // namespace quav
