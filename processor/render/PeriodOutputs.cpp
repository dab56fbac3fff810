#include "processor/render/TrackRange.h"

#include "processor/dsp/HotClones.h"
#include "processor/dsp/InsertFx.h"

#include <cmath>
#include <cstring>
#include <type_traits>

// What follows the voice in a track's render, one control period at a time: the track
// filter, the two inserts, the EQ, the outputs and sends, and the level meter.
namespace quav
{
namespace
{
float moveFade (float fade, bool on, float step) noexcept
{
    return on ? std::min (fade + step, 1.0f) : std::max (fade - step, 0.0f);
}

// Whether the first `count` (1..8) flags are all set: the flags as bytes, tested as one word.
bool allSet (const std::array<bool, kControlPeriod>& flags, int count) noexcept
{
    static_assert (sizeof (bool) == 1 && kControlPeriod == sizeof (uint64_t));
    uint64_t bytes = 0;
    std::memcpy (&bytes, flags.data(), sizeof (bytes));
    const uint64_t wanted = 0x0101010101010101ull >> (8 * (kControlPeriod - count));
    return (bytes & wanted) == wanted;
}
} // namespace

void TrackRange::finishPeriod() noexcept
{
    if (period.count == 0)
        return;
    filterPeriod();
    insertPeriod();

    // The EQ's sections change only with the controls, at a period's start.
    eqFlat = p.trackEqs[t].flat;
    // The fades, the meter and the quiet count live in locals over the period: the output
    // pointers could alias the processor's fields, which would keep them in memory.
    const size_t m = t * kTrackModules;
    PeriodState state { p.trackModuleFade[m], p.trackModuleFade[m + 1], p.trackModuleFade[m + 2], p.trackLevel[t],
                        p.insertTailSamples[t] };
    for (int k = writePeriodAtOnce (state) ? period.count : 0; k < period.count; ++k)
    {
        const auto j = static_cast<size_t> (k);
        const float left = period.left[j], right = period.right[j];
        if (period.voiced[j])
        {
            writeOutputs (state, period.at[j], left, right, true);
            followLevel (state, left, right);
        }
        else
        {
            state.quiet = std::abs (left) + std::abs (right) < 0.00001f ? state.quiet + 1 : 0;
            writeOutputs (state, period.at[j], left, right, false);
        }
    }
    p.trackModuleFade[m] = state.eqFade;
    p.trackModuleFade[m + 1] = state.echoFade;
    p.trackModuleFade[m + 2] = state.spaceFade;
    p.trackLevel[t] = state.level;
    p.insertTailSamples[t] = state.quiet;
}

// The filter runs on the voice's samples only; its LFO phase moves on each of them, also
// while the filter is off.
void TrackRange::filterPeriod() noexcept
{
    auto& filter = p.trackFilters[t];
    if (allSet (period.voiced, period.count))
    {
        filter.processRun (filterControls, period.filterEnvelope.data(), period.left.data(), period.right.data(),
                           period.count, filterOn);
        return;
    }
    for (int k = 0; k < period.count; ++k)
    {
        const auto j = static_cast<size_t> (k);
        if (! period.voiced[j])
            continue;
        filter.prepareSample (filterControls, period.filterEnvelope[j], filterOn);
        if (filterOn)
        {
            period.left[j] = filter.process (0, period.left[j]);
            period.right[j] = filter.process (1, period.right[j]);
        }
    }
}

// The track's two inserts in order, each only when its effective type is not OFF. Each
// slot keeps its own state, so running one over the period before the other gives what
// running both on every sample gives.
void TrackRange::insertPeriod() noexcept
{
    if (effectiveType[0] > itOff)
        p.trackInserts[static_cast<size_t> (insertSlotIndex (track, 0))].processBlock (
            period.left.data(), period.right.data(), period.count, effectiveType[0], params.fx1A, params.fx1B,
            params.fx1Mix, samplesPerBeat);
    if (effectiveType[1] > itOff)
        p.trackInserts[static_cast<size_t> (insertSlotIndex (track, 1))].processBlock (
            period.left.data(), period.right.data(), period.count, effectiveType[1], params.fx2A, params.fx2B,
            params.fx2Mix, samplesPerBeat);
}

inline void TrackRange::writeOutputs (PeriodState& state, int i, float left, float right, bool testSends) noexcept
{
    const float fadeStep = p.moduleFadeStep;
    state.eqFade = moveFade (state.eqFade, eqOn, fadeStep);
    if (! eqFlat)
    {
        float eqL = left, eqR = right;
        processEqSample (p.trackEqs[t], eqL, eqR);
        const float fade = state.eqFade;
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

    if (outs.mainLeft != nullptr)
        outs.mainLeft[i] += left;
    if (outs.mainRight != nullptr)
        outs.mainRight[i] += right;
    if (outs.trackLeft != nullptr)
        outs.trackLeft[i] += left;
    if (outs.trackRight != nullptr)
        outs.trackRight[i] += right;

    if (i < p.sendValidLength)
    {
        state.echoFade = moveFade (state.echoFade, echoOn, fadeStep);
        state.spaceFade = moveFade (state.spaceFade, spaceOn, fadeStep);
        const float echoGain = params.sendEcho * state.echoFade;
        const float spaceGain = params.sendSpace * state.spaceFade;
        if (! testSends || echoGain > 0.0f)
        {
            outs.echoLeft[i] += left * echoGain;
            outs.echoRight[i] += right * echoGain;
        }
        if (! testSends || spaceGain > 0.0f)
        {
            outs.spaceLeft[i] += left * spaceGain;
            outs.spaceRight[i] += right * spaceGain;
        }
    }
}

// The common case of writeOutputs over a whole period: voiced samples side by side, a flat
// EQ, nothing analysed and every fade at rest, so each output takes the period as one run.
// Gives what writeOutputs gives sample by sample.
[[gnu::flatten, QUAV_HOT_CLONES]] bool TrackRange::writePeriodAtOnce (PeriodState& state) noexcept
{
    const int count = period.count;
    const int first = period.at[0];
    if (! eqFlat || analysed || period.at[static_cast<size_t> (count - 1)] - first != count - 1)
        return false;
    if (! allSet (period.voiced, count))
        return false;
    const auto atRest = [] (float fade, bool on) { return fade == (on ? 1.0f : 0.0f); };
    const bool sends = first + count <= p.sendValidLength;
    if (! atRest (state.eqFade, eqOn) ||
        (sends && ! (atRest (state.echoFade, echoOn) && atRest (state.spaceFade, spaceOn))) ||
        (! sends && first < p.sendValidLength))
        return false;

    // Straight loops the compiler vectorises (a library call per output costs more than a
    // period's eight samples); a whole period, the usual case, runs with its length fixed.
    const auto run = [this, &state, first, sends] (auto length) noexcept
    {
        const float* left = period.left.data();
        const float* right = period.right.data();
        // An output never overlaps the period's own samples: told so, the compiler drops its
        // overlap tests and the scalar copies of each loop they guard.
        const auto add = [length, first] (float* __restrict to, const float* __restrict from) noexcept
        {
            to += first;
            for (int k = 0; k < length; ++k)
                to[k] += from[k];
        };
        const auto addScaled = [length, first] (float* __restrict to, const float* __restrict from, float gain) noexcept
        {
            to += first;
            for (int k = 0; k < length; ++k)
                to[k] += from[k] * gain;
        };
        if (outs.mainLeft != nullptr)
            add (outs.mainLeft, left);
        if (outs.mainRight != nullptr)
            add (outs.mainRight, right);
        if (outs.trackLeft != nullptr)
            add (outs.trackLeft, left);
        if (outs.trackRight != nullptr)
            add (outs.trackRight, right);
        if (sends)
        {
            const float echoGain = params.sendEcho * state.echoFade;
            const float spaceGain = params.sendSpace * state.spaceFade;
            if (echoGain > 0.0f)
            {
                addScaled (outs.echoLeft, left, echoGain);
                addScaled (outs.echoRight, right, echoGain);
            }
            if (spaceGain > 0.0f)
            {
                addScaled (outs.spaceLeft, left, spaceGain);
                addScaled (outs.spaceRight, right, spaceGain);
            }
        }
        // The meter's peaks side by side, then its one-pole run and the highest peak over
        // them (a running maximum is a chain that would keep the first loop scalar).
        std::array<float, kControlPeriod> peaks;
        for (int k = 0; k < length; ++k)
            peaks[static_cast<size_t> (k)] = std::max (std::abs (left[k]), std::abs (right[k]));
        float most = peakSeen;
        float level = state.level;
        for (int k = 0; k < length; ++k)
        {
            const float peak = peaks[static_cast<size_t> (k)];
            most = std::max (most, peak);
            level = peak > level ? level + levelRiseCoef * (peak - level) : level * levelFallCoef;
        }
        peakSeen = most;
        state.level = level;
    };
    if (count == kControlPeriod)
        run (std::integral_constant<int, kControlPeriod> {});
    else
        run (count);
    return true;
}

inline void TrackRange::followLevel (PeriodState& state, float left, float right) noexcept
{
    float& level = state.level;
    const float peak = std::max (std::abs (left), std::abs (right));
    peakSeen = std::max (peakSeen, peak);
    level = peak > level ? level + levelRiseCoef * (peak - level) : level * levelFallCoef;
}
} // namespace quav
