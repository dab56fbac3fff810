#include "processor/render/GrainSteps.h"

#include <cmath>

// The common case of a voice's samples, worked through with the voice's state in locals:
// a hit that plays on with nothing but its envelopes, glides, accent, edge smoothing and
// grains to work out. The per-sample path (VoiceRender.cpp) takes every other case and the window's
// edge; both give the same figures.
namespace quav
{
bool TrackRange::playsPlainly() const noexcept
{
    // With the grains off, grains left from before must first be cleared by the per-sample path.
    return v.active && v.ratchetsLeft == 0 && v.tailCount == 0 && v.fadeInLeft <= 0 && scrub < 0.0f &&
           live == liveOff && ! v.resetSmoothing && v.volumeNow >= 0.0f &&
           (grainsOn || (v.grains[0].samplesLeft <= 0 && v.grainCountdown == 0 &&
                         ! (p.grainDisplayPos[t * kGrainsPerTrack].load (std::memory_order_relaxed) >= 0.0f)));
}

int TrackRange::runPlainly (int from, int to) noexcept
{
    if (from >= to || ! playsPlainly() || (w.backwards ? v.position <= w.first : v.position >= w.last))
        return from;
    return grainsOn ? runPlainlyWith<true> (from, to) : runPlainlyWith<false> (from, to);
}

template <bool grains>
int TrackRange::runPlainlyWith (int from, int to) noexcept
{
    if (filterOn)
        v.filterEnvelope.setParameters (params.filterAttack, params.filterDecay, params.filterSustain,
                                        params.filterRelease);
    VoiceEnvelope amp = v.ampEnvelope;
    VoiceEnvelope filterEnv = v.filterEnvelope;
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
    const bool wholeFrames = (step == 1.0 || step == -1.0) && position == std::floor (position);

    // With grains: each sample's voice read, level and pan until the grains' sums are known.
    struct Held
    {
        std::array<float, kControlPeriod> common, left, right, panLeft, panRight;
    } held;
    const int firstSlot = period.count;

    int i = from;
    for (; i < to; ++i)
    {
        // The window's edge (looping, ending, overlaps) is the per-sample path's.
        if (w.backwards ? position <= w.first : position >= w.last)
            break;
        position = std::clamp (position, 0.0, top);
        if (volume < 0.0f)
        {
            volume = params.volumeTarget;
            panLeft = params.panLeft;
            panRight = params.panRight;
        }
        else
        {
            volume += (params.volumeTarget - volume) * glideCoef;
            panLeft += (params.panLeft - panLeft) * glideCoef;
            panRight += (params.panRight - panRight) * glideCoef;
        }
        const float gate = 1.0f;
        level = amp.step() * gate;
        const float fenv = filterOn ? filterEnv.step() : 0.0f;

        float e = 1.0f;
        if (smoothOn)
            e = std::min (std::clamp (static_cast<float> (w.last - position) / smoothFrames, 0.0f, 1.0f),
                          std::clamp (static_cast<float> (position - w.first) / smoothFrames, 0.0f, 1.0f));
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
            x0 = source[0][frame];
            x1 = source[1][frame];
        }
        else
        {
            x0 = readCubic (source[0], n, position);
            x1 = mono ? x0 : readCubic (source[1], n, position);
        }
        const auto k = static_cast<size_t> (period.count++);
        period.at[k] = i;
        if constexpr (grains)
        {
            // The grains are mixed in once the run's length is known (below).
            const auto j = static_cast<size_t> (i - from);
            held.common[j] = common;
            held.left[j] = x0;
            held.right[j] = x1;
            held.panLeft[j] = panLeft;
            held.panRight[j] = panRight;
        }
        else
        {
            period.left[k] = common * x0 * panLeft;
            period.right[k] = common * x1 * panRight;
        }
        period.filterEnvelope[k] = fenv;
        period.voiced[k] = true;
        position += step;
    }

    if constexpr (grains)
        if (i > from)
        {
            std::array<float, kControlPeriod> sumLeft {}, sumRight {};
            gatherGrains (from, i - from, mono, sumLeft.data(), sumRight.data());
            const float mix = grainMixNow;
            for (int j = 0; j < i - from; ++j)
            {
                const auto h = static_cast<size_t> (j);
                const auto k = static_cast<size_t> (firstSlot + j);
                const float x0 = held.left[h] * (1.0f - mix) + sumLeft[h] * mix / grainRoot;
                const float x1 = held.right[h] * (1.0f - mix) + sumRight[h] * mix / grainRoot;
                period.left[k] = held.common[h] * x0 * held.panLeft[h];
                period.right[k] = held.common[h] * x1 * held.panRight[h];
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
        v.ampEnvelope = amp;
        v.filterEnvelope = filterEnv;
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
        for (int j = first; j < first + steps; ++j)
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
