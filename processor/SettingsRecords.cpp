/*
 * Copies the master section and single LFOs between the processor's atomic fields and plain
 * records that callers can hold, compare or edit. Reading loads field by field; writing first
 * limits each number to its range, while switches go in as they are. No lock covers a whole
 * record, so a read that overlaps a write can mix old and new fields. Writing the master section
 * also asks for insert engines when the calling thread permits it.
 */
#include "processor/PluginProcessor.h"

#include "processor/dsp/InsertFx.h"

using namespace quav;

namespace
{
// Integers: a negative value rises to the minimum, then the maximum caps it.
int clampIndex (int v, int lo, int hi) noexcept
{
    return std::min (std::max (v, lo), hi);
}

// Floats: NaN and infinities fall back to the record's default.
float clampF (float v, float lo, float hi, float fallback) noexcept
{
    return clampOr (v, lo, hi, fallback);
}

// Packs track and LFO into one index, track by track: with three LFOs per track, track 2 and LFO 1
// give 7. A negative result would turn into a huge size_t, so callers check both numbers first.
size_t lfoIndex (int track, int lfo) noexcept
{
    return static_cast<size_t> (track * kLfosPerTrack + lfo);
}

} // namespace

QUAVAudioProcessor::FxSettings QUAVAudioProcessor::getFxSettings() const noexcept
{
    FxSettings s;
    s.echoSync = echoSync.load();
    s.echoDivision = echoDivision.load();
    s.echoTimeMs = echoTimeMs.load();
    s.echoFeedback = echoFeedback.load();
    s.echoTone = echoTone.load();
    s.echoWow = echoWow.load();
    s.echoPingPong = echoPingPong.load();
    s.echoLevel = echoLevel.load();
    s.echoType = echoType.load();
    s.spaceSize = spaceSize.load();
    s.spaceDecay = spaceDecay.load();
    s.spaceDamp = spaceDamp.load();
    s.spacePredelay = spacePredelay.load();
    s.spaceFreeze = spaceFreeze.load();
    s.spaceLevel = spaceLevel.load();
    s.spaceType = spaceType.load();
    s.masterGlue = masterGlue.load();
    s.masterTape = masterTape.load();
    s.masterTilt = masterTilt.load();
    s.masterVolume = masterVolume.load();
    s.masterTranspose = masterTranspose.load();
    for (size_t i = 0; i < s.masterEq.size(); ++i)
        s.masterEq[i] = masterEq[i].load();
    for (size_t i = 0; i < s.masterFxType.size(); ++i)
    {
        s.masterFxType[i] = masterFxType[i].load();
        s.masterFxOn[i] = masterFxOn[i].load();
    }
    for (size_t i = 0; i < s.masterFx.size(); ++i)
        s.masterFx[i] = masterFx[i].load();
    for (size_t i = 0; i < s.moduleOn.size(); ++i)
        s.moduleOn[i] = masterModuleOn[i].load();
    return s;
}

void QUAVAudioProcessor::setFxSettings (const FxSettings& s)
{
    // Looks up the limits by parameter row. A non-finite value becomes the row's powerOn value,
    // which need not be the default written in FxSettings.
    const auto globalClamp = [] (int row, float v)
    {
        const auto& r = globalParamRanges[row];
        return clampF (v, r.minimum, r.maximum, r.powerOn);
    };

    echoSync.store (s.echoSync);
    // A division of 12 is stored as 8 and -3 as 0, so reading back may give a record that differs
    // from the one passed in.
    echoDivision.store (clampIndex (s.echoDivision, 0, kEchoDivisionMax));
    echoTimeMs.store (globalClamp (gpEchoTime, s.echoTimeMs));
    echoFeedback.store (globalClamp (gpEchoFeedback, s.echoFeedback));
    echoTone.store (globalClamp (gpEchoTone, s.echoTone));
    echoWow.store (globalClamp (gpEchoWow, s.echoWow));
    echoPingPong.store (s.echoPingPong);
    echoLevel.store (globalClamp (gpEchoLevel, s.echoLevel));

    spaceSize.store (globalClamp (gpSpaceSize, s.spaceSize));
    spaceDecay.store (globalClamp (gpSpaceDecay, s.spaceDecay));
    spaceDamp.store (globalClamp (gpSpaceDamp, s.spaceDamp));
    spacePredelay.store (globalClamp (gpSpacePre, s.spacePredelay));
    spaceFreeze.store (s.spaceFreeze);
    echoType.store (clampIndex (s.echoType, 0, kEchoTypeMax));
    spaceType.store (clampIndex (s.spaceType, 0, kSpaceTypeMax));
    spaceLevel.store (globalClamp (gpSpaceLevel, s.spaceLevel));

    masterGlue.store (globalClamp (gpMasterGlue, s.masterGlue));
    masterTape.store (globalClamp (gpMasterTape, s.masterTape));
    masterTilt.store (globalClamp (gpMasterTilt, s.masterTilt));
    masterVolume.store (globalClamp (gpMasterVolume, s.masterVolume));
    masterTranspose.store (globalClamp (gpMasterTranspose, s.masterTranspose));

    // Entry i belongs to row gpMasterEqFirst + i, so these rows must stay consecutive and in the
    // array's order, or a value gets another row's limits. The insert values below depend on
    // gpMasterFx1A in the same way.
    for (size_t i = 0; i < s.masterEq.size(); ++i)
        masterEq[i].store (globalClamp (gpMasterEqFirst + static_cast<int> (i), s.masterEq[i]));
    for (size_t i = 0; i < s.masterFx.size(); ++i)
        masterFx[i].store (globalClamp (gpMasterFx1A + static_cast<int> (i), s.masterFx[i]));

    // Engines may be made on any thread but the audio thread (a host restoring its state,
    // the export's own processor); a scene recall during a block stores the type only.
    const bool mayCreateEngines = ! onAudioThread();
    for (size_t slot = 0; slot < s.masterFxType.size(); ++slot)
    {
        if (mayCreateEngines)
            ensureMasterFxEngine (static_cast<int> (slot), s.masterFxType[slot]);
        // Stored after the engine call, so on threads that may make engines nobody sees the new
        // type before that call has returned.
        masterFxType[slot].store (clampIndex (s.masterFxType[slot], 0, kInsertTypeMax));
        masterFxOn[slot].store (s.masterFxOn[slot]);
    }

    for (size_t i = 0; i < s.moduleOn.size(); ++i)
        masterModuleOn[i].store (s.moduleOn[i]);
}

QUAVAudioProcessor::LfoSettings QUAVAudioProcessor::getLfoSettings (int track, int lfo) const noexcept
{
    LfoSettings s;
    // A bad track or LFO number yields the default record, which a caller cannot tell from an LFO
    // left at its defaults.
    if (! validTrack (track) || lfo < 0 || lfo >= kLfosPerTrack)
        return s;
    const auto i = lfoIndex (track, lfo);
    s.wave = lfoWave[i].load();
    s.trig = lfoTrig[i].load();
    s.sync = lfoSync[i].load();
    s.division = lfoDivision[i].load();
    s.rate = lfoFreeRate[i].load();
    s.start = lfoStart[i].load();
    s.fade = lfoFade[i].load();
    s.follower = lfoFollower[i].load();
    s.on = lfoOn[i].load();
    for (size_t k = 0; k < s.design.size(); ++k)
        s.design[k] = lfoDesign[i * kLfoDesignPoints + k].load();
    // A parameter and its depth share one flat position: with four destinations per LFO, index 2
    // uses cells 8 to 11.
    for (size_t k = 0; k < s.param.size(); ++k)
    {
        s.param[k] = lfoParam[i * kLfoDestinations + k].load();
        s.depth[k] = lfoDepthAmount[i * kLfoDestinations + k].load();
    }
    return s;
}

void QUAVAudioProcessor::setLfoSettings (int track, int lfo, const LfoSettings& s) noexcept
{
    if (! validTrack (track) || lfo < 0 || lfo >= kLfosPerTrack)
        return;
    // Supplies the replacements for a non-finite rate, start or fade: 1.0, 0.0 and 0.0.
    const LfoSettings d;
    const auto i = lfoIndex (track, lfo);
    lfoWave[i].store (clampIndex (s.wave, 0, kLfoWaveMax));
    lfoTrig[i].store (clampIndex (s.trig, 0, kLfoTrigMax));
    lfoSync[i].store (s.sync);
    lfoDivision[i].store (clampIndex (s.division, 0, kLfoDivisionMax));
    // The lower limit keeps the stored rate above zero: 0 and negative rates become 0.01.
    lfoFreeRate[i].store (clampF (s.rate, 0.01f, 40.0f, d.rate));
    lfoStart[i].store (clampF (s.start, 0.0f, 1.0f, d.start));
    lfoFade[i].store (clampF (s.fade, -1.0f, 1.0f, d.fade));
    // Here -1 is a legal choice (SELF), so the range starts below track 0; -5 also ends up as
    // SELF.
    lfoFollower[i].store (clampIndex (s.follower, -1, kNumTracks - 1));
    lfoOn[i].store (s.on);
    for (size_t k = 0; k < s.design.size(); ++k)
        lfoDesign[i * kLfoDesignPoints + k].store (clampF (s.design[k], -1.0f, 1.0f, 0.0f));
    for (size_t k = 0; k < s.param.size(); ++k)
    {
        // The default of -1 passes unchanged, while a row past the last track parameter becomes
        // the last row instead of being dropped.
        lfoParam[i * kLfoDestinations + k].store (clampIndex (s.param[k], -1, kNumTrackParams - 1));
        lfoDepthAmount[i * kLfoDestinations + k].store (clampF (s.depth[k], -1.0f, 1.0f, 0.0f));
    }
}
