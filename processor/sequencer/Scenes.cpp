#include "processor/PluginProcessor.h"

#include "processor/dsp/InsertFx.h"
#include "processor/host/HostValuePass.h"
#include "processor/render/TrackRowFields.h"
#include "processor/sequencer/RenderSceneWrite.h"
#include "processor/sequencer/XyRests.h"

#include <cmath>

using namespace quav;

// Storing and recalling the sixteen scene slots. A recall may run on the audio thread (a
// song entry's end, a program change): it reads the slot through the store's hand-over,
// writes only atomics, allocates nothing and makes no effect engine there; while a
// whole-state read replaces the live tracks it is parked and made after the read.

namespace
{
size_t at (int index) noexcept { return static_cast<size_t> (index); }

size_t lockIndex (int track, int step, int slot) noexcept
{
    return static_cast<size_t> (stepIndex (track, step) * kNumLockSlots + slot);
}

void storeClamped (std::atomic<float>& field, float value, float lo, float hi, float fallback) noexcept
{
    field.store (clampOr (value, lo, hi, fallback));
}

float rowDefault (int row) noexcept { return trackParamRanges[row].defaultValue; }

using Proc = QUAVAudioProcessor;
using TrackFloats = Proc::AtomicArray<float, kNumTracks>;
using TrackBools = Proc::AtomicArray<bool, kNumTracks>;

// The plain per-track values a scene keeps, with the range and fallback a recall clamps to.
// `extra` rows were added to scenes later: a recall takes them only from a scene that has them.
struct SceneFloat
{
    float SceneTrack::*scene;
    TrackFloats Proc::*live;
    float lo, hi, fallback;
    bool extra;
};

struct SceneBool
{
    bool SceneTrack::*scene;
    TrackBools Proc::*live;
    bool extra;
};

const SceneFloat sceneFloats[] = {
    { &SceneTrack::volume, &Proc::volume, 0.0f, 1.5f, 1.0f, false },
    { &SceneTrack::swing, &Proc::swing, 0.0f, 1.0f, 0.0f, false },
    { &SceneTrack::pitch, &Proc::pitch, -24.0f, 24.0f, 0.0f, false },
    { &SceneTrack::fineTune, &Proc::fineTune, -100.0f, 100.0f, 0.0f, false },
    { &SceneTrack::filterResonance, &Proc::filterResonance, 0.1f, 10.0f, 0.7071f, false },
    { &SceneTrack::lfoRate, &Proc::lfoRate, 0.01f, 20.0f, 0.25f, false },
    { &SceneTrack::lfoDepth, &Proc::lfoDepth, -5.0f, 5.0f, 0.0f, false },
    { &SceneTrack::pan, &Proc::pan, -1.0f, 1.0f, 0.0f, false },
    { &SceneTrack::filterEnvAttack, &Proc::filterEnvAttack, 0.0f, 10.0f, 0.0f, false },
    { &SceneTrack::filterEnvDecay, &Proc::filterEnvDecay, 0.0f, 10.0f, 0.2f, false },
    { &SceneTrack::filterEnvSustain, &Proc::filterEnvSustain, 0.0f, 1.0f, 0.0f, false },
    { &SceneTrack::filterEnvRelease, &Proc::filterEnvRelease, 0.0f, 10.0f, 0.1f, false },
    { &SceneTrack::filterEnvAmount, &Proc::filterEnvAmount, -5.0f, 5.0f, 0.0f, false },
    { &SceneTrack::ampAttack, &Proc::ampAttack, 0.0f, 10.0f, 0.0f, false },
    { &SceneTrack::ampDecay, &Proc::ampDecay, 0.0f, 10.0f, 0.0f, false },
    { &SceneTrack::ampSustain, &Proc::ampSustain, 0.0f, 1.0f, 1.0f, false },
    { &SceneTrack::ampRelease, &Proc::ampRelease, 0.0f, 10.0f, 0.01f, false },
    { &SceneTrack::grainSizeMs, &Proc::grainSizeMs, 5.0f, 500.0f, 80.0f, false },
    { &SceneTrack::grainPosition, &Proc::grainPosition, -1.0f, 1.0f, 0.0f, false },
    { &SceneTrack::grainSpray, &Proc::grainSpray, 0.0f, 1.0f, 0.0f, false },
    { &SceneTrack::grainMix, &Proc::grainMix, 0.0f, 1.0f, 0.0f, false },
    { &SceneTrack::grainDensity, &Proc::grainDensity, 1.0f, 8.0f, 1.0f, false },
    { &SceneTrack::grainPitch, &Proc::grainPitch, 0.0f, 12.0f, 0.0f, false },
    { &SceneTrack::grainStereo, &Proc::grainStereo, 0.0f, 1.0f, 0.0f, false },
    { &SceneTrack::sliceRandom, &Proc::sliceRandom, 0.0f, 1.0f, 0.0f, false },
    { &SceneTrack::sliceReverse, &Proc::sliceReverse, 0.0f, 1.0f, 0.0f, false },
    { &SceneTrack::sliceGap, &Proc::sliceGap, 0.0f, 1.0f, 0.0f, false },
    { &SceneTrack::filterDrive, &Proc::filterDrive, 0.0f, 1.0f, 0.0f, true },
    { &SceneTrack::spacePre, &Proc::spacePre, 0.0f, 250.0f, 0.0f, true },
    { &SceneTrack::spaceLow, &Proc::spaceLow, -15.0f, 15.0f, 0.0f, true },
    { &SceneTrack::spaceHigh, &Proc::spaceHigh, -15.0f, 15.0f, 0.0f, true },
    { &SceneTrack::poolSlot, &Proc::poolSlot, 0.0f, static_cast<float> (kNumPoolSlots), 0.0f, true },
    { &SceneTrack::sampleStart, &Proc::sampleStart, 0.0f, 1.0f, 0.0f, true },
};

const SceneBool sceneBools[] = {
    { &SceneTrack::mute, &Proc::mute, false },
    { &SceneTrack::solo, &Proc::solo, false },
    { &SceneTrack::reverse, &Proc::reverse, false },
    { &SceneTrack::loop, &Proc::loop, false },
    { &SceneTrack::once, &Proc::once, false },
    { &SceneTrack::smooth, &Proc::smooth, false },
    { &SceneTrack::transientSnap, &Proc::transientSnap, false },
    { &SceneTrack::grainEnabled, &Proc::grainOn, false },
    { &SceneTrack::sliceFlow, &Proc::sliceFlow, false },
    { &SceneTrack::bleed, &Proc::bleed, true },
};

// A row's value into the field of a scene record that holds it (the rows sceneRowValue reads).
void putSceneRow (const Proc& p, SceneTrack& st, size_t t, int row, float value) noexcept
{
    const auto* field = storedTrackRow (p, t, row);
    if (field == nullptr)
        return;
    for (const auto& f : sceneFloats)
        if (&(p.*f.live)[t] == field)
        {
            st.*f.scene = value;
            return;
        }
    if (field == &p.filterCutoff[t])
        st.filterCutoff = value;
    else if (row >= tpFx1A && row <= tpSendSpace)
        st.fx[at (row - tpFx1A)] = value;
    else if (row >= tpEqLowFreq && row <= tpEqHcutSlope)
        st.eq[at (row - tpEqLowFreq)] = value;
}

} // namespace

//==============================================================================
bool QUAVAudioProcessor::isSceneSlotUsed (int scene) const noexcept
{
    return scenes.isUsed (scene);
}

void QUAVAudioProcessor::setScene (int slot, const Scene& scene)
{
    scenes.edit (slot,
                 [&scene] (Scene& s)
                 {
                     s = scene;
                     s.used = true;
                 });
}

void QUAVAudioProcessor::storeScene (int scene)
{
    if (scene < 0 || scene >= kNumScenes)
        return;

    scenes.edit (scene, [this] (Scene& s) { captureLiveTracks (s); });
}

void QUAVAudioProcessor::captureLiveTracks (Scene& scene) const noexcept
{
    for (int t = 0; t < kNumTracks; ++t)
    {
        auto& st = scene.tracks[at (t)];
        const auto i = at (t);

        for (int l = 0; l < kNumLanes; ++l)
        {
            st.laneParam[at (l)] = laneParam[at (t * kNumLanes + l)].load();
            const auto base = at ((t * kNumLanes + l) * kLaneCells);
            for (int c = 0; c < kLaneCells; ++c)
                st.laneValues[at (l * kLaneCells + c)] = laneValues[base + at (c)].load();
        }

        for (const auto& f : sceneFloats)
            st.*f.scene = (this->*f.live)[i].load();
        for (const auto& b : sceneBools)
            st.*b.scene = (this->*b.live)[i].load();
        st.sequenceLength = clampInt (sequenceLength[i].load(), 1, kNumSteps);
        st.filterType = clampInt (filterKind[i].load(), 0, 6);
        st.filterEnabled = filterOn[i].load();
        st.filterCutoff = filterCutoff[i].load();
        for (int l = 0; l < kLfosPerTrack; ++l)
            st.lfo[at (l)] = getLfoSettings (t, l);
        for (int k = 0; k < kInsertSlots; ++k)
        {
            st.insert[at (k)] = insert[at (t * kInsertSlots + k)].load();
            st.insertOn[at (k)] = insertOn[at (t * kInsertSlots + k)].load();
        }
        for (int k = 0; k < kTrackFxValues; ++k)
            st.fx[at (k)] = fx[at (t * kTrackFxValues + k)].load();
        st.extras = true;
        st.choke = choke[i].load();
        for (int k = 0; k < kTrackModules; ++k)
            st.moduleOn[at (k)] = moduleOn[at (t * kTrackModules + k)].load();
        for (int k = 0; k < kEqValues; ++k)
            st.eq[at (k)] = eq[at (t * kEqValues + k)].load();

        for (int s = 0; s < kNumSteps; ++s)
        {
            auto& step = st.steps[at (s)];
            const auto si = at (stepIndex (t, s));
            step.on = pattern[si].load();
            step.slice = sliceAddresses[si].load();
            step.pitch = pitchLocks[si].load();
            step.probability = probabilities[si].load();
            step.microtiming = microtiming[si].load();
            step.ratchet = clampInt (ratchets[si].load(), 1, 4);
            step.accent = accents[si].load();
            step.chord = chords[si].load();
            step.hold = holds[si].load();
            step.velocity = velocities[si].load();
            step.condition = conditions[si].load();
            for (int k = 0; k < kNumLockSlots; ++k)
                step.locks[at (k)] = { lockParam[lockIndex (t, s, k)].load(), lockValue[lockIndex (t, s, k)].load() };
        }
    }
    // A pad holding values off their rest plays them until let go; the scene holds the rests.
    XyRests rests;
    readXyRests (*this, rests);
    for (int i = 0; i < rests.count; ++i)
    {
        const auto& v = rests.values[at (i)];
        putSceneRow (*this, scene.tracks[at (v.track)], at (v.track), v.row, v.rest);
    }
    for (int t = 0; t < kNumTracks; ++t)
        scene.tracks[at (t)].filterEnabled = rests.filterOf (t, scene.tracks[at (t)].filterEnabled);

    scene.used = true;
    scene.insertsStored = true;
}

//==============================================================================
bool QUAVAudioProcessor::recallScene (int scene) noexcept
{
    return recallSceneFor (scene, 0);
}

bool QUAVAudioProcessor::recallSceneFor (int scene, int flags) noexcept
{
    if (scene < 0 || scene >= kNumScenes)
        return false;
    const RenderSceneWrite write (*this);
    // A whole-state read or an edit is replacing the live tracks: this recall comes after
    // it, whole, rather than between two of the tracks it reads; and after what the render
    // kept before it, in the order they came.
    if (! write.mayWrite() || (write.onRender() && ! deferredInputs.empty()))
    {
        deferRecall (scene | flags);
        return false;
    }
    const auto made = makeRecallNow (scene, flags);
    // The audio thread found the slot in the middle of an edit: the next block recalls it.
    if (made == RecallMade::busy)
    {
        if (write.onRender())
            deferRecall (scene | flags);
        else
            pendingSceneRecall.store (scene | flags);
    }
    return made == RecallMade::made;
}

QUAVAudioProcessor::RecallMade QUAVAudioProcessor::makeRecallNow (int scene, int flags) noexcept
{
    bool recalled = false;
    const bool seen = scenes.read (scene,
                                   [this, &recalled] (const Scene& s)
                                   {
                                       if (! s.used)
                                           return;
                                       applyLiveTracks (s);
                                       recalled = true;
                                   });
    if (! seen)
        return RecallMade::busy;
    if (! recalled)
        return RecallMade::unused;
    markLiveTracksRewrite (scene);
    // Lit before the write ends: a read that follows it then lights its own tracks' scene.
    if ((flags & kRecallLights) != 0)
        selectedScene.store (scene);
    // Counted before the write ends too: a hold taken after the recall sees it counted, so
    // the panel's history (an UNDO's restore) keeps the recalled tracks rather than putting
    // older ones back over a scene it was told of.
    if ((flags & kRecallIsProgramChange) != 0)
    {
        lastRecalledSceneByPC.store (scene);
        sceneRecallCounter.fetch_add (1);
    }
    return RecallMade::made;
}

void QUAVAudioProcessor::makeParkedSceneRecall() noexcept
{
    const int parked = pendingSceneRecall.exchange (-1);
    if (parked < 0)
        return;
    const int flags = parked & (kRecallLights | kRecallIsProgramChange);
    const int scene = parked & ~flags;
    // A program change is not taken while the song list plays: one parked behind the song's
    // start would otherwise replace its first part.
    if ((flags & kRecallIsProgramChange) != 0 && songListPlaying.load())
        return;
    recallSceneFor (scene, flags);
}

QUAVAudioProcessor::LiveTracksHold::LiveTracksHold (QUAVAudioProcessor& processor)
    : owner (processor), wholeState (processor.wholeStateLock)
{
    const bool first = owner.liveTracksHolds.fetch_add (1) == 0;
    // A scene write the render began before it could see the hold ends first (one recall,
    // one morph step or one replay of what it kept); the ones after it are deferred.
    while (owner.liveTracksRecalls.load() != 0)
        juce::Thread::yield();
    if (! first)
        return;
    // So does a pass over the host values begun before the hold; then what the host set
    // before the hold goes into the tracks before the holder reads them, up to the first
    // input still kept (what came after that waits its turn).
    while (owner.hostValuePassesRunning.load() != 0)
        juce::Thread::yield();
    quav::host::applyHostValues (owner, std::min (quav::inputStampNow(), owner.firstDeferredStamp()));
}

QUAVAudioProcessor::LiveTracksHold::~LiveTracksHold()
{
    // Holds change only under the whole-state lock, so the last one is known; while it
    // still counts, the render neither recalls nor replays beside what is made here. What
    // came during the hold lands on what the holder left, not under it, in the order it came.
    if (owner.liveTracksHolds.load() == 1)
        owner.takeDeferredInputsAtHoldEnd();
    owner.liveTracksHolds.fetch_sub (1);
}

void QUAVAudioProcessor::keepLitSceneOfEdit (int lit) noexcept
{
    const int litByState = selectedScene.exchange (lit);
    if (litByState == lit || lit < 0 || lit >= kNumScenes)
        return;
    // A recall parked during the read is newer than the one that came before it.
    int none = -1;
    pendingSceneRecall.compare_exchange_strong (none, lit);
}

void QUAVAudioProcessor::markLiveTracksRewrite (int scene) noexcept
{
    const int source = scene >= 0 && scene < kNumScenes ? scene + 1 : 0;
    int was = liveTracksRewrite.load();
    while (! liveTracksRewrite.compare_exchange_weak (
        was, static_cast<int> ((static_cast<unsigned> (was >> 5) + 1u) << 5) | source))
    {
    }
}

bool QUAVAudioProcessor::sceneRowValue (const Scene& scene, int track, int row, float& value) const noexcept
{
    if (! validTrack (track))
        return false;
    const auto t = at (track);
    const auto& st = scene.tracks[t];
    const auto* field = storedTrackRow (*this, t, row);
    if (field == nullptr)
        return false;
    for (const auto& f : sceneFloats)
        if (&(this->*f.live)[t] == field)
        {
            if (! st.extras && f.extra)
                return false;
            value = clampOr (st.*f.scene, f.lo, f.hi, f.fallback);
            return true;
        }
    if (field == &filterCutoff[t])
    {
        value = clampOr (st.filterCutoff, 20.0f, cutoffLimit(), cutoffLimit());
        return true;
    }
    if (row >= tpFx1A && row <= tpSendSpace)
    {
        if (! scene.insertsStored)
            return false;
        value = clampOr (st.fx[at (row - tpFx1A)], 0.0f, 1.0f, rowDefault (row));
        return true;
    }
    if (row >= tpEqLowFreq && row <= tpEqHcutSlope)
    {
        const auto& range = trackParamRanges[row];
        value = clampOr (st.eq[at (row - tpEqLowFreq)], std::min (range.minimum, range.maximum),
                         std::max (range.minimum, range.maximum), range.defaultValue);
        return true;
    }
    return false;
}

void QUAVAudioProcessor::applyLiveTracks (const Scene& scene) noexcept
{
    for (int t = 0; t < kNumTracks; ++t)
        applySceneTrack (t, scene.tracks[at (t)], scene.insertsStored);
    // Counted once every value is in place: a panel that sees the count on another thread
    // reads the new scene, never half of it.
    stateChangeCounter.fetch_add (1);
}

void QUAVAudioProcessor::applySceneTrack (int t, const SceneTrack& st, bool withInserts) noexcept
{
    const auto i = at (t);

    for (int l = 0; l < kNumLanes; ++l)
        setTrackLane (t, l, st.laneParam[at (l)], st.laneValues.data() + at (l * kLaneCells));

    for (const auto& f : sceneFloats)
        if (st.extras || ! f.extra)
            storeClamped ((this->*f.live)[i], st.*f.scene, f.lo, f.hi, f.fallback);
    for (const auto& b : sceneBools)
        if (st.extras || ! b.extra)
            (this->*b.live)[i].store (st.*b.scene);
    sequenceLength[i].store (clampInt (st.sequenceLength, 1, kNumSteps));
    onceDone[i].store (false);

    // The filter's memories belong to the render: it clears them at its next block.
    filterKind[i].store (clampInt (st.filterType, 0, 6));
    requestTrackFilterClear (t);
    filterOn[i].store (st.filterEnabled);
    requestTrackFilterClear (t);
    storeClamped (filterCutoff[i], st.filterCutoff, 20.0f, cutoffLimit(), cutoffLimit());

    for (int l = 0; l < kLfosPerTrack; ++l)
        setLfoSettings (t, l, st.lfo[at (l)]);

    if (withInserts)
    {
        const bool mayCreateEngines = ! onAudioThread();
        for (int k = 0; k < kInsertSlots; ++k)
        {
            const int slot = t * kInsertSlots + k;
            if (mayCreateEngines)
                ensureFxEngine (slot, st.insert[at (k)]);
            insert[at (slot)].store (clampInt (st.insert[at (k)], 0, kInsertTypeMax));
        }
        for (int k = 0; k < kTrackFxValues; ++k)
            storeClamped (fx[at (t * kTrackFxValues + k)], st.fx[at (k)], 0.0f, 1.0f, rowDefault (tpFx1A + k));
    }

    if (st.extras)
    {
        activePoolSlot[i].store (poolSlotOf (poolSlot[i].load()));
        choke[i].store (clampInt (st.choke, 0, 4));
        for (int k = 0; k < kInsertSlots; ++k)
            insertOn[at (t * kInsertSlots + k)].store (st.insertOn[at (k)]);
        for (int k = 0; k < kTrackModules; ++k)
            moduleOn[at (t * kTrackModules + k)].store (st.moduleOn[at (k)]);
    }

    for (int k = 0; k < kEqValues; ++k)
    {
        const auto& range = trackParamRanges[tpEqLowFreq + k];
        storeClamped (eq[at (t * kEqValues + k)], st.eq[at (k)], std::min (range.minimum, range.maximum),
                      std::max (range.minimum, range.maximum), range.defaultValue);
    }

    for (int s = 0; s < kNumSteps; ++s)
        applySceneStep (t, s, st.steps[at (s)]);
}

void QUAVAudioProcessor::applySceneStep (int t, int s, const SceneStep& step) noexcept
{
    const auto si = at (stepIndex (t, s));
    pattern[si].store (step.on);
    sliceAddresses[si].store (step.slice < 0 ? -1 : step.slice);
    pitchLocks[si].store (clampOr (step.pitch, -24.0f, 24.0f, 0.0f));
    probabilities[si].store (clampOr (step.probability, 0.0f, 1.0f, 1.0f));
    microtiming[si].store (clampOr (step.microtiming, -0.2f, 0.2f, 0.0f));
    chords[si].store (clampInt (step.chord, 0, 11));
    // A gate length that is no number or negative means no gate.
    holds[si].store (std::isfinite (step.hold) && step.hold > 0.0f ? std::min (step.hold, 64.0f) : 0.0f);
    velocities[si].store (clampInt (step.velocity, 0, 127));
    conditions[si].store (clampInt (step.condition, 0, 15));
    ratchets[si].store (clampInt (step.ratchet, 1, 4));
    accents[si].store (step.accent);

    for (int k = 0; k < kNumLockSlots; ++k)
        lockParam[lockIndex (t, s, k)].store (-1);
    for (const auto& lock : step.locks)
        if (lock.param >= 0)
            setStepLock (t, s, lock.param, lock.value);
}

//==============================================================================
void QUAVAudioProcessor::morphSceneMix (int toScene, float progress) noexcept
{
    // The targets before the mix: a reader that sees the new mix finds them in place.
    const bool seen =
        scenes.read (toScene,
                     [this] (const Scene& to)
                     {
                         for (int t = 0; t < kNumTracks; ++t)
                         {
                             const auto& b = to.tracks[at (t)];
                             morphVolumeTarget[at (t)].store (clampOr (b.volume, 0.0f, 1.5f, rowDefault (tpVolume)));
                             morphSwingTarget[at (t)].store (clampOr (b.swing, 0.0f, 1.0f, 0.0f));
                         }
                     });
    // A slot caught in an edit keeps the last targets for this block.
    if (seen || morphMix.load() > 0.0f)
        morphMix.store (clampOr (progress, 0.0f, 1.0f, 0.0f));
}

float QUAVAudioProcessor::morphedTowardsNextPart (int track, int row, float value) const noexcept
{
    if ((row != tpVolume && row != tpSwing) || ! validTrack (track) || ! songPlaying.load (std::memory_order_relaxed) ||
        ! morphOn.load (std::memory_order_relaxed))
        return value;
    const float mix = morphMix.load (std::memory_order_relaxed);
    if (! (mix > 0.0f))
        return value;
    const auto t = at (track);
    const float target =
        (row == tpVolume ? morphVolumeTarget[t] : morphSwingTarget[t]).load (std::memory_order_relaxed);
    return value + (target - value) * std::min (mix, 1.0f);
}

//==============================================================================
void QUAVAudioProcessor::clearLiveScene()
{
    const float cutoff = cutoffLimit();
    for (int t = 0; t < kNumTracks; ++t)
    {
        const auto i = at (t);
        // The plain rows go back to the values a recall falls back to; a cleared scene keeps
        // the rows scenes gained later (drive, SPACE send shaping, pool, start, choke, BLEED).
        for (const auto& f : sceneFloats)
            if (! f.extra)
                (this->*f.live)[i].store (f.fallback);
        for (const auto& b : sceneBools)
            if (! b.extra)
                (this->*b.live)[i].store (false);
        sequenceLength[i].store (kDefaultSequenceLength);
        onceDone[i].store (false);
        filterKind[i].store (0);
        requestTrackFilterClear (t);
        filterOn[i].store (false);
        requestTrackFilterClear (t);
        filterCutoff[i].store (cutoff);
        for (int l = 0; l < kLfosPerTrack; ++l)
            setLfoSettings (t, l, LfoSettings {});

        for (int k = 0; k < kInsertSlots; ++k)
        {
            insert[at (t * kInsertSlots + k)].store (0);
            insertOn[at (t * kInsertSlots + k)].store (true);
        }
        for (int k = 0; k < kTrackModules; ++k)
            moduleOn[at (t * kTrackModules + k)].store (true);
        const SceneTrack blank;
        for (int k = 0; k < kTrackFxValues; ++k)
            fx[at (t * kTrackFxValues + k)].store (blank.fx[at (k)]);

        for (int s = 0; s < kNumSteps; ++s)
        {
            const auto si = at (stepIndex (t, s));
            pattern[si].store (false);
            sliceAddresses[si].store (-1);
            pitchLocks[si].store (0.0f);
            probabilities[si].store (1.0f);
            microtiming[si].store (0.0f);
            ratchets[si].store (1);
            accents[si].store (false);
            chords[si].store (0);
            holds[si].store (0.0f);
            velocities[si].store (0);
            conditions[si].store (0);
        }
    }
    // Marked once every track is written: the message thread moves no pad in between.
    markLiveTracksRewrite (-1);
}
