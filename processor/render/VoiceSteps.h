#pragma once

#include "processor/dsp/CubicWeights.h"
#include "processor/dsp/FastMath.h"
#include "processor/render/TrackRange.h"

#include <bit>

// The per-sample steps of a voice's tails and grains and its two-channel cubic read, shared
// by the plain run (PlainVoiceRun.cpp) and the per-sample path (VoiceRender.cpp) so that both
// give the same figures. Only those two files include this.
namespace quav
{
// readCubic of both channels at one position; for two distinct channels the weights are
// worked out once for both.
inline void readCubicPair (const float* const* channels, bool mono, int frames, double position, float& first,
                           float& second) noexcept
{
    if (position >= 1.0 && position < static_cast<double> (frames) - 2.0)
    {
        const auto i = static_cast<int> (position);
        const auto t = static_cast<float> (position - i);
        if (mono)
        {
            // One channel: the nested form is the shorter sum.
            const float* p = channels[0] + i;
            first = second = catmullRomPoint (p[-1], p[0], p[1], p[2], t);
            return;
        }
        const auto weights = catmullRomWeights (t);
        first = weights.apply (channels[0] + i);
        second = weights.apply (channels[1] + i);
        return;
    }
    first = readCubicAtEdge (channels[0], frames, position);
    second = mono ? first : readCubicAtEdge (channels[1], frames, position);
}

// The tails' sum on this sample, each moved on; a tail that has run out or faded ends.
inline void TrackRange::sumTails (float env, float& tailL, float& tailR) noexcept
{
    const double edge = std::max (0.003 * ts.sampleRate, 1.0);
    double bend = 1.0;
    if (p.pitchBendTrack.load (std::memory_order_relaxed) == track)
        if (const float semis = p.pitchBendValue.load (std::memory_order_relaxed); semis != 0.0f)
            bend = std::exp2 (semis / 12.0);
    const bool stereoOut = p.mainChannelCount != 1;

    for (auto& tail : v.tails)
    {
        if (! tail.active)
            continue;
        const auto* tb = tail.buffer != nullptr ? tail.buffer : &ts.audio;
        double distance = tail.reverse ? tail.position - tail.start : tail.end - tail.position;
        if (distance <= 0.0 && tail.loops && tail.end - tail.start > 4.0 * edge)
        {
            tail.position = tail.reverse ? tail.end : tail.start;
            distance = tail.end - tail.start;
        }
        const int frames = tb->getNumSamples();
        if (distance <= 0.0 || tb->getNumChannels() < 1 || frames < 2 || tail.level <= 0.0001f)
        {
            tail.active = false;
            v.tailCount = std::max (v.tailCount - 1, 0);
            continue;
        }
        auto fade = static_cast<float> (std::clamp (distance / edge, 0.0, 1.0));
        if (tail.loops)
        {
            const double other = tail.reverse ? tail.end - tail.position : tail.position - tail.start;
            fade = std::min (fade, static_cast<float> (std::clamp (other / edge, 0.0, 1.0)));
        }
        const float gain = tail.level * fade * (tail.followsEnvelope ? env : 1.0f);
        const float l = readCubic (tb->getReadPointer (0), frames, tail.position) * gain;
        tailL += l;
        if (stereoOut)
            tailR += tb->getNumChannels() > 1 ? readCubic (tb->getReadPointer (1), frames, tail.position) * gain : l;

        tail.position += (tail.reverse ? -tail.increment : tail.increment) * bend;
        if (tail.fadeStep > 0.0f)
            tail.level = std::max (tail.level - tail.fadeStep, 0.0f);
    }
}

// Starts a grain when its countdown runs out.
inline void TrackRange::stepGrainClock() noexcept
{
    // A grain that ended on the last sample shows no window now.
    endedGrains = 0;

    const int was = v.grainCountdown;
    v.grainCountdown -= 1;
    if (was <= 1)
    {
        startGrain();
        liveGrains |= 1u << v.newestGrain;
        freshGrains |= 1u << v.newestGrain;
    }
}

// The window angles of the grains that have none yet: new grains, and at a range's start
// every one (cos x as sin (x + π/2), by the inline polynomial rather than a libm call).
inline void TrackRange::startGrainTurns() noexcept
{
    constexpr double pi = juce::MathConstants<double>::pi;
    for (unsigned fresh = freshGrains; fresh != 0; fresh &= fresh - 1)
    {
        const auto g = static_cast<size_t> (std::countr_zero (fresh));
        const auto& grain = v.grains[g];
        const int k = grain.length - grain.samplesLeft;
        const double step = 2.0 * pi / static_cast<float> (std::max (grain.length - 1, 1));
        const double angle = 2.0 * pi * static_cast<float> (k) / static_cast<float> (std::max (grain.length - 1, 1));
        const double cosAngle = sinFast (angle + 0.5 * pi), sinAngle = sinFast (angle);
        const double cosStep = sinFast (step + 0.5 * pi), sinStep = sinFast (step);
        grainTurns[g] = { cosAngle, cosAngle * cosStep + sinAngle * sinStep, 2.0 * cosStep };
    }
    freshGrains = 0;
}

// A sounding grain's window value on this sample, and its angle turned on to the next.
inline float TrackRange::grainWindowAt (int g) noexcept
{
    auto& turn = grainTurns[static_cast<size_t> (g)];
    const float window = 0.5f - 0.5f * static_cast<float> (turn.cos);
    // The next sample's cosine from this one and the last (cos (x + s) = 2 cos s cos x −
    // cos (x − s)): over the longest grain it stays within about 1e-8 of the series, below the
    // window's float rounding.
    const double next = turn.twiceCosStep * turn.cos - turn.before;
    turn.before = turn.cos;
    turn.cos = next;
    return window;
}

// The sounding grains' sum on this sample, each read where it is and then moved on: the
// slots in order, as a loop over all of them would add them.
inline void TrackRange::sumGrains (bool mono, float& left, float& right) noexcept
{
    if (freshGrains != 0)
        startGrainTurns();
    if (mono)
        sumGrainsOf<true> (left, right);
    else
        sumGrainsOf<false> (left, right);
}

template <bool mono>
inline void TrackRange::sumGrainsOf (float& left, float& right) noexcept
{
    // Grains read within the window, held at its ends. Between `lowInside` and `highInside`
    // a grain is within the window and clear of the audio's ends, where the read needs no
    // hold: one test for both (a NaN position fails it and takes the held read).
    const double low = std::min (w.first, w.last), high = std::max (w.first, w.last);
    const double lowInside = std::max (low, 1.0), highInside = std::min (high, static_cast<double> (n) - 2.0);
    for (unsigned sounding = liveGrains; sounding != 0; sounding &= sounding - 1)
    {
        const int g = std::countr_zero (sounding);
        auto& grain = v.grains[static_cast<size_t> (g)];
        const float window = grainWindowAt (g);
        const double at = grain.position;
        float r0, r1;
        if (at >= lowInside && at < highInside)
        {
            const auto i = static_cast<int> (at);
            const auto fraction = static_cast<float> (at - i);
            const float* p0 = source[0] + i;
            if constexpr (mono)
            {
                r0 = r1 = catmullRomPoint (p0[-1], p0[0], p0[1], p0[2], fraction);
            }
            else
            {
                const auto weights = catmullRomWeights (fraction);
                r0 = weights.apply (p0);
                r1 = weights.apply (source[1] + i);
            }
        }
        else
        {
            readCubicPair (source.data(), mono, n, std::clamp (at, low, high), r0, r1);
        }
        left += r0 * window * grain.gainLeft;
        right += r1 * window * grain.gainRight;

        grain.position += grain.increment;
        if (--grain.samplesLeft == 0)
        {
            liveGrains &= ~(1u << g);
            endedGrains |= 1u << g;
        }
    }
}

inline void TrackRange::publishGrains (int i) noexcept
{
    v.grainShown = v.grains[static_cast<size_t> (v.newestGrain)].position;
    if (i % 64 == 0)
        showGrains();
}

// Each slot's position and window value on the sample just rendered, for the editor. A
// grain's window on that sample is the cosine its turn kept as `before`; a grain that ended
// on it still shows its last value, one that ended earlier none.
inline void TrackRange::showGrains() noexcept
{
    const unsigned shown = liveGrains | endedGrains;
    for (int g = 0; g < kGrainsPerTrack; ++g)
    {
        const auto& grain = v.grains[static_cast<size_t> (g)];
        const auto k = t * kGrainsPerTrack + static_cast<size_t> (g);
        p.grainDisplayPos[k].store (grain.samplesLeft > 0 ? static_cast<float> (grain.position / n) : -1.0f,
                                    std::memory_order_relaxed);
        const float window = (shown & (1u << g)) != 0
                                 ? 0.5f - 0.5f * static_cast<float> (grainTurns[static_cast<size_t> (g)].before)
                                 : 0.0f;
        p.grainDisplayWindow[k].store (window, std::memory_order_relaxed);
    }
}

} // namespace quav
