/*
 * Turns one stored scene track into attributes and LFO children of an element the caller has made.
 * The track's own values are written directly, key by key. The steps are stored as one record per
 * step but written by field, so sceneStepRows first turns them into rows, with callbacks for locks
 * and lanes, and writeStepAttributes writes those last.
 */
#include "SceneTrackWriter.h"

#include "StateEncoding.h"
#include "StepAttributes.h"

namespace quav::state
{
namespace
{
// Turns the step records on their side: steps[5].pitch becomes pitchLocks[5], and so on for each
// field. Locks and lanes are not copied but looked up in `st` through the callbacks, so the rows
// must not outlive the track.
StepAttributeRows sceneStepRows (const SceneTrack& st)
{
    StepAttributeRows rows;
    for (size_t s = 0; s < st.steps.size(); ++s)
    {
        const auto& step = st.steps[s];
        rows.pattern[s] = step.on;
        rows.sliceAddresses[s] = step.slice;
        rows.pitchLocks[s] = step.pitch;
        rows.probabilities[s] = step.probability;
        rows.microtiming[s] = step.microtiming;
        rows.ratchets[s] = step.ratchet;
        rows.accents[s] = step.accent;
        rows.chords[s] = step.chord;
        rows.holds[s] = step.hold;
        rows.velocities[s] = step.velocity;
        rows.conditions[s] = step.condition;
    }
    rows.lock = [&st] (int step, int slot) -> StepLock
    { return st.steps[static_cast<size_t> (step)].locks[static_cast<size_t> (slot)]; };
    rows.laneBinding = [&st] (int lane) { return st.laneParam[static_cast<size_t> (lane)]; };
    // Cells of all lanes lie in one flat array, lane after lane: lane 2, cell 3 is at 2 *
    // kLaneCells + 3.
    rows.laneCell = [&st] (int lane, int cell)
    { return st.laneValues[static_cast<size_t> (lane * kLaneCells + cell)]; };
    return rows;
}
} // namespace

// Expects a fresh element, as createSceneElement's helper passes: attributes left out here are not
// removed, so a reused element could keep an older track's values.
void writeSceneTrackElement (juce::XmlElement& el, int index, const SceneTrack& st)
{
    writeInt (el, "index", index);
    writeReal (el, "volume", st.volume);
    writeFlag (el, "mute", st.mute);
    writeFlag (el, "solo", st.solo);
    writeReal (el, "swing", st.swing);
    writeInt (el, "sequenceLength", st.sequenceLength);
    writeReal (el, "pitch", st.pitch);
    writeReal (el, "fineTune", st.fineTune);
    writeFlag (el, "reverse", st.reverse);
    writeFlag (el, "loop", st.loop);
    writeFlag (el, "once", st.once);
    writeFlag (el, "smooth", st.smooth);
    writeFlag (el, "transientSnap", st.transientSnap);
    writeInt (el, "filterType", st.filterType);
    writeFlag (el, "filterEnabled", st.filterEnabled);
    writeReal (el, "filterCutoff", st.filterCutoff);
    writeReal (el, "filterResonance", st.filterResonance);
    writeReal (el, "lfoRate", st.lfoRate);
    writeReal (el, "lfoDepth", st.lfoDepth);

    LfoTriple lfos;
    for (size_t l = 0; l < lfos.size(); ++l)
        lfos[l] = st.lfo[l];
    appendLfoElements (el, lfos);

    writeReal (el, "pan", st.pan);
    // The keys count from one, the array from zero.
    writeInt (el, "insert1", st.insert[0]);
    writeInt (el, "insert2", st.insert[1]);
    // The key carries the array position (fx0, fx1 and on), so reordering the array would change
    // what stored keys mean.
    for (int i = 0; i < kTrackFxValues; ++i)
        writeReal (el, "fx" + juce::String (i), st.fx[static_cast<size_t> (i)]);

    writeReal (el, "filterEnvAttack", st.filterEnvAttack);
    writeReal (el, "filterEnvDecay", st.filterEnvDecay);
    writeReal (el, "filterEnvSustain", st.filterEnvSustain);
    writeReal (el, "filterEnvRelease", st.filterEnvRelease);
    writeReal (el, "filterEnvAmount", st.filterEnvAmount);
    writeReal (el, "ampAttack", st.ampAttack);
    writeReal (el, "ampDecay", st.ampDecay);
    writeReal (el, "ampSustain", st.ampSustain);
    writeReal (el, "ampRelease", st.ampRelease);
    writeFlag (el, "grainEnabled", st.grainEnabled);
    writeReal (el, "grainSizeMs", st.grainSizeMs);
    writeReal (el, "grainPosition", st.grainPosition);
    writeReal (el, "grainSpray", st.grainSpray);
    writeReal (el, "grainMix", st.grainMix);
    writeReal (el, "grainDensity", st.grainDensity);
    writeReal (el, "grainPitch", st.grainPitch);
    writeReal (el, "grainStereo", st.grainStereo);
    writeReal (el, "sliceRandom", st.sliceRandom);
    writeReal (el, "sliceReverse", st.sliceReverse);
    writeReal (el, "sliceGap", st.sliceGap);

    // Scenes read from older data lack this block; writing it for them would invent values.
    if (st.extras)
    {
        // Written only together with the block, so its absence tells a scene without these values
        // from one that holds them.
        writeInt (el, "extras", 1);
        writeReal (el, "filterDrive", st.filterDrive);
        writeReal (el, "spacePre", st.spacePre);
        writeReal (el, "spaceLow", st.spaceLow);
        writeReal (el, "spaceHigh", st.spaceHigh);
        writeReal (el, "poolSlot", st.poolSlot);
        // A start of 0.25 is written; zero, a negative value or NaN fails the comparison and
        // leaves the key out.
        if (st.sampleStart > 0.0f)
            writeReal (el, "sampleStart", st.sampleStart);
        writeInt (el, "choke", st.choke);
        writeFlag (el, "bleed", st.bleed);
        el.setAttribute ("insertOn", formatFlagString (st.insertOn));
        el.setAttribute ("moduleOn", formatFlagString (st.moduleOn));
    }

    // Outside the block above, so sliceFlow and the eq values are written even when `extras` is
    // false.
    writeFlag (el, "sliceFlow", st.sliceFlow);
    for (int i = 0; i < kEqValues; ++i)
        writeReal (el, "eq" + juce::String (i), st.eq[static_cast<size_t> (i)]);

    writeStepAttributes (el, sceneStepRows (st), 3);
}
} // namespace quav::state
