/*
 * Builds the TRACK element of one track from the processor's live state and appends it to the
 * root. Sample and slice data are copied into a SampleBlock under the sample lock, and their text
 * is made afterwards. The other settings are loaded one by one, many of them through the XyRests
 * the caller has read, and the step data goes last through the writer shared with scenes. No lock
 * spans the whole element, so an edit made meanwhile on another thread can show in some attributes
 * and not in others.
 */
#include "StateElements.h"

#include "StateEncoding.h"
#include "StepAttributes.h"

#include "processor/PluginProcessor.h"

#include <algorithm>
#include <cmath>

namespace quav::state
{
namespace
{
constexpr int kRatchetMin = 1;
constexpr int kRatchetMax = 4;
constexpr int kFilterKindMax = kNumFilterKinds - 1;
// A slice pitch no further than this from zero counts as none. The list has 2 decimals, so such a
// value would be written as zero anyway.
constexpr float kSlicePitchSilence = 0.001f;

// What the TRACK element needs of the track's TrackSample, copied under the sample lock so
// that the text is built without holding it.
struct SampleBlock
{
    juce::String path;
    float quavStart = 0.0f;
    float quavEnd = 1.0f;
    bool sliceMap = false;
    int sliceMode = sliceTransient;
    int sliceCount = 16;
    std::vector<float> sliceFree;
    std::vector<float> sliceEdits;
    std::array<float, kMaxSlices> slicePitch {};
};

SampleBlock copySampleBlock (const QUAVAudioProcessor& p, int t)
{
    const auto ti = static_cast<size_t> (t);
    SampleBlock b;
    // Room for the slice lists is made before the lock, so the copy under it allocates nothing.
    b.sliceFree.reserve (kMaxSlices + 1);
    b.sliceEdits.reserve (kMaxSlices + 1);
    const juce::ScopedLock lock (p.sampleLock);
    // This reference points into the processor and is good only while the lock is held, which is
    // why everything needed is copied out before the return.
    const auto& s = p.trackSamples[ti];
    // A track whose file was missing at load keeps naming it, so saving loses nothing.
    b.path = s.path.isNotEmpty() ? s.path : p.missingSamplePath[ti];
    b.quavStart = s.quavStart;
    b.quavEnd = s.quavEnd;
    b.sliceMap = s.sliceMap;
    b.sliceMode = s.sliceMode;
    b.sliceCount = s.sliceCount;
    // The copy stays within the reserved room as long as a list holds at most kMaxSlices + 1
    // entries; a longer one would allocate with the lock held.
    b.sliceFree.assign (s.sliceFree.begin(), s.sliceFree.end());
    b.sliceEdits.assign (s.sliceEdits.begin(), s.sliceEdits.end());
    for (int i = 0; i < kMaxSlices; ++i)
        b.slicePitch[static_cast<size_t> (i)] = p.slicePitch[ti * kMaxSlices + static_cast<size_t> (i)].load();
    return b;
}

void writeSampleBlock (juce::XmlElement& el, const SampleBlock& b)
{
    el.setAttribute ("sample", b.path);
    writeReal (el, "quavStart", b.quavStart);
    writeReal (el, "quavEnd", b.quavEnd);
    writeFlag (el, "sliceMap", b.sliceMap);
    writeInt (el, "sliceMode", b.sliceMode);
    writeInt (el, "sliceCount", b.sliceCount);

    // The pitch list is written whole or not at all: a single slice above the threshold brings in
    // all kMaxSlices entries, since an entry's place in the list is its slice number.
    bool pitched = false;
    for (const float v : b.slicePitch)
        pitched = pitched || std::abs (v) > kSlicePitchSilence;
    if (pitched)
        el.setAttribute ("slicePitch", formatFixedList (b.slicePitch, 2));
    if (! b.sliceFree.empty())
        el.setAttribute ("sliceFree", formatFixedList (b.sliceFree, 6));
    if (! b.sliceEdits.empty())
        el.setAttribute ("sliceEdits", formatFixedList (b.sliceEdits, 6));
}

// Copies one track's part of a flat array of atomics into a plain row, with stepIndex giving each
// step's place. Each step is loaded on its own, so the row is no snapshot of a single instant.
template <typename T, size_t N>
std::array<T, kNumSteps> stepRow (const std::array<std::atomic<T>, N>& field, int track)
{
    std::array<T, kNumSteps> row {};
    for (int s = 0; s < kNumSteps; ++s)
        row[static_cast<size_t> (s)] = field[static_cast<size_t> (stepIndex (track, s))].load();
    return row;
}

// The step rows are copied here, but the lock and lane readers keep a reference to the processor
// and load when called, so the result must not outlive it.
StepAttributeRows trackStepRows (const QUAVAudioProcessor& p, int t)
{
    StepAttributeRows rows;
    rows.pattern = stepRow (p.pattern, t);
    rows.sliceAddresses = stepRow (p.sliceAddresses, t);
    rows.pitchLocks = stepRow (p.pitchLocks, t);
    rows.probabilities = stepRow (p.probabilities, t);
    rows.microtiming = stepRow (p.microtiming, t);
    rows.ratchets = stepRow (p.ratchets, t);
    // Only the copy is limited, not the processor's own value: a stored 0 is written as 1 and a
    // stored 9 as 4.
    for (auto& r : rows.ratchets)
        r = clampInt (r, kRatchetMin, kRatchetMax);
    rows.accents = stepRow (p.accents, t);
    rows.chords = stepRow (p.chords, t);
    rows.holds = stepRow (p.holds, t);
    rows.velocities = stepRow (p.velocities, t);
    rows.conditions = stepRow (p.conditions, t);

    rows.lock = [&p, t] (int step, int slot)
    {
        const auto i = static_cast<size_t> (stepIndex (t, step) * kNumLockSlots + slot);
        // The row is read first: a writer stores the value before the row.
        StepLock lock;
        // In this order a newly seen row comes with a value stored for it; the other way round, a
        // new row could be paired with the value from before it.
        lock.param = p.lockParam[i].load();
        lock.value = p.lockValue[i].load();
        return lock;
    };
    // Captured by value in both lane readers, because this local is gone by the time they run.
    const auto laneIndex = [t] (int lane) { return static_cast<size_t> (t * kNumLanes + lane); };
    rows.laneBinding = [&p, laneIndex] (int lane) { return p.laneParam[laneIndex (lane)].load(); };
    rows.laneCell = [&p, laneIndex] (int lane, int c)
    { return p.laneValues[laneIndex (lane) * kLaneCells + static_cast<size_t> (c)].load(); };
    return rows;
}
} // namespace

void appendTrackElement (juce::XmlElement& root, const QUAVAudioProcessor& p, int t, const XyRests& rests)
{
    // Checked before any array is indexed and before the child is created, so a bad index leaves
    // the root as it was.
    if (! validTrack (t))
        return;
    const auto ti = static_cast<size_t> (t);

    // The root owns the new child; the reference is only for filling it in.
    auto& el = *root.createNewChildElement ("TRACK");
    writeInt (el, "index", t);

    writeSampleBlock (el, copySampleBlock (p, t));

    writeReal (el, "volume", rests.of (p.volume[ti]));
    writeFlag (el, "mute", p.mute[ti].load());
    writeFlag (el, "solo", p.solo[ti].load());
    writeFlag (el, "smooth", p.smooth[ti].load());
    writeFlag (el, "transientSnap", p.transientSnap[ti].load());
    writeReal (el, "pitch", rests.of (p.pitch[ti]));
    writeReal (el, "fineTune", rests.of (p.fineTune[ti]));
    writeReal (el, "swing", rests.of (p.swing[ti]));
    writeFlag (el, "reverse", p.reverse[ti].load());
    writeFlag (el, "loop", p.loop[ti].load());
    writeFlag (el, "once", p.once[ti].load());
    writeInt (el, "sequenceLength", clampInt (p.sequenceLength[ti].load(), 1, kNumSteps));
    writeReal (el, "lfoRate", rests.of (p.lfoRate[ti]));
    writeReal (el, "lfoDepth", rests.of (p.lfoDepth[ti]));

    LfoTriple lfos;
    for (int l = 0; l < kLfosPerTrack; ++l)
        lfos[static_cast<size_t> (l)] = p.getLfoSettings (t, l);
    appendLfoElements (el, lfos);

    // Adding +0.0 turns a negative zero into a plain one, so a centred pan never reads "-0".
    writeReal (el, "pan", static_cast<double> (rests.of (p.pan[ti])) + 0.0);
    juce::StringArray params;
    // The list carries no names: an entry's place is its row, so each row must add exactly one
    // entry. Reordering the rows would change what saved lists mean.
    for (int row = 0; row < kNumTrackParams; ++row)
    {
        float value = p.getTrackParam (t, row);
        // A row with a field of its own takes its value from there, through the rests, instead of
        // from getTrackParam. Only tpGrainPos is limited here, and only in this branch: 1.2 is
        // written as 1.
        if (const auto* field = p.trackParamFields[static_cast<size_t> (t * kNumTrackParams + row)]; field != nullptr)
            value = row == tpGrainPos ? std::clamp (rests.of (*field), 0.0f, 1.0f) : rests.of (*field);
        params.add (formatPrintfReal (static_cast<double> (value) + 0.0));
    }
    el.setAttribute ("params", params.joinIntoString (","));

    writeFlag (el, "filterOn", rests.filterOf (t, p.filterOn[ti].load()));
    writeInt (el, "filterKind", clampInt (p.filterKind[ti].load(), 0, kFilterKindMax));
    writeFlag (el, "grainOn", p.grainOn[ti].load());
    writeReal (el, "sampleGainDb", rests.of (p.sampleGainDb[ti]));
    writeReal (el, "accentLevel", rests.of (p.accentLevel[ti]));
    writeReal (el, "grainDensity", rests.of (p.grainDensity[ti]));
    writeReal (el, "grainPitch", rests.of (p.grainPitch[ti]));
    writeReal (el, "grainStereo", rests.of (p.grainStereo[ti]));
    writeReal (el, "sliceRandom", rests.of (p.sliceRandom[ti]));
    writeReal (el, "sliceReverse", rests.of (p.sliceReverse[ti]));
    writeReal (el, "sliceGap", rests.of (p.sliceGap[ti]));
    writeFlag (el, "sliceFlow", p.sliceFlow[ti].load());
    writeFlag (el, "bleed", p.bleed[ti].load());
    writeInt (el, "choke", p.choke[ti].load());
    writeReal (el, "smoothMs", rests.of (p.smoothMs[ti]));

    // This key and the next two are left out at their resting values: liveOff, poolFixed, and a
    // quantize of zero or less.
    if (const int live = p.liveMode[ti].load(); live != liveOff)
        writeInt (el, "liveMode", live);
    if (const int pick = p.poolMode[ti].load(); pick != poolFixed)
        writeInt (el, "poolMode", pick);
    if (const float q = p.trackQuantize[ti].load(); q > 0.0f)
        writeReal (el, "quantize", q);
    // Both are loaded once, so the test and the text agree. Either one being set writes the pair:
    // mode 0 with 8 beats still gives both keys.
    const int warpMode = p.warp[ti].load();
    const float beats = p.warpBeats[ti].load();
    if (warpMode != 0 || beats > 0.0f)
    {
        writeInt (el, "warp", warpMode);
        writeReal (el, "warpBeats", beats);
    }
    if (const auto role = p.getTrackRole (t); role.isNotEmpty())
        el.setAttribute ("role", role);

    for (int i = 0; i < kEqValues; ++i)
        writeReal (el, "eq" + juce::String (i), rests.of (p.eq[ti * kEqValues + static_cast<size_t> (i)]));
    // Insert keys count from 1 while the slots count from 0, so slot 0 becomes insert1 and
    // insertOn1. The eq and fx keys count from 0.
    for (int slot = 0; slot < kInsertSlots; ++slot)
    {
        const auto i = ti * kInsertSlots + static_cast<size_t> (slot);
        writeInt (el, "insert" + juce::String (slot + 1), p.insert[i].load());
        writeFlag (el, "insertOn" + juce::String (slot + 1), p.insertOn[i].load());
    }
    std::array<bool, kTrackModules> modules {};
    for (int m = 0; m < kTrackModules; ++m)
        modules[static_cast<size_t> (m)] = p.moduleOn[ti * kTrackModules + static_cast<size_t> (m)].load();
    el.setAttribute ("moduleOn", formatFlagString (modules));
    writeInt (el, "midiCh", p.midiCh[ti].load());
    writeInt (el, "midiNote", p.midiNote[ti].load());
    for (int i = 0; i < kTrackFxValues; ++i)
        writeReal (el, "fx" + juce::String (i), rests.of (p.fx[ti * kTrackFxValues + static_cast<size_t> (i)]));

    writeStepAttributes (el, trackStepRows (p, t), 2);
}
} // namespace quav::state
