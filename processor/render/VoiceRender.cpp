#include "processor/render/TrackRange.h"

#include "processor/render/VoiceSteps.h"

#include <bit>
#include <cmath>

// The per-sample part of a track's range render that follows the voice: the window edge,
// envelopes, grains, tails and the sample reads.
namespace quav
{
namespace
{
constexpr float kLn3 = 1.0986123f;
constexpr float kInstantSeconds = 0.0005f;

float coefficientFor (float seconds, float exponent, double rate) noexcept
{
    // A time this short is a step: no curve would be audible.
    if (! (seconds > kInstantSeconds))
        return 0.0f;
    return static_cast<float> (std::exp (-static_cast<double> (exponent) / (seconds * rate)));
}

void raiseTrackPeak (std::atomic<float>& meter, float peak) noexcept
{
    float seen = meter.load (std::memory_order_relaxed);
    while (peak > seen && ! meter.compare_exchange_weak (seen, peak, std::memory_order_relaxed))
    {
    }
}
} // namespace

// Here rather than with the other voice code: the render sets the filter envelope on every
// sample, and in this file the unchanged case folds into the sample loop.
float VoiceEnvelope::setParameters (float a, float d, float s, float r) noexcept
{
    if (! dirty && a == attack && d == decay && s == sustain && r == release)
        return sustainLevel;

    attack = a;
    decay = d;
    sustain = s;
    release = r;
    dirty = false;
    const double rate = sampleRate > 0.0 ? sampleRate : kFallbackSampleRate;
    attackCoef = coefficientFor (a, kLn3, rate);
    decayCoef = coefficientFor (d, 4.4f, rate);
    sustainLevel = std::isfinite (s) ? std::clamp (s, 0.0f, 1.0f) : 1.0f;
    return sustainLevel;
}

void TrackRange::render (int start, int end)
{
    if (! prepare (start))
        return;
    for (int g = 0; g < kGrainsPerTrack; ++g)
        if (v.grains[static_cast<size_t> (g)].samplesLeft > 0)
            liveGrains |= 1u << g;
    freshGrains = liveGrains;

    // Period by period: the voice's samples first, then the filter, the inserts and the
    // outputs over all of them (nothing in the voice reads what those steps leave).
    bool ended = false;
    for (int from = start; from < end && ! ended; from += kControlPeriod)
    {
        if (from > start)
            readControls (from);
        ended = gatherPeriod (from, std::min (from + kControlPeriod, end));
        finishPeriod();
    }

    if (peakSeen > 0.0f)
        raiseTrackPeak (p.trackPeak[t], peakSeen);
    publishPlayhead();
}

// The voice's samples of one control period; true when the voice ended the range.
// Flattened: the sample's steps below are too large for the compiler to fold in on its own.
[[gnu::flatten]] bool TrackRange::gatherPeriod (int from, int to) noexcept
{
    period.count = 0;
    for (int i = runPlainly (from, to); i < to; ++i)
    {
        if (! v.active && v.tailCount == 0 && v.ratchetsLeft == 0 && insertTail)
        {
            // Only the inserts' tails sound: they run on silence.
            addToPeriod (i, 0.0f, 0.0f, 0.0f, false);
            continue;
        }

        if (v.ratchetsLeft > 0)
            ratchetRepeat();

        const auto edge = reachWindowEdge();
        if (edge == WindowEdge::endRange)
            return true;
        if (edge == WindowEdge::skipSample)
            continue;
        voiceSample (i);
    }
    return false;
}

// The per-sample steps below are inline so that the compiler folds them back into the
// sample loop: they are used here only, and a call per step and sample costs render time.
inline TrackRange::WindowEdge TrackRange::reachWindowEdge() noexcept
{
    if (! (v.active || v.tailCount > 0))
        return WindowEdge::playOn;
    const double position = v.position;
    if (! (w.backwards ? position <= w.first : position >= w.last))
        return WindowEdge::playOn;

    if (w.looping)
    {
        if (n > 1 && v.level >= 0.001f)
        {
            const double guard = std::max (v.increment, 0.25) * v.playedRate * 0.005 + 2.0;
            if (w.backwards ? position - guard > 0.0 : position + guard < n - 1)
                makeLoopOverlap (position);
        }
        v.position = w.backwards ? w.last : w.first;
        return WindowEdge::playOn;
    }

    v.active = false;
    if (v.tailCount > 0)
        return WindowEdge::playOn;
    return v.ratchetsLeft == 0 && ! insertTail ? WindowEdge::endRange : WindowEdge::skipSample;
}

inline void TrackRange::voiceSample (int i) noexcept
{
    v.position = std::clamp (v.position, 0.0, static_cast<double> (n - 1));
    const float gate = stepGate();
    glideVolumeAndPan();

    float env = v.ampEnvelope.step();
    if (live == liveThru)
        env = 1.0f;
    v.level = (scrub >= 0.0f ? 1.0f : env) * gate;
    v.increment = params.rate;

    float tailL = 0.0f, tailR = 0.0f;
    if (v.tailCount > 0)
        sumTails (env, tailL, tailR);

    if (grainsOn)
        stepGrainClock();

    float fenv = 0.0f;
    if (filterOn)
    {
        v.filterEnvelope.setParameters (params.filterAttack, params.filterDecay, params.filterSustain,
                                        params.filterRelease);
        fenv = v.filterEnvelope.step();
    }

    const float e = edgeSmoothing();
    const float b = stepAccent();
    const float common = e * b * gate * params.sampleGain * v.volumeNow * v.velocity * v.level;
    float left = 0.0f, right = 0.0f;
    voiceChannels (common, tailL, tailR, left, right);
    addToPeriod (i, left, right, fenv, true);

    if (grainsOn)
        publishGrains (i);
    else if (v.grains[0].samplesLeft > 0 || v.grainCountdown != 0
             || p.grainDisplayPos[t * kGrainsPerTrack].load (std::memory_order_relaxed) >= 0.0f)
        clearGrains();

    movePlayPosition();
}

// The hit's gate, faded in over the first samples after a loop overlap.
inline float TrackRange::stepGate() noexcept
{
    float gate = v.active ? 1.0f : 0.0f;
    if (v.fadeInLeft > 0)
    {
        gate *= 1.0f - static_cast<float> (v.fadeInLeft) / static_cast<float> (std::max (v.fadeInLength, 1));
        v.fadeInLeft -= 1;
    }
    return gate;
}

inline void TrackRange::glideVolumeAndPan() noexcept
{
    if (v.resetSmoothing || v.volumeNow < 0.0f)
    {
        v.volumeNow = params.volumeTarget;
        v.panLeftNow = params.panLeft;
        v.panRightNow = params.panRight;
        v.resetSmoothing = false;
    }
    else
    {
        v.volumeNow += (params.volumeTarget - v.volumeNow) * glideCoef;
        v.panLeftNow += (params.panLeft - v.panLeftNow) * glideCoef;
        v.panRightNow += (params.panRight - v.panRightNow) * glideCoef;
    }
}

// SMOOTH: the level ramps over the first and last smoothFrames of the window.
inline float TrackRange::edgeSmoothing() const noexcept
{
    if (! smoothOn)
        return 1.0f;
    return std::min (std::clamp (static_cast<float> (w.last - v.position) / smoothFrames, 0.0f, 1.0f),
                     std::clamp (static_cast<float> (v.position - w.first) / smoothFrames, 0.0f, 1.0f));
}

// An accented hit starts louder and falls back to its level over the accent length.
inline float TrackRange::stepAccent() noexcept
{
    float boost = 1.0f;
    if (v.accentLeft > 0 && v.accentLength > 0)
    {
        boost = 1.0f + (v.accentBoost - 1.0f) * static_cast<float> (v.accentLeft) / static_cast<float> (v.accentLength);
        v.accentLeft -= 1;
    }
    return boost;
}

// The voice's two channels: the sample (mixed with the grains), panned, with the tails
// added. A mono source is read once for both.
inline void TrackRange::voiceChannels (float common, float tailLeft, float tailRight, float& left,
                                       float& right) noexcept
{
    const bool mono = source[0] == source[1];
    float x[2];
    // Each channel read on its own, as the plain run reads it, so that both paths give the
    // same figures whichever takes a sample.
    x[0] = readCubic (source[0], n, v.position);
    x[1] = mono ? x[0] : readCubic (source[1], n, v.position);
    if (grainsOn)
    {
        const float mix = grainMixNow;
        float sum[2] = { 0.0f, 0.0f };
        sumGrains (mono, sum[0], sum[1]);
        for (int c = 0; c < 2; ++c)
            x[c] = x[c] * (1.0f - mix) + sum[c] * mix / grainRoot;
    }
    left = common * x[0] * v.panLeftNow;
    right = common * x[1] * v.panRightNow;
    if (v.tailCount > 0 || tailLeft != 0.0f)
    {
        left += params.sampleGain * tailLeft * v.panLeftNow * v.volumeNow;
        right += params.sampleGain * tailRight * v.panRightNow * v.volumeNow;
    }
}

inline void TrackRange::clearGrains() noexcept
{
    for (int g = 0; g < kGrainsPerTrack; ++g)
    {
        v.grains[static_cast<size_t> (g)].samplesLeft = 0;
        p.grainDisplayPos[t * kGrainsPerTrack + static_cast<size_t> (g)].store (-1.0f, std::memory_order_relaxed);
    }
    v.grainCountdown = 0;
    liveGrains = 0;
}

// SCRUB drags the position towards the finger; otherwise it moves by the increment.
inline void TrackRange::movePlayPosition() noexcept
{
    if (scrub >= 0.0f)
    {
        const double target = w.first + (w.last - w.first) * scrub;
        const double speed = std::clamp ((target - v.position) / std::max (0.012 * rate, 1.0), -8.0, 8.0);
        auto& velocity = p.scrubVelocity[t];
        velocity += (speed - velocity) * 0.004;
        v.position = std::clamp (v.position + velocity, w.first, std::max (w.last - 1.0, w.first));
    }
    else
    {
        v.position += w.backwards ? -v.increment : v.increment;
    }
}

} // namespace quav

using namespace quav;

void QUAVAudioProcessor::renderVoices (juce::AudioBuffer<float>& buffer, int startSample, int endSample)
{
    endSample = std::min (endSample, buffer.getNumSamples());
    if (startSample < 0 || startSample >= endSample)
        return;

    bool anySolo = false;
    for (const auto& s : solo)
        anySolo = anySolo || s.load (std::memory_order_relaxed);

    const juce::ScopedLock lock (sampleLock);
    for (int track = 0; track < kNumTracks; ++track)
        quav::TrackRange (*this, track, buffer, anySolo).render (startSample, endSample);
}
