#include "processor/PluginProcessor.h"

#include <cmath>

using namespace quav;

namespace
{
bool storesNothing (int row) noexcept
{
    return row == tpQuavIn || row == tpQuavOut || row == tpQuavScan;
}
} // namespace

// The atomic a track row reads and writes; null for rows 20..22, which only modulate.
static std::atomic<float>* trackField (QUAVAudioProcessor& p, int track, int row) noexcept
{
    const auto t = static_cast<size_t> (track);
    switch (row)
    {
        case tpVolume: return &p.volume[t];
        case tpPan: return &p.pan[t];
        case tpPitch: return &p.pitch[t];
        case tpFine: return &p.fineTune[t];
        case tpSwing: return &p.swing[t];
        case tpCutoff: return &p.filterCutoff[t];
        case tpReso: return &p.filterResonance[t];
        case tpFilterEnvAmount: return &p.filterEnvAmount[t];
        case tpFilterAttack: return &p.filterEnvAttack[t];
        case tpFilterDecay: return &p.filterEnvDecay[t];
        case tpFilterSustain: return &p.filterEnvSustain[t];
        case tpFilterRelease: return &p.filterEnvRelease[t];
        case tpAmpAttack: return &p.ampAttack[t];
        case tpAmpDecay: return &p.ampDecay[t];
        case tpAmpSustain: return &p.ampSustain[t];
        case tpAmpRelease: return &p.ampRelease[t];
        case tpGrainSize: return &p.grainSizeMs[t];
        case tpGrainPos: return &p.grainPosition[t];
        case tpGrainSpray: return &p.grainSpray[t];
        case tpGrainMix: return &p.grainMix[t];
        case tpSampleGain: return &p.sampleGainDb[t];
        case tpAccentLevel: return &p.accentLevel[t];
        case tpGrainDensity: return &p.grainDensity[t];
        case tpGrainPitch: return &p.grainPitch[t];
        case tpGrainStereo: return &p.grainStereo[t];
        case tpSliceRandom: return &p.sliceRandom[t];
        case tpSliceReverse: return &p.sliceReverse[t];
        case tpSliceGap: return &p.sliceGap[t];
        case tpDrive: return &p.filterDrive[t];
        case tpSpacePre: return &p.spacePre[t];
        case tpSpaceLow: return &p.spaceLow[t];
        case tpSpaceHigh: return &p.spaceHigh[t];
        case tpPool: return &p.poolSlot[t];
        case tpStart: return &p.sampleStart[t];
        default: break;
    }
    if (row >= tpFx1A && row <= tpSendSpace)
        return &p.fx[t * kTrackFxValues + static_cast<size_t> (row - tpFx1A)];
    if (row >= tpEqLowFreq && row <= tpEqHcutSlope)
        return &p.eq[t * kEqValues + static_cast<size_t> (row - tpEqLowFreq)];
    return nullptr;
}

static std::atomic<float>* globalField (QUAVAudioProcessor& p, int row) noexcept
{
    switch (row)
    {
        case gpEchoTime: return &p.echoTimeMs;
        case gpEchoFeedback: return &p.echoFeedback;
        case gpEchoTone: return &p.echoTone;
        case gpEchoWow: return &p.echoWow;
        case gpEchoLevel: return &p.echoLevel;
        case gpSpaceSize: return &p.spaceSize;
        case gpSpaceDecay: return &p.spaceDecay;
        case gpSpaceDamp: return &p.spaceDamp;
        case gpSpacePre: return &p.spacePredelay;
        case gpSpaceLevel: return &p.spaceLevel;
        case gpMasterGlue: return &p.masterGlue;
        case gpMasterTape: return &p.masterTape;
        case gpMasterTilt: return &p.masterTilt;
        case gpMasterVolume: return &p.masterVolume;
        case gpMasterTranspose: return &p.masterTranspose;
        default: break;
    }
    if (row >= gpMasterEqFirst && row <= gpMasterEqLast)
        return &p.masterEq[static_cast<size_t> (row - gpMasterEqFirst)];
    if (row >= gpMasterFx1A && row <= gpMasterFx2Mix)
        return &p.masterFx[static_cast<size_t> (row - gpMasterFx1A)];
    return nullptr;
}

float QUAVAudioProcessor::getTrackParam (int track, int row) const noexcept
{
    if (! validTrack (track) || row < 0 || row >= kNumTrackParams || storesNothing (row))
        return 0.0f;
    const auto* field = trackField (const_cast<QUAVAudioProcessor&> (*this), track, row);
    const float v = field->load();
    return row == tpGrainPos ? std::clamp (v, 0.0f, 1.0f) : v;
}

void QUAVAudioProcessor::setTrackParam (int track, int row, float value) noexcept
{
    if (! validTrack (track) || row < 0 || row >= kNumTrackParams || storesNothing (row))
        return;

    const auto& range = trackParamRanges[row];
    // A non-finite value (a broken host or file) stores the row's neutral value.
    if (! std::isfinite (value))
        value = row == tpReso ? 0.7071f : range.defaultValue;

    switch (row)
    {
        case tpCutoff:
            setTrackCutoff (track, value);
            return;
        case tpGrainPos:
            // Stored in −1..1 so modulation can push below the knob; read back in 0..1.
            grainPosition[static_cast<size_t> (track)].store (std::clamp (value, -1.0f, 1.0f));
            return;
        case tpPool:
        {
            const float slot = std::clamp (value, 0.0f, 64.0f);
            poolSlot[static_cast<size_t> (track)].store (slot);
            activePoolSlot[static_cast<size_t> (track)].store (poolSlotOf (slot), std::memory_order_relaxed);
            return;
        }
        default:
            break;
    }
    trackField (*this, track, row)->store (std::clamp (value, range.minimum, range.maximum));
}

float QUAVAudioProcessor::cutoffLimit() const noexcept
{
    return static_cast<float> (std::min (20000.0, std::max (20.0, 0.49 * sampleRate.load())));
}

void QUAVAudioProcessor::setTrackCutoff (int track, float hertz) noexcept
{
    if (! validTrack (track))
        return;
    if (! std::isfinite (hertz))
        hertz = 20000.0f;
    filterCutoff[static_cast<size_t> (track)].store (std::clamp (hertz, 20.0f, cutoffLimit()));
}

float QUAVAudioProcessor::getGlobalParam (int row) const noexcept
{
    if (row < 0 || row >= kNumGlobalParams)
        return 0.0f;
    return globalField (const_cast<QUAVAudioProcessor&> (*this), row)->load();
}

void QUAVAudioProcessor::setGlobalParam (int row, float value) noexcept
{
    if (row < 0 || row >= kNumGlobalParams)
        return;
    const auto& range = globalParamRanges[row];
    globalField (*this, row)->store (clampOr (value, range.minimum, range.maximum, range.powerOn));
}
