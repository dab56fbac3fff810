#include "processor/PluginProcessor.h"
#include "processor/sequencer/ChordTable.h"

#include <cmath>
#include <utility>

using namespace quav;

namespace
{
int64_t floorToInt (double x) noexcept
{
    return static_cast<int64_t> (std::floor (x));
}

int wrapStep (int64_t k, int64_t offset, int length) noexcept
{
    const int64_t len = length;
    return static_cast<int> (((k - offset) % len + len) % len);
}
// The hit a pattern step or a step audition starts, with the step's own values.
StepEvent makeStepEvent (const QUAVAudioProcessor& p, int track, int step, int offset, float accentGain) noexcept
{
    const auto at = static_cast<size_t> (stepIndex (track, step));
    const int v = p.velocities[at].load();
    StepEvent e;
    e.offset = offset;
    e.track = track;
    e.slice = p.sliceAddresses[at].load();
    e.accent = p.accents[at].load() ? accentGain : 1.0f;
    e.ratchets = clampInt (p.ratchets[at].load(), 1, 4);
    e.pitch = p.pitchLocks[at].load();
    e.fromStep = true;
    e.step = step;
    e.chord = p.chords[at].load();
    e.poolSlot = -1;
    e.hold = p.holds[at].load();
    e.velocity = v > 0 ? static_cast<float> (v) / 127.0f : 1.0f;
    e.rawVelocity = std::max (v, 0);
    return e;
}
} // namespace

bool QUAVAudioProcessor::addStepEvent (const StepEvent& event) noexcept
{
    if (stepEventCount >= kMaxStepEventsPerBlock)
        return false;
    stepEvents[static_cast<size_t> (stepEventCount++)] = event;
    return true;
}

double QUAVAudioProcessor::stepEventTime (int track, int64_t k, int step) const noexcept
{
    if (! validTrack (track) || ! validStep (step))
        return static_cast<double> (k);
    const auto t = static_cast<size_t> (track);

    double swingShift = 0.0;
    if (((k - trackStepOffset[t].load()) & 1) != 0)
    {
        // A hand on SWING wins, then the step's lock, then the lane, then the stored value.
        // A MORPH part pulls the stored value towards the next part's, as an overlay.
        const float stored = songMorphed (track, tpSwing, swing[t].load());
        float w = stored;
        const uint64_t bit = uint64_t { 1 } << tpSwing;
        const double lane = lanePosition[t].load (std::memory_order_relaxed);
        float locked = 0.0f;
        if ((heldTrackMask (track) & bit) != 0)
            w = stored;
        else if (getStepLock (track, step, tpSwing, locked))
            w = locked;
        else if (lane >= 0.0 && (trackLaneMask[t].load (std::memory_order_relaxed) & bit) != 0)
            w = getTrackLaneValue (track, tpSwing, lane);
        w = clampOr (w, 0.0f, 1.0f, 0.0f);
        if (const float o = lfoOffset[t * kNumTrackParams + tpSwing].load (std::memory_order_relaxed);
            o != 0.0f && std::isfinite (o))
            w = std::clamp (w + o, 0.0f, 1.0f);
        swingShift = 0.5 * w;
    }

    const float q = std::max (clampOr (quantize.load(), 0.0f, 1.0f, 0.0f), clampOr (trackQuantize[t].load(), 0.0f, 1.0f, 0.0f));
    const float micro = clampOr (microtiming[static_cast<size_t> (stepIndex (track, step))].load(), -0.2f, 0.2f, 0.0f);
    return static_cast<double> (k) + swingShift + static_cast<double> ((1.0f - q) * micro);
}

namespace
{
// A:B conditions, codes 0..9: plays when the cycle modulo B is A − 1.
constexpr int kConditionA[] = { 0, 1, 2, 1, 2, 3, 1, 2, 3, 4 };
constexpr int kConditionB[] = { 1, 2, 2, 3, 3, 3, 4, 4, 4, 4 };
enum Condition : int
{
    condFill = 10,
    condNotFill,
    condPre,
    condNotPre,
    condFirst,
    condNotFirst
};
} // namespace

bool QUAVAudioProcessor::stepPasses (int track, int step, int64_t k) noexcept
{
    if (! validTrack (track) || ! validStep (step))
        return false;
    const auto t = static_cast<size_t> (track);
    const auto at = static_cast<size_t> (stepIndex (track, step));

    if (const int code = conditions[at].load(); code > 0)
    {
        const int64_t len = clampInt (sequenceLength[t].load(), 1, kNumSteps);
        const int64_t fromOrigin = k - trackStepOffset[t].load();
        // Floor division, so a cycle before the origin is negative, never cycle 0.
        const int64_t cycle = fromOrigin >= 0 ? fromOrigin / len : -((-fromOrigin + len - 1) / len);
        if (firstCycleIndex[t].load() < 0)
            firstCycleIndex[t].store (cycle);

        bool result = true;
        bool remembered = true;
        if (code < condFill)
        {
            const int64_t b = kConditionB[code];
            result = ((cycle % b) + b) % b == kConditionA[code] - 1;
        }
        else if (code == condFill || code == condNotFill)
        {
            result = fillActive.load() == (code == condFill);
        }
        else if (code == condPre || code == condNotPre)
        {
            result = lastConditionResult[t].load() == (code == condPre);
            remembered = false;
        }
        else if (code == condFirst || code == condNotFirst)
        {
            result = (cycle == firstCycleIndex[t].load()) == (code == condFirst);
        }
        if (remembered)
            lastConditionResult[t].store (result);
        if (! result)
            return false;
    }

    const float p = probabilities[at].load();
    if (p >= 1.0f)
        return true;
    if (! (p > 0.0f))
    {
        lastConditionResult[t].store (false);
        return false;
    }
    const float u = nextRenderRandom();
    lastConditionResult[t].store (p > u);
    return p > u;
}

bool QUAVAudioProcessor::morphedStepOn (int track, int step) const noexcept
{
    if (! validTrack (track) || ! validStep (step))
        return false;
    const bool live = pattern[static_cast<size_t> (stepIndex (track, step))].load();
    const int from = morphFromScene.load(), to = morphToScene.load();
    if (! songPlaying.load() || songEntryIndex.load() < 0 || ! morphOn.load() || ! isSceneSlotUsed (from)
        || ! isSceneSlotUsed (to))
        return live;

    // While a song entry morphs, the source scene's pattern plays, and each step that differs
    // in the target switches over once, at its own fixed point of the entry's progress.
    const auto t = static_cast<size_t> (track), s = static_cast<size_t> (step);
    bool source = live, target = live;
    scenes.read (from, [&] (const Scene& scene) { source = scene.tracks[t].steps[s].on; });
    scenes.read (to, [&] (const Scene& scene) { target = scene.tracks[t].steps[s].on; });
    if (source == target)
        return source;
    const uint32_t hash = (static_cast<uint32_t> (step) * 16543u + 16543u) ^ (static_cast<uint32_t> (track) * 62557u + 62557u);
    const float h = static_cast<float> (hash & 0xFFFFu) / 65535.0f;
    const float progress = std::clamp (songProgress.load(), 0.0f, 1.0f);
    return source ? h > progress : progress >= h;
}

void QUAVAudioProcessor::collectStepEvents (double pos, double blockSteps, int numSamples) noexcept
{
    const double end = pos + blockSteps;
    const double sps = samplesPerStep.load (std::memory_order_relaxed);

    for (int track = 0; track < kNumTracks; ++track)
    {
        const auto t = static_cast<size_t> (track);

        // A new length takes over at the track's current place, counted modulo it.
        if (const int pl = pendingSequenceLength[t].exchange (0); pl > 0)
        {
            const int len = clampInt (sequenceLength[t].load(), 1, kNumSteps);
            const int64_t g = floorToInt (pos);
            const int place = wrapStep (g, trackStepOffset[t].load(), len);
            const int newLength = clampInt (pl, 1, kNumSteps);
            trackStepOffset[t].store (static_cast<int> (g - place % newLength));
            sequenceLength[t].store (newLength);
        }

        // A step deferred by the previous block plays on this block's first sample, also when
        // this block reaches the track's next step as well. It is dropped when the clock did
        // not run on from where it waited (a stop, a jump, a restart at a position).
        if (auto& waiting = deferredSteps[t]; waiting.k >= 0)
        {
            const auto deferred = std::exchange (waiting, DeferredStep {});
            if (std::abs (deferred.due - pos) * std::max (sps, 1.0) < 0.5 && deferred.k != lastStepPerTrack[t].load())
                fireStep (track, deferred.k, deferred.step, 0);
        }

        const int len = clampInt (sequenceLength[t].load(), 1, kNumSteps);
        const int64_t origin = trackStepOffset[t].load();

        // The latest candidate whose time falls before the window's end: a block covering
        // two steps of a track plays only the later one.
        int64_t k = floorToInt (end) + 1;
        int s = 0;
        double time = 0.0;
        bool found = false;
        for (; k >= floorToInt (end) - 2; --k)
        {
            s = wrapStep (k, origin, len);
            time = stepEventTime (track, k, s);
            if (time < end)
            {
                found = true;
                break;
            }
        }
        if (! found || k < 0 || k == lastStepPerTrack[t].load())
            continue;

        // A step whose time lies within rounding of the window's end would be pushed onto
        // the block's last sample, one sample early and only for some block sizes; it waits
        // for the next block, which starts on its sample.
        const int64_t sample = std::max<int64_t> (std::llround ((time - pos) * sps), 0);
        if (sample >= numSamples)
        {
            deferredSteps[t] = { k, s, end };
            continue;
        }
        fireStep (track, k, s, static_cast<int> (sample));
    }
}

void QUAVAudioProcessor::fireStep (int track, int64_t k, int s, int offset) noexcept
{
    const auto t = static_cast<size_t> (track);
    lastStepPerTrack[t].store (static_cast<int> (k));
    currentStepPerTrack[t].store (s);

    if (! morphedStepOn (track, s) || ! stepPasses (track, s, k))
        return;
    if (once[t].load() && onceDone[t].load())
        return;

    // MAP REC: the first pass over each step while recording gives it the chosen pool slot.
    int poolChoice = -1;
    const int mapSlot = mapPoolSlot[t].load();
    if (mapSlot > 0 && mapSlot <= kNumPoolSlots && recording.load())
    {
        const uint64_t bit = uint64_t { 1 } << s;
        if ((mapPoolStepsWritten[t].fetch_or (bit) & bit) == 0)
        {
            setStepLock (track, s, tpPool, static_cast<float> (mapSlot));
            poolChoice = mapSlot;
        }
    }

    auto event = makeStepEvent (*this, track, s, offset, 1.65f);
    event.poolSlot = poolChoice;
    addStepEvent (event);

    // A step dropped for a full list still counts as the track's ONCE.
    if (once[t].load())
        onceDone[t].store (true);
}

void QUAVAudioProcessor::addStepAudition (int numSamples) noexcept
{
    juce::ignoreUnused (numSamples);
    const int code = pendingStepAudition.exchange (-1);
    if (code < 0)
        return;
    const int track = code / kNumSteps;
    const int step = code % kNumSteps;
    // Codes past the last track name no track: nothing to audition.
    if (! validTrack (track))
        return;

    // While the transport stands, the voices read the track's lanes at the auditioned step
    // (the render clears every audition step while it plays).
    if (! transportRunning.load())
    {
        auditionStep[static_cast<size_t> (track)] = step;
        syncAuditionLfos (track, step);
    }

    addStepEvent (makeStepEvent (*this, track, step, 0, 2.0f));
}

void QUAVAudioProcessor::addScheduledReleases (int numSamples) noexcept
{
    const int64_t blockEnd = blockStartSample + numSamples;
    for (int track = 0; track < kNumTracks; ++track)
    {
        auto& due = releaseAt[static_cast<size_t> (track)];
        if (due < 0 || due >= blockEnd)
            continue;
        StepEvent e;
        e.offset = static_cast<int> (std::clamp<int64_t> (due - blockStartSample, 0, std::max (numSamples - 1, 0)));
        e.track = track;
        e.isRelease = true;
        e.releaseSerial = triggerSerial[static_cast<size_t> (track)];
        due = -1;
        addStepEvent (e);
    }
}

void QUAVAudioProcessor::chooseEventSlice (const StepEvent& event, int& slice, bool& reverseHit, float& gap) noexcept
{
    slice = event.slice;
    reverseHit = false;
    gap = 0.0f;
    if (! event.fromStep || ! validTrack (event.track))
        return;

    int count = 0;
    {
        const juce::ScopedLock lock (sampleLock);
        const auto& ts = trackSamples[static_cast<size_t> (event.track)];
        count = ts.sliceMap ? static_cast<int> (ts.sliceStarts.size()) : 0;
    }
    // SLICE RANDOM also gives a slice to a step that has no slice address.
    const float chance = getModulatedTrackParam (event.track, tpSliceRandom);
    if (count > 0 && chance > 0.0f && chance > nextRenderRandom())
        slice = std::min (count - 1, static_cast<int> (static_cast<float> (count) * nextRenderRandom()));
    if (slice < 0)
        return;
    const float reverseChance = getModulatedTrackParam (event.track, tpSliceReverse);
    reverseHit = reverseChance > 0.0f && reverseChance > nextRenderRandom();
    gap = getModulatedTrackParam (event.track, tpSliceGap);
}


void QUAVAudioProcessor::playChordNotes (const StepEvent& event, float velocity, float gain) noexcept
{
    const int chord = std::min (event.chord, chords::kNumChordTypes - 1);
    if (chord <= 0 || ! validTrack (event.track))
        return;
    const auto t = static_cast<size_t> (event.track);
    const double rate = std::max (sampleRate.load(), 1.0);
    const bool trackReverse = reverse[t].load();
    const bool trackLoop = loop[t].load();
    // The root's pitch as the main voice plays it (PITCH and FINE with their locks, lanes
    // and LFOs, the hit's pitch, MASTER TRANSPOSE); pitch bend reaches every tail as it
    // renders, so it is left out here.
    const float root = getModulatedTrackParam (event.track, tpPitch)
                       + getModulatedTrackParam (event.track, tpFine) / 100.0f + event.pitch
                       + getGlobalParam (gpMasterTranspose);
    const float product = velocity * gain;
    const float level = product < 0.0f || ! std::isfinite (product) ? 0.0f : std::min (2.0f, product) * 0.8f;

    const juce::ScopedLock lock (sampleLock);
    auto& ts = trackSamples[t];
    auto& v = ts.voice;
    const auto* audio = v.playedBuffer != nullptr ? v.playedBuffer : &ts.audio;
    const int frames = audio->getNumSamples();
    if (frames < 2 || ! v.active)
        return;
    const double span = static_cast<double> (frames - 1);
    const float semitones = root + v.slicePitch;

    const auto& type = chords::kChordTypes[static_cast<size_t> (chord)];
    for (int note = 1; note < type.numNotes; ++note)
    {
        const int interval = type.semitones[static_cast<size_t> (note)];
        // The first free tail, else tails 1, 2, 3 for the first, second, third note.
        int slot = note;
        for (int i = 0; i < kMaxTails; ++i)
            if (! v.tails[static_cast<size_t> (i)].active)
            {
                slot = i;
                break;
            }
        auto& tail = v.tails[static_cast<size_t> (slot)];
        if (! tail.active)
            v.tailCount += 1;
        tail.start = span * std::clamp (static_cast<double> (ts.quavStart), 0.0, 1.0);
        tail.end = span * std::clamp (static_cast<double> (ts.quavEnd), 0.0, 1.0);
        tail.position = trackReverse ? tail.end : tail.start;
        tail.reverse = trackReverse;
        const double increment = std::exp2 ((interval + semitones) / 12.0) * v.playedRate / rate;
        tail.increment = std::isfinite (increment) ? increment : 1.0;
        tail.level = level;
        tail.fadeStep = 0.0f;
        tail.buffer = v.playedBuffer;
        tail.followsEnvelope = true;
        tail.loops = trackLoop;
        tail.active = true;
    }
}

void QUAVAudioProcessor::startStepEvent (const StepEvent& event) noexcept
{
    const int track = event.track;
    if (! validTrack (track))
        return;
    const auto t = static_cast<size_t> (track);

    if (event.isRelease)
    {
        if (event.releaseSerial == triggerSerial[t] && loop[t].load())
            releaseTrackVoice (track);
        return;
    }

    const double rate = std::max (sampleRate.load(), 1.0);
    const double stepSamples = rate * 60.0 / std::max (currentBpm.load(), 1.0) / 4.0;
    triggerSerial[t] += 1;
    releaseAt[t] = event.fromStep && event.hold > 0.0f
                       ? blockStartSample + event.offset + std::llround (stepSamples * event.hold)
                       : -1;

    // Locks of this step hold until the track's next hit.
    const size_t lockBase = t * kNumTrackParams;
    for (int row = 0; row < kNumTrackParams; ++row)
        stepLockNow[lockBase + static_cast<size_t> (row)].store (std::numeric_limits<float>::quiet_NaN(),
                                                                  std::memory_order_relaxed);
    if (event.fromStep && validStep (event.step))
        for (int slot = 0; slot < kNumLockSlots; ++slot)
        {
            const auto at = static_cast<size_t> (stepIndex (track, event.step) * kNumLockSlots + slot);
            const int row = lockParam[at].load();
            if (row >= 0 && row < kNumTrackParams)
                stepLockNow[lockBase + static_cast<size_t> (row)].store (lockValue[at].load(), std::memory_order_relaxed);
        }
    if (event.poolSlot >= 0)
        stepLockNow[lockBase + tpPool].store (static_cast<float> (std::min (event.poolSlot, kNumPoolSlots)),
                                              std::memory_order_relaxed);

    retriggerLfos (track, event.offset);
    sendHitMidiNotes (event);

    float gain = event.accent;
    if (event.accent > 1.0f)
    {
        const float level = getModulatedTrackParam (track, tpAccentLevel);
        gain = level < 0.0f ? 1.0f : 1.0f + 1.3f * std::min (1.0f, level);
    }

    int slice = -1;
    bool reverseHit = false;
    float gap = 0.0f;
    chooseEventSlice (event, slice, reverseHit, gap);

    bool wholeWindow = slice < 0;
    if (! wholeWindow)
    {
        // A track that plays a pool sample ignores slices.
        const juce::ScopedLock lock (sampleLock);
        const int slot = getActivePoolSlot (track);
        wholeWindow = slot >= 1 && slot <= kNumPoolSlots && pool[static_cast<size_t> (slot - 1)] != nullptr
                      && pool[static_cast<size_t> (slot - 1)]->audio.getNumSamples() > 1;
    }
    if (wholeWindow)
    {
        startTrackHit (track, event.velocity, gain);
        playChordNotes (event, event.velocity, gain);
    }
    else
    {
        startSliceHit (track, slice, event.velocity, gain, reverseHit, gap);
    }

    stepHitCount[t].fetch_add (1);

    const juce::ScopedLock lock (sampleLock);
    auto& v = trackSamples[t].voice;
    if (event.fromStep)
    {
        const int repeats = clampInt (event.ratchets, 1, 4);
        v.ratchetsLeft = repeats - 1;
        v.ratchetInterval = v.ratchetCountdown =
            std::max (1, static_cast<int> (std::lround (samplesPerStep.load() / repeats)));
        v.noteOffset = event.pitch;
    }
    else if (event.pitch != 0.0f)
    {
        v.noteOffset = event.pitch;
    }
}
