/*
 * Prepares what the per-sample voice code needs before it can run. At the start of a range it
 * decides whether the track has anything to sound, picks the audio and output pointers, and brings
 * the insert slots up to date. Each control period then refreshes the switches, parameters and
 * playing window, and ratchets, loop overlaps and grains build on that window when their moment
 * comes. Everything works on the track's shared voice, so the caller must hold the sample lock.
 */
#include "processor/render/TrackRange.h"

#include <cmath>

// The parts of a track's range render that run once per range, per control period or per
// event: choosing the audio, the insert types, the controls, the window, ratchet repeats,
// loop overlaps and new grains.
namespace quav
{
namespace
{
constexpr float kPiFloat = juce::MathConstants<float>::pi;
constexpr float kSqrt2 = juce::MathConstants<float>::sqrt2;

// Insert types whose own tail rings after the voice.
bool ringsOn (int type) noexcept
{
    return type == itResonator || type == itEcho || type == itSpace;
}
} // namespace

// False means the range has nothing to render. The order inside matters: the insert types and the
// frame count must be known before readControls, which picks parameter rows by type and ends by
// computing the window from `n`.
bool TrackRange::prepare (int start) noexcept
{
    // A sounding voice restarts the count of quiet insert samples, so the tail's time limit runs
    // from the voice's end.
    if (v.active)
        p.insertTailSamples[t] = 0;
    insertTail = insertsStillRing();

    played = v.playedBuffer != nullptr ? v.playedBuffer : &ts.audio;
    const bool tailActive = v.tailCount > 0;
    if (! ((v.active || v.ratchetsLeft > 0 || insertTail || tailActive) && (played->getNumSamples() > 0 || tailActive)))
        return false;

    pickPlayedAudio (start);
    n = played->getNumSamples();
    const int channels = played->getNumChannels();
    // The source pointers need at least one channel and the window at least one frame, so the
    // voice is stopped instead.
    if (n < 1 || channels < 1)
    {
        v.active = false;
        return false;
    }

    updateInsertTypes();
    samplesPerBeat = rate * 60.0 / std::max (p.echoTempo, 1.0);

    readControls (start);
    // Glide and rise are the fraction of the gap closed per sample, while fall is the factor kept
    // per sample. At 48 kHz they come to about 0.0138, 0.0206 and 0.99986.
    glideCoef = static_cast<float> (1.0 - std::exp (-1.0 / (0.0015 * rate)));
    levelRiseCoef = static_cast<float> (1.0 - std::exp (-1.0 / (0.001 * rate)));
    levelFallCoef = static_cast<float> (std::exp (-1.0 / (0.15 * rate)));

    source[0] = played->getReadPointer (0);
    // Mono audio is read twice through the same pointer, so later code can treat each source as
    // stereo.
    source[1] = channels > 1 ? played->getReadPointer (1) : source[0];
    locateOutputs();
    return true;
}

void TrackRange::locateOutputs() noexcept
{
    const int mainChannels = std::min (p.mainChannelCount, out.getNumChannels());
    outs.mainLeft = mainChannels > 0 ? out.getWritePointer (0) : nullptr;
    outs.mainRight = mainChannels > 1 ? out.getWritePointer (1) : nullptr;
    outs.trackLeft = p.trackOutLeft[t] >= 0 ? out.getWritePointer (p.trackOutLeft[t]) : nullptr;
    outs.trackRight = p.trackOutRight[t] >= 0 ? out.getWritePointer (p.trackOutRight[t]) : nullptr;
    // The send buses have two channels whenever sendValidLength is above 0, which is the
    // only time they are written.
    if (p.sendValidLength > 0)
    {
        outs.echoLeft = p.echoSendBus.getWritePointer (0);
        outs.echoRight = p.echoSendBus.getWritePointer (1);
        outs.spaceLeft = p.spaceSendBus.getWritePointer (0);
        outs.spaceRight = p.spaceSendBus.getWritePointer (1);
    }
}

void TrackRange::pickPlayedAudio (int start) noexcept
{
    live = p.liveMode[t].load (std::memory_order_relaxed);
    if (live != liveOff)
    {
        // The live ring is heard 4 samples behind the point the render wrote it from.
        const int ringFrames = ts.audio.getNumSamples();
        if (ringFrames > 8)
        {
            v.playedBuffer = nullptr;
            played = &ts.audio;
            v.active = true;
            // The remainder can be negative, so a full ring is added before the second one. With
            // 1000 frames and ringBlockStart and start both 0, -4 becomes 996.
            v.position = (ringFrames + (ts.ringBlockStart + start - 4) % ringFrames) % ringFrames;
        }
    }
    else
    {
        scrub = p.scrubPosition[t].load (std::memory_order_relaxed);
    }
}

void TrackRange::updateInsertTypes() noexcept
{
    for (int s = 0; s < kInsertSlots; ++s)
    {
        const size_t slot = t * kInsertSlots + static_cast<size_t> (s);
        // A slot that is switched off counts as itOff, so switching it off and on again is two
        // changes of type and resets the effect both times.
        const int type = p.insertOn[slot].load (std::memory_order_relaxed) ? p.insert[slot].load (std::memory_order_relaxed) : itOff;
        effectiveType[static_cast<size_t> (s)] = type;
        if (type != p.lastInsertType[slot])
        {
            p.resetInsertFx (insertSlotIndex (track, s));
            p.lastInsertType[slot] = type;
        }
    }
}

// The ringing insert types keep running through two seconds of silence, and longer while
// an ECHO still has a repeat on its way: a delay longer than two seconds would otherwise
// never be heard, and its frozen line would sound a stale repeat at the next hit.
bool TrackRange::insertsStillRing() const noexcept
{
    // Counted in samples: 96000 at 48 kHz. The slot with the longest gap decides, so a gap of
    // 144000 raises the limit to 240000.
    double quietLimit = 2.0 * rate;
    bool rings = false;
    for (int s = 0; s < kInsertSlots; ++s)
    {
        const auto slot = t * kInsertSlots + static_cast<size_t> (s);
        const int type = p.insert[slot].load (std::memory_order_relaxed);
        rings = rings || ringsOn (type);
        quietLimit = std::max (quietLimit, 2.0 * rate + p.trackInserts[slot].silentGapSamples (type));
    }
    return rings && p.insertTailSamples[t] < quietLimit;
}

// Publishes the position as a fraction of the audio, so frame 12000 of 48000 shows as 0.25. -1
// stands for a voice that is not active.
void TrackRange::publishPlayhead() noexcept
{
    if (v.active)
    {
        const bool showGrain = p.grainOn[t].load (std::memory_order_relaxed) && p.grainMix[t].load (std::memory_order_relaxed) > 0.0001f;
        const double at = showGrain ? v.grainShown : v.position;
        p.playheadDisplay[t].store (static_cast<float> (std::clamp (at / n, 0.0, 1.0)), std::memory_order_relaxed);
    }
    else
    {
        p.playheadDisplay[t].store (-1.0f, std::memory_order_relaxed);
    }
}

void TrackRange::readControls (int i) noexcept
{
    p.applyLfos (track, i);
    double lane = -1.0;
    // The lane position is in steps, with a fraction while the transport runs: sample 3000 at 6000
    // samples per step, from step 4, gives 4.5. A stopped transport uses the auditioned step, and
    // -1 means no position.
    if (p.trackLaneMask[t].load (std::memory_order_relaxed) != 0)
        lane = p.transportRunning.load (std::memory_order_relaxed)
                   ? i / std::max (p.samplesPerStep.load (std::memory_order_relaxed), 1.0)
                         + p.transportPosSteps.load (std::memory_order_relaxed)
                   : static_cast<double> (p.auditionStep[t]);
    p.lanePosition[t].store (lane, std::memory_order_relaxed);
    // Read once: the switches choose both which rows are read and what runs.
    const bool grainSwitch = p.grainOn[t].load (std::memory_order_relaxed);
    filterOn = p.filterOn[t].load (std::memory_order_relaxed);
    VoiceParamNeeds needs;
    needs.filter = filterOn;
    needs.grains = grainSwitch;
    needs.insert1 = effectiveType[0] > itOff;
    needs.insert2 = effectiveType[1] > itOff;
    needs.insertSpace = effectiveType[0] == itSpace || effectiveType[1] == itSpace;
    readVoiceParameters (p, track, params, audible, needs);

    grainMixNow = std::clamp (params.grainMix, 0.0f, 1.0f);
    // Both tests are needed: with the switch off the grain rows are not read, so the mix may be
    // left from an earlier period.
    grainsOn = grainSwitch && grainMixNow > 0.0001f;
    if (grainsOn)
        grainRoot = std::sqrt (std::max (params.grainDensity, 1.0f));
    filterControls.kind = p.filterKind[t].load (std::memory_order_relaxed);
    filterControls.cutoff = params.cutoff;
    filterControls.resonance = params.resonance;
    filterControls.envAmount = params.envAmount;
    filterControls.drive = params.drive;
    filterControls.lfoRate = p.lfoRate[t].load (std::memory_order_relaxed);
    filterControls.lfoDepth = p.lfoDepth[t].load (std::memory_order_relaxed);
    smoothOn = p.smooth[t].load (std::memory_order_relaxed) && live == liveOff;
    // Milliseconds become frames of the played audio, not of the output: 5 ms at 44100 Hz are
    // 220.5 frames. At least one frame remains.
    smoothFrames = static_cast<float> (std::max (p.smoothMs[t].load (std::memory_order_relaxed) * v.playedRate / 1000.0, 1.0));
    trackReverse = p.reverse[t].load (std::memory_order_relaxed);
    trackLoop = p.loop[t].load (std::memory_order_relaxed);
    // Each track's switches sit together in the array: EQ first, then echo, then SPACE.
    eqOn = p.moduleOn[t * kTrackModules].load (std::memory_order_relaxed);
    echoOn = p.moduleOn[t * kTrackModules + 1].load (std::memory_order_relaxed);
    spaceOn = p.moduleOn[t * kTrackModules + 2].load (std::memory_order_relaxed);
    analysed = p.analyserTrack.load (std::memory_order_relaxed) == track;
    // Last, because the window depends on the parameters and the reverse and loop switches read
    // above.
    computeWindow();
}

void TrackRange::computeWindow() noexcept
{
    float windowStart = v.regionVoice ? v.regionStart : ts.quavStart;
    float windowEnd = v.regionVoice ? v.regionEnd : ts.quavEnd;
    if (params.windowInOffset != 0.0f || params.windowOutOffset != 0.0f)
    {
        windowStart = std::clamp (windowStart + params.windowInOffset, 0.0f, 1.0f);
        windowEnd = std::clamp (windowEnd + params.windowOutOffset, 0.0f, 1.0f);
        // Offsets may push the start past the end. A window of 0.6 to 0.8 with the start moved by
        // 0.3 becomes 0.9 to 0.905. At the very end of the audio the width can still shrink to
        // zero.
        if (windowStart + 0.005f > windowEnd)
            windowEnd = std::min (windowStart + 0.005f, 1.0f);
    }
    if (params.windowScan != 0.0f)
    {
        // QUAV SCAN slides the window and keeps its width.
        const float slid = std::clamp (windowStart + params.windowScan, 0.0f, std::max (1.0f - (windowEnd - windowStart), 0.0f));
        // The end is worked out while windowStart still holds the old value, since the width comes
        // from it. A window of 0.2 to 0.5 scanned by 0.9 stops at 0.7 to 1.0.
        windowEnd = windowEnd - windowStart + slid;
        windowStart = slid;
    }
    w.first = windowStart * static_cast<double> (n - 1);
    w.last = windowEnd * static_cast<double> (n - 1);
    // Two reversals cancel: a reversed hit on a reversed track plays forwards.
    w.backwards = trackReverse != v.hitReverse;
    w.looping = trackLoop;
    if (scrub >= 0.0f)
    {
        w.backwards = false;
        w.looping = true;
    }
    // Live input ignores the window and direction set above and runs round the whole ring. The end
    // is `n`, not `n - 1`, so the last frame is played before the wrap.
    if (live != liveOff)
    {
        w.first = 0.0;
        w.last = n;
        w.backwards = false;
        w.looping = true;
    }
}

// Counts down by one per call and returns true when a repeat starts: a countdown of 3 fires on the
// third call. Call it only while ratchetsLeft is above 0, because a spent countdown would fire on
// each further call.
bool TrackRange::ratchetRepeat() noexcept
{
    const int was = v.ratchetCountdown;
    v.ratchetCountdown -= 1;
    if (was > 1)
        return false;

    // The old hit is handed to the fade before its position and envelopes are overwritten below.
    if (v.active)
        p.fadeOutTrackVoice (track);
    // The start offset is a share of the window, counted from the end it plays from. At 0.25 in a
    // window of 0 to 1000, playback begins at 250 forwards or 750 backwards.
    const double k = std::clamp (p.getModulatedTrackParam (track, tpStart), 0.0f, 0.98f) * std::max (w.last - w.first, 0.0);
    v.position = w.backwards ? w.last - k : w.first + k;
    const auto m = [this] (int row) { return p.getModulatedTrackParam (track, row); };
    v.ampEnvelope.setParameters (m (tpAmpAttack), m (tpAmpDecay), m (tpAmpSustain), m (tpAmpRelease));
    v.filterEnvelope.setParameters (p.getTrackParam (track, tpFilterAttack), p.getTrackParam (track, tpFilterDecay),
                                    p.getTrackParam (track, tpFilterSustain), p.getTrackParam (track, tpFilterRelease));
    v.ampEnvelope.start();
    v.filterEnvelope.start();
    v.active = true;
    v.ratchetsLeft -= 1;
    if (v.ratchetsLeft > 0)
        v.ratchetCountdown = std::max (v.ratchetInterval, 1);
    p.triggerCount[t].fetch_add (1);
    return true;
}

void TrackRange::makeLoopOverlap (double at) noexcept
{
    // The audio after the loop point rings on for 5 ms while the start fades in.
    const int slot = chooseTailSlot (v);
    auto& tail = v.tails[static_cast<size_t> (slot)];
    // The chosen slot may still be sounding. It is then already counted, and adding it again would
    // leave tailCount too high.
    if (! tail.active)
        v.tailCount += 1;
    tail.position = at;
    tail.increment = v.increment;
    // The tail may run over the whole audio, not just the window, because it carries on past the
    // loop point.
    tail.start = 0.0;
    tail.end = n - 1;
    tail.level = v.level * v.velocity;
    tail.reverse = w.backwards;
    // The level falls in equal steps to zero: 0.8 at 48 kHz loses 1/300 on each of 240 samples.
    // The fade-in set below has the same length.
    tail.fadeStep = tail.level / static_cast<float> (std::max (0.005 * rate, 1.0));
    tail.followsEnvelope = false;
    tail.loops = false;
    // Null here stands for the track's own audio, as it does for the voice.
    tail.buffer = v.playedBuffer;
    tail.active = true;
    v.fadeInLeft = v.fadeInLength = std::max (1, static_cast<int> (std::floor (0.005 * rate)));
}

void TrackRange::startGrain() noexcept
{
    const int length = std::max (2, static_cast<int> (std::floor (std::clamp (params.grainSizeMs, 5.0f, 500.0f) * rate / 1000.0)));
    // Density is the number of grains that overlap: 50 ms at 48 kHz is 2400 samples, and at
    // density 4 a new grain is due every 600.
    v.grainCountdown = std::max (static_cast<int> (std::floor (length / std::clamp (params.grainDensity, 1.0f, 8.0f))), 1);

    int slot = -1;
    for (int g = 0; g < kGrainsPerTrack && slot < 0; ++g)
        if (v.grains[static_cast<size_t> (g)].samplesLeft < 1)
            slot = g;
    // With no slot free, the grain closest to its end gives way, the lowest slot winning a tie.
    if (slot < 0)
    {
        slot = 0;
        for (int g = 1; g < kGrainsPerTrack; ++g)
            if (v.grains[static_cast<size_t> (g)].samplesLeft < v.grains[static_cast<size_t> (slot)].samplesLeft)
                slot = g;
    }

    auto& grain = v.grains[static_cast<size_t> (slot)];
    const float u1 = p.voiceRandom.nextFloat(), u2 = p.voiceRandom.nextFloat(), u3 = p.voiceRandom.nextFloat();
    const double span = std::max (w.last - w.first, 1.0);
    // Spray scatters by up to half its share of the window either way. In a window of 0 to 1000,
    // position 0.5 with spray 0.2 lands between 400 and 600. The clamp below keeps grains near an
    // edge inside the window.
    const double pos = w.first + std::clamp (params.grainPosition, 0.0f, 1.0f) * span
                       + std::clamp (params.grainSpray, 0.0f, 1.0f) * (2.0f * u1 - 1.0f) * span * 0.5;
    grain.position = std::clamp (pos, std::min (w.first, w.last), std::max (w.first, w.last));
    // The random pitch is in semitones either way, so a setting of 12 spans half to double the
    // voice's rate.
    const double inc = std::exp2 (std::clamp (params.grainPitch, 0.0f, 12.0f) * (2.0f * u2 - 1.0f) / 12.0f) * params.rate;
    grain.increment = w.backwards ? -inc : inc;
    // Zero stereo gives a quarter of pi, where both gains are 1. At full stereo the angle runs
    // from 0, which is left only at 1.414, towards half of pi, which is right only, and the summed
    // power stays the same.
    const float angle = ((2.0f * u3 - 1.0f) * std::clamp (params.grainStereo, 0.0f, 1.0f) + 1.0f) * kPiFloat / 4.0f;
    grain.gainLeft = kSqrt2 * std::cos (angle);
    grain.gainRight = kSqrt2 * std::sin (angle);
    grain.samplesLeft = grain.length = length;
    v.newestGrain = slot;
}
} // namespace quav
