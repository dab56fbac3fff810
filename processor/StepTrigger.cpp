#include "PluginProcessor.h"

#include <cmath>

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
    // Swing and micro-timing move a step's time here.
    juce::ignoreUnused (track, step);
    return static_cast<double> (k);
}

bool QUAVAudioProcessor::stepPasses (int track, int step, int64_t k) noexcept
{
    // Conditions and probability decide here whether a step that is on plays.
    juce::ignoreUnused (track, step, k);
    return true;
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
            continue;
        lastStepPerTrack[t].store (static_cast<int> (k));
        currentStepPerTrack[t].store (s);

        const size_t at = static_cast<size_t> (stepIndex (track, s));
        if (! pattern[at].load() || ! stepPasses (track, s, k))
            continue;
        if (once[t].load() && onceDone[t].load())
            continue;

        addStepEvent (makeStepEvent (*this, track, s, static_cast<int> (sample), 1.65f));

        // A step dropped for a full list still counts as the track's ONCE.
        if (once[t].load())
            onceDone[t].store (true);
    }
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
    // Slice randomisation and random reverse of a step hit are decided here.
    slice = event.slice;
    reverseHit = false;
    gap = event.fromStep && slice >= 0 ? getModulatedTrackParam (event.track, tpSliceGap) : 0.0f;
}

void QUAVAudioProcessor::playChordNotes (const StepEvent& event, float velocity, float gain) noexcept
{
    // The extra notes of a step chord are placed in tail voices here.
    juce::ignoreUnused (event, velocity, gain);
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
    queueHitMidiOut (event, event.accent);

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
        triggerTrack (track, event.velocity, gain);
        playChordNotes (event, event.velocity, gain);
    }
    else
    {
        triggerSlice (track, slice, event.velocity, gain, reverseHit, gap);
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
