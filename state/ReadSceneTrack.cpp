/*
 * Fills one track slot of a stored scene from its XML element, writing to plain memory and leaving
 * the live processor alone. readSound takes the track's settings and readSteps the per-step data,
 * lanes and locks. The slot should come in freshly built: locks are added to whatever the steps
 * already hold, and lane values and the extras fields are written only when the element has them.
 * Continuous sound values are checked for being finite but not limited to a range, so code that
 * applies a scene gets them as stored.
 */
#include "SceneTrackReader.h"

#include "StateElements.h"
#include "StateEncoding.h"
#include "StateReader.h"

#include "processor/ParamTables.h"

#include <cmath>

namespace quav::state
{
namespace
{
// Turns an int index into the type the arrays take. There is no range check, and a negative index
// would wrap to a huge one.
size_t at (int i) noexcept { return static_cast<size_t> (i); }

// A stored NaN or infinity is treated like a missing attribute and gives the fallback. There is no
// range limit: a volume stored as 50 stays 50.
float real (const juce::XmlElement& el, const char* name, float fallback)
{
    const float v = readFloatAttribute (el, name, fallback);
    return std::isfinite (v) ? v : fallback;
}

bool flag (const juce::XmlElement& el, const char* name) { return readFlagAttribute (el, name, false); }

void readSound (SceneTrack& st, const juce::XmlElement& el)
{
    // A default-built track supplies the fallbacks, so a missing attribute gives what a new slot
    // holds and the numbers need not be repeated here.
    const SceneTrack d;
    st.volume = real (el, "volume", d.volume);
    st.mute = flag (el, "mute");
    st.solo = flag (el, "solo");
    st.swing = real (el, "swing", d.swing);
    // Missing means the full length. The lower limit turns a stored 0 into 1, so a sequence has at
    // least one step.
    st.sequenceLength = readClampedInt (el, "sequenceLength", kNumSteps, 1, kNumSteps);
    st.pitch = real (el, "pitch", d.pitch);
    st.fineTune = real (el, "fineTune", d.fineTune);
    st.reverse = flag (el, "reverse");
    st.loop = flag (el, "loop");
    st.once = flag (el, "once");
    st.smooth = flag (el, "smooth");
    st.transientSnap = flag (el, "transientSnap");
    // Out-of-range kinds move to the nearest end: a stored 9 becomes 6 and a stored -2 becomes 0.
    st.filterType = readClampedInt (el, "filterType", 0, 0, 6);
    st.filterEnabled = flag (el, "filterEnabled");
    st.filterCutoff = real (el, "filterCutoff", d.filterCutoff);
    st.filterResonance = real (el, "filterResonance", d.filterResonance);
    st.lfoRate = real (el, "lfoRate", d.lfoRate);
    st.lfoDepth = real (el, "lfoDepth", d.lfoDepth);

    // The LFOs are parsed as a whole triple by the parser the live tracks also use, then copied
    // one by one into the slot.
    LfoTriple lfos;
    parseLfoElements (el, lfos);
    for (size_t l = 0; l < lfos.size(); ++l)
        st.lfo[l] = lfos[l];

    st.pan = real (el, "pan", d.pan);
    // Insert types are kept as read, without the kInsertTypeMax limit that readSwitches applies to
    // a live track.
    st.insert[0] = readIntAttribute (el, "insert1", 0);
    st.insert[1] = readIntAttribute (el, "insert2", 0);
    // The attribute name is a temporary string, which lives until the whole statement ends, so its
    // raw pointer stays valid during the call.
    for (int i = 0; i < kTrackFxValues; ++i)
        st.fx[at (i)] = real (el, ("fx" + juce::String (i)).toRawUTF8(), d.fx[at (i)]);

    st.filterEnvAttack = real (el, "filterEnvAttack", d.filterEnvAttack);
    st.filterEnvDecay = real (el, "filterEnvDecay", d.filterEnvDecay);
    st.filterEnvSustain = real (el, "filterEnvSustain", d.filterEnvSustain);
    st.filterEnvRelease = real (el, "filterEnvRelease", d.filterEnvRelease);
    st.filterEnvAmount = real (el, "filterEnvAmount", d.filterEnvAmount);
    st.ampAttack = real (el, "ampAttack", d.ampAttack);
    st.ampDecay = real (el, "ampDecay", d.ampDecay);
    st.ampSustain = real (el, "ampSustain", d.ampSustain);
    st.ampRelease = real (el, "ampRelease", d.ampRelease);
    st.grainEnabled = flag (el, "grainEnabled");
    st.grainSizeMs = real (el, "grainSizeMs", d.grainSizeMs);
    st.grainPosition = real (el, "grainPosition", d.grainPosition);
    st.grainSpray = real (el, "grainSpray", d.grainSpray);
    st.grainMix = real (el, "grainMix", d.grainMix);
    st.grainDensity = real (el, "grainDensity", d.grainDensity);
    st.grainPitch = real (el, "grainPitch", d.grainPitch);
    st.grainStereo = real (el, "grainStereo", d.grainStereo);
    st.sliceRandom = real (el, "sliceRandom", d.sliceRandom);
    st.sliceReverse = real (el, "sliceReverse", d.sliceReverse);
    st.sliceGap = real (el, "sliceGap", d.sliceGap);

    // Scenes from older data have no extras block; their fields keep the empty slot's values.
    st.extras = readIntAttribute (el, "extras", 0) == 1;
    // Exactly 1 announces the block; any other number counts as none. Inside it, a missing number
    // reads as 0 and not as the default of a new slot.
    if (st.extras)
    {
        st.filterDrive = real (el, "filterDrive", 0.0f);
        st.spacePre = real (el, "spacePre", 0.0f);
        st.spaceLow = real (el, "spaceLow", 0.0f);
        st.spaceHigh = real (el, "spaceHigh", 0.0f);
        st.poolSlot = real (el, "poolSlot", 0.0f);
        st.sampleStart = real (el, "sampleStart", 0.0f);
        st.choke = readIntAttribute (el, "choke", 0);
        st.bleed = flag (el, "bleed");
        // Without the attribute the inserts count as switched on, and the same goes for the
        // modules below.
        const auto inserts = el.getStringAttribute ("insertOn", "11");
        for (int k = 0; k < kInsertSlots; ++k)
            st.insertOn[at (k)] = flagCharIsNotOff (inserts, k);
        const auto modules = el.getStringAttribute ("moduleOn", "111");
        for (int k = 0; k < kTrackModules; ++k)
            st.moduleOn[at (k)] = flagCharIsNotOff (modules, k);
    }

    // These last fields stand outside the extras block and are read whether or not it is there.
    st.sliceFlow = flag (el, "sliceFlow");
    for (int i = 0; i < kEqValues; ++i)
        st.eq[at (i)] = real (el, ("eq" + juce::String (i)).toRawUTF8(), d.eq[at (i)]);
}

void readSteps (SceneTrack& st, const juce::XmlElement& el)
{
    // The pair lists name just the steps they set, so these four fields must be zeroed first or
    // unnamed steps would keep old values.
    for (auto& step : st.steps)
    {
        step.chord = 0;
        step.hold = 0.0f;
        step.velocity = 0;
        step.condition = 0;
    }
    // Each pair value is limited to its field's range, so a chord of 20 is stored as 11.
    parseStepPairs (el.getStringAttribute ("chords"),
                    [&st] (int s, const juce::String& v) { st.steps[at (s)].chord = clampInt (readInt (v), 0, 11); });
    parseStepPairs (el.getStringAttribute ("conditions"),
                    [&st] (int s, const juce::String& v) { st.steps[at (s)].condition = clampInt (readInt (v), 0, 15); });
    parseStepPairs (el.getStringAttribute ("velocities"),
                    [&st] (int s, const juce::String& v) { st.steps[at (s)].velocity = clampInt (readInt (v), 0, 127); });
    parseStepPairs (el.getStringAttribute ("holds"),
                    [&st] (int s, const juce::String& v) { st.steps[at (s)].hold = clampedEntry (v, 0.0f, 0.0f, 64.0f); });

    // -1 leaves a lane without a parameter until an entry of the list binds it.
    for (auto& binding : st.laneParam)
        binding = -1;
    parseLaneList (el.getStringAttribute ("trace"),
                   [&st] (int lane, int param, const LaneCells& cells)
                   {
                       st.laneParam[at (lane)] = param;
                       for (int c = 0; c < kLaneCells; ++c)
                       {
                           // Lanes lie one after another in a flat array: cell 3 of lane 2 is at 2
                           // * kLaneCells + 3. A non-finite cell becomes 0.
                           const float v = cells[at (c)];
                           st.laneValues[at (lane * kLaneCells + c)] = std::isfinite (v) ? v : 0.0f;
                       }
                   });

    // Scene locks are taken as stored, into the step's first free slot; recall checks the
    // values. Entries for no track row are dropped here, or they would take slots from
    // real locks of the same step.
    parseLockList (el.getStringAttribute ("locks"),
                   [&st] (int s, int param, float value)
                   {
                       // The step is checked before it is used as an index.
                       if (! validStep (s) || param < 0 || param >= kNumTrackParams)
                           return;
                       // A slot is free while its param is negative. Once no slot is free, further
                       // locks of that step are dropped without notice. Two locks for the same
                       // param are not merged and take two slots.
                       for (auto& lock : st.steps[at (s)].locks)
                           if (lock.param < 0)
                           {
                               lock = { param, std::isfinite (value) ? value : 0.0f };
                               return;
                           }
                   });

    // Each list is read where it stands: a scene holds sixteen tracks of them.
    std::array<bool, kNumSteps> on {}, accented {};
    // Both arrays start out all false, so steps the text does not reach stay off.
    readFlagChars (el.getStringAttribute ("pattern"), on);
    readFlagChars (el.getStringAttribute ("accents"), accented);
    std::array<int, kNumSteps> slices {}, ratchets {};
    std::array<float, kNumSteps> pitches {}, probabilities {}, timings {};
    // The counts tell a stored value from a missing one, which the zeroed arrays alone could not:
    // with three slice addresses, steps 0 to 2 use them and the rest get -1.
    const size_t sliceCount = readIntItems (el.getStringAttribute ("sliceAddresses"), ',', slices);
    const size_t pitchCount = readFloatItems (el.getStringAttribute ("pitchLocks"), ',', pitches);
    const size_t probabilityCount = readFloatItems (el.getStringAttribute ("probabilities"), ',', probabilities);
    const size_t timingCount = readFloatItems (el.getStringAttribute ("microtiming"), ',', timings);
    const size_t ratchetCount = readIntItems (el.getStringAttribute ("ratchets"), ',', ratchets);
    // A missing entry and a bad one differ here: past the end of the list the fallback is used,
    // but a stored non-finite number gives 0 whatever the fallback is.
    const auto realAt = [] (const std::array<float, kNumSteps>& list, size_t count, size_t n, float fallback)
    {
        if (n >= count)
            return fallback;
        return std::isfinite (list[n]) ? list[n] : 0.0f;
    };

    for (size_t n = 0; n < static_cast<size_t> (kNumSteps); ++n)
    {
        auto& step = st.steps[n];
        step.on = on[n];
        step.accent = accented[n];
        // Slice numbers have no upper limit, as for live tracks, and -1 is the same value the live
        // reader resets a step to.
        step.slice = n < sliceCount ? slices[n] : -1;
        step.pitch = realAt (pitches, pitchCount, n, 0.0f);
        step.probability = realAt (probabilities, probabilityCount, n, 1.0f);
        step.microtiming = realAt (timings, timingCount, n, 0.0f);
        // Both branches keep the ratchet at 1 or more, and a stored 9 becomes 4.
        step.ratchet = n < ratchetCount ? clampInt (ratchets[n], 1, 4) : 1;
    }
}
} // namespace

void readSceneTrackElement (Scene& scene, SceneTrack& st, const juce::XmlElement& el)
{
    // The flag is set but never cleared here, so one track with this attribute is enough to mark
    // the whole scene, whatever the tracks after it hold.
    if (el.hasAttribute ("insert1"))
        scene.insertsStored = true;
    readSound (st, el);
    readSteps (st, el);
}
} // namespace quav::state
