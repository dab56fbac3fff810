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

template <bool grains> int TrackRange::runPlainlyWith (int from, int to) noexcept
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
        if constexpr (grains)
            stepGrainClock();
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
        if constexpr (grains)
        {
            const float mix = grainMixNow;
            float sum[2] = { 0.0f, 0.0f };
            sumGrains (mono, sum[0], sum[1]);
            x0 = x0 * (1.0f - mix) + sum[0] * mix / grainRoot;
            x1 = x1 * (1.0f - mix) + sum[1] * mix / grainRoot;
        }
        const auto k = static_cast<size_t> (period.count++);
        period.at[k] = i;
        period.left[k] = common * x0 * panLeft;
        period.right[k] = common * x1 * panRight;
        period.filterEnvelope[k] = fenv;
        period.voiced[k] = true;
        if constexpr (grains)
            publishGrains (i);
        position += step;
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
} // namespace quav
