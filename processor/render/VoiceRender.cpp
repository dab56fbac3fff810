#include "processor/PluginProcessor.h"

#include <cmath>

using namespace quav;

namespace
{
constexpr float kPi = juce::MathConstants<float>::pi;
constexpr float kSqrt2 = juce::MathConstants<float>::sqrt2;

// Insert types whose own tail rings after the voice: RESONATOR, ECHO, SPACE.
bool ringsOn (int type) noexcept
{
    return type == 9 || type == 12 || type == 13;
}

void raisePeak (std::atomic<float>& meter, float peak) noexcept
{
    float seen = meter.load (std::memory_order_relaxed);
    while (peak > seen && ! meter.compare_exchange_weak (seen, peak, std::memory_order_relaxed))
    {
    }
}

float moveFade (float fade, bool on, float step) noexcept
{
    return on ? std::min (fade + step, 1.0f) : std::max (fade - step, 0.0f);
}

// The QUAV window (or slice region) of a track as frames, with its direction and loop mode.
struct Window
{
    double first = 0.0;
    double last = 0.0;
    bool backwards = false;
    bool looping = false;
};

// Renders one track over one range. Everything the loop reads from atomics is read once
// per control period; what the editor changes is picked up within 8 samples.
class TrackRange
{
public:
    TrackRange (QUAVAudioProcessor& processor, int trackIndex, juce::AudioBuffer<float>& output, bool anySolo)
        : p (processor), track (trackIndex), t (static_cast<size_t> (trackIndex)), ts (processor.trackSamples[t]),
          v (ts.voice), out (output), rate (std::max (processor.sampleRate.load (std::memory_order_relaxed), 1.0)),
          audible (! processor.mute[t].load() && (processor.solo[t].load() || ! anySolo))
    {
    }

    void render (int start, int end);

private:
    void readControls (int i) noexcept;
    void computeWindow() noexcept;
    bool ratchetRepeat() noexcept;
    void makeLoopOverlap (double at) noexcept;
    void sumTails (float env, float& tailL, float& tailR) noexcept;
    void startGrain() noexcept;
    void writeOutputs (int i, float left, float right, bool testSends) noexcept;
    void renderInsertTailsOnly (int i) noexcept;
    bool insertsStillRing() const noexcept;

    QUAVAudioProcessor& p;
    const int track;
    const size_t t;
    TrackSample& ts;
    TrackVoice& v;
    juce::AudioBuffer<float>& out;
    const double rate;
    const bool audible;

    const juce::AudioBuffer<float>* B = nullptr;
    int n = 0;
    int live = 0;
    float scrub = -1.0f;
    bool insertTail = false;
    std::array<int, kInsertSlots> effectiveType {};
    double samplesPerBeat = 1.0;
    VoiceParams params;
    Window w;
    bool grainsOn = false, filterOn = false, smoothOn = false, eqOn = false, echoOn = false, spaceOn = false;
    bool trackReverse = false, trackLoop = false, analysed = false;
    float smoothFrames = 1.0f;
    float s15 = 0.0f, s1 = 0.0f, f150 = 1.0f;
    float peakSeen = 0.0f;
};

void TrackRange::readControls (int i) noexcept
{
    p.applyLfos (track, i);
    double lane = -1.0;
    if (p.trackLaneMask[t].load (std::memory_order_relaxed) != 0)
        lane = p.transportRunning.load (std::memory_order_relaxed)
                   ? i / std::max (p.samplesPerStep.load (std::memory_order_relaxed), 1.0)
                         + p.transportPosSteps.load (std::memory_order_relaxed)
                   : static_cast<double> (p.auditionStep[t]);
    p.lanePosition[t].store (lane, std::memory_order_relaxed);
    p.updateVoiceParameters (track, params, audible);

    grainsOn = p.grainOn[t].load (std::memory_order_relaxed) && std::clamp (params.grainMix, 0.0f, 1.0f) > 0.0001f;
    filterOn = p.filterOn[t].load (std::memory_order_relaxed);
    smoothOn = p.smooth[t].load (std::memory_order_relaxed) && live == 0;
    smoothFrames = static_cast<float> (std::max (p.smoothMs[t].load (std::memory_order_relaxed) * v.playedRate / 1000.0, 1.0));
    trackReverse = p.reverse[t].load (std::memory_order_relaxed);
    trackLoop = p.loop[t].load (std::memory_order_relaxed);
    eqOn = p.moduleOn[t * kTrackModules].load (std::memory_order_relaxed);
    echoOn = p.moduleOn[t * kTrackModules + 1].load (std::memory_order_relaxed);
    spaceOn = p.moduleOn[t * kTrackModules + 2].load (std::memory_order_relaxed);
    analysed = p.analyserTrack.load (std::memory_order_relaxed) == track;
    computeWindow();
}

void TrackRange::computeWindow() noexcept
{
    float S = v.regionVoice ? v.regionStart : ts.quavStart;
    float E = v.regionVoice ? v.regionEnd : ts.quavEnd;
    if (params.windowInOffset != 0.0f || params.windowOutOffset != 0.0f)
    {
        S = std::clamp (S + params.windowInOffset, 0.0f, 1.0f);
        E = std::clamp (E + params.windowOutOffset, 0.0f, 1.0f);
        if (S + 0.005f > E)
            E = std::min (S + 0.005f, 1.0f);
    }
    if (params.windowScan != 0.0f)
    {
        // QUAV SCAN slides the window and keeps its width.
        const float slid = std::clamp (S + params.windowScan, 0.0f, std::max (1.0f - (E - S), 0.0f));
        E = E - S + slid;
        S = slid;
    }
    w.first = S * static_cast<double> (n - 1);
    w.last = E * static_cast<double> (n - 1);
    w.backwards = trackReverse != v.hitReverse;
    w.looping = trackLoop;
    if (scrub >= 0.0f)
    {
        w.backwards = false;
        w.looping = true;
    }
    if (live != 0)
    {
        w.first = 0.0;
        w.last = n;
        w.backwards = false;
        w.looping = true;
    }
}

bool TrackRange::ratchetRepeat() noexcept
{
    const int was = v.ratchetCountdown;
    v.ratchetCountdown -= 1;
    if (was > 1)
        return false;

    if (v.active)
        p.fadeOutTrackVoice (track);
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
    if (! tail.active)
        v.tailCount += 1;
    tail.position = at;
    tail.increment = v.increment;
    tail.start = 0.0;
    tail.end = n - 1;
    tail.level = v.level * v.velocity;
    tail.reverse = w.backwards;
    tail.fadeStep = tail.level / static_cast<float> (std::max (0.005 * rate, 1.0));
    tail.followsEnvelope = false;
    tail.loops = false;
    tail.buffer = v.playedBuffer;
    tail.active = true;
    v.fadeInLeft = v.fadeInLength = std::max (1, static_cast<int> (std::floor (0.005 * rate)));
}

void TrackRange::sumTails (float env, float& tailL, float& tailR) noexcept
{
    const double edge = std::max (0.003 * ts.sampleRate, 1.0);
    double bend = 1.0;
    if (p.pitchBendTrack.load (std::memory_order_relaxed) == track)
        if (const float semis = p.pitchBendValue.load (std::memory_order_relaxed); semis != 0.0f)
            bend = std::exp2 (semis / 12.0);
    const bool stereoOut = p.mainChannelCount != 1;

    for (auto& tail : v.tails)
    {
        if (! tail.active)
            continue;
        const auto* tb = tail.buffer != nullptr ? tail.buffer : &ts.audio;
        double distance = tail.reverse ? tail.position - tail.start : tail.end - tail.position;
        if (distance <= 0.0 && tail.loops && tail.end - tail.start > 4.0 * edge)
        {
            tail.position = tail.reverse ? tail.end : tail.start;
            distance = tail.end - tail.start;
        }
        const int frames = tb->getNumSamples();
        if (distance <= 0.0 || tb->getNumChannels() < 1 || frames < 2 || tail.level <= 0.0001f)
        {
            tail.active = false;
            v.tailCount = std::max (v.tailCount - 1, 0);
            continue;
        }
        auto fade = static_cast<float> (std::clamp (distance / edge, 0.0, 1.0));
        if (tail.loops)
        {
            const double other = tail.reverse ? tail.end - tail.position : tail.position - tail.start;
            fade = std::min (fade, static_cast<float> (std::clamp (other / edge, 0.0, 1.0)));
        }
        const float gain = tail.level * fade * (tail.followsEnvelope ? env : 1.0f);
        const float l = readCubic (tb->getReadPointer (0), frames, tail.position) * gain;
        tailL += l;
        if (stereoOut)
            tailR += tb->getNumChannels() > 1 ? readCubic (tb->getReadPointer (1), frames, tail.position) * gain : l;

        tail.position += (tail.reverse ? -tail.increment : tail.increment) * bend;
        if (tail.fadeStep > 0.0f)
            tail.level = std::max (tail.level - tail.fadeStep, 0.0f);
    }
}

void TrackRange::startGrain() noexcept
{
    const int length = std::max (2, static_cast<int> (std::floor (std::clamp (params.grainSizeMs, 5.0f, 500.0f) * rate / 1000.0)));
    v.grainCountdown = std::max (static_cast<int> (std::floor (length / std::clamp (params.grainDensity, 1.0f, 8.0f))), 1);

    int slot = -1;
    for (int g = 0; g < kGrainsPerTrack && slot < 0; ++g)
        if (v.grains[static_cast<size_t> (g)].samplesLeft < 1)
            slot = g;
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
    const double pos = w.first + std::clamp (params.grainPosition, 0.0f, 1.0f) * span
                       + std::clamp (params.grainSpray, 0.0f, 1.0f) * (2.0f * u1 - 1.0f) * span * 0.5;
    grain.position = std::clamp (pos, std::min (w.first, w.last), std::max (w.first, w.last));
    const double inc = std::exp2 (std::clamp (params.grainPitch, 0.0f, 12.0f) * (2.0f * u2 - 1.0f) / 12.0f) * params.rate;
    grain.increment = w.backwards ? -inc : inc;
    const float angle = ((2.0f * u3 - 1.0f) * std::clamp (params.grainStereo, 0.0f, 1.0f) + 1.0f) * kPi / 4.0f;
    grain.gainLeft = kSqrt2 * std::cos (angle);
    grain.gainRight = kSqrt2 * std::sin (angle);
    grain.samplesLeft = grain.length = length;
    v.newestGrain = slot;
}

void TrackRange::writeOutputs (int i, float left, float right, bool testSends) noexcept
{
    const size_t m = t * kTrackModules;
    p.trackModuleFade[m] = moveFade (p.trackModuleFade[m], eqOn, p.moduleFadeStep);
    float eqL = left, eqR = right;
    if (p.processTrackEq (track, eqL, eqR))
    {
        const float fade = p.trackModuleFade[m];
        left += fade * (eqL - left);
        right += fade * (eqR - right);
    }

    if (analysed)
    {
        const int at = p.analyserWrite.load (std::memory_order_relaxed);
        p.analyserRing[static_cast<size_t> (at & (kAnalyserRingSize - 1))].store ((left + right) * 0.5f,
                                                                                 std::memory_order_relaxed);
        p.analyserWrite.store (nextAnalyserIndex (at), std::memory_order_release);
    }

    const int mainChannels = std::min (p.mainChannelCount, out.getNumChannels());
    if (mainChannels > 0)
        out.getWritePointer (0)[i] += left;
    for (int c = 1; c < mainChannels; ++c)
        out.getWritePointer (c)[i] += right;
    if (p.trackOutLeft[t] >= 0)
        out.getWritePointer (p.trackOutLeft[t])[i] += left;
    if (p.trackOutRight[t] >= 0)
        out.getWritePointer (p.trackOutRight[t])[i] += right;

    if (i < p.sendValidLength)
    {
        p.trackModuleFade[m + 1] = moveFade (p.trackModuleFade[m + 1], echoOn, p.moduleFadeStep);
        p.trackModuleFade[m + 2] = moveFade (p.trackModuleFade[m + 2], spaceOn, p.moduleFadeStep);
        const float echoGain = params.sendEcho * p.trackModuleFade[m + 1];
        const float spaceGain = params.sendSpace * p.trackModuleFade[m + 2];
        if (! testSends || echoGain > 0.0f)
        {
            p.echoSendBus.getWritePointer (0)[i] += left * echoGain;
            p.echoSendBus.getWritePointer (1)[i] += right * echoGain;
        }
        if (! testSends || spaceGain > 0.0f)
        {
            p.spaceSendBus.getWritePointer (0)[i] += left * spaceGain;
            p.spaceSendBus.getWritePointer (1)[i] += right * spaceGain;
        }
    }
}

// The ringing insert types keep running through two seconds of silence, and longer while
// an ECHO still has a repeat on its way: a delay longer than two seconds would otherwise
// never be heard, and its frozen line would sound a stale repeat at the next hit.
bool TrackRange::insertsStillRing() const noexcept
{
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

void TrackRange::renderInsertTailsOnly (int i) noexcept
{
    float left = 0.0f, right = 0.0f;
    if (effectiveType[0] > 0)
        p.processInsertFx (insertSlotIndex (track, 0), left, right, effectiveType[0], params.fx1A, params.fx1B,
                           params.fx1Mix, samplesPerBeat);
    if (effectiveType[1] > 0)
        p.processInsertFx (insertSlotIndex (track, 1), left, right, effectiveType[1], params.fx2A, params.fx2B,
                           params.fx2Mix, samplesPerBeat);
    auto& quiet = p.insertTailSamples[t];
    quiet = std::abs (left) + std::abs (right) < 0.00001f ? quiet + 1 : 0;
    writeOutputs (i, left, right, false);
}

void TrackRange::render (int start, int end)
{
    // Setup.
    if (v.active)
        p.insertTailSamples[t] = 0;
    insertTail = insertsStillRing();

    B = v.playedBuffer != nullptr ? v.playedBuffer : &ts.audio;
    const bool tailActive = v.tailCount > 0;
    if (! ((v.active || v.ratchetsLeft > 0 || insertTail || tailActive) && (B->getNumSamples() > 0 || tailActive)))
        return;

    live = p.liveMode[t].load (std::memory_order_relaxed);
    if (live != 0)
    {
        // The live ring is heard 4 samples behind the point the render wrote it from.
        const int L = ts.audio.getNumSamples();
        if (L > 8)
        {
            v.playedBuffer = nullptr;
            B = &ts.audio;
            v.active = true;
            v.position = (L + (ts.ringBlockStart + start - 4) % L) % L;
        }
    }
    else
    {
        scrub = p.scrubPosition[t].load (std::memory_order_relaxed);
    }

    n = B->getNumSamples();
    const int channels = B->getNumChannels();
    if (n < 1 || channels < 1)
    {
        v.active = false;
        return;
    }

    for (int s = 0; s < kInsertSlots; ++s)
    {
        const size_t slot = t * kInsertSlots + static_cast<size_t> (s);
        const int type = p.insertOn[slot].load (std::memory_order_relaxed) ? p.insert[slot].load (std::memory_order_relaxed) : 0;
        effectiveType[static_cast<size_t> (s)] = type;
        if (type != p.lastInsertType[slot])
        {
            p.resetInsertFx (insertSlotIndex (track, s));
            p.lastInsertType[slot] = type;
        }
    }
    samplesPerBeat = rate * 60.0 / std::max (p.echoTempo, 1.0);

    readControls (start);
    s15 = static_cast<float> (1.0 - std::exp (-1.0 / (0.0015 * rate)));
    s1 = static_cast<float> (1.0 - std::exp (-1.0 / (0.001 * rate)));
    f150 = static_cast<float> (std::exp (-1.0 / (0.15 * rate)));

    const float* src0 = B->getReadPointer (0);
    const float* src1 = channels > 1 ? B->getReadPointer (1) : src0;
    std::array<float, kGrainsPerTrack> grainWindow {};
    float& level = p.trackLevel[t];

    for (int i = start; i < end; ++i)
    {
        if (i > start && (i - start) % kControlPeriod == 0)
            readControls (i);

        if (! v.active && v.tailCount == 0 && v.ratchetsLeft == 0 && insertTail)
        {
            renderInsertTailsOnly (i);
            continue;
        }

        if (v.ratchetsLeft > 0)
            ratchetRepeat();

        if (v.active || v.tailCount > 0)
        {
            const double V = v.position;
            if (w.backwards ? V <= w.first : V >= w.last)
            {
                if (w.looping)
                {
                    if (n > 1 && v.level >= 0.001f)
                    {
                        const double guard = std::max (v.increment, 0.25) * v.playedRate * 0.005 + 2.0;
                        if (w.backwards ? V - guard > 0.0 : V + guard < n - 1)
                            makeLoopOverlap (V);
                    }
                    v.position = w.backwards ? w.last : w.first;
                }
                else
                {
                    v.active = false;
                    if (v.tailCount == 0)
                    {
                        if (v.ratchetsLeft == 0 && ! insertTail)
                            break;
                        continue;
                    }
                }
            }
        }

        v.position = std::clamp (v.position, 0.0, static_cast<double> (n - 1));
        float gate = v.active ? 1.0f : 0.0f;
        if (v.fadeInLeft > 0)
        {
            gate *= 1.0f - static_cast<float> (v.fadeInLeft) / static_cast<float> (std::max (v.fadeInLength, 1));
            v.fadeInLeft -= 1;
        }

        if (v.resetSmoothing || v.volumeNow < 0.0f)
        {
            v.volumeNow = params.volumeTarget;
            v.panLeftNow = params.panLeft;
            v.panRightNow = params.panRight;
            v.resetSmoothing = false;
        }
        else
        {
            v.volumeNow += (params.volumeTarget - v.volumeNow) * s15;
            v.panLeftNow += (params.panLeft - v.panLeftNow) * s15;
            v.panRightNow += (params.panRight - v.panRightNow) * s15;
        }

        float env = v.ampEnvelope.step();
        if (live == 1)
            env = 1.0f;
        v.level = (scrub >= 0.0f ? 1.0f : env) * gate;
        v.increment = params.rate;

        float tailL = 0.0f, tailR = 0.0f;
        if (v.tailCount > 0)
            sumTails (env, tailL, tailR);

        if (grainsOn)
        {
            const int was = v.grainCountdown;
            v.grainCountdown -= 1;
            if (was <= 1)
                startGrain();
            for (int g = 0; g < kGrainsPerTrack; ++g)
            {
                const auto& grain = v.grains[static_cast<size_t> (g)];
                grainWindow[static_cast<size_t> (g)] =
                    grain.samplesLeft > 0
                        ? 0.5f - 0.5f * std::cos (2.0f * kPi * static_cast<float> (grain.length - grain.samplesLeft)
                                                  / static_cast<float> (std::max (grain.length - 1, 1)))
                        : 0.0f;
            }
        }

        float fenv = 0.0f;
        if (filterOn)
        {
            v.filterEnvelope.setParameters (params.filterAttack, params.filterDecay, params.filterSustain,
                                            params.filterRelease);
            fenv = v.filterEnvelope.step();
        }
        const TrackFilterSetup setup = p.prepareTrackFilter (track, params, fenv, filterOn);

        float e = 1.0f;
        if (smoothOn)
            e = std::min (std::clamp (static_cast<float> (w.last - v.position) / smoothFrames, 0.0f, 1.0f),
                          std::clamp (static_cast<float> (v.position - w.first) / smoothFrames, 0.0f, 1.0f));
        float b = 1.0f;
        if (v.accentLeft > 0 && v.accentLength > 0)
        {
            b = 1.0f + (v.accentBoost - 1.0f) * static_cast<float> (v.accentLeft) / static_cast<float> (v.accentLength);
            v.accentLeft -= 1;
        }

        const float mix = std::clamp (params.grainMix, 0.0f, 1.0f);
        const float common = e * b * gate * params.sampleGain * v.volumeNow * v.velocity * v.level;
        std::array<float, 2> y {};
        for (int c = 0; c < 2; ++c)
        {
            const float* src = c == 0 ? src0 : src1;
            float x = readCubic (src, n, v.position);
            if (grainsOn)
            {
                float sum = 0.0f;
                for (int g = 0; g < kGrainsPerTrack; ++g)
                {
                    const auto& grain = v.grains[static_cast<size_t> (g)];
                    if (grain.samplesLeft > 0)
                        sum += readCubic (src, n, std::clamp (grain.position, std::min (w.first, w.last), std::max (w.first, w.last)))
                               * grainWindow[static_cast<size_t> (g)] * (c == 0 ? grain.gainLeft : grain.gainRight);
                }
                x = x * (1.0f - mix) + sum * mix / std::sqrt (std::max (params.grainDensity, 1.0f));
            }
            const float pan = c == 0 ? v.panLeftNow : v.panRightNow;
            float value = common * x * pan;
            if (v.tailCount > 0 || tailL != 0.0f)
                value += params.sampleGain * (c == 0 ? tailL : tailR) * pan * v.volumeNow;
            if (filterOn)
                value = p.processTrackFilter (track, c, setup, value);
            y[static_cast<size_t> (c)] = value;
        }

        float left = y[0], right = y[1];
        if (effectiveType[0] > 0)
            p.processInsertFx (insertSlotIndex (track, 0), left, right, effectiveType[0], params.fx1A, params.fx1B,
                               params.fx1Mix, samplesPerBeat);
        if (effectiveType[1] > 0)
            p.processInsertFx (insertSlotIndex (track, 1), left, right, effectiveType[1], params.fx2A, params.fx2B,
                               params.fx2Mix, samplesPerBeat);

        writeOutputs (i, left, right, true);

        const float peak = std::max (std::abs (left), std::abs (right));
        peakSeen = std::max (peakSeen, peak);
        level = peak > level ? level + s1 * (peak - level) : level * f150;

        if (grainsOn)
        {
            for (auto& grain : v.grains)
                if (grain.samplesLeft > 0)
                {
                    grain.position += grain.increment;
                    grain.samplesLeft -= 1;
                }
            v.grainShown = v.grains[static_cast<size_t> (v.newestGrain)].position;
            if (i % 64 == 0)
                for (int g = 0; g < kGrainsPerTrack; ++g)
                {
                    const auto& grain = v.grains[static_cast<size_t> (g)];
                    const auto k = t * kGrainsPerTrack + static_cast<size_t> (g);
                    p.grainDisplayPos[k].store (grain.samplesLeft > 0 ? static_cast<float> (grain.position / n) : -1.0f,
                                                std::memory_order_relaxed);
                    p.grainDisplayWindow[k].store (grainWindow[static_cast<size_t> (g)], std::memory_order_relaxed);
                }
        }
        else if (v.grains[0].samplesLeft > 0 || v.grainCountdown != 0
                 || p.grainDisplayPos[t * kGrainsPerTrack].load (std::memory_order_relaxed) >= 0.0f)
        {
            for (int g = 0; g < kGrainsPerTrack; ++g)
            {
                v.grains[static_cast<size_t> (g)].samplesLeft = 0;
                p.grainDisplayPos[t * kGrainsPerTrack + static_cast<size_t> (g)].store (-1.0f, std::memory_order_relaxed);
            }
            v.grainCountdown = 0;
        }

        if (scrub >= 0.0f)
        {
            const double target = w.first + (w.last - w.first) * scrub;
            const double speed = std::clamp ((target - v.position) / std::max (0.012 * rate, 1.0), -8.0, 8.0);
            auto& velocity = p.scrubVelocity[t];
            velocity += (speed - velocity) * 0.004;
            v.position = std::clamp (v.position + velocity, w.first, std::max (w.last - 1.0, w.first));
        }
        else
        {
            v.position += w.backwards ? -v.increment : v.increment;
        }
    }

    if (peakSeen > 0.0f)
        raisePeak (p.trackPeak[t], peakSeen);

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
} // namespace

void QUAVAudioProcessor::renderVoices (juce::AudioBuffer<float>& buffer, int startSample, int endSample)
{
    endSample = std::min (endSample, buffer.getNumSamples());
    if (startSample < 0 || startSample >= endSample)
        return;

    bool anySolo = false;
    for (const auto& s : solo)
        anySolo = anySolo || s.load (std::memory_order_relaxed);

    const juce::ScopedLock lock (sampleLock);
    for (int track = 0; track < kNumTracks; ++track)
        TrackRange (*this, track, buffer, anySolo).render (startSample, endSample);
}
