#include "processor/render/VoiceSteps.h"

#include "processor/dsp/HotClones.h"

#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The common case of a voice's samples, worked through with the voice's state in locals:
// a hit that plays on with nothing but its envelopes, glides, accent, edge smoothing, tails,
// grains and repeat countdown to work out. The per-sample path (VoiceRender.cpp) takes every
// other case, the window's edge and the sample a repeat starts on; both give the same figures.
namespace quav
{
#if defined(__SSE2__)
namespace
{
// Four cubic reads at once, one per lane, each lane exactly as catmullRomPoint computes it
// (the same operations in the same order, so the same roundings).
inline __m128 catmullRomQuad (__m128 pm1, __m128 p0, __m128 p1, __m128 p2, __m128 t) noexcept
{
    const __m128 half = _mm_set1_ps (0.5f);
    const __m128 a = _mm_mul_ps (half, _mm_sub_ps (p1, pm1));
    __m128 b = _mm_sub_ps (pm1, _mm_mul_ps (_mm_set1_ps (2.5f), p0));
    b = _mm_add_ps (b, _mm_mul_ps (_mm_set1_ps (2.0f), p1));
    b = _mm_sub_ps (b, _mm_mul_ps (half, p2));
    const __m128 c =
        _mm_add_ps (_mm_mul_ps (_mm_set1_ps (1.5f), _mm_sub_ps (p0, p1)), _mm_mul_ps (half, _mm_sub_ps (p2, pm1)));
    return _mm_add_ps (p0, _mm_mul_ps (t, _mm_add_ps (a, _mm_mul_ps (t, _mm_add_ps (b, _mm_mul_ps (t, c))))));
}

// The four weights of catmullRomWeights for four fractions, lane by lane.
struct WeightsQuad
{
    __m128 before, at, after, next;

    explicit WeightsQuad (__m128 t) noexcept
    {
        const __m128 t2 = _mm_mul_ps (t, t);
        const __m128 half = _mm_set1_ps (0.5f);
        const __m128 oneHalf = _mm_set1_ps (1.5f);
        before = _mm_mul_ps (t, _mm_add_ps (_mm_set1_ps (-0.5f),
                                            _mm_mul_ps (t, _mm_sub_ps (_mm_set1_ps (1.0f), _mm_mul_ps (half, t)))));
        at = _mm_add_ps (_mm_set1_ps (1.0f), _mm_mul_ps (t2, _mm_add_ps (_mm_set1_ps (-2.5f), _mm_mul_ps (oneHalf, t))));
        after = _mm_mul_ps (t, _mm_add_ps (half, _mm_mul_ps (t, _mm_sub_ps (_mm_set1_ps (2.0f), _mm_mul_ps (oneHalf, t)))));
        next = _mm_mul_ps (t2, _mm_add_ps (_mm_set1_ps (-0.5f), _mm_mul_ps (half, t)));
    }

    __m128 apply (__m128 pm1, __m128 p0, __m128 p1, __m128 p2) const noexcept
    {
        return _mm_add_ps (_mm_add_ps (_mm_add_ps (_mm_mul_ps (before, pm1), _mm_mul_ps (at, p0)), _mm_mul_ps (after, p1)),
                           _mm_mul_ps (next, p2));
    }
};

// The four points around frames i0..i3 of one channel, as four lanes each of the points
// before, at, after and next.
struct PointsQuad
{
    __m128 before, at, after, next;

    PointsQuad (const float* channel, int i0, int i1, int i2, int i3) noexcept
        : before (_mm_loadu_ps (channel + i0 - 1)), at (_mm_loadu_ps (channel + i1 - 1)),
          after (_mm_loadu_ps (channel + i2 - 1)), next (_mm_loadu_ps (channel + i3 - 1))
    {
        _MM_TRANSPOSE4_PS (before, at, after, next);
    }
};
} // namespace
#endif

bool TrackRange::playsPlainly() const noexcept
{
    // With the grains off, grains left from before must first be cleared by the per-sample path.
    return v.active && v.fadeInLeft <= 0 && scrub < 0.0f &&
           live == liveOff && ! v.resetSmoothing && v.volumeNow >= 0.0f &&
           (grainsOn || (v.grains[0].samplesLeft <= 0 && v.grainCountdown == 0 &&
                         ! (p.grainDisplayPos[t * kGrainsPerTrack].load (std::memory_order_relaxed) >= 0.0f)));
}

[[gnu::flatten, QUAV_HOT_CLONES]] int TrackRange::runPlainly (int from, int to) noexcept
{
    if (from >= to || ! playsPlainly() || (w.backwards ? v.position <= w.first : v.position >= w.last))
        return from;
    // While repeats are due, the run stops before the sample on which the repeat countdown
    // runs out (ratchetRepeat's own step); until then each sample only counts down.
    const bool ratchets = v.ratchetsLeft > 0;
    if (ratchets)
    {
        const int quietSamples = v.ratchetCountdown - 1;
        if (quietSamples <= 0)
            return from;
        to = std::min (to, from + quietSamples);
    }
    int end = from;
    if (v.tailCount > 0)
        end = grainsOn ? runPlainlyWith<true, true> (from, to) : runPlainlyWith<false, true> (from, to);
    else
        end = grainsOn ? runPlainlyWith<true, false> (from, to) : runPlainlyWith<false, false> (from, to);
    if (ratchets)
        v.ratchetCountdown -= end - from;
    return end;
}

namespace
{
// An envelope's moving part in plain values that the run keeps in registers: as a struct
// in the run's frame its level went through memory on every sample, and that store and
// load lengthened the chain from one sample's level to the next. Steps by VoiceEnvelope's
// own step on these values.
struct EnvelopeSteps
{
    int stage;
    float level;
    const float sustainLevel, attackCoef, decayCoef;

    explicit EnvelopeSteps (const VoiceEnvelope& envelope) noexcept
        : stage (envelope.stage)
        , level (envelope.level)
        , sustainLevel (envelope.sustainLevel)
        , attackCoef (envelope.attackCoef)
        , decayCoef (envelope.decayCoef)
    {
    }

    float step() noexcept { return VoiceEnvelope::stepStage (stage, level, sustainLevel, attackCoef, decayCoef); }

    void storeIn (VoiceEnvelope& envelope) const noexcept
    {
        envelope.stage = stage;
        envelope.level = level;
    }
};
} // namespace

template <bool grains, bool tails>
int TrackRange::runPlainlyWith (int from, int to) noexcept
{
    if (filterOn)
        v.filterEnvelope.setParameters (params.filterAttack, params.filterDecay, params.filterSustain,
                                        params.filterRelease);
    EnvelopeSteps amp (v.ampEnvelope);
    EnvelopeSteps filterEnv (v.filterEnvelope);
    double position = v.position;
    float volume = v.volumeNow, panLeft = v.panLeftNow, panRight = v.panRightNow, level = v.level;
    int accentLeft = v.accentLeft;
    const int accentLength = v.accentLength;
    const float accentBoost = v.accentBoost, velocity = v.velocity, gain = params.sampleGain;
    const double step = w.backwards ? -params.rate : params.rate;
    const double top = static_cast<double> (n - 1);
    const bool mono = source[0] == source[1];
    // At a whole frame the cubic read is the frame itself, and a step of one frame keeps
    // every read on whole frames (the clamp's ends are whole frames too).
    // (Whole by truncation, which is the floor for a whole number; far below the range where
    // the conversion could overflow.)
    const bool wholeFrames = (step == 1.0 || step == -1.0) && std::abs (position) < 1.0e15 &&
                             position == static_cast<double> (static_cast<long long> (position));

    // With grains: each sample's voice read, level, pan and tails until the grains' sums are known.
    struct Held
    {
        std::array<float, kControlPeriod> common, left, right, panLeft, panRight, tailLeft, tailRight;
        std::array<bool, kControlPeriod> withTails;
    } held;
    const int firstSlot = period.count;

    // What the loop reads of the range, and the period it writes, in locals: its stores of
    // samples could otherwise alias them and have them read again on every sample.
    const double first = w.first, last = w.last;
    const bool backwards = w.backwards, filtering = filterOn, smoothing = smoothOn;
    const float volumeTarget = params.volumeTarget, panLeftTarget = params.panLeft,
                panRightTarget = params.panRight, glide = glideCoef, smoothLength = smoothFrames;
    const float* const channel0 = source[0];
    const float* const channel1 = source[1];
    const int frames = n;
    int count = period.count;
    int* const at = period.at.data();
    float* const outLeft = period.left.data();
    float* const outRight = period.right.data();
    float* const filterEnvelopes = period.filterEnvelope.data();
    bool* const voiced = period.voiced.data();

    int i = from;
    for (; i < to; ++i)
    {
        // The window's edge (looping, ending, overlaps) is the per-sample path's.
        if (backwards ? position <= first : position >= last)
            break;
        position = std::clamp (position, 0.0, top);
        if (volume < 0.0f)
        {
            volume = volumeTarget;
            panLeft = panLeftTarget;
            panRight = panRightTarget;
        }
        else
        {
            volume += (volumeTarget - volume) * glide;
            panLeft += (panLeftTarget - panLeft) * glide;
            panRight += (panRightTarget - panRight) * glide;
        }
        const float gate = 1.0f;
        const float env = amp.step();
        level = env * gate;
        float tailLeft = 0.0f, tailRight = 0.0f;
        if constexpr (tails)
            if (v.tailCount > 0)
                sumTails (env, tailLeft, tailRight);
        const float fenv = filtering ? filterEnv.step() : 0.0f;

        float e = 1.0f;
        if (smoothing)
            e = std::min (std::clamp (static_cast<float> (last - position) / smoothLength, 0.0f, 1.0f),
                          std::clamp (static_cast<float> (position - first) / smoothLength, 0.0f, 1.0f));
        float b = 1.0f;
        if (accentLeft > 0 && accentLength > 0)
        {
            b = 1.0f + (accentBoost - 1.0f) * static_cast<float> (accentLeft) / static_cast<float> (accentLength);
            accentLeft -= 1;
        }
        const float common = e * b * gate * gain * volume * velocity * level;
        float x0 = 0.0f, x1 = 0.0f;
        if (wholeFrames)
        {
            const auto frame = static_cast<size_t> (position);
            x0 = channel0[frame];
            x1 = channel1[frame];
        }
        else
        {
            x0 = readCubic (channel0, frames, position);
            x1 = mono ? x0 : readCubic (channel1, frames, position);
        }
        // The tails join as the per-sample path adds them, while any is left or sounds.
        bool withTails = false;
        float tailTermLeft = 0.0f, tailTermRight = 0.0f;
        if constexpr (tails)
            if (v.tailCount > 0 || tailLeft != 0.0f)
            {
                withTails = true;
                tailTermLeft = gain * tailLeft * panLeft * volume;
                tailTermRight = gain * tailRight * panRight * volume;
            }
        const auto k = static_cast<size_t> (count++);
        at[k] = i;
        if constexpr (grains)
        {
            // The grains are mixed in once the run's length is known (below).
            const auto j = static_cast<size_t> (i - from);
            held.common[j] = common;
            held.left[j] = x0;
            held.right[j] = x1;
            held.panLeft[j] = panLeft;
            held.panRight[j] = panRight;
            held.tailLeft[j] = tailTermLeft;
            held.tailRight[j] = tailTermRight;
            held.withTails[j] = withTails;
        }
        else
        {
            outLeft[k] = common * x0 * panLeft;
            outRight[k] = common * x1 * panRight;
            if (withTails)
            {
                outLeft[k] += tailTermLeft;
                outRight[k] += tailTermRight;
            }
        }
        filterEnvelopes[k] = fenv;
        voiced[k] = true;
        position += step;
    }
    period.count = count;

    if constexpr (grains)
        if (i > from)
        {
            std::array<float, kControlPeriod> sumLeft {}, sumRight {};
            gatherGrains (from, i - from, mono, sumLeft.data(), sumRight.data());
            const float mix = grainMixNow;
            int j = 0;
#if defined(__SSE2__)
            // Four samples at a time (each lane as the loop below works it out), the whole
            // period in the common case: the divisions by the root then go four to one.
            const __m128 dry = _mm_set1_ps (1.0f - mix), wet = _mm_set1_ps (mix), root = _mm_set1_ps (grainRoot);
            for (; j + 4 <= i - from; j += 4)
            {
                const auto h = static_cast<size_t> (j);
                const auto k = static_cast<size_t> (firstSlot + j);
                const __m128 x0 = _mm_add_ps (_mm_mul_ps (_mm_loadu_ps (&held.left[h]), dry),
                                              _mm_div_ps (_mm_mul_ps (_mm_loadu_ps (&sumLeft[h]), wet), root));
                const __m128 x1 = _mm_add_ps (_mm_mul_ps (_mm_loadu_ps (&held.right[h]), dry),
                                              _mm_div_ps (_mm_mul_ps (_mm_loadu_ps (&sumRight[h]), wet), root));
                const __m128 common = _mm_loadu_ps (&held.common[h]);
                const __m128 left = _mm_mul_ps (_mm_mul_ps (common, x0), _mm_loadu_ps (&held.panLeft[h]));
                const __m128 right = _mm_mul_ps (_mm_mul_ps (common, x1), _mm_loadu_ps (&held.panRight[h]));
                _mm_storeu_ps (&period.left[k], left);
                _mm_storeu_ps (&period.right[k], right);
                if constexpr (tails)
                    for (size_t m = 0; m < 4; ++m)
                        if (held.withTails[h + m])
                        {
                            period.left[k + m] += held.tailLeft[h + m];
                            period.right[k + m] += held.tailRight[h + m];
                        }
            }
#endif
            for (; j < i - from; ++j)
            {
                const auto h = static_cast<size_t> (j);
                const auto k = static_cast<size_t> (firstSlot + j);
                const float x0 = held.left[h] * (1.0f - mix) + sumLeft[h] * mix / grainRoot;
                const float x1 = held.right[h] * (1.0f - mix) + sumRight[h] * mix / grainRoot;
                period.left[k] = held.common[h] * x0 * held.panLeft[h];
                period.right[k] = held.common[h] * x1 * held.panRight[h];
                if (held.withTails[h])
                {
                    period.left[k] += held.tailLeft[h];
                    period.right[k] += held.tailRight[h];
                }
            }
        }

    if (i > from)
    {
        v.position = position;
        v.volumeNow = volume;
        v.panLeftNow = panLeft;
        v.panRightNow = panRight;
        v.level = level;
        v.increment = params.rate;
        v.accentLeft = accentLeft;
        amp.storeIn (v.ampEnvelope);
        filterEnv.storeIn (v.filterEnvelope);
    }
    return i;
}
// The grains' sums over `count` samples from block sample `from`, grain by grain: each
// sounding grain runs through the samples with its state in locals. Each sample's sum still
// adds the grains in slot order from 0, so the figures are those of a pass over the grains
// on every sample. The run is cut where a grain starts (the slot it takes depends on every
// grain's state then) and after a sample the editor is shown.
void TrackRange::gatherGrains (int from, int count, bool mono, float* left, float* right) noexcept
{
    for (int j = 0; j < count;)
    {
        stepGrainClock();
        // The clock runs out again `grainCountdown` samples on (at least one).
        int end = std::min (count, j + std::max (v.grainCountdown, 1));
        const int shownAt = ((from + j + 63) / 64) * 64 - from;
        if (shownAt < end)
            end = shownAt + 1;
        v.grainCountdown -= end - j - 1;
        if (freshGrains != 0)
            startGrainTurns();
        if (mono)
            runGrains<true> (j, end, left, right);
        else
            runGrains<false> (j, end, left, right);
        j = end;
        if (shownAt == end - 1)
            showGrains();
    }
    v.grainShown = v.grains[static_cast<size_t> (v.newestGrain)].position;
}

// The sounding grains over samples [first, end) of a run.
template <bool mono>
void TrackRange::runGrains (int first, int end, float* left, float* right) noexcept
{
    const double low = std::min (w.first, w.last), high = std::max (w.first, w.last);
    const double lowInside = std::max (low, 1.0), highInside = std::min (high, static_cast<double> (n) - 2.0);
    const float* const channel0 = source[0];
    const float* const channel1 = source[1];
    for (unsigned sounding = liveGrains; sounding != 0; sounding &= sounding - 1)
    {
        const int g = std::countr_zero (sounding);
        auto& grain = v.grains[static_cast<size_t> (g)];
        auto& turn = grainTurns[static_cast<size_t> (g)];
        const int steps = std::min (end - first, grain.samplesLeft);
        double at = grain.position, cosNow = turn.cos, before = turn.before;
        const double increment = grain.increment, twiceCosStep = turn.twiceCosStep;
        const float gainLeft = grain.gainLeft, gainRight = grain.gainRight;
        int j = first;
        const int stop = first + steps;
#if defined(__SSE2__)
        // Four samples at a time while all four read inside: a grain moves one way, so its
        // first and fourth position inside hold the two between.
        for (; j + 4 <= stop; j += 4)
        {
            const double at1 = at + increment, at2 = at1 + increment, at3 = at2 + increment;
            if (! (at >= lowInside && at < highInside && at3 >= lowInside && at3 < highInside))
                break;
            const auto i0 = static_cast<int> (at), i1 = static_cast<int> (at1), i2 = static_cast<int> (at2),
                       i3 = static_cast<int> (at3);
            const __m128 fraction = _mm_setr_ps (static_cast<float> (at - i0), static_cast<float> (at1 - i1),
                                                 static_cast<float> (at2 - i2), static_cast<float> (at3 - i3));
            alignas (16) float windows[4];
            for (float& window : windows)
            {
                window = 0.5f - 0.5f * static_cast<float> (cosNow);
                const double next = twiceCosStep * cosNow - before;
                before = cosNow;
                cosNow = next;
            }
            const __m128 window = _mm_load_ps (windows);
            __m128 r0, r1;
            const PointsQuad points0 (channel0, i0, i1, i2, i3);
            if constexpr (mono)
            {
                r0 = r1 = catmullRomQuad (points0.before, points0.at, points0.after, points0.next, fraction);
            }
            else
            {
                const WeightsQuad weights (fraction);
                const PointsQuad points1 (channel1, i0, i1, i2, i3);
                r0 = weights.apply (points0.before, points0.at, points0.after, points0.next);
                r1 = weights.apply (points1.before, points1.at, points1.after, points1.next);
            }
            _mm_storeu_ps (left + j, _mm_add_ps (_mm_loadu_ps (left + j),
                                                 _mm_mul_ps (_mm_mul_ps (r0, window), _mm_set1_ps (gainLeft))));
            _mm_storeu_ps (right + j, _mm_add_ps (_mm_loadu_ps (right + j),
                                                  _mm_mul_ps (_mm_mul_ps (r1, window), _mm_set1_ps (gainRight))));
            at = at3 + increment;
        }
#endif
        for (; j < stop; ++j)
        {
            const float window = 0.5f - 0.5f * static_cast<float> (cosNow);
            const double next = twiceCosStep * cosNow - before;
            before = cosNow;
            cosNow = next;
            float r0, r1;
            if (at >= lowInside && at < highInside)
            {
                const auto i = static_cast<int> (at);
                const auto fraction = static_cast<float> (at - i);
                const float* p0 = channel0 + i;
                if constexpr (mono)
                {
                    r0 = r1 = catmullRomPoint (p0[-1], p0[0], p0[1], p0[2], fraction);
                }
                else
                {
                    const auto weights = catmullRomWeights (fraction);
                    r0 = weights.apply (p0);
                    r1 = weights.apply (channel1 + i);
                }
            }
            else
            {
                readCubicPair (source.data(), mono, n, std::clamp (at, low, high), r0, r1);
            }
            left[j] += r0 * window * gainLeft;
            right[j] += r1 * window * gainRight;
            at += increment;
        }
        grain.position = at;
        turn.cos = cosNow;
        turn.before = before;
        grain.samplesLeft -= steps;
        if (grain.samplesLeft == 0)
        {
            liveGrains &= ~(1u << g);
            if (first + steps == end)
                endedGrains |= 1u << g;
        }
    }
}
} // namespace quav
