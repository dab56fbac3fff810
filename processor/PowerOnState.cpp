/*
 * Puts a processor into its start state by storing fixed values into its shared fields one after
 * another, with no lock taken here. Track rows first take the defaults of their range table, then
 * the fills below overwrite those that start elsewhere. The constructor calls it before it sets
 * the LFOs and builds the controller map and CC mappings, so none of those are this function's
 * work.
 */
#include "processor/PluginProcessor.h"

using namespace quav;

namespace
{
// The value has its own type so that a plain literal or an enum can fill an array of another
// element type. Each store is atomic by itself, not the array as a whole.
template <typename T, size_t N, typename V>
void fill (std::array<std::atomic<T>, N>& a, V value)
{
    for (auto& e : a)
        e.store (static_cast<T> (value));
}

constexpr float kTrackFxPowerOn[kTrackFxValues] = { 0.5f, 0.5f, 1.0f, 0.5f, 0.5f, 1.0f, 0.0f, 0.0f };
} // namespace

// Every saved and run-time field takes its power-on value. A track that still holds these
// values is a default track; NEW PROJECT takes its state from a processor built this way.
void QUAVAudioProcessor::setPowerOnState()
{
    // This pass has to come before the fills: a row default written after them would undo their
    // exceptions.
    for (int r = 0; r < kNumTrackParams; ++r)
        if (r != tpQuavIn && r != tpQuavOut && r != tpQuavScan)
            for (int t = 0; t < kNumTracks; ++t)
                setTrackParam (t, r, trackParamRanges[r].defaultValue);

    // A few fields start away from their row's default.
    fill (filterResonance, 0.7071f);
    fill (filterCutoff, 20000.0f); // independent of the rate the cutoff limit is read at
    // The same eight values repeat for each track: value 5 of track 2 goes to fx[2 * 8 + 5], which
    // is fx[21].
    for (int t = 0; t < kNumTracks; ++t)
        for (int i = 0; i < kTrackFxValues; ++i)
            fx[static_cast<size_t> (t * kTrackFxValues + i)].store (kTrackFxPowerOn[i]);
    fill (grainPosition, 0.0f);

    fill (mute, false); fill (solo, false); fill (reverse, false); fill (loop, false); fill (once, false);
    fill (smooth, false); fill (transientSnap, false); fill (filterOn, false); fill (grainOn, false);
    fill (sliceFlow, false); fill (bleed, false);
    fill (smoothMs, 3.0f);
    fill (filterKind, 0); fill (choke, 0); fill (liveMode, liveOff); fill (poolMode, poolFixed); fill (warp, 0);
    fill (midiCh, 0); fill (midiNote, -1);
    fill (trackQuantize, 0.0f); fill (warpBeats, 0.0f);
    fill (insert, 0); fill (insertOn, true); fill (moduleOn, true);
    fill (lfoRate, 0.25f); fill (lfoDepth, 0.0f);
    fill (sequenceLength, kDefaultSequenceLength);

    fill (pattern, false); fill (accents, false);
    // Slice 0 is a real address, so an unset one has to be -1. A ratchet count starts at 1; the
    // random roll writes 2 to 4.
    fill (sliceAddresses, -1); fill (ratchets, 1); fill (chords, 0); fill (velocities, 0); fill (conditions, 0);
    fill (pitchLocks, 0.0f); fill (probabilities, 1.0f); fill (microtiming, 0.0f); fill (holds, 0.0f);
    fill (lockValue, 0.0f); fill (lockParam, -1);

    fill (laneParam, -1); fill (laneValues, 0.0f);
    fill (slicePitch, 0.0f);

    sequencerTrack.store (0); quantize.store (0.0f); standaloneBpm.store (120.0); midiOutDevice.store (0);
    fill (midiLearn, 0);
    setFxSettings (FxSettings {});

    fill (songScene, 0); fill (songCycles, 0); fill (songMorph, false);
    songEntryCount.store (0); songLoop.store (false);
    for (int i = 0; i < kNumArcs; ++i)
    {
        arcLength[static_cast<size_t> (i)].store (i < 4 ? 1 : 0);
        arcType[static_cast<size_t> (i)].store (i < 4 ? 1 : 0);
    }

    fill (globalLaneParam, -1); fill (globalLaneLength, 16); fill (globalLaneValues, 0.0f);

    // Run-time state.
    fill (currentStepPerTrack, -1); fill (lastStepPerTrack, -1); fill (trackStepOffset, 0);
    fill (pendingSequenceLength, 0); fill (onceDone, false); fill (firstCycleIndex, -1);
    fill (lastConditionResult, false); fill (mapPoolSlot, 0); fill (mapPoolStepsWritten, 0);
    fill (liveHeldNote, -1); fill (pedalHeldNote, -1); fill (recHeldStep, -1); fill (holdStartStep, 0.0);
    keyNoteTrack.fill (-1);
    learnResult[0].store (-1); learnResult[1].store (-1); learnResult[2].store (0); learnResult[3].store (-1);
    fill (controllerMap, 0);
    controllerMapCounter.store (0); // the constructor's first map build makes it 1
    fill (trackLaneMask, 0); fill (heldTrackParams, 0); fill (heldByXyTrackParams, 0);
    fill (activePoolSlot, 0); fill (triggerCount, 0); fill (stepHitCount, 0);
    fill (trackPeak, 0.0f); fill (analyserRing, 0.0f);
    // -1 lies outside MIDI's 0 to 127, so no real value can equal it. prepareToPlay puts the same
    // mark back.
    midiOutLastCc.fill (-1);
    midiOutLastMute.fill (-1);
}
