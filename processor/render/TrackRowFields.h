#pragma once

#include "processor/PluginProcessor.h"

namespace quav
{
// The atomic a track row is stored in, worked out from the row itself: where the row is a
// constant, as in a control period's reads, this folds to one member access, with no table
// entry to load first. Null for the rows that only modulate. Gives what trackParamFields
// holds (a test compares the two for every track and row).
[[gnu::always_inline]] inline const std::atomic<float>* storedTrackRow (const QUAVAudioProcessor& p, size_t t,
                                                                        int row) noexcept
{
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
} // namespace quav
