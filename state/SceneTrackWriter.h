#pragma once

#include "StateElements.h"
#include "StateEncoding.h"

// Writes one SCENE_TRACK element from a stored scene track. A template over the record so
// that the writer follows the scene record's own field names (volume, steps[s].ratchet,
// laneParam ...) and is checked by the compiler the moment the record holds them. Nothing
// here is clamped: a scene keeps what it stored.
namespace quav::state
{
namespace detail
{
template <typename SceneTrackT>
float sceneLaneCell (const SceneTrackT& st, int lane, int cell)
{
    if constexpr (requires { st.laneValues[0][0]; })
        return st.laneValues[static_cast<size_t> (lane)][static_cast<size_t> (cell)];
    else
        return st.laneValues[static_cast<size_t> (lane * kLaneCells + cell)];
}

template <typename SceneTrackT, typename Field>
auto sceneStepRow (const SceneTrackT& st, Field field)
{
    using Value = std::decay_t<decltype (st.steps[0].*field)>;
    std::array<Value, kNumSteps> row {};
    for (size_t s = 0; s < row.size(); ++s)
        row[s] = st.steps[s].*field;
    return row;
}
} // namespace detail

template <typename SceneTrackT>
void writeSceneTrackElement (juce::XmlElement& el, int index, const SceneTrackT& st)
{
    using Step = std::decay_t<decltype (st.steps[0])>;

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
    writeInt (el, "insert1", st.insert[0]);
    writeInt (el, "insert2", st.insert[1]);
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
        writeInt (el, "extras", 1);
        writeReal (el, "filterDrive", st.filterDrive);
        writeReal (el, "spacePre", st.spacePre);
        writeReal (el, "spaceLow", st.spaceLow);
        writeReal (el, "spaceHigh", st.spaceHigh);
        writeReal (el, "poolSlot", st.poolSlot);
        if (st.sampleStart > 0.0f)
            writeReal (el, "sampleStart", st.sampleStart);
        writeInt (el, "choke", st.choke);
        writeFlag (el, "bleed", st.bleed);
        el.setAttribute ("insertOn", formatFlagString (st.insertOn));
        el.setAttribute ("moduleOn", formatFlagString (st.moduleOn));
    }

    writeFlag (el, "sliceFlow", st.sliceFlow);
    for (int i = 0; i < kEqValues; ++i)
        writeReal (el, "eq" + juce::String (i), st.eq[static_cast<size_t> (i)]);

    el.setAttribute ("pattern", formatFlagString (detail::sceneStepRow (st, &Step::on)));
    el.setAttribute ("sliceAddresses", formatIntList (detail::sceneStepRow (st, &Step::slice)));
    el.setAttribute ("pitchLocks", formatFixedList (detail::sceneStepRow (st, &Step::pitch), 3));
    el.setAttribute ("probabilities", formatFixedList (detail::sceneStepRow (st, &Step::probability), 3));
    el.setAttribute ("microtiming", formatFixedList (detail::sceneStepRow (st, &Step::microtiming), 3));
    el.setAttribute ("ratchets", formatIntList (detail::sceneStepRow (st, &Step::ratchet)));
    el.setAttribute ("accents", formatFlagString (detail::sceneStepRow (st, &Step::accent)));

    const auto chords = detail::sceneStepRow (st, &Step::chord);
    const auto holds = detail::sceneStepRow (st, &Step::hold);
    const auto velocities = detail::sceneStepRow (st, &Step::velocity);
    const auto conditions = detail::sceneStepRow (st, &Step::condition);
    if (anyAboveZero (chords))
        el.setAttribute ("chords", formatStepPairs (chords));
    if (anyAboveZero (holds))
        el.setAttribute ("holds", formatStepPairsFixed (holds, 3));
    if (anyAboveZero (velocities))
        el.setAttribute ("velocities", formatStepPairs (velocities));
    if (anyAboveZero (conditions))
        el.setAttribute ("conditions", formatStepPairs (conditions));

    const auto lockSlot = [&st] (int step, int slot) -> StepLock
    {
        const auto& lock = st.steps[static_cast<size_t> (step)].locks[static_cast<size_t> (slot)];
        return { lock.param, lock.value };
    };
    el.setAttribute ("locks", formatLockList (lockSlot));

    const auto binding = [&st] (int lane) { return static_cast<int> (st.laneParam[static_cast<size_t> (lane)]); };
    const auto cell = [&st] (int lane, int c) { return detail::sceneLaneCell (st, lane, c); };
    el.setAttribute ("trace", formatLaneList (binding, cell));
}
} // namespace quav::state
