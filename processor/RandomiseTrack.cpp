/*
 * Rolls new settings for a track or one of its LFOs and stores them straight into the processor. A
 * track roll clamps the amount, holds the live tracks, then runs the chosen parts in turn: sound,
 * LFOs, pattern, and last the details of the steps that are on. Later draws depend on earlier
 * results, such as the cutoff range on the filter kind, so the order matters beyond repeatability.
 * For switches and step data the amount is mostly a chance, for continuous settings a distance. An
 * LFO roll builds a full new setting first, then mixes the old one back in.
 */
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
// The repeated entry weights the draw: fkLowPass24 comes up two times in six. The draw uses a
// literal 6, so a change of length must be made there too.
constexpr std::array<int, 6> kRandomFilterKinds { fkLowPass, fkLowPass24, fkLowPass24, fkHighPass, fkBandPass, fkHighPass24 };
// Zero is listed twice, so two rolls in nine set the pitch to 0. The draw uses a literal 9.
constexpr std::array<float, 9> kRandomPitches { -12.0f, -7.0f, -5.0f, 0.0f, 0.0f, 3.0f, 5.0f, 7.0f, 12.0f };
// Zero, the power-on value, is left out, so a drawn lock always differs from it.
constexpr std::array<float, 6> kRandomPitchLocks { -12.0f, -5.0f, 3.0f, 5.0f, 7.0f, 12.0f };
constexpr std::array<int, 16> kLfoDestinationCandidates { tpCutoff,    tpReso,      tpDrive,      tpPan,
                                                          tpPitch,     tpVolume,    tpFx1A,       tpFx1B,
                                                          tpFx2A,      tpSendEcho,  tpSendSpace,  tpGrainPos,
                                                          tpGrainSpray, tpQuavScan, tpEqHmidGain, tpSliceRandom };
constexpr int kLfoShapeCount = waveDrift + 1; // TRI to DRIFT: never FOLLOW or a drawn shape
// Limits the redraws for a destination that is already taken, so the search always ends.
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
// Used for a row the table lacks: the candidate tpQuavScan, or a destination set outside these
// rolls whose depth is rolled again.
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
    // A reference, not a copy: draws made here move the caller's generator on, so a track roll and
    // the LFO rolls inside it share one sequence.
    juce::Random& random;

    // At least 0 and below 1, so chance (0) never comes up and chance (1) always does.
    float u() noexcept { return random.nextFloat(); }
    int below (int n) noexcept { return random.nextInt (n); }
    // An event with probability p.
    bool chance (float p) noexcept { return p > u(); }
};

// The size is 0.35 to 1 times the row's scale, and three in ten are negative. For tpPan a first
// draw of 0.5 gives (0.325 + 0.35) * 0.6 = 0.405.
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

namespace
{
// One roll of one track: the processor, the draws and the amount every part shares. The
// parts draw in a fixed order, so the same generator state always gives the same roll.
struct TrackRoll
{
    QUAVAudioProcessor& p;
    int track;
    size_t t;
    Draw draw;
    float amount;

    void move (int row, float target) noexcept { p.moveTrackParamTowards (track, row, target, amount); }

    // "A chance of X, else Y": X is drawn only when the chance comes up.
    template <typename DrawX>
    auto either (float chance, DrawX x, float y)
    {
        // When the chance fails, the draws inside x are not taken, so later parts see the
        // generator at a different point.
        return draw.u() < chance ? x() : y;
    }

    void filter()
    {
        if (draw.chance (amount))
        {
            p.filterOn[t].store (draw.chance (0.8f));
            p.filterKind[t].store (kRandomFilterKinds[static_cast<size_t> (draw.below (6))]);
            // The old kind's stage memories must not ring into the new one.
            p.requestTrackFilterClear (track);
        }
        // Read after the possible change above, so the cutoff range fits the kind now in force.
        // High-pass kinds aim at 40 to 1500, the others at 300 to 12000. The power curve spreads
        // the draws evenly per octave: u = 0.5 gives about 245 or 1897.
        const int kind = p.filterKind[t].load();
        const float u = draw.u();
        move (tpCutoff, kind == fkHighPass || kind == fkHighPass24 ? 40.0f * std::pow (37.5f, u)
                                                                   : 300.0f * std::pow (40.0f, u));
        // Runs from 0.5 to 4 in equal ratios; a draw of 0.5 gives about 1.41.
        move (tpReso, 0.5f * std::pow (2.0f, 3.0f * draw.u()));
        move (tpFilterEnvAmount, either (0.5f, [&] { return 4.0f * draw.u() - 2.0f; }, 0.0f));
        move (tpFilterAttack, 0.2f * draw.u());
        move (tpFilterDecay, 0.95f * draw.u() + 0.05f);
        move (tpFilterSustain, 0.8f * draw.u());
        move (tpFilterRelease, 0.95f * draw.u() + 0.05f);
        move (tpDrive, either (0.5f, [&] { return 0.5f * draw.u() + 0.1f; }, 0.0f));
    }

    void amp()
    {
        // Seven targets in ten are an attack of 0; the rest stay below 0.03.
        move (tpAmpAttack, draw.u() >= 0.7f ? 0.03f * draw.u() : 0.0f);
        move (tpAmpDecay, 1.45f * draw.u() + 0.05f);
        move (tpAmpSustain, 0.7f * draw.u() + 0.3f);
        move (tpAmpRelease, 0.78f * draw.u() + 0.02f);
    }

    void inserts()
    {
        for (int slot = 0; slot < kInsertSlots; ++slot)
        {
            if (draw.chance (amount))
            {
                // Slot 0 gets an effect seven times in ten, slot 1 four in ten, otherwise type 0.
                // The fallback is a float, so either returns a float here; these small whole
                // numbers convert back to int exactly.
                int type = either (slot == 0 ? 0.7f : 0.4f, [&] { return itDrive + draw.below (itCount - itDrive); }, 0);
                // ECHO and SPACE belong to the shared sends, never to a random insert.
                if (type == itEcho || type == itSpace)
                    type = itChorus;
                const auto index = t * kInsertSlots + static_cast<size_t> (slot);
                // Called before the type is stored, because from the store on another thread can
                // read the new type.
                p.ensureFxEngine (static_cast<int> (index), type);
                p.insert[index].store (type);
                p.insertOn[index].store (true);
            }
            // Relies on each slot's three rows being consecutive. They move even when the slot
            // kept its old type.
            const int first = slot == 0 ? tpFx1A : tpFx2A;
            move (first, 0.7f * draw.u() + 0.15f);
            move (first + 1, 0.7f * draw.u() + 0.15f);
            move (first + 2, 0.55f * draw.u() + 0.3f);
        }
    }

    void sends()
    {
        // A failed chance aims at 0, so the roll then lowers a send that was up.
        move (tpSendEcho, either (0.5f, [&] { return 0.35f * draw.u() + 0.05f; }, 0.0f));
        move (tpSendSpace, either (0.6f, [&] { return 0.45f * draw.u() + 0.05f; }, 0.0f));
    }

    void grain()
    {
        // Flips the switch instead of drawing a state: at amount 0.5 it changes in 30 rolls of
        // 100.
        if (draw.chance (0.6f * amount))
            p.grainOn[t].store (! p.grainOn[t].load());
        move (tpGrainSize, 30.0f * std::pow (20.0f / 3.0f, draw.u()));
        move (tpGrainPos, draw.u());
        move (tpGrainSpray, 0.5f * draw.u());
        // Reads the switch after the flip. With grain off the mix heads for 0 and no number is
        // drawn.
        move (tpGrainMix, p.grainOn[t].load() ? 0.55f * draw.u() + 0.3f : 0.0f);
        move (tpGrainDensity, 5.0f * draw.u() + 1.0f);
        move (tpGrainPitch, draw.u() >= 0.5f ? 7.0f * draw.u() : 0.0f);
        move (tpGrainStereo, 0.8f * draw.u());
    }

    void eq()
    {
        move (tpEqLowGain, 10.0f * draw.u() - 5.0f);
        move (tpEqLmidGain, 14.0f * draw.u() - 7.0f);
        move (tpEqHmidGain, 14.0f * draw.u() - 7.0f);
        move (tpEqHighGain, 10.0f * draw.u() - 5.0f);
        // Equal ratios again: 150 to 1500 here, 900 to 8000 on the next line.
        move (tpEqLmidFreq, 150.0f * std::pow (10.0f, draw.u()));
        move (tpEqHmidFreq, 900.0f * std::pow (80.0f / 9.0f, draw.u()));
    }

    void pattern (int length)
    {
        // One density, 0.2 to 0.45, is drawn for the whole pattern, so the steps off the beat
        // share it.
        const float density = 0.25f * draw.u() + 0.2f;
        // The amount decides whether a step is rolled at all; the others keep their state. Steps
        // 0, 4, 8 and so on come up on with chance 0.65. At full amount a 16-step pattern averages
        // about 5 to 8 hits.
        for (int i = 0; i < length; ++i)
            if (draw.chance (amount))
                p.pattern[static_cast<size_t> (stepIndex (track, i))].store (draw.chance (i % 4 == 0 ? 0.65f : density));
    }

    // Probability, ratchets, micro-timing, locks and slice addresses of the steps that are on.
    void stepDetails (const QUAVAudioProcessor::RandomParts& parts, int length)
    {
        // Counted once before the loop, so the sample lock is not taken for each step.
        const int slices = parts.rollSlices ? sliceCountNow() : 0;
        for (int i = 0; i < length; ++i)
        {
            const auto s = static_cast<size_t> (stepIndex (track, i));
            // Steps that are off take no draws and keep their stored details.
            if (! p.pattern[s].load())
                continue;
            if (parts.rollTools)
                stepTools (s);
            if (parts.rollLocks && draw.chance (0.3f * amount))
                stepLock (i, s);
            // With fewer than two slices there is nothing to choose between, so the address stays
            // as it was.
            if (slices >= 2 && draw.chance (amount))
                p.sliceAddresses[s].store (draw.below (slices));
        }
    }

    int sliceCountNow()
    {
        // The slice list is a plain container, so its size is read under the sample lock. Without
        // a slice map the count is 0.
        const juce::ScopedLock lock (p.sampleLock);
        const auto& ts = p.trackSamples[t];
        return ts.sliceMap ? static_cast<int> (ts.sliceStarts.size()) : 0;
    }

    void stepTools (size_t s)
    {
        // A rolled probability lies between 0.45 and 0.9.
        if (draw.chance (0.35f * amount))
            p.probabilities[s].store (std::min (0.45f * draw.u() + 0.45f, 1.0f));
        if (draw.chance (0.2f * amount))
            p.ratchets[s].store (2 + std::min (draw.below (3), 2));
        // The raw offset spans -0.3 to 0.3, so about a third of the rolls end exactly on a limit:
        // u = 0.9 gives 0.24, stored as 0.2.
        if (draw.chance (0.3f * amount))
            p.microtiming[s].store (std::clamp (0.6f * draw.u() - 0.3f, -0.2f, 0.2f));
    }

    void stepLock (int step, size_t s)
    {
        // One draw picks the kind, the next gives its value.
        if (draw.u() < 0.5f)
            p.setStepLock (track, step, tpCutoff, 250.0f * std::pow (40.0f, draw.u())); // a full step drops it
        else
            p.pitchLocks[s].store (kRandomPitchLocks[static_cast<size_t> (draw.below (6))]);
    }
};
} // namespace

void QUAVAudioProcessor::randomiseTrack (int track, const RandomParts& parts, float amount, juce::Random& random)
{
    if (! validTrack (track))
        return;
    const float a = clampOr (amount, 0.0f, 1.0f, 0.0f);
    // Leaves before the first draw, so a zero amount does not advance the generator either.
    if (a <= 0.0f)
        return;
    // A scene the render recalls meanwhile comes before the roll or after it, whole.
    const LiveTracksHold hold (*this);
    TrackRoll roll { *this, track, static_cast<size_t> (track), Draw { random }, a };

    // A part that is switched off takes no draws, so the same seed gives the later parts other
    // numbers.
    if (parts.rollFilter)
        roll.filter();
    if (parts.rollAmp)
        roll.amp();
    if (parts.rollFx)
        roll.inserts();
    if (parts.rollSends)
        roll.sends();
    if (parts.rollGrain)
        roll.grain();
    if (parts.rollEq)
        roll.eq();
    if (parts.rollPan)
        roll.move (tpPan, roll.draw.u() >= 0.3f ? 1.4f * roll.draw.u() - 0.7f : 0.0f);
    // Set outright, not moved: the amount is only the chance, and a pitch that is rolled always
    // lands on a table value.
    if (parts.rollPitch && roll.draw.chance (a))
        setTrackParam (track, tpPitch, kRandomPitches[static_cast<size_t> (roll.draw.below (9))]);

    if (parts.rollLfo)
    {
        const LfoRandomParts everything { true, true, true, true };
        // The amount acts twice: as the chance that an LFO is rolled and as the strength of that
        // roll. The hold above is still in place when randomiseLfo takes its own, so
        // LiveTracksHold must allow nesting.
        for (int l = 0; l < kLfosPerTrack; ++l)
            if (roll.draw.chance (a))
                randomiseLfo (track, l, everything, a, random);
    }

    // The limit of 1 to 64 keeps stepIndex inside this track's own steps.
    const int length = clampInt (sequenceLength[static_cast<size_t> (track)].load(), 1, kNumSteps);
    if (parts.rollSteps)
        roll.pattern (length);
    // Runs after the pattern, so steps just switched on can get details.
    if (parts.rollTools || parts.rollLocks || parts.rollSlices)
        roll.stepDetails (parts, length);
}

void QUAVAudioProcessor::randomiseLfo (int track, int lfo, const LfoRandomParts& parts, float amount,
                                       juce::Random& random)
{
    if (! validTrack (track) || lfo < 0 || lfo >= kLfosPerTrack)
        return;
    const float a = clampOr (amount, 0.0f, 1.0f, 0.0f);
    if (a <= 0.0f)
        return;
    // Read and written as one: a recall in between would get the roll of the scene left.
    const LiveTracksHold hold (*this);
    Draw draw { random };
    const LfoSettings old = getLfoSettings (track, lfo);
    LfoSettings n = old;
    n.on = true;

    if (parts.newShape)
    {
        n.wave = draw.below (kLfoShapeCount);
        const float u = draw.u();
        // One draw split by thresholds: trigFree 45%, trigRestart 35%, trigOne 12%, trigHalf 8%.
        n.trig = u < 0.45f ? trigFree : u < 0.8f ? trigRestart : u < 0.92f ? trigOne : trigHalf;
        n.start = draw.u() < 0.3f ? draw.u() : 0.0f;
        n.fade = draw.u() < 0.25f ? 1.2f * draw.u() - 0.6f : 0.0f;
    }

    if (parts.newRate)
    {
        n.sync = draw.u() < 0.8f;
        // Only the setting in use is drawn; the other keeps its old value. A free rate lies
        // between 0.05 and 8.
        if (n.sync)
            n.division = draw.below (kNumLfoDivisions);
        else
            n.rate = 0.05f * std::pow (160.0f, draw.u());
    }

    if (parts.newDestinations)
    {
        // Two separate chances give one destination in 40% of rolls, two in 50% and three in 10%.
        int count = 1;
        count += draw.u() < 0.5f ? 1 : 0;
        count += draw.u() < 0.2f ? 1 : 0;
        // Emptied first, so the duplicate search below sees only rows drawn in this roll.
        n.param.fill (-1);
        for (int d = 0; d < count; ++d)
        {
            // Draws again while the row is already used; for the third slot that is two rows in
            // sixteen. If the tries run out, the slot stays at -1.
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
        // The destinations stay; empty slots take no draws.
        for (size_t d = 0; d < n.param.size(); ++d)
            if (n.param[d] >= 0)
                n.depth[d] = newDepth (draw, n.param[d]);
    }

    if (a < kFullAmount)
    {
        // A partial roll keeps some of the old LFO.
        if (draw.u() >= a)
        {
            // Wave and trigger go back together, with chance 1 - a: at amount 0.25, three times in
            // four.
            n.wave = old.wave;
            n.trig = old.trig;
        }
        // The rate is not put back with these two; it is blended below in either case.
        if (draw.u() >= a)
        {
            n.sync = old.sync;
            n.division = old.division;
        }
        // The floor of 0.01 keeps the logarithms finite. Blending them moves by ratio: from 0.5 to
        // 8 at amount 0.5 gives 2.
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
        // A depth is blended only where the slot has the same destination as before. For a new
        // destination the old depth belonged to another parameter, so the new one is kept in full.
        if (! reverted)
            for (size_t d = 0; d < n.param.size(); ++d)
                if (n.param[d] == old.param[d])
                    n.depth[d] = old.depth[d] + (n.depth[d] - old.depth[d]) * a;
        // A partial roll leaves an LFO off if it was off and its first slot is empty.
        n.on = old.on || n.param[0] >= 0;
    }

    setLfoSettings (track, lfo, n);
}
