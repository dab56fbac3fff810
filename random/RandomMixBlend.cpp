/*
 * Brings the live processor to a mix h of two stored sides. Each value goes through the same
 * steps: where live differs from applied, the live value is folded into both sides; then a target
 * is chosen or interpolated from the sides; then it is written if live doesn't already match. The
 * sides passed in are therefore modified, while applied and live are only read. After a blend the
 * caller's applied state has to match what the processor now holds, or the next call takes the
 * blend's own writes for user edits.
 */
#include "random/RandomMixBlend.h"

#include "processor/PluginProcessor.h"

#include <algorithm>
#include <cmath>

namespace quav::randommix
{
namespace
{
// The comparison includes the point itself: at exactly 0.5 the RANDOM side is taken.
constexpr float kSwitchPoint = 0.5f;

// Asks for the manager without creating one; where none exists the answer is false.
bool onMessageThread()
{
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    return mm != nullptr && mm->isThisTheMessageThread();
}

// The user's edit since the last blend becomes both sides' value.
template <typename T> void foldEdit (const T& live, const T& applied, T& o, T& r)
{
    // With both sides equal, the choice at any h gives the edited value: sides 1 and 3 with live
    // changed to 2 become 2 and 2.
    if (! (live == applied))
    {
        o = live;
        r = live;
    }
}

// Returns a reference into one of the sides, so fold any edit first and don't keep it beyond them.
template <typename T> const T& switchChoice (const T& o, const T& r, float h)
{
    return h >= kSwitchPoint ? r : o;
}

void writeStep (QUAVAudioProcessor& p, int t, int j, const RandomMixStep& s)
{
    // Steps lie track after track, the same index readStep() uses.
    const auto i = (size_t)(t * kNumSteps + j);
    p.pattern[i].store (s.on);
    p.accents[i].store (s.accent);
    p.probabilities[i].store (std::clamp (s.probability, 0.0f, 1.0f));
    p.microtiming[i].store (std::clamp (s.microtiming, -0.2f, 0.2f));
    p.pitchLocks[i].store (std::clamp (s.pitch, -24.0f, 24.0f));
    p.ratchets[i].store (std::clamp (s.ratchet, 1, 4));
    p.sliceAddresses[i].store (s.slice < 0 ? -1 : s.slice);
    // Old locks go first: the loop sets just the locks in `s`, so one that the chosen side lacks
    // would otherwise stay on the step.
    p.clearStepLocks (t, j);
    for (const auto& lock : s.locks)
        p.setStepLock (t, j, lock.param, lock.value);
}

void blendParams (QUAVAudioProcessor& p, int t, RandomMixTrack& o, RandomMixTrack& r, const RandomMixTrack& a,
                  const RandomMixTrack& live, float h)
{
    for (size_t i = 0; i < (size_t)kNumTrackParams; ++i)
    {
        // Has to come before the target is worked out. With sides 0.2 and 0.8, applied 0.5 and
        // live 0.6, both sides become 0.6, the target is exactly 0.6 and nothing is written.
        if (std::abs (live.params[i] - a.params[i]) > kWriteTolerance)
            o.params[i] = r.params[i] = live.params[i];
        const float target = blendTrackValue ((int)i, o.params[i], r.params[i], h);
        if (std::abs (target - live.params[i]) > kWriteTolerance)
            p.setTrackParam (t, (int)i, target);
    }
}

void blendSteps (QUAVAudioProcessor& p, int t, RandomMixTrack& o, RandomMixTrack& r, const RandomMixTrack& a,
                 const RandomMixTrack& live, float h)
{
    for (size_t j = 0; j < (size_t)kNumSteps; ++j)
    {
        // A step is folded as a whole: changing its pitch alone also makes its trigger, locks and
        // other fields the same on both sides, so it no longer changes with h.
        if (! (live.steps[j] == a.steps[j]))
        {
            r.steps[j] = live.steps[j];
            o.steps[j] = live.steps[j];
        }
        // The strict comparison keeps every step on the ORIGINAL side at h 0, even one whose
        // threshold is 0.
        const auto& chosen = h > stepThreshold (t, (int)j) ? r.steps[j] : o.steps[j];
        if (! (chosen == live.steps[j]))
            writeStep (p, t, (int)j, chosen);
    }
}

void blendSwitches (QUAVAudioProcessor& p, int t, RandomMixTrack& o, RandomMixTrack& r, const RandomMixTrack& a,
                    const RandomMixTrack& live, float h)
{
    const auto ti = (size_t)t;
    // Each switch is folded before it is chosen; the other way round, the stored side would
    // overwrite the user's edit.
    foldEdit (live.filterOn, a.filterOn, o.filterOn, r.filterOn);
    if (const bool v = switchChoice (o.filterOn, r.filterOn, h); v != live.filterOn)
    {
        p.filterOn[ti].store (v);
        // The render owns the filter memories; it clears them at its next block.
        p.requestTrackFilterClear (t);
    }
    foldEdit (live.filterKind, a.filterKind, o.filterKind, r.filterKind);
    if (const int v = switchChoice (o.filterKind, r.filterKind, h); v != live.filterKind)
    {
        p.filterKind[ti].store (std::clamp (v, 0, 6));
        p.requestTrackFilterClear (t);
    }
    foldEdit (live.grainOn, a.grainOn, o.grainOn, r.grainOn);
    if (const bool v = switchChoice (o.grainOn, r.grainOn, h); v != live.grainOn)
        p.grainOn[ti].store (v);
    foldEdit (live.length, a.length, o.length, r.length);
    if (const int v = switchChoice (o.length, r.length, h); v != live.length)
        p.setSequenceLength (t, v);
    for (size_t s = 0; s < (size_t)kInsertSlots; ++s)
    {
        // Insert slots are stored track after track, kInsertSlots to a track.
        const auto slot = ti * kInsertSlots + s;
        foldEdit (live.insertType[s], a.insertType[s], o.insertType[s], r.insertType[s]);
        if (const int v = switchChoice (o.insertType[s], r.insertType[s], h); v != live.insertType[s])
        {
            // The engine is requested before the new type is stored and becomes visible to other
            // threads. Off the message thread this request is skipped and the type is stored all
            // the same.
            if (onMessageThread())
                p.ensureFxEngine ((int)slot, v);
            p.insert[slot].store (std::clamp (v, 0, 15));
        }
        foldEdit (live.insertOn[s], a.insertOn[s], o.insertOn[s], r.insertOn[s]);
        if (const bool v = switchChoice (o.insertOn[s], r.insertOn[s], h); v != live.insertOn[s])
            p.insertOn[slot].store (v);
    }
}

void blendLfos (QUAVAudioProcessor& p, int t, RandomMixTrack& o, RandomMixTrack& r, const RandomMixTrack& a,
                const RandomMixTrack& live, float h)
{
    for (size_t k = 0; k < (size_t)kLfosPerTrack; ++k)
    {
        // Each LFO record is compared and switched whole, so an edit to one of its fields fixes
        // the entire record on both sides.
        foldEdit (live.lfos[k], a.lfos[k], o.lfos[k], r.lfos[k]);
        if (const auto& v = switchChoice (o.lfos[k], r.lfos[k], h); ! (v == live.lfos[k]))
            p.setLfoSettings (t, (int)k, v);
    }
}

void blendMaster (QUAVAudioProcessor& p, RandomMixMaster& o, RandomMixMaster& r, const RandomMixMaster& a,
                  const RandomMixMaster& live, float h)
{
    for (size_t i = 0; i < (size_t)kNumGlobalParams; ++i)
    {
        if (std::abs (live.globals[i] - a.globals[i]) > kWriteTolerance)
            o.globals[i] = r.globals[i] = live.globals[i];
        // Sides 0.2 and 0.6 at h 0.25 give 0.3.
        const float target = o.globals[i] + (r.globals[i] - o.globals[i]) * h;
        if (std::abs (target - live.globals[i]) > kWriteTolerance)
            p.setGlobalParam ((int)i, target);
    }
    for (size_t s = 0; s < (size_t)kInsertSlots; ++s)
    {
        foldEdit (live.masterFxType[s], a.masterFxType[s], o.masterFxType[s], r.masterFxType[s]);
        if (const int v = switchChoice (o.masterFxType[s], r.masterFxType[s], h); v != live.masterFxType[s])
        {
            if (onMessageThread())
                p.ensureMasterFxEngine ((int)s, v);
            p.masterFxType[s].store (std::clamp (v, 0, 15));
        }
    }
    foldEdit (live.echoDivision, a.echoDivision, o.echoDivision, r.echoDivision);
    if (const int v = switchChoice (o.echoDivision, r.echoDivision, h); v != live.echoDivision)
    {
        // The record is fetched just before the write, so its other fields go back with their
        // current values and not those from when `live` was taken.
        auto fx = p.getFxSettings();
        fx.echoDivision = v;
        p.setFxSettings (fx);
    }
}
} // namespace

void blendIntoProcessor (QUAVAudioProcessor& p, RandomMixSnapshot& original, RandomMixSnapshot& randomSide,
                         const RandomMixSnapshot& applied, const RandomMixSnapshot& live, float h)
{
    // `live` isn't refreshed while the tracks are written, so each comparison is against the state
    // before this blend.
    for (size_t t = 0; t < (size_t)kNumTracks; ++t)
    {
        auto& o = original.tracks[t];
        auto& r = randomSide.tracks[t];
        const auto& a = applied.tracks[t];
        const auto& l = live.tracks[t];
        blendParams (p, (int)t, o, r, a, l, h);
        blendSteps (p, (int)t, o, r, a, l, h);
        blendSwitches (p, (int)t, o, r, a, l, h);
        blendLfos (p, (int)t, o, r, a, l, h);
    }
    blendMaster (p, original.master, randomSide.master, applied.master, live.master, h);
}
} // namespace quav::randommix
