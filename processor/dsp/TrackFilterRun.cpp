#include "processor/dsp/TrackFilter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// A run of samples through the track filter: what a control period of a track needs.
namespace quav
{
void TrackFilter::processRun (const TrackFilterControls& controls, const float* filterEnvelope, float* left,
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
    // Each channel keeps its own memory, so one after the other gives what sample by
    // sample gives.
    advanceLfo (controls, count);
    runChannel (0, left, count);
    runChannel (1, right, count);
}

// The LFO phase's steps of `count` samples, the same additions `prepareSample` makes.
void TrackFilter::advanceLfo (const TrackFilterControls& controls, int count) noexcept
{
    if (! std::isfinite (controls.lfoRate))
        return;
    const double step = controls.lfoRate / rate;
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
    // An infinite envelope value times a zero amount would modulate by NaN.
    for (int i = 0; i < count; ++i)
        if (! std::isfinite (filterEnvelope[i]))
            return false;
    const float ceiling = cutoffCeiling();
    const float target =
        std::isfinite (controls.cutoff) ? std::clamp (controls.cutoff, kLowestCutoff, ceiling) : ceiling;
    if (! (voiceCutoff > 0.0f) || voiceCutoff != lastGlide.from || target != lastGlide.target ||
        lastGlide.result != voiceCutoff)
        return false;
    const CoefficientKey key { voiceCutoff, controls.resonance, controls.drive,
                               std::clamp (controls.kind, 0, kNumFilterKinds - 1) };
    return std::memcmp (&key, &madeFor, sizeof (key)) == 0;
}

void TrackFilter::runChannel (int channel, float* data, int count) noexcept
{
    auto& m = memory[static_cast<size_t> (channel)];
    const bool driven = coeffs.preGain > 1.0f;
    const auto run = [data, count] (auto&& step)
    {
        for (int i = 0; i < count; ++i)
            data[i] = step (data[i]);
    };
    switch (coeffs.kind)
    {
        case fkLowPass24: run ([&] (float y) { return processLadder (m, y); }); break;
        case fkCombPlus:
        case fkCombMinus: run ([&] (float y) { return processComb (channel, driven ? driveInput (y) : y); }); break;
        case fkHighPass24: run ([&] (float y) { return processHighPass24 (m, driven ? driveInput (y) : y); }); break;
        case fkLowPass:
        case fkHighPass:
        case fkBandPass:
        default: run ([&] (float y) { return processStateVariable (m, driven ? driveInput (y) : y); }); break;
    }
}
} // namespace quav
