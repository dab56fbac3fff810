#include "processor/PluginProcessor.h"

using namespace quav;

// Putting a track, or chosen parts of it, back to power-on. Message thread, under a
// LiveTracksHold, so a scene recall never lands half-way through a reset. Atomic fields
// are stored without a lock (the render may play a half-reset track for one block); the
// slice map and the sample only change under the sample lock. The filter memories belong
// to the render, so their clear is handed to its next block.

namespace
{
// A default track's resonance; the row default (0.707) is only the knob's home.
constexpr float kPowerOnResonance = 0.7071f;
constexpr float kPowerOnCutoffLfoRate = 0.25f;
} // namespace

void QUAVAudioProcessor::resetTrackSound (int track)
{
    if (! validTrack (track))
        return;
    const auto t = static_cast<size_t> (track);

    // Through the setters, so every clamp holds (CUTOFF stays below 0.49 × the rate).
    for (int row = 0; row < kNumTrackParams; ++row)
        setTrackParam (track, row, trackParamRanges[row].defaultValue);
    setTrackParam (track, tpReso, kPowerOnResonance);

    filterOn[t].store (false);
    filterKind[t].store (0);
    requestTrackFilterClear (track);

    grainOn[t].store (false);
    reverse[t].store (false);
    loop[t].store (false);
    once[t].store (false);
    onceDone[t].store (false);
    smooth[t].store (false);
    transientSnap[t].store (false);
    bleed[t].store (false);
    choke[t].store (0);

    for (int s = 0; s < kInsertSlots; ++s)
    {
        insert[t * kInsertSlots + static_cast<size_t> (s)].store (0);
        insertOn[t * kInsertSlots + static_cast<size_t> (s)].store (true);
    }
    for (int m = 0; m < kTrackModules; ++m)
        moduleOn[t * kTrackModules + static_cast<size_t> (m)].store (true);
}

void QUAVAudioProcessor::resetTrackLfos (int track)
{
    if (! validTrack (track))
        return;
    const auto t = static_cast<size_t> (track);
    lfoRate[t].store (kPowerOnCutoffLfoRate);
    lfoDepth[t].store (0.0f);
    for (int l = 0; l < kLfosPerTrack; ++l)
        setLfoSettings (track, l, LfoSettings {});
}

void QUAVAudioProcessor::resetTrack (int track, const ResetParts& parts)
{
    if (! validTrack (track))
        return;
    const auto t = static_cast<size_t> (track);
    // A scene the render recalls meanwhile comes before the reset or after it, whole.
    const LiveTracksHold hold (*this);

    if (parts.resetSound)
        resetTrackSound (track);
    if (parts.resetAutomation)
        clearTrackLanes (track, -1);
    if (parts.resetLfos)
        resetTrackLfos (track);

    for (int step = 0; step < kNumSteps; ++step)
    {
        const auto i = static_cast<size_t> (stepIndex (track, step));
        if (parts.resetStepLocks || parts.resetSteps)
        {
            clearStepLocks (track, step);
            pitchLocks[i].store (0.0f);
        }
        if (parts.resetStepTiming || parts.resetSteps)
        {
            probabilities[i].store (1.0f);
            microtiming[i].store (0.0f);
            ratchets[i].store (1);
        }
        if (parts.resetSteps)
        {
            pattern[i].store (false);
            accents[i].store (false);
            chords[i].store (0);
            holds[i].store (0.0f);
            velocities[i].store (0);
            conditions[i].store (0);
        }
        if (parts.resetSlices || parts.resetSteps)
            sliceAddresses[i].store (-1);
    }

    if (parts.resetSteps)
    {
        // Stored directly even while playing; a length still waiting for the next pass is
        // applied by the render afterwards and wins.
        sequenceLength[t].store (kDefaultSequenceLength);
        mute[t].store (false);
        solo[t].store (false);
    }

    if (parts.resetSlices)
    {
        clearSlicePitches (track);
        sliceFlow[t].store (false);
        // The mode and count stay, so switching slicing on again gives the same kind of slices.
        const juce::ScopedLock lock (sampleLock);
        auto& ts = trackSamples[t];
        ts.sliceMap = false;
        ts.sliceStarts.clear();
        ts.sliceFree.clear();
        ts.sliceEdits.clear();
        ts.voice.regionVoice = false;
    }

    if (parts.resetSamples)
        clearTrackSample (track);
}

void QUAVAudioProcessor::resetTrackSettings (int track, bool withPattern)
{
    if (! validTrack (track))
        return;
    const auto t = static_cast<size_t> (track);
    const LiveTracksHold hold (*this);

    resetTrackSound (track);
    clearSlicePitches (track);
    resetTrackLfos (track);
    clearTrackLanes (track, -1);

    if (! withPattern)
        return;

    ResetParts steps;
    steps.resetSteps = true;
    resetTrack (track, steps);

    const juce::ScopedLock lock (sampleLock);
    auto& ts = trackSamples[t];
    ts.sliceEdits.clear();
    if (ts.sliceMode == sliceFree)
        ts.sliceMode = sliceGrid; // hand-placed slices are part of the pattern's edits
    rebuildSlices (track, false);
}
