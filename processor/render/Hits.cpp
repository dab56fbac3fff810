/*
 * Turns hits into playing sample voices and takes the old ones away without a click. A trigger
 * that comes from outside the audio thread is queued, while one on the audio thread starts at once
 * under `sampleLock`. Starting a hit moves or fades the track's held voice into a tail, chokes
 * tracks of the same group, fills in the new voice and last of all starts its envelopes. The old
 * voice has to be moved before its buffer, position or velocity is overwritten, because the tail
 * is copied from those fields.
 */
#include "processor/PluginProcessor.h"

#include <cmath>

using namespace quav;

namespace
{
// A slot with a single frame counts as empty, since positions are scaled by the frame count minus
// one.
bool occupied (const std::shared_ptr<const PoolSample>& sample) noexcept
{
    return sample != nullptr && sample->audio.getNumSamples() > 1;
}

int accentSamples (float accent, double rate) noexcept
{
    // The accent lasts 35 ms, which is 1680 samples at 48 kHz. An accent of 1 or less gets no
    // accent time.
    return accent > 1.0f ? std::max (1, static_cast<int> (std::floor (0.035 * rate))) : 0;
}
} // namespace

float QUAVAudioProcessor::nextRenderRandom() noexcept
{
    // A compare-exchange step keeps the generator whole when an audition on the message
    // thread draws while the render does.
    uint32_t seen = renderRandom.load (std::memory_order_relaxed);
    uint32_t next = 0;
    // A failed exchange reloads `seen`, so the step is worked out again from the value the other
    // thread stored and two callers never take the same step.
    do
        next = seen * 1664525u + 1013904223u;
    while (! renderRandom.compare_exchange_weak (seen, next, std::memory_order_relaxed));
    // The low 24 bits fit a float exactly, so the result runs from 0 up to but not including 1.
    return static_cast<float> (next & 0xFFFFFFu) / 16777216.0f;
}

// Slot 0 means the track's own audio, slots from 1 are pool slots. A slot picked for the current
// hit wins over the POOL value, and it also bypasses the LFO.
int QUAVAudioProcessor::getActivePoolSlot (int track) const noexcept
{
    if (! validTrack (track))
        return 0;
    const auto t = static_cast<size_t> (track);
    if (poolHitSlot[t] >= 0)
        return poolHitSlot[t];

    const int slot = poolSlotOf (getBaseTrackParam (track, tpPool));
    const float o = lfoOffset[t * kNumTrackParams + tpPool].load (std::memory_order_relaxed);
    if (o == 0.0f || ! std::isfinite (o))
        return slot;

    // An LFO on POOL steps through the occupied slots around the chosen one.
    std::array<int, kNumPoolSlots + 1> list {};
    int count = 0, chosen = 0;
    // The track's own audio joins the ring only when it is the chosen slot, which is why the list
    // has one place more than the pool.
    if (slot == 0)
        list[static_cast<size_t> (count++)] = 0;
    // The chosen slot is listed even when it is empty, so `chosen` always points at a real entry.
    for (int j = 1; j <= kNumPoolSlots; ++j)
        if (j == slot || occupied (pool[static_cast<size_t> (j - 1)]))
        {
            if (j == slot)
                chosen = count;
            list[static_cast<size_t> (count++)] = j;
        }
    if (count <= 1)
        return slot;
    // An offset of 0.5 moves by a whole turn of the list. With slots 2, 5 and 7 listed, 5 chosen
    // and an offset of -0.35, the shift is -2.
    const auto shift = static_cast<int> (std::lround (2.0f * static_cast<float> (count) * o));
    // The remainder of a negative sum is negative in C++, so `count` is added before the second
    // remainder. In the example, 1 - 2 gives -1, then 2, which is slot 7.
    return list[static_cast<size_t> (((chosen + shift) % count + count) % count)];
}

// Copies the held voice into a tail and returns the tail's slot, or -1 when nothing was moved.
// Without `force` it works only on tracks with BLEED on. The voice itself stays active, so the
// caller must restart or stop it. It takes no lock; the hit and release methods call it with
// `sampleLock` held.
int QUAVAudioProcessor::moveVoiceToTail (int track, bool force) noexcept
{
    if (! validTrack (track))
        return -1;
    const auto t = static_cast<size_t> (track);
    auto& ts = trackSamples[t];
    auto& v = ts.voice;
    const auto* played = v.playedBuffer != nullptr ? v.playedBuffer : &ts.audio;
    if (! (force || bleed[t].load()) || ! v.active || v.level < 0.001f || played->getNumSamples() <= 1)
        return -1;

    const int slot = chooseTailSlot (v);
    auto& tail = v.tails[static_cast<size_t> (slot)];
    const double span = played->getNumSamples() - 1;
    const float s = v.regionVoice ? v.regionStart : ts.quavStart;
    const float e = v.regionVoice ? v.regionEnd : ts.quavEnd;
    const bool loops = loop[t].load();
    const double rate = std::max (sampleRate.load(), 1.0);

    // A slot that is still sounding is overwritten and was counted already, so only an idle one
    // raises the count.
    if (! tail.active)
        v.tailCount += 1;
    tail.position = v.position;
    tail.increment = v.increment;
    // Region bounds are shares of the sample and become frame positions here: 0.25 of a 1001-frame
    // buffer is frame 250.
    tail.start = std::clamp (s, 0.0f, 1.0f) * span;
    tail.end = std::clamp (e, 0.0f, 1.0f) * span;
    // Velocity is folded into the level because the next hit overwrites the voice's velocity.
    tail.level = v.level * v.velocity;
    // Two reversals cancel out: a reversed hit on a reversed track runs forwards, as in
    // startSliceHit.
    tail.reverse = reverse[t].load() != v.hitReverse;
    tail.loops = loops;
    // A one-shot tail plays to its end; a looping one would ring for ever without a fade.
    tail.fadeStep = loops ? static_cast<float> (1.0 / (std::max (getModulatedTrackParam (track, tpAmpRelease), 0.06f) * rate))
                          : 0.0f;
    // A null pointer is copied as it is; on the voice it stands for the track's own audio.
    tail.buffer = v.playedBuffer;
    tail.followsEnvelope = false;
    tail.active = true;
    return slot;
}

// Fades what the track is sounding over its release time, at least 3 ms, or 144 samples at 48 kHz.
// Chord notes fade in either case, but the main voice is moved to a fading tail only when BLEED is
// off.
void QUAVAudioProcessor::fadeOutTrackVoice (int track) noexcept
{
    if (! validTrack (track))
        return;
    const auto t = static_cast<size_t> (track);
    auto& v = trackSamples[t].voice;
    const double seconds = std::max (getModulatedTrackParam (track, tpAmpRelease), 0.003f);
    const auto step = static_cast<float> (1.0 / std::max (seconds * std::max (sampleRate.load(), 1.0), 1.0));

    // Chord notes stop following the envelope and fade from where they are.
    for (auto& tail : v.tails)
        if (tail.active && tail.followsEnvelope)
        {
            // Takes in the envelope's present level, so a note at 0.8 under an envelope at 0.5
            // fades on from 0.4 without a jump.
            tail.level *= v.level;
            tail.followsEnvelope = false;
            // The larger step wins, so a tail that already fades faster is not slowed down.
            tail.fadeStep = std::max (tail.fadeStep, step);
        }

    // With BLEED on, the hit methods have already moved the voice to a tail, which is left to
    // ring.
    if (bleed[t].load())
        return;
    if (const int slot = moveVoiceToTail (track, true); slot >= 0)
        v.tails[static_cast<size_t> (slot)].fadeStep = step;
}

void QUAVAudioProcessor::chokeOtherTracks (int track) noexcept
{
    if (! validTrack (track))
        return;
    const int group = choke[static_cast<size_t> (track)].load();
    // Group 0 and below mean the track chokes nothing.
    if (group <= 0)
        return;
    // A 6 ms fade, 288 samples at 48 kHz, in place of a hard cut.
    const auto step = static_cast<float> (1.0 / std::max (0.006 * std::max (sampleRate.load(), 1.0), 1.0));

    for (int other = 0; other < kNumTracks; ++other)
    {
        const auto o = static_cast<size_t> (other);
        if (other == track || choke[o].load() != group)
            continue;
        auto& v = trackSamples[o].voice;
        // This must come before `active` is cleared, since an inactive voice is not moved. The
        // loop below then gives the new tail the short fade too.
        if (v.active)
            moveVoiceToTail (other, true);
        for (auto& tail : v.tails)
            if (tail.active)
                tail.fadeStep = std::max (tail.fadeStep, step);
        v.active = false;
        v.ratchetsLeft = 0;
        playheadDisplay[o].store (-1.0f);
    }
}

// The last step of both hit methods. It does not check the track, and it expects the caller to
// have set the voice's buffer, position and region and to hold `sampleLock`.
void QUAVAudioProcessor::startTrackVoice (int track, float playheadStart) noexcept
{
    const auto t = static_cast<size_t> (track);
    const auto m = [this, track] (int row) { return getModulatedTrackParam (track, row); };
    auto& v = trackSamples[t].voice;
    v.active = true;
    v.ampEnvelope.setParameters (m (tpAmpAttack), m (tpAmpDecay), m (tpAmpSustain), m (tpAmpRelease));
    v.filterEnvelope.setParameters (m (tpFilterAttack), m (tpFilterDecay), m (tpFilterSustain), m (tpFilterRelease));
    v.ampEnvelope.start();
    v.filterEnvelope.start();
    playheadDisplay[t].store (playheadStart);
    triggerCount[t].fetch_add (1);
}

// Returns true when the hit has been dealt with, which includes dropping one for an invalid track,
// and false when the caller is on the audio thread and must start it itself. A slice of -1 stands
// for a hit on the whole track.
bool QUAVAudioProcessor::postHit (int track, int slice, float velocity, float accent, bool reverseHit,
                                  float gap) noexcept
{
    // Off the audio thread a hit only asks: the render starts it, so only the render touches
    // voices and no other thread holds the sample lock for a hit's work.
    if (onAudioThread())
        return false;
    if (validTrack (track))
        playQueue.push ({ pqSlice, track, slice, reverseHit ? 1 : 0, velocity, accent, gap });
    return true;
}

void QUAVAudioProcessor::triggerTrack (int track, float velocity, float accent)
{
    if (! postHit (track, -1, velocity, accent, false, 0.0f))
        startTrackHit (track, velocity, accent);
}

void QUAVAudioProcessor::triggerSlice (int track, int slice, float velocity, float accent, bool reverseHit, float gap)
{
    // A negative slice is dropped here because in the queue it would read as a hit on the whole
    // track.
    if (slice >= 0 && ! postHit (track, slice, velocity, accent, reverseHit, gap))
        startSliceHit (track, slice, velocity, accent, reverseHit, gap);
}

void QUAVAudioProcessor::startTrackHit (int track, float velocity, float accent) noexcept
{
    if (! validTrack (track))
        return;
    const auto t = static_cast<size_t> (track);
    // NaN would pass through the clamps below, so it is replaced before it reaches the voice.
    if (! std::isfinite (velocity))
        velocity = 0.0f;
    if (! std::isfinite (accent))
        accent = 1.0f;
    const double rate = std::max (sampleRate.load(), 1.0);
    const auto m = [this, track] (int row) { return getModulatedTrackParam (track, row); };

    const juce::ScopedLock lock (sampleLock);
    auto& ts = trackSamples[t];
    auto& v = ts.voice;

    const int live = liveMode[t].load();
    if (live == liveThru)
        return; // the live voice always sounds
    // The gate only restarts the amp envelope over the live input; no sample, pool slot or choke
    // is involved.
    if (live == liveGate)
    {
        const float sustain = m (tpAmpSustain);
        // A full sustain would hold the input open for ever; the gate closes after decay.
        v.ampEnvelope.setParameters (m (tpAmpAttack), std::max (m (tpAmpDecay), 0.02f), sustain >= 0.999f ? 0.0f : sustain,
                                     m (tpAmpRelease));
        v.ampEnvelope.start();
        v.velocity = accent * std::clamp (velocity, 0.0f, 1.0f);
        return;
    }

    // Pool pick for this hit.
    const int previous = poolHitSlot[t];
    // Cleared first, so that getActivePoolSlot falls back to the POOL value when no pick is made
    // below.
    poolHitSlot[t] = -1;
    const int mode = poolMode[t].load();
    // NaN means the step holds no lock on POOL. A locked step overrides the cycle and random
    // modes.
    const bool poolLocked = ! std::isnan (stepLockNow[t * kNumTrackParams + tpPool].load (std::memory_order_relaxed));
    if ((mode == poolCycle || mode == poolRandom) && ! poolLocked)
    {
        std::array<int, kNumPoolSlots> list {};
        int count = 0;
        for (int j = 1; j <= kNumPoolSlots; ++j)
            if (occupied (pool[static_cast<size_t> (j - 1)]))
                list[static_cast<size_t> (count++)] = j;
        if (count > 0)
        {
            if (mode == poolCycle)
            {
                // The remainder is taken on reading too, as the pool may have shrunk since the
                // last hit: index 4 with three slots left plays entry 1 and stores 2.
                poolHitSlot[t] = list[static_cast<size_t> (poolCycleIndex[t] % count)];
                poolCycleIndex[t] = (poolCycleIndex[t] + 1) % count;
            }
            else
            {
                float x = nextRenderRandom();
                int i = std::clamp (static_cast<int> (std::floor (x * count)), 0, count - 1);
                // A repeat of the last slot is moved on by 1 to `count` - 1 places, so it can't
                // land on itself. With four slots, entry 2 and a second draw of 0.7, the move is 3
                // places, to entry 1.
                if (count > 1 && list[static_cast<size_t> (i)] == previous)
                {
                    x = nextRenderRandom();
                    i = (i + std::clamp (static_cast<int> (std::floor (x * (count - 1))), 0, count - 2) + 1) % count;
                }
                poolHitSlot[t] = list[static_cast<size_t> (i)];
            }
        }
    }

    const auto poolAt = [this] (int slot) -> const std::shared_ptr<const PoolSample>* {
        return slot >= 1 && slot <= kNumPoolSlots && occupied (pool[static_cast<size_t> (slot - 1)])
                   ? &pool[static_cast<size_t> (slot - 1)]
                   : nullptr;
    };
    // With nothing to play, the hit ends before the sounding voice is touched.
    if (ts.audio.getNumSamples() == 0 && poolAt (getActivePoolSlot (track)) == nullptr)
        return;

    // BLEED decides which of these two calls moves the old voice: the first lets it ring on, the
    // second fades it.
    moveVoiceToTail (track, false);
    fadeOutTrackVoice (track);
    v.resetSmoothing = true;
    chokeOtherTracks (track);

    const int slot = getActivePoolSlot (track);
    if (const auto* sample = poolAt (slot))
    {
        activePoolSlot[t].store (slot);
        v.playedBuffer = &(*sample)->audio;
        v.playedRate = (*sample)->sampleRate;
    }
    else
    {
        activePoolSlot[t].store (0);
        v.playedRate = ts.sampleRate;
        // Null means the plain track audio is played, either because warp is off or because no
        // valid warped audio exists.
        v.playedBuffer = warp[t].load() != 0 ? validWarpedAudio (track) : nullptr;
    }

    const auto* played = v.playedBuffer != nullptr ? v.playedBuffer : &ts.audio;
    const int n = played->getNumSamples();
    if (n <= 0)
        return;
    v.regionVoice = false;
    v.hitReverse = false;
    v.velocity = std::clamp (velocity, 0.0f, 1.0f);
    v.accentBoost = std::max (accent, 0.0f);
    v.accentLeft = v.accentLength = accentSamples (accent, rate);
    v.noteOffset = 0.0f;
    v.slicePitch = 0.0f;

    const double span = n - 1;
    const double first = ts.quavStart * span, last = ts.quavEnd * span;
    // START skips a share of the region, counted from the end playback begins at. With 48001
    // frames, a region of 0.25 to 0.75 and START at 0.125, `k` is 3000, so playback begins at
    // frame 15000 forwards or 33000 in reverse. The limit of 0.98 leaves some of the region to
    // play.
    const double k = std::clamp (m (tpStart), 0.0f, 0.98f) * std::max (last - first, 0.0);
    if (reverse[t].load())
    {
        v.position = last - k;
    }
    else
    {
        v.position = first + k;
        // Only the track's own unwarped audio is snapped, and only forwards. A single frame is
        // left out because `span` would be 0 and is divided by.
        if (v.playedBuffer == nullptr && n != 1 && transientSnap[t].load())
            v.position = snapToZeroPoint (ts.audio, ts.sampleRate, static_cast<float> (v.position / span)) * span;
    }

    startTrackVoice (track, ts.quavStart);
}

// Plays one slice of the track's own audio, warped when a valid result exists; the pool is not
// used. The slice becomes the voice's region, as shares of the sample from 0 to 1.
void QUAVAudioProcessor::startSliceHit (int track, int slice, float velocity, float accent, bool reverseHit,
                                        float gap) noexcept
{
    if (! validTrack (track) || slice < 0)
        return;
    const auto t = static_cast<size_t> (track);
    if (! std::isfinite (velocity))
        velocity = 0.0f;
    if (! std::isfinite (accent))
        accent = 1.0f;
    if (! std::isfinite (gap))
        gap = 0.0f;
    const double rate = std::max (sampleRate.load(), 1.0);
    const auto m = [this, track] (int row) { return getModulatedTrackParam (track, row); };

    const juce::ScopedLock lock (sampleLock);
    auto& ts = trackSamples[t];
    auto& v = ts.voice;

    const auto* warped = warp[t].load() != 0 ? validWarpedAudio (track) : nullptr;
    const auto* played = warped != nullptr ? warped : &ts.audio;
    const int n = played->getNumSamples();
    if (n <= 0)
        return;

    moveVoiceToTail (track, false);
    fadeOutTrackVoice (track);
    v.resetSmoothing = true;
    v.playedBuffer = warped;
    v.playedRate = ts.sampleRate;
    activePoolSlot[t].store (0);
    chokeOtherTracks (track);

    // A slice map replaces the transients as the list of slice starts.
    const auto& list = ts.sliceMap ? ts.sliceStarts : ts.transients;
    if (static_cast<size_t> (slice) >= list.size())
        return;

    const float m0 = std::clamp (list[static_cast<size_t> (slice)], 0.0f, 1.0f);
    // A slice ends where the next begins. The last one ends at the track's end mark with a slice
    // map, otherwise at the end of the sample.
    float h = static_cast<size_t> (slice) + 1 < list.size() ? std::clamp (list[static_cast<size_t> (slice) + 1], 0.0f, 1.0f)
                                                            : (ts.sliceMap ? ts.quavEnd : 1.0f);
    // With flow on, the slice plays on through the ones after it.
    if (sliceFlow[t].load())
        h = ts.sliceMap ? std::clamp (ts.quavEnd, m0, 1.0f) : 1.0f;
    // The gap shortens the slice by up to 90 percent: at 0.5, a slice from 0.2 to 0.4 ends at
    // 0.31.
    if (gap > 0.0f)
        h = m0 + (h - m0) * (1.0f - 0.9f * std::min (gap, 1.0f));
    if (h <= m0 + 0.0001f)
        return;

    v.regionVoice = true;
    v.regionStart = m0;
    v.regionEnd = h;
    v.velocity = std::clamp (velocity, 0.0f, 1.0f);
    v.accentBoost = std::max (accent, 0.0f);
    v.accentLeft = v.accentLength = accentSamples (accent, rate);
    v.noteOffset = 0.0f;
    // The pitch table has `kMaxSlices` entries for each track, so a higher slice must not index
    // it, or it would read another track's pitch.
    v.slicePitch = slice < kMaxSlices ? slicePitch[static_cast<size_t> (track * kMaxSlices + slice)].load() : 0.0f;
    lastTriggeredSlice.store (slice);
    sliceTriggerCount.fetch_add (1);
    v.hitReverse = reverseHit;
    lastTriggeredTrack.store (track);

    const double span = n - 1;
    const double first = m0 * span, last = h * span;
    const double k = std::clamp (m (tpStart), 0.0f, 0.98f) * std::max (last - first, 0.0);
    // Playback runs forwards when hit and track agree, so both reversed cancel out.
    const bool forwards = reverseHit == reverse[t].load();
    v.position = forwards ? first + k : last - k;

    startTrackVoice (track, forwards ? m0 : h);
}

// Ends the track's sound over its release time, at least 5 ms, and takes `sampleLock` itself.
void QUAVAudioProcessor::releaseTrackVoice (int track)
{
    if (! validTrack (track))
        return;
    const auto t = static_cast<size_t> (track);
    const double seconds = std::max (getModulatedTrackParam (track, tpAmpRelease), 0.005f);
    const auto step = static_cast<float> (1.0 / std::max (seconds * std::max (sampleRate.load(), 1.0), 1.0));

    const juce::ScopedLock lock (sampleLock);
    auto& v = trackSamples[t].voice;
    for (auto& tail : v.tails)
        if (tail.active && tail.followsEnvelope)
        {
            tail.level *= v.level;
            tail.followsEnvelope = false;
            tail.fadeStep = std::max (tail.fadeStep, step);
        }
    // A release ends the sound whatever BLEED says: the held voice fades out in a tail.
    if (const int slot = moveVoiceToTail (track, true); slot >= 0)
        v.tails[static_cast<size_t> (slot)].fadeStep = step;
    // Cleared only after the move above, which needs an active voice. Dropping the ratchets left
    // over keeps them from outliving the release.
    v.active = false;
    v.ratchetsLeft = 0;
    playheadDisplay[t].store (-1.0f);
}
