#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Per-sample stand-ins for libm's sin, pow and log in the effect loops: plain polynomials the
// compiler inlines, accurate to about 1e-9 relative, far below anything audible or the
// float the results end in.
namespace quav
{
// x rounded to the nearest whole number, halves away from zero, for |x| below 2^62. Without
// a branch: the sign of audio-rate phases changes unpredictably, and a missed guess costs more
// than the whole series.
inline int64_t nearestWhole (double x) noexcept
{
    return static_cast<int64_t> (x + std::copysign (0.5, x));
}

// e^f for f in about −0.35..0.35 (2^x's fraction of a whole, times ln 2) by its series to the
// 8th term. For a double or a vector of them: every lane takes the same steps.
template <typename T>
inline T expSeries (T f) noexcept
{
    return
        1.0 +
        f * (1.0 + f * (1.0 / 2.0 +
                        f * (1.0 / 6.0 +
                             f * (1.0 / 24.0 +
                                  f * (1.0 / 120.0 + f * (1.0 / 720.0 + f * (1.0 / 5040.0 + f * (1.0 / 40320.0))))))));
}

// 2^x for x in about −1000..1000 (beyond that the result is 0 or huge, as the exact one;
// NaN stays NaN).
inline double exp2Fast (double x) noexcept
{
    if (x != x)
        return x; // NaN
    x = x < -1000.0 ? -1000.0 : (x > 1000.0 ? 1000.0 : x);
    // x = n + f with f in −0.5..0.5, then 2^f = e^(f ln 2) by its series to the 8th term.
    const auto n = nearestWhole (x);
    const double f = (x - static_cast<double> (n)) * 0.69314718055994530942;
    const double p = expSeries (f);
    // 2^n built in the exponent field, in two halves so that no half leaves the range.
    const int64_t half = n / 2;
    const auto scale1 = std::bit_cast<double> (static_cast<uint64_t> (half + 1023) << 52);
    const auto scale2 = std::bit_cast<double> (static_cast<uint64_t> (n - half + 1023) << 52);
    return p * scale1 * scale2;
}

// Natural logarithm of a positive, finite x (other values give what a caller clamps away:
// a very negative number for 0 and below).
inline double logFast (double x) noexcept
{
    if (! (x > 0.0))
        return -1000.0;
    // x = m 2^e with m in √½..√2, then ln m = 2 atanh s with s = (m − 1) / (m + 1).
    const auto bits = std::bit_cast<uint64_t> (x);
    auto e = static_cast<int64_t> ((bits >> 52) & 0x7FF) - 1023;
    double m = std::bit_cast<double> ((bits & 0x000FFFFFFFFFFFFFull) | 0x3FF0000000000000ull);
    if (m > 1.41421356237309504880)
    {
        m *= 0.5;
        ++e;
    }
    const double s = (m - 1.0) / (m + 1.0);
    const double s2 = s * s;
    const double series =
        s *
        (2.0 + s2 * (2.0 / 3.0 +
                     s2 * (2.0 / 5.0 + s2 * (2.0 / 7.0 + s2 * (2.0 / 9.0 + s2 * (2.0 / 11.0 + s2 * (2.0 / 13.0)))))));
    return static_cast<double> (e) * 0.69314718055994530942 + series;
}

// 10^x.
inline double pow10Fast (double x) noexcept
{
    return exp2Fast (x * 3.32192809488736234787);
}

// Two-thirds of 2^53: adding it to a double below 2^51 in size leaves no fraction, so the
// sum less it is the double rounded to the nearest whole number (halves to even), and the
// sum's low bits hold that number. Two additions with no branch or conversion, so loops
// that use it vectorise.
inline constexpr double kWholeShifter = 6755399441055744.0; // 1.5 × 2^52

// sin(x) for any finite x of moderate size (the phases here are a few turns at most).
// Without a branch, so that loops over it vectorise and unpredictable signs cost nothing.
inline double sinFast (double x) noexcept
{
    constexpr double twoPi = 6.28318530717958647692;
    const bool inRange = x > -1.0e9 && x < 1.0e9;
    // Turns folded into −0.25..0.25, where sin is odd and its series converges fast.
    double t = (inRange ? x : 0.0) * (1.0 / twoPi);
    t -= (t + kWholeShifter) - kWholeShifter;
    // Beyond a quarter turn, ±½ − t.
    const double size = std::fabs (t);
    t = std::copysign (0.5 - size < size ? 0.5 - size : size, t);
    const double y = t * twoPi;
    // The series in z = y² summed by pairs of terms, whose products overlap, rather than as
    // one long chain of dependent steps.
    const double z = y * y, z2 = z * z, z4 = z2 * z2;
    const double series = ((1.0 - z * (1.0 / 6.0)) + z2 * (1.0 / 120.0 - z * (1.0 / 5040.0))) +
                          z4 * ((1.0 / 362880.0 - z * (1.0 / 39916800.0)) + z2 * (1.0 / 6227020800.0));
    return inRange ? y * series : x - x; // NaN for NaN and the infinities, as sin gives
}

// sin x and cos x at once for the same x as sinFast: one reduction, to the nearest quarter
// turn, serves both series, which on −π/4..π/4 need fewer terms. Without a branch too.
inline void sinCosFast (double x, double& sine, double& cosine) noexcept
{
    constexpr double quarterTurn = 1.57079632679489661923;
    const bool inRange = x > -1.0e9 && x < 1.0e9;
    const double t = (inRange ? x : 0.0) * (1.0 / quarterTurn);
    const double shifted = t + kWholeShifter;
    const double y = (t - (shifted - kWholeShifter)) * quarterTurn;
    // The quarter turn's number q, from the sum's low bits (2^51 above it, a multiple of 4).
    const auto q = std::bit_cast<uint64_t> (shifted);
    const double z = y * y, z2 = z * z, z4 = z2 * z2;
    const double s = y * (((1.0 - z * (1.0 / 6.0)) + z2 * (1.0 / 120.0 - z * (1.0 / 5040.0))) + z4 * (1.0 / 362880.0));
    const double c = ((1.0 - z * 0.5) + z2 * (1.0 / 24.0 - z * (1.0 / 720.0))) +
                     z4 * (1.0 / 40320.0 - z * (1.0 / 3628800.0));
    // Quarter turn q moves (sin, cos) of y to (cos, −sin), (−sin, −cos) or (−cos, sin).
    // The choices are made on the bits, as q changes unpredictably from sample to sample.
    const uint64_t swap = uint64_t { 0 } - (q & 1);
    const auto sBits = std::bit_cast<uint64_t> (s), cBits = std::bit_cast<uint64_t> (c);
    const uint64_t first = (cBits & swap) | (sBits & ~swap), second = (sBits & swap) | (cBits & ~swap);
    const double nan = x - x;
    sine = inRange ? std::bit_cast<double> (first ^ ((q & 2) << 62)) : nan;
    cosine = inRange ? std::bit_cast<double> (second ^ (((q + 1) & 2) << 62)) : nan;
}

// Turns the pointer (c, s) = (cos φ, sin φ) on by the angle whose cosine and sine are given:
// the step of a sine oscillator run by rotation. Written as two-lane products and one sum, as
// the compiler would otherwise recognise a complex product and fuse it into multiply-adds in
// the builds for newer processors, which round differently from the baseline build.
inline void turnPointer (double& c, double& s, double byCos, double bySin) noexcept
{
#if defined(__SSE2__)
    const __m128d straight = _mm_mul_pd (_mm_set_pd (s, c), _mm_set1_pd (byCos));
    const __m128d crossed = _mm_mul_pd (_mm_set_pd (c, s), _mm_set_pd (bySin, -bySin));
    const __m128d turned = _mm_add_pd (straight, crossed);
    c = _mm_cvtsd_f64 (turned);
    s = _mm_cvtsd_f64 (_mm_unpackhi_pd (turned, turned));
#else
    const double nextCos = c * byCos - s * bySin;
    s = s * byCos + c * bySin;
    c = nextCos;
#endif
}

// The last input of a costly pure function with its result. Most such inputs repeat from
// sample to sample (a knob that did not move, a glide that has settled), and a repeated
// input (compared bit for bit, so NaN and −0 too) returns the stored result exactly.
class LastResult
{
public:
    template <typename Function> double operator() (double x, Function&& f) noexcept
    {
        const auto bits = std::bit_cast<uint64_t> (x);
        if (! valid || bits != inputBits)
        {
            output = f (x);
            inputBits = bits;
            valid = true;
        }
        return output;
    }

    // Forgets the stored pair (for a function that depends on more than its input, such as
    // the sample rate, when that changes).
    void forget() noexcept { valid = false; }

private:
    uint64_t inputBits = 0;
    double output = 0.0;
    bool valid = false;
};

// tan x for |x| below about π/2 from the polynomial sine.
inline double tanFast (double x) noexcept
{
    return sinFast (x) / sinFast (x + 1.57079632679489661923);
}
} // namespace quav
