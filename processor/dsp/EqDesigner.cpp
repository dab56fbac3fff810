/*
 * Turns a set of EQ settings into a cascade of biquad sections, runs stereo samples through it,
 * and works out its magnitude response for display. The settings are sanitised, then each cut and
 * each band that is switched on appends its sections in a fixed order, so the section count varies
 * with the settings. A filter must be prepared with its rate and then updated before it processes
 * samples. An update designs into scratch storage, carries over the memory of parts whose size is
 * unchanged, and then replaces the old cascade. The response curve uses the same design path on
 * its own sections, so it touches no running filter.
 */
#include "processor/dsp/EqDesigner.h"

#include "processor/dsp/DspShared.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace quav
{
namespace
{
constexpr double kMinFrequency = 10.0;
// A corner stays at or below 0.45 of the rate (19845 Hz at 44100), short of the half-rate point,
// where sin(w0) and with it alpha would fall to zero.
constexpr double kMaxFrequencyRatio = 0.45;
constexpr double kMinQ = 0.1;
constexpr double kMaxQ = 20.0;
constexpr double kMinDisplayRate = 8000.0;
// A band at or above this many dB (as a float) adds a section; the comparison stays in
// float because 0.01f widened to double is just below 0.01.
constexpr float kGainThresholdDb = 0.01f;
constexpr int kMaxSlope = 3;

// Butterworth Qs of the cut sections for orders 2, 4 and 8.
constexpr std::array<double, 1> kQsOrder2 { 0.7071 };
// A cut section's gain at the corner equals its Q, so the Qs of each order must multiply to about
// 0.7071, which is -3 dB: 0.5412 × 1.3066 = 0.7071.
constexpr std::array<double, 2> kQsOrder4 { 0.5412, 1.3066 };
constexpr std::array<double, 4> kQsOrder8 { 0.5098, 0.6013, 0.9, 2.5629 };

struct Trig
{
    double cw = 1.0;
    double sw = 0.0;
};

// Cosine and sine of the corner's angle per sample. The clamp keeps the angle between 0 and 0.9π,
// so the sine is positive and no section gets a zero a0.
Trig trigAt (double hertz, double rate) noexcept
{
    const double f = std::clamp (hertz, kMinFrequency, kMaxFrequencyRatio * rate);
    const double w0 = kTwoPi * f / rate;
    return { std::cos (w0), std::sin (w0) };
}

// Clamping Q keeps the division away from zero and limits how narrow a band can get.
double alphaFor (const Trig& t, double q) noexcept
{
    return t.sw / (2.0 * std::clamp (q, kMinQ, kMaxQ));
}

// Divides by a0 so that the per-sample loop needs no division, and zeroes the memory; any state
// worth keeping has to be copied in after the design.
void store (EqSection& s, double b0, double b1, double b2, double a0, double a1, double a2) noexcept
{
    s.b0 = b0 / a0;
    s.b1 = b1 / a0;
    s.b2 = b2 / a0;
    s.a1 = a1 / a0;
    s.a2 = a2 / a0;
    s.z1 = {};
    s.z2 = {};
}

// A band within ±0.01 dB adds no section (NaN neither).
bool bandIsActive (float gainDb) noexcept
{
    return std::abs (gainDb) >= kGainThresholdDb;
}

// Appends the sections of one cut from index n and returns the next free index. Slopes 1, 2 and 3
// add 1, 2 and 4 sections that share a corner and differ only in Q; slope 0 adds none.
int addCut (EqSections& out, int n, bool highPass, double hertz, int slope, double rate) noexcept
{
    const double* qs = nullptr;
    size_t count = 0;
    switch (std::clamp (slope, 0, kMaxSlope))
    {
        case 1: qs = kQsOrder2.data(); count = kQsOrder2.size(); break;
        case 2: qs = kQsOrder4.data(); count = kQsOrder4.size(); break;
        case 3: qs = kQsOrder8.data(); count = kQsOrder8.size(); break;
        default: return n;
    }
    const Trig t = trigAt (hertz, rate);
    for (size_t i = 0; i < count && n < kMaxEqSections; ++i)
    {
        const double alpha = alphaFor (t, qs[i]);
        // These numerators give unity gain in the passband: for the low-pass, b and a both sum to
        // 2 − 2cw at 0 Hz; the high-pass does the same at half the rate.
        const double side = highPass ? (1.0 + t.cw) : (1.0 - t.cw);
        const double mid = highPass ? -(1.0 + t.cw) : (1.0 - t.cw);
        store (out[static_cast<size_t> (n++)], side / 2.0, mid, side / 2.0, 1.0 + alpha, -2.0 * t.cw, 1.0 - alpha);
    }
    return n;
}

enum class BandShape
{
    bell,
    lowShelf,
    highShelf
};

// Appends at most one section and returns the next free index; an inactive band returns n
// unchanged, so the following part takes its place in the cascade.
int addBand (EqSections& out, int n, BandShape shape, float hertz, float gainDb, float q, double rate) noexcept
{
    if (! bandIsActive (gainDb) || n >= kMaxEqSections)
        return n;
    // A is the square root of the linear gain, since numerator and denominator each contribute one
    // factor of A. At +12 dB, A is about 1.995 and the full gain A² about 3.98.
    const double A = std::pow (10.0, static_cast<double> (gainDb) / 40.0);
    const Trig t = trigAt (hertz, rate);
    const double alpha = alphaFor (t, q);
    EqSection& s = out[static_cast<size_t> (n)];

    switch (shape)
    {
        case BandShape::bell:
            // Swapping A for 1/A exchanges numerator and denominator, so a cut exactly mirrors a
            // boost of the same size.
            store (s, 1.0 + alpha * A, -2.0 * t.cw, 1.0 - alpha * A, 1.0 + alpha / A, -2.0 * t.cw, 1.0 - alpha / A);
            break;
        case BandShape::lowShelf:
        {
            const double r = 2.0 * std::sqrt (A) * alpha;
            store (s, A * ((A + 1.0) - (A - 1.0) * t.cw + r), 2.0 * A * ((A - 1.0) - (A + 1.0) * t.cw),
                   A * ((A + 1.0) - (A - 1.0) * t.cw - r), (A + 1.0) + (A - 1.0) * t.cw + r,
                   -2.0 * ((A - 1.0) + (A + 1.0) * t.cw), (A + 1.0) + (A - 1.0) * t.cw - r);
            break;
        }
        case BandShape::highShelf:
        {
            const double r = 2.0 * std::sqrt (A) * alpha;
            store (s, A * ((A + 1.0) + (A - 1.0) * t.cw + r), -2.0 * A * ((A - 1.0) + (A + 1.0) * t.cw),
                   A * ((A + 1.0) + (A - 1.0) * t.cw - r), (A + 1.0) - (A - 1.0) * t.cw + r,
                   2.0 * ((A - 1.0) - (A + 1.0) * t.cw), (A + 1.0) - (A - 1.0) * t.cw - r);
            break;
        }
    }
    return n + 1;
}

float finiteOr (float value, float fallback) noexcept
{
    return std::isfinite (value) ? value : fallback;
}

// Sections per part of the cascade, in cascade order: low cut, LOW, LMID, HMID, HIGH,
// high cut. `params` is sanitised; the counts add up to what designEqSections writes.
constexpr size_t kEqParts = 6;

// Must apply the same slope table and the same activity test as the design, because these counts
// are used to locate each part's sections.
std::array<int, kEqParts> sectionsPerPart (const EqParams& p) noexcept
{
    constexpr std::array<int, kMaxSlope + 1> cutSections { 0, static_cast<int> (kQsOrder2.size()),
                                                           static_cast<int> (kQsOrder4.size()),
                                                           static_cast<int> (kQsOrder8.size()) };
    return { cutSections[static_cast<size_t> (std::clamp (p.lowCutSlope, 0, kMaxSlope))],
             bandIsActive (p.lowGain) ? 1 : 0,
             bandIsActive (p.lmidGain) ? 1 : 0,
             bandIsActive (p.hmidGain) ? 1 : 0,
             bandIsActive (p.highGain) ? 1 : 0,
             cutSections[static_cast<size_t> (std::clamp (p.highCutSlope, 0, kMaxSlope))] };
}

// Moves the memory of every part whose number of sections stayed the same from the old
// cascade into the new one, wherever the part now sits: a band that comes or goes (a gain
// crossing ±0.01 dB, a slope change) starts from zero without restarting the others.
void keepUnchangedPartStates (const EqFilter& old, const EqParams& params, EqSections& fresh) noexcept
{
    const auto before = sectionsPerPart (old.params);
    const auto after = sectionsPerPart (params);
    size_t from = 0, to = 0;
    for (size_t part = 0; part < kEqParts; ++part)
    {
        const auto count = static_cast<size_t> (after[part]);
        // Compares only the number of sections: a part whose frequency, gain, Q or shape changed
        // still keeps its memory. For example, with only LMID active, setting the low cut from
        // slope 0 to 2 moves LMID's state from index 0 to index 2, while the two new cut sections
        // stay at zero.
        if (before[part] == after[part])
            for (size_t k = 0; k < count && from + k < kMaxEqSections && to + k < kMaxEqSections; ++k)
            {
                fresh[to + k].z1 = old.sections[from + k].z1;
                fresh[to + k].z2 = old.sections[from + k].z2;
            }
        // Both offsets advance even for parts that were not copied, or later parts would pick up a
        // neighbour's memory.
        from += static_cast<size_t> (before[part]);
        to += count;
    }
}

// Clamps before the cast, so a huge finite value cannot overflow the int. 2.5 gives 2, 7.2 gives
// 3, and a NaN or infinity switches the cut off.
int roundedSlope (float value) noexcept
{
    if (! std::isfinite (value))
        return 0;
    // nearbyint rounds halves to even in the default rounding mode.
    return static_cast<int> (std::clamp (std::nearbyint (value), 0.0f, static_cast<float> (kMaxSlope)));
}
} // namespace

EqParams eqParamsFromValues (const std::array<float, kEqValues>& v) noexcept
{
    EqParams p;
    p.lowFreq = v[0];
    p.lowGain = v[1];
    p.lmidFreq = v[2];
    p.lmidGain = v[3];
    p.hmidFreq = v[4];
    p.hmidGain = v[5];
    p.highFreq = v[6];
    p.highGain = v[7];
    p.lowQ = v[8];
    p.lmidQ = v[9];
    p.hmidQ = v[10];
    p.highQ = v[11];
    p.lowBell = v[12] >= 0.5f;
    p.highBell = v[13] >= 0.5f;
    p.lowCutHz = v[14];
    p.lowCutSlope = roundedSlope (v[15]);
    p.highCutHz = v[16];
    p.highCutSlope = roundedSlope (v[17]);
    return sanitisedEqParams (p);
}

// Finite values outside the useful range pass through here; frequencies and Qs are limited later,
// when the coefficients are computed.
EqParams sanitisedEqParams (const EqParams& in) noexcept
{
    const EqParams d;
    EqParams p = in;
    p.lowFreq = finiteOr (p.lowFreq, d.lowFreq);
    p.lmidFreq = finiteOr (p.lmidFreq, d.lmidFreq);
    p.hmidFreq = finiteOr (p.hmidFreq, d.hmidFreq);
    p.highFreq = finiteOr (p.highFreq, d.highFreq);
    p.lowGain = finiteOr (p.lowGain, d.lowGain);
    p.lmidGain = finiteOr (p.lmidGain, d.lmidGain);
    p.hmidGain = finiteOr (p.hmidGain, d.hmidGain);
    p.highGain = finiteOr (p.highGain, d.highGain);
    p.lowQ = finiteOr (p.lowQ, d.lowQ);
    p.lmidQ = finiteOr (p.lmidQ, d.lmidQ);
    p.hmidQ = finiteOr (p.hmidQ, d.hmidQ);
    p.highQ = finiteOr (p.highQ, d.highQ);
    p.lowCutHz = finiteOr (p.lowCutHz, d.lowCutHz);
    p.highCutHz = finiteOr (p.highCutHz, d.highCutHz);
    p.lowCutSlope = std::clamp (p.lowCutSlope, 0, kMaxSlope);
    p.highCutSlope = std::clamp (p.highCutSlope, 0, kMaxSlope);
    return p;
}

int designEqSections (const EqParams& given, double rate, EqSections& sections) noexcept
{
    // The negated comparison also catches NaN, which fails every ordering test.
    if (! (rate > 0.0) || ! std::isfinite (rate))
        rate = kFallbackSampleRate;
    const EqParams p = sanitisedEqParams (given);

    // n runs through all the calls as the write position. At most 4 + 4 × 1 + 4 = 12 sections
    // result, exactly the array's capacity.
    int n = addCut (sections, 0, true, p.lowCutHz, p.lowCutSlope, rate);
    n = addBand (sections, n, p.lowBell ? BandShape::bell : BandShape::lowShelf, p.lowFreq, p.lowGain, p.lowQ, rate);
    n = addBand (sections, n, BandShape::bell, p.lmidFreq, p.lmidGain, p.lmidQ, rate);
    n = addBand (sections, n, BandShape::bell, p.hmidFreq, p.hmidGain, p.hmidQ, rate);
    n = addBand (sections, n, p.highBell ? BandShape::bell : BandShape::highShelf, p.highFreq, p.highGain, p.highQ,
                 rate);
    return addCut (sections, n, false, p.highCutHz, p.highCutSlope, rate);
}

void updateEqSections (EqFilter& filter, const EqParams& given) noexcept
{
    const EqParams params = sanitisedEqParams (given);
    // The valid flag matters as much as the settings: a new rate needs a redesign even when the
    // settings are equal.
    if (filter.valid && params == filter.params)
        return;

    // The old sections must survive until their memory has been copied, hence a separate array.
    // Entries past n remain pass-through defaults.
    EqSections scratch {};
    const int n = designEqSections (params, filter.sampleRate, scratch);
    if (filter.valid && n > 0)
        keepUnchangedPartStates (filter, params, scratch);
    filter.sections = scratch;
    filter.count = n;
    filter.params = params;
    filter.valid = true;
    filter.flat = n == 0;
}

void prepareEqFilter (EqFilter& filter, double rate) noexcept
{
    filter.sampleRate = rate > 0.0 && std::isfinite (rate) ? rate : kFallbackSampleRate;
    // Coefficients and count stay as they were; clearing this flag makes the next update redesign
    // for the new rate.
    filter.valid = false;
    for (auto& s : filter.sections)
    {
        s.z1 = {};
        s.z2 = {};
    }
}

void processEqSample (EqFilter& filter, float& left, float& right) noexcept
{
    if (filter.flat)
        return;
    // The signal stays in double from section to section and is rounded to float once, at the end.
    double x[2] = { left, right };
    const int count = std::clamp (filter.count, 0, kMaxEqSections);
    for (size_t i = 0; i < static_cast<size_t> (count); ++i)
    {
        EqSection& s = filter.sections[i];
        for (size_t c = 0; c < 2; ++c)
        {
            const double y = s.b0 * x[c] + s.z1[c];
            // The order matters: z1 takes the previous z2 before that is overwritten, and x[c] is
            // replaced last because both states need the section's input.
            s.z1[c] = s.b1 * x[c] - s.a1 * y + s.z2[c];
            s.z2[c] = s.b2 * x[c] - s.a2 * y;
            x[c] = y;
        }
    }
    left = static_cast<float> (x[0]);
    right = static_cast<float> (x[1]);
}

double eqSectionMagnitude (const EqSection& s, double hertz, double rate) noexcept
{
    const double w = kTwoPi * hertz / rate;
    // Here z1 and z2 are the one- and two-sample delays z⁻¹ and z⁻² on the unit circle, not the
    // section's memory of the same names.
    const std::complex<double> z1 = std::polar (1.0, -w);
    const std::complex<double> z2 = z1 * z1;
    return std::abs ((s.b0 + s.b1 * z1 + s.b2 * z2) / (1.0 + s.a1 * z1 + s.a2 * z2));
}

double eqCurveFrequency (int index) noexcept
{
    const int i = std::clamp (index, 0, kEqCurvePoints - 1);
    // Equal steps of the index are equal frequency ratios over three decades: index 0 gives 20 Hz,
    // 130 about 632 Hz and 260 gives 20 kHz.
    return 20.0 * std::pow (1000.0, static_cast<double> (i) / (kEqCurvePoints - 1));
}

void computeEqCurve (const EqParams& params, double rate, std::array<float, kEqCurvePoints>& magnitudes) noexcept
{
    // A finite rate of 0 or below becomes 8000 here, so the fallback inside the design is not
    // reached.
    rate = std::isfinite (rate) ? std::max (rate, kMinDisplayRate) : kFallbackSampleRate;
    EqSections sections {};
    const int n = designEqSections (params, rate, sections);
    for (int i = 0; i < kEqCurvePoints; ++i)
    {
        // Sections in series multiply their magnitudes, so an EQ without sections yields exactly
        // 1.0 at every point.
        double m = 1.0;
        for (size_t s = 0; s < static_cast<size_t> (n); ++s)
            m *= eqSectionMagnitude (sections[s], eqCurveFrequency (i), rate);
        magnitudes[static_cast<size_t> (i)] = static_cast<float> (m);
    }
}
} // namespace quav
