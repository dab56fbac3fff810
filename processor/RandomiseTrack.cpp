#include "processor/PluginProcessor.h"

#include <algorithm>
#include <cmath>

using namespace quav;

// Random rolls of a track and of one LFO. Message thread. Every number comes from the
// caller's generator in a fixed order, so the same generator state on the same instrument
// state always gives the same roll; most settings move towards their random target by the
// amount rather than jumping to it.

namespace
{
constexpr std::array<int, 6> kRandomFilterKinds { fkLowPass, fkLowPass24, fkLowPass24, fkHighPass, fkBandPass, fkHighPass24 };
constexpr std::array<float, 9> kRandomPitches { -12.0f, -7.0f, -5.0f, 0.0f, 0.0f, 3.0f, 5.0f, 7.0f, 12.0f };
constexpr std::array<float, 6> kRandomPitchLocks { -12.0f, -5.0f, 3.0f, 5.0f, 7.0f, 12.0f };
constexpr std::array<int, 16> kLfoDestinationCandidates { tpCutoff,    tpReso,      tpDrive,      tpPan,
                                                          tpPitch,     tpVolume,    tpFx1A,       tpFx1B,
                                                          tpFx2A,      tpSendEcho,  tpSendSpace,  tpGrainPos,
                                                          tpGrainSpray, tpQuavScan, tpEqHmidGain, tpSliceRandom };
constexpr int kLfoShapeCount = 8; // TRI to DRIFT: never FOLLOW or a drawn shape
constexpr int kLfoDivisionCount = 14;
constexpr int kLfoTrigFree = 0, kLfoTrigTrig = 1, kLfoTrigOne = 3, kLfoTrigHalf = 4;
constexpr int kDestinationTries = 30;
constexpr float kFullAmount = 0.999f;

struct DepthScale
{
    int row;
    float scale;
};
constexpr std::array<DepthScale, 15> kLfoDepthScales { { { tpVolume, 0.2f },      { tpPan, 0.6f },
                                                         { tpPitch, 0.03f },      { tpCutoff, 0.35f },
                                                         { tpReso, 0.25f },       { tpGrainPos, 0.4f },
                                                         { tpGrainSpray, 0.4f },  { tpFx1A, 0.4f },
                                                         { tpFx1B, 0.4f },        { tpFx2A, 0.4f },
                                                         { tpSendEcho, 0.35f },   { tpSendSpace, 0.35f },
                                                         { tpSliceRandom, 0.5f }, { tpEqHmidGain, 0.25f },
                                                         { tpDrive, 0.4f } } };
constexpr float kOtherDepthScale = 0.3f;

float depthScale (int row) noexcept
{
    for (const auto& d : kLfoDepthScales)
        if (d.row == row)
            return d.scale;
    return kOtherDepthScale;
}

// The draws, named as the rolls use them.
struct Draw
{
    juce::Random& random;

    float u() noexcept { return random.nextFloat(); }
    int below (int n) noexcept { return random.nextInt (n); }
    // An event with probability p.
    bool chance (float p) noexcept { return p > u(); }
};

float newDepth (Draw& draw, int row) noexcept
{
    const float magnitude = (0.65f * draw.u() + 0.35f) * depthScale (row);
    return draw.u() < 0.3f ? -magnitude : magnitude;
}
} // namespace

void QUAVAudioProcessor::moveTrackParamTowards (int track, int row, float target, float amount) noexcept
{
    if (! validTrack (track) || row < 0 || row >= kNumTrackParams)
        return;
    const float from = trackValueToPosition (row, getTrackParam (track, row));
    const float to = trackValueToPosition (row, target);
    const float at = std::clamp (from + (to - from) * amount, 0.0f, 1.0f);
    setTrackParam (track, row, trackPositionToValue (row, at));
}

void QUAVAudioProcessor::randomiseTrack (int track, const RandomParts& parts, float amount, juce::Random& random)
{
    if (! validTrack (track))
        return;
    const float a = clampOr (amount, 0.0f, 1.0f, 0.0f);
    if (a <= 0.0f)
        return;
    const auto t = static_cast<size_t> (track);
    Draw draw { random };
    const auto move = [this, track, a] (int row, float target) { moveTrackParamTowards (track, row, target, a); };
    // "A p chance of X, else Y": X is drawn only when the chance comes up.
    const auto either = [&draw] (float p, auto x, float y) { return draw.u() < p ? x() : y; };

    if (parts.rollFilter)
    {
        if (draw.chance (a))
        {
            filterOn[t].store (draw.chance (0.8f));
            filterKind[t].store (kRandomFilterKinds[static_cast<size_t> (draw.below (6))]);
            // The old kind's stage memories must not ring into the new one.
            requestTrackFilterClear (track);
        }
        const int kind = filterKind[t].load();
        const float u = draw.u();
        move (tpCutoff, kind == fkHighPass || kind == fkHighPass24 ? 40.0f * std::pow (37.5f, u)
                                                                          : 300.0f * std::pow (40.0f, u));
        move (tpReso, 0.5f * std::pow (2.0f, 3.0f * draw.u()));
        move (tpFilterEnvAmount, either (0.5f, [&] { return 4.0f * draw.u() - 2.0f; }, 0.0f));
        move (tpFilterAttack, 0.2f * draw.u());
        move (tpFilterDecay, 0.95f * draw.u() + 0.05f);
        move (tpFilterSustain, 0.8f * draw.u());
        move (tpFilterRelease, 0.95f * draw.u() + 0.05f);
        move (tpDrive, either (0.5f, [&] { return 0.5f * draw.u() + 0.1f; }, 0.0f));
    }

    if (parts.rollAmp)
    {
        move (tpAmpAttack, draw.u() >= 0.7f ? 0.03f * draw.u() : 0.0f);
        move (tpAmpDecay, 1.45f * draw.u() + 0.05f);
        move (tpAmpSustain, 0.7f * draw.u() + 0.3f);
        move (tpAmpRelease, 0.78f * draw.u() + 0.02f);
    }

    if (parts.rollFx)
    {
        for (int slot = 0; slot < kInsertSlots; ++slot)
        {
            if (draw.chance (a))
            {
                int type = either (slot == 0 ? 0.7f : 0.4f, [&] { return itDrive + draw.below (itCount - itDrive); }, 0);
                // ECHO and SPACE belong to the shared sends, never to a random insert.
                if (type == itEcho || type == itSpace)
                    type = itChorus;
                const auto index = t * kInsertSlots + static_cast<size_t> (slot);
                ensureFxEngine (static_cast<int> (index), type);
                insert[index].store (type);
                insertOn[index].store (true);
            }
            const int first = slot == 0 ? tpFx1A : tpFx2A;
            move (first, 0.7f * draw.u() + 0.15f);
            move (first + 1, 0.7f * draw.u() + 0.15f);
            move (first + 2, 0.55f * draw.u() + 0.3f);
        }
    }

    if (parts.rollSends)
    {
        move (tpSendEcho, either (0.5f, [&] { return 0.35f * draw.u() + 0.05f; }, 0.0f));
        move (tpSendSpace, either (0.6f, [&] { return 0.45f * draw.u() + 0.05f; }, 0.0f));
    }

    if (parts.rollGrain)
    {
        if (draw.chance (0.6f * a))
            grainOn[t].store (! grainOn[t].load());
        move (tpGrainSize, 30.0f * std::pow (20.0f / 3.0f, draw.u()));
        move (tpGrainPos, draw.u());
        move (tpGrainSpray, 0.5f * draw.u());
        move (tpGrainMix, grainOn[t].load() ? 0.55f * draw.u() + 0.3f : 0.0f);
        move (tpGrainDensity, 5.0f * draw.u() + 1.0f);
        move (tpGrainPitch, draw.u() >= 0.5f ? 7.0f * draw.u() : 0.0f);
        move (tpGrainStereo, 0.8f * draw.u());
    }

    if (parts.rollEq)
    {
        move (tpEqLowGain, 10.0f * draw.u() - 5.0f);
        move (tpEqLmidGain, 14.0f * draw.u() - 7.0f);
        move (tpEqHmidGain, 14.0f * draw.u() - 7.0f);
        move (tpEqHighGain, 10.0f * draw.u() - 5.0f);
        move (tpEqLmidFreq, 150.0f * std::pow (10.0f, draw.u()));
        move (tpEqHmidFreq, 900.0f * std::pow (80.0f / 9.0f, draw.u()));
    }

    if (parts.rollPan)
        move (tpPan, draw.u() >= 0.3f ? 1.4f * draw.u() - 0.7f : 0.0f);

    if (parts.rollPitch && draw.chance (a))
        setTrackParam (track, tpPitch, kRandomPitches[static_cast<size_t> (draw.below (9))]);

    if (parts.rollLfo)
    {
        const LfoRandomParts everything { true, true, true, true };
        for (int l = 0; l < kLfosPerTrack; ++l)
            if (draw.chance (a))
                randomiseLfo (track, l, everything, a, random);
    }

    const int length = clampInt (sequenceLength[t].load(), 1, kNumSteps);
    if (parts.rollSteps)
    {
        const float density = 0.25f * draw.u() + 0.2f;
        for (int i = 0; i < length; ++i)
            if (draw.chance (a))
                pattern[static_cast<size_t> (stepIndex (track, i))].store (draw.chance (i % 4 == 0 ? 0.65f : density));
    }

    if (! (parts.rollTools || parts.rollLocks || parts.rollSlices))
        return;

    int slices = 0;
    if (parts.rollSlices)
    {
        const juce::ScopedLock lock (sampleLock);
        const auto& ts = trackSamples[t];
        slices = ts.sliceMap ? static_cast<int> (ts.sliceStarts.size()) : 0;
    }

    for (int i = 0; i < length; ++i)
    {
        const auto s = static_cast<size_t> (stepIndex (track, i));
        if (! pattern[s].load())
            continue;
        if (parts.rollTools)
        {
            if (draw.chance (0.35f * a))
                probabilities[s].store (std::min (0.45f * draw.u() + 0.45f, 1.0f));
            if (draw.chance (0.2f * a))
                ratchets[s].store (2 + std::min (draw.below (3), 2));
            if (draw.chance (0.3f * a))
                microtiming[s].store (std::clamp (0.6f * draw.u() - 0.3f, -0.2f, 0.2f));
        }
        if (parts.rollLocks && draw.chance (0.3f * a))
        {
            // One draw picks the kind, the next gives its value.
            if (draw.u() < 0.5f)
                setStepLock (track, i, tpCutoff, 250.0f * std::pow (40.0f, draw.u())); // a full step drops it
            else
                pitchLocks[s].store (kRandomPitchLocks[static_cast<size_t> (draw.below (6))]);
        }
        if (slices >= 2 && draw.chance (a))
            sliceAddresses[s].store (draw.below (slices));
    }
}

void QUAVAudioProcessor::randomiseLfo (int track, int lfo, const LfoRandomParts& parts, float amount,
                                       juce::Random& random)
{
    if (! validTrack (track) || lfo < 0 || lfo >= kLfosPerTrack)
        return;
    const float a = clampOr (amount, 0.0f, 1.0f, 0.0f);
    if (a <= 0.0f)
        return;
    Draw draw { random };
    const LfoSettings old = getLfoSettings (track, lfo);
    LfoSettings n = old;
    n.on = true;

    if (parts.newShape)
    {
        n.wave = draw.below (kLfoShapeCount);
        const float u = draw.u();
        n.trig = u < 0.45f ? kLfoTrigFree : u < 0.8f ? kLfoTrigTrig : u < 0.92f ? kLfoTrigOne : kLfoTrigHalf;
        n.start = draw.u() < 0.3f ? draw.u() : 0.0f;
        n.fade = draw.u() < 0.25f ? 1.2f * draw.u() - 0.6f : 0.0f;
    }

    if (parts.newRate)
    {
        n.sync = draw.u() < 0.8f;
        if (n.sync)
            n.division = draw.below (kLfoDivisionCount);
        else
            n.rate = 0.05f * std::pow (160.0f, draw.u());
    }

    if (parts.newDestinations)
    {
        int count = 1;
        count += draw.u() < 0.5f ? 1 : 0;
        count += draw.u() < 0.2f ? 1 : 0;
        n.param.fill (-1);
        for (int d = 0; d < count; ++d)
        {
            for (int tries = 0; tries < kDestinationTries; ++tries)
            {
                const int row = kLfoDestinationCandidates[static_cast<size_t> (draw.below (16))];
                if (std::find (n.param.begin(), n.param.end(), row) == n.param.end())
                {
                    n.param[static_cast<size_t> (d)] = row;
                    break;
                }
            }
        }
        for (size_t d = 0; d < n.param.size(); ++d)
            n.depth[d] = n.param[d] >= 0 ? newDepth (draw, n.param[d]) : 0.0f;
    }
    else if (parts.newDepths)
    {
        for (size_t d = 0; d < n.param.size(); ++d)
            if (n.param[d] >= 0)
                n.depth[d] = newDepth (draw, n.param[d]);
    }

    if (a < kFullAmount)
    {
        // A partial roll keeps some of the old LFO.
        if (draw.u() >= a)
        {
            n.wave = old.wave;
            n.trig = old.trig;
        }
        if (draw.u() >= a)
        {
            n.sync = old.sync;
            n.division = old.division;
        }
        const float r0 = std::max (old.rate, 0.01f), r1 = std::max (n.rate, 0.01f);
        n.rate = std::exp (std::log (r0) + (std::log (r1) - std::log (r0)) * a);
        n.start = old.start + (n.start - old.start) * a;
        n.fade = old.fade + (n.fade - old.fade) * a;

        bool reverted = false;
        if (parts.newDestinations && draw.u() >= a)
        {
            n.param = old.param;
            n.depth = old.depth;
            reverted = true;
        }
        if (! reverted)
            for (size_t d = 0; d < n.param.size(); ++d)
                if (n.param[d] == old.param[d])
                    n.depth[d] = old.depth[d] + (n.depth[d] - old.depth[d]) * a;
        n.on = old.on || n.param[0] >= 0;
    }

    setLfoSettings (track, lfo, n);
}
