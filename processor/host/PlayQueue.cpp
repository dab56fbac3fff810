/*
 * Carries hits and releases from pads and keys to the render, and records them into the pattern.
 * The queue functions only push an event; playQueuedEvents later drains them into
 * handlePlayQueueEvent, which plays each one. While recording with the sequencer stepping, track,
 * pool and chord triggers are also written to the nearest step. A chord's hold length is known
 * only at its release, so the trigger leaves the step and start position for closeRecordedHold to
 * finish.
 */
#include "processor/sequencer/LiveHit.h"
#include "processor/PluginProcessor.h"

#include <algorithm>
#include <cmath>

using namespace quav;

namespace
{
float unitVelocity (float velocity) noexcept
{
    return clampOr (velocity, 0.0f, 1.0f, 0.0f);
}
} // namespace

//==============================================================================
void QUAVAudioProcessor::queueLiveNote (int note, float velocity) noexcept
{
    // Note-on and note-off share this kind: a velocity that clamps to 0 is played as a note-off.
    playQueue.push ({ pqNote, 0, note, 0, unitVelocity (velocity) });
}

void QUAVAudioProcessor::queueTrackTrigger (int track, float velocity) noexcept
{
    playQueue.push ({ pqTrigger, track, 0, 0, unitVelocity (velocity) });
}

void QUAVAudioProcessor::queuePoolTrigger (int track, int slot, float velocity) noexcept
{
    playQueue.push ({ pqPoolTrigger, track, slot, 0, unitVelocity (velocity) });
}

void QUAVAudioProcessor::queueChordTrigger (int track, int semitones, int chordType, float velocity) noexcept
{
    playQueue.push ({ pqChordTrigger, track, semitones, chordType, unitVelocity (velocity) });
}

void QUAVAudioProcessor::queueTrackRelease (int track) noexcept
{
    playQueue.push ({ pqRelease, track, 0, 0, 0.0f });
}

//==============================================================================
void QUAVAudioProcessor::playQueuedEvents() noexcept
{
    playQueue.drain ([this] (const PlayQueueEvent& e) { handlePlayQueueEvent (e); });
}

void QUAVAudioProcessor::handlePlayQueueEvent (const PlayQueueEvent& event) noexcept
{
    const int t = event.track;
    const float velocity = unitVelocity (event.velocity);

    // Notes are handled before the track check because they carry no track of their own; the field
    // is just 0.
    if (event.kind == pqNote)
    {
        if (velocity > 0.0f)
            handleLiveNoteOn (event.valueA, velocity, 0);
        else
            handleLiveNoteOff (event.valueA);
        return;
    }

    if (! validTrack (t))
        return;
    const auto ti = static_cast<size_t> (t);
    // Both are needed: with record armed but no steps running in this block, a hit sounds but is
    // not written.
    const bool recordingNow = recording.load() && steppingThisBlock.load();

    if (event.kind == pqSlice)
    {
        // The hit checks its accent and gap itself, as a direct call would.
        if (event.valueA < 0)
            startTrackHit (t, velocity, event.accent);
        else
            startSliceHit (t, event.valueA, velocity, event.accent, event.valueB != 0, event.gap);
        return;
    }

    if (event.kind == pqRelease)
    {
        // The hold is closed whether or not the track loops; only a looping voice is released
        // here, and other voices are left to play on.
        closeRecordedHold (t);
        if (loop[ti].load())
            releaseTrackVoice (t);
        return;
    }

    if (event.kind != pqTrigger && event.kind != pqPoolTrigger && event.kind != pqChordTrigger)
        return;

    // The -1 marks a hit that picks no pool slot, so 0 remains a value a pool trigger can send.
    const int slot = event.kind == pqPoolTrigger ? clampInt (event.valueA, 0, kNumPoolSlots) : -1;
    const int semitones = event.kind == pqChordTrigger ? clampInt (event.valueA, -48, 48) : 0;
    const int chord = event.kind == pqChordTrigger ? clampInt (event.valueB, 0, 11) : 0;

    // A queued hit belongs to no note, so no earlier note-off may end it.
    liveHeldNote[ti].store (-1);
    addStepEvent (liveHitEvent (t, 0, velocity, -1, static_cast<float> (semitones), chord, slot));

    if (! recordingNow)
        return;

    // Quantises to the nearest step and keeps the remainder as microtiming. With 16 steps,
    // position 15.7 rounds to 16, wraps to step 0 and leaves -0.3, which is stored as -0.2. The
    // second modulo keeps a negative position in range: -1 becomes step 15. Remainders under 0.06
    // count as exactly on the step.
    const double position = transportPosSteps.load();
    const int len = clampInt (sequenceLength[ti].load(), 1, kNumSteps);
    const double nearest = std::round (position);
    const int s = static_cast<int> (((static_cast<int64_t> (nearest) % len) + len) % len);
    const double f = position - nearest;
    const float micro = std::abs (f) < 0.06 ? 0.0f : static_cast<float> (std::clamp (f, -0.45, 0.45));
    const auto si = static_cast<size_t> (stepIndex (t, s));

    pattern[si].store (true);
    microtiming[si].store (std::clamp (micro, -0.2f, 0.2f));
    accents[si].store (velocity >= 0.9f);
    // The lower limit of 1 keeps even a zero-velocity trigger from being recorded as 0; 0.5 gives
    // 63.5, stored as 64.
    velocities[si].store (clampInt (static_cast<int> (std::nearbyint (velocity * 127.0f)), 1, 127));

    if (event.kind == pqPoolTrigger)
    {
        setStepLock (t, s, tpPool, static_cast<float> (slot));
        // MAP REC must not overwrite the slot this pad just wrote in the same pass.
        if (mapPoolSlot[ti].load() > 0)
            mapPoolStepsWritten[ti].fetch_or (uint64_t { 1 } << s);
    }
    else if (event.kind == pqChordTrigger)
    {
        // The step stores a narrower range than the live hit plays: +30 semitones sounds as +30
        // and is recorded as +24.
        pitchLocks[si].store (static_cast<float> (clampInt (semitones, -24, 24)));
        chords[si].store (chord);
        holds[si].store (0.0f);
        recHeldStep[ti].store (s);
        // The unrounded position is kept, so the hold is measured from the moment of the press,
        // not from the quantised step.
        holdStartStep[ti].store (position);
    }
}

void QUAVAudioProcessor::closeRecordedHold (int track) noexcept
{
    if (! validTrack (track))
        return;
    const auto ti = static_cast<size_t> (track);
    const int step = recHeldStep[ti].load();
    if (step < 0)
        return;
    // If recording or stepping has ended, the step keeps the hold of 0 written at the trigger.
    if (recording.load() && steppingThisBlock.load())
    {
        // A press at 15.7 released at 18.2 stores a hold of 2.5 steps. A transport that has moved
        // back gives a difference of 0 or less, and nothing is written.
        const double d = transportPosSteps.load() - holdStartStep[ti].load();
        if (d > 0.0 && step < kNumSteps)
            holds[static_cast<size_t> (stepIndex (track, step))].store (static_cast<float> (std::clamp (d, 0.25, 64.0)));
    }
    // Cleared even when no length was stored, so a later release cannot write to a step that is no
    // longer held.
    recHeldStep[ti].store (-1);
}
