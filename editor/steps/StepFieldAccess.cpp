/*
 * Moves one step between the processor's parallel arrays and a StepRecord, both directions using
 * the same stepIndex slot. Reading passes values on nearly as they stand, while writing brings
 * them into range, so a record may carry odd numbers until it is stored. Fields are loaded and
 * stored one by one; a caller that needs several steps to belong together holds off other writers
 * itself, as the clipboard choices do with LiveTracksHold.
 */
#include "editor/steps/StepFieldAccess.h"

#include "processor/PluginProcessor.h"

#include <cmath>

namespace quav
{
namespace
{
constexpr float kPitchRange = 24.0f;
constexpr float kMicroRange = 0.2f;
constexpr int kMaxRatchet = 4;
constexpr int kMaxChord = 11;
constexpr float kMaxHold = (float)kNumSteps;
constexpr int kMaxVelocity = 127;
constexpr int kMaxCondition = 15;

// A value that is not a number takes the field's default instead of poisoning the step.
float clampFinite (float value, float low, float high, float fallback) noexcept
{
    // jlimit only compares, and comparisons with NaN are false, so a NaN would pass straight
    // through it. Infinity takes the fallback too: an infinite hold is stored as 0, not 64.
    return std::isfinite (value) ? juce::jlimit (low, high, value) : fallback;
}
} // namespace

StepRecord readStepFields (const QUAVAudioProcessor& p, int track, int step)
{
    StepRecord r;
    if (! validTrack (track) || ! validStep (step))
        return r;
    const auto i = (size_t)stepIndex (track, step);
    r.on = p.pattern[i].load();
    r.slice = p.sliceAddresses[i].load();
    r.pitch = p.pitchLocks[i].load();
    r.probability = p.probabilities[i].load();
    r.microTiming = p.microtiming[i].load();
    r.ratchet = juce::jlimit (1, kMaxRatchet, p.ratchets[i].load());
    r.accent = p.accents[i].load();
    r.chord = p.chords[i].load();
    r.gate = p.holds[i].load();
    r.velocity = p.velocities[i].load();
    r.condition = p.conditions[i].load();
    return r;
}

void writeStepFields (QUAVAudioProcessor& p, int track, int step, const StepRecord& r)
{
    if (! validTrack (track) || ! validStep (step))
        return;
    const auto i = (size_t)stepIndex (track, step);
    p.pattern[i].store (r.on);
    // Any negative slice is folded to -1, the one value for no slice; there is no upper limit
    // here.
    p.sliceAddresses[i].store (r.slice < 0 ? -1 : r.slice);
    p.pitchLocks[i].store (clampFinite (r.pitch, -kPitchRange, kPitchRange, 0.0f));
    p.probabilities[i].store (clampFinite (r.probability, 0.0f, 1.0f, 1.0f));
    p.microtiming[i].store (clampFinite (r.microTiming, -kMicroRange, kMicroRange, 0.0f));
    p.ratchets[i].store (juce::jlimit (1, kMaxRatchet, r.ratchet));
    p.accents[i].store (r.accent);
    p.chords[i].store (juce::jlimit (0, kMaxChord, r.chord));
    p.holds[i].store (clampFinite (r.gate, 0.0f, kMaxHold, 0.0f));
    p.velocities[i].store (juce::jlimit (0, kMaxVelocity, r.velocity));
    p.conditions[i].store (juce::jlimit (0, kMaxCondition, r.condition));
}

// The tolerances keep float residue from counting: a pitch of 0.005 is nothing, 0.02 is something.
// Slice 0 counts, being a real slice.
bool stepHoldsSomething (const StepRecord& r) noexcept
{
    return r.on || r.slice >= 0 || std::abs (r.pitch) > 0.01f || std::abs (r.probability - 1.0f) > 0.001f ||
           std::abs (r.microTiming) > 0.001f || juce::jlimit (1, kMaxRatchet, r.ratchet) > 1;
}
} // namespace quav
