#include "processor/PluginProcessor.h"

#include <bit>
#include <cstdint>

using namespace quav;

namespace
{
// What an out-of-range track gets back; nothing reads it.
constexpr TrackFilterSetup kUnusedFilterSetup {};
} // namespace

// The processor's side of the track filters and track EQs: preparing them, the per-track
// clear requests, and the per-sample calls the voices make through the render's hooks.

void QUAVAudioProcessor::prepareSoundShaping (double rate)
{
    const auto perTrack = static_cast<size_t> (2 * kCombDelayFrames);
    const bool haveLines = combLines.size() >= perTrack * kNumTracks;
    for (size_t t = 0; t < trackFilters.size(); ++t)
    {
        float* left = haveLines ? combLines.data() + t * perTrack : nullptr;
        float* right = haveLines ? left + kCombDelayFrames : nullptr;
        trackFilters[t].attachCombLines (left, right, &combWrite[2 * t], &combWrite[2 * t + 1], kCombDelayFrames);
        trackFilters[t].prepare (rate);
        trackFilterClearRequest[t].store (false);
    }
    for (auto& eqUnit : trackEqs)
        prepareEqFilter (eqUnit, rate);
}

void QUAVAudioProcessor::requestTrackFilterClear (int track) noexcept
{
    if (validTrack (track))
        trackFilterClearRequest[static_cast<size_t> (track)].store (true);
}

void QUAVAudioProcessor::applyTrackFilterClears() noexcept
{
    for (size_t t = 0; t < trackFilters.size(); ++t)
        if (trackFilterClearRequest[t].load() && trackFilterClearRequest[t].exchange (false))
            trackFilters[t].clear();
}

const TrackFilterSetup& QUAVAudioProcessor::prepareTrackFilter (int track, const VoiceParams& params, float fenv,
                                                               bool filterEnabled) noexcept
{
    if (! validTrack (track))
        return kUnusedFilterSetup;
    const auto t = static_cast<size_t> (track);
    TrackFilterControls controls;
    controls.kind = filterKind[t].load();
    controls.cutoff = params.cutoff;
    controls.resonance = params.resonance;
    controls.envAmount = params.envAmount;
    controls.drive = params.drive;
    controls.lfoRate = lfoRate[t].load();
    controls.lfoDepth = lfoDepth[t].load();
    trackFilters[t].prepareSample (controls, fenv, filterEnabled);
    return trackFilters[t].coefficients();
}

float QUAVAudioProcessor::processTrackFilter (int track, int channel, const TrackFilterSetup& setup,
                                              float sample) noexcept
{
    // The setup is the one the track's filter keeps since its last prepareTrackFilter.
    juce::ignoreUnused (setup);
    return validTrack (track) ? trackFilters[static_cast<size_t> (track)].process (channel, sample) : sample;
}

void QUAVAudioProcessor::updateTrackEq (int track, const std::array<float, kEqValues>& values) noexcept
{
    if (! validTrack (track))
        return;
    auto& eqUnit = trackEqs[static_cast<size_t> (track)];
    // Bit for bit, as a byte compare would, but inline: every track asks every control
    // period, and a library call for eighteen values costs more than the compare.
    uint32_t differ = 0;
    for (size_t i = 0; i < values.size(); ++i)
        differ |= std::bit_cast<uint32_t> (eqUnit.madeFrom[i]) ^ std::bit_cast<uint32_t> (values[i]);
    if (eqUnit.valid && differ == 0)
        return;
    updateEqSections (eqUnit, eqParamsFromValues (values));
    eqUnit.madeFrom = values;
}

bool QUAVAudioProcessor::processTrackEqSample (int track, float& left, float& right) noexcept
{
    if (! validTrack (track))
        return false;
    auto& eqUnit = trackEqs[static_cast<size_t> (track)];
    if (eqUnit.flat)
        return false;
    processEqSample (eqUnit, left, right);
    return true;
}
