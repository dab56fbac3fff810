// Guards the track reset: each part on its own must put back exactly its own settings and
// leave every other part of the track (and every other track) as it was; the settings
// reset must keep the sample, window and slice layout unless the pattern goes too.
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <set>

using namespace quav;

namespace
{
// An index away from 0, so code that worked on the first track by mistake would show up. Track
// kTrack + 1 must be valid too, because the first test uses it as the neighbour.
constexpr int kTrack = 5;

// Index of one step of kTrack in the flat per-step arrays, which hold the steps of all tracks.
size_t at (int step) { return static_cast<size_t> (stepIndex (kTrack, step)); }

// Every part of the track away from its power-on value.
void dirtyTrack (QUAVAudioProcessor& p, int track)
{
    const auto t = static_cast<size_t> (track);
    p.setTrackParam (track, tpVolume, 0.3f);
    p.setTrackParam (track, tpSwing, 0.4f);
    p.setTrackParam (track, tpCutoff, 900.0f);
    p.setTrackParam (track, tpReso, 3.0f);
    p.setTrackParam (track, tpPool, 5.0f);
    p.setTrackParam (track, tpStart, 0.5f);
    p.setTrackParam (track, tpEqLowGain, 6.0f);
    p.filterOn[t] = true;
    p.filterKind[t] = 5;
    p.grainOn[t] = true;
    p.reverse[t] = true;
    p.loop[t] = true;
    p.once[t] = true;
    p.onceDone[t] = true;
    p.smooth[t] = true;
    p.transientSnap[t] = true;
    p.bleed[t] = true;
    p.choke[t] = 3;
    // Inserts are stored two per track: track 5 owns entries 10 and 11. One insert gets a new kind
    // and the other is switched off, because on is its reset state.
    p.insert[t * 2] = 7;
    p.insertOn[t * 2 + 1] = false;
    // Modules are stored three per track, so track 5 owns entries 15 to 17 and this is 16.
    p.moduleOn[t * 3 + 1] = false;
    p.lfoRate[t] = 3.0f;
    p.lfoDepth[t] = 0.5f;
    LfoSettings lfo;
    lfo.wave = 4;
    lfo.param[0] = tpPan;
    lfo.depth[0] = 0.4f;
    // Snapshot::of reads the LFO with the same index 1. Change one without the other and a reset
    // of this LFO goes unseen.
    p.setLfoSettings (track, 1, lfo);
    float cells[kLaneCells];
    std::fill (std::begin (cells), std::end (cells), 0.25f);
    p.setTrackLane (track, 0, tpPan, cells);
    for (int s = 0; s < kNumSteps; ++s)
    {
        const auto i = static_cast<size_t> (stepIndex (track, s));
        // Even steps are on and odd ones off. Later tests rely on step 0 being on before the
        // reset.
        p.pattern[i] = s % 2 == 0;
        p.accents[i] = true;
        p.probabilities[i] = 0.5f;
        p.microtiming[i] = 0.1f;
        p.ratchets[i] = 3;
        p.chords[i] = 2;
        p.holds[i] = 1.5f;
        p.velocities[i] = 90;
        p.conditions[i] = 4;
        p.pitchLocks[i] = 7.0f;
        p.sliceAddresses[i] = 2;
        p.setStepLock (track, s, tpCutoff, 500.0f);
    }
    p.sequenceLength[t] = 32;
    p.mute[t] = true;
    p.solo[t] = true;
    p.sliceFlow[t] = true;
    p.slicePitch[t * kMaxSlices + 3] = 5.0f;
    p.warp[t] = 2;
    p.liveMode[t] = 0;
    p.midiNote[t] = 40;

    // Held until the function returns, so the caller can reset the track without this lock still
    // being taken here.
    const juce::ScopedLock lock (p.sampleLock);
    auto& ts = p.trackSamples[t];
    ts.audio.setSize (1, 4000);
    // setSize does not zero new samples by default, so they are cleared to give the buffer defined
    // contents.
    ts.audio.clear();
    ts.path = "/x/loop.wav";
    ts.quavStart = 0.2f;
    ts.quavEnd = 0.8f;
    ts.transients = { 0.1f, 0.5f };
    ts.sliceMap = true;
    ts.sliceMode = 2;
    ts.sliceCount = 8;
    ts.sliceStarts = { 0.2f, 0.5f };
    ts.sliceFree = { 0.2f, 0.5f };
    ts.sliceEdits = { 0.2f, 0.5f };
    ts.voice.regionVoice = true;
}

// A copy of everything a reset may touch, to see what changed.
struct Snapshot
{
    std::vector<float> params;
    std::vector<int> switches;
    // One flat run of 12 values per step, in the order that Snapshot::of writes them.
    std::vector<float> steps;
    std::vector<int> lanes;
    LfoSettings lfo;
    float lfoRate = 0.0f;
    int length = 0, mute = 0, sliceFlow = 0;
    float slicePitch = 0.0f;
    bool sliceMap = false, hasAudio = false;
    int sliceMode = 0, sliceCount = 0;
    size_t sliceStarts = 0;
    float quavStart = 0.0f;

    static Snapshot of (QUAVAudioProcessor& p, int track)
    {
        const auto t = static_cast<size_t> (track);
        Snapshot s;
        for (int r = 0; r < kNumTrackParams; ++r)
            s.params.push_back (p.getTrackParam (track, r));
        s.switches = { p.filterOn[t], p.filterKind[t], p.grainOn[t], p.reverse[t], p.loop[t], p.once[t], p.onceDone[t],
                       p.smooth[t], p.transientSnap[t], p.bleed[t], p.choke[t], p.insert[t * 2], p.insertOn[t * 2 + 1],
                       p.moduleOn[t * 3 + 1], p.warp[t], p.midiNote[t] };
        for (int st = 0; st < kNumSteps; ++st)
        {
            const auto i = static_cast<size_t> (stepIndex (track, st));
            float lockValue = 0.0f;
            // Only whether the cutoff lock exists goes into the snapshot; its value is read
            // because the call needs somewhere to put it.
            const bool locked = p.getStepLock (track, st, tpCutoff, lockValue);
            // The order is a contract with changedAreas, which addresses these values by offset: 0
            // is the pattern, 9 the pitch lock, 10 the slice address, 11 the lock flag. A new
            // value means changing the stride of 12 there, and any offsets it shifts.
            s.steps.insert (s.steps.end(), { float (p.pattern[i]), float (p.accents[i]), p.probabilities[i], p.microtiming[i],
                                             float (p.ratchets[i]), float (p.chords[i]), p.holds[i], float (p.velocities[i]),
                                             float (p.conditions[i]), p.pitchLocks[i], float (p.sliceAddresses[i]),
                                             float (locked) });
        }
        for (int l = 0; l < kNumLanes; ++l)
            s.lanes.push_back (p.laneParam[t * kNumLanes + static_cast<size_t> (l)]);
        s.lfo = p.getLfoSettings (track, 1);
        s.lfoRate = p.lfoRate[t];
        s.length = p.sequenceLength[t];
        s.mute = p.mute[t];
        s.sliceFlow = p.sliceFlow[t];
        s.slicePitch = p.slicePitch[t * kMaxSlices + 3];
        const juce::ScopedLock lock (p.sampleLock);
        const auto& ts = p.trackSamples[t];
        s.sliceMap = ts.sliceMap;
        s.hasAudio = ts.audio.getNumSamples() > 0;
        s.sliceMode = ts.sliceMode;
        s.sliceCount = ts.sliceCount;
        s.sliceStarts = ts.sliceStarts.size();
        s.quavStart = ts.quavStart;
        return s;
    }
};

// The groups a reset is judged by. They follow the parts of ResetParts, but one part may be
// expected to touch several groups.
enum Area
{
    sound, automation, lfos, locks, timing, steps, slices, samples
};

// Which areas of the snapshot differ from `before`.
std::set<Area> changedAreas (const Snapshot& before, const Snapshot& after)
{
    std::set<Area> changed;
    // The switches include warp and the MIDI note, so any other part that altered them would be
    // reported as sound. That the sound part itself leaves warp alone can't be told from here, so
    // the next test checks it directly.
    if (before.params != after.params || before.switches != after.switches)
        changed.insert (sound);
    if (before.lanes != after.lanes)
        changed.insert (automation);
    if (! (before.lfo == after.lfo) || before.lfoRate != after.lfoRate)
        changed.insert (lfos);
    // Each pass covers one step. Step 2 starts at i = 24, so its slice address is at 24 + 10 = 34.
    // An area needs just one differing step to be reported, and the set absorbs repeats.
    for (size_t i = 0; i < before.steps.size(); i += 12)
    {
        const auto same = [&] (size_t k) { return before.steps[i + k] == after.steps[i + k]; };
        // Pitch lock and cutoff lock flag.
        if (! same (9) || ! same (11))
            changed.insert (locks);
        // Probability, microtiming and ratchet count.
        if (! same (2) || ! same (3) || ! same (4))
            changed.insert (timing);
        // Pattern, accent, chord, hold, velocity and condition.
        if (! same (0) || ! same (1) || ! same (5) || ! same (6) || ! same (7) || ! same (8))
            changed.insert (steps);
        if (! same (10))
            changed.insert (slices);
    }
    // Length and mute belong to the track rather than to a step, yet they count as steps because
    // the steps part resets them.
    if (before.length != after.length || before.mute != after.mute)
        changed.insert (steps);
    if (before.sliceMap != after.sliceMap || before.sliceStarts != after.sliceStarts || before.sliceFlow != after.sliceFlow
        || before.slicePitch != after.slicePitch)
        changed.insert (slices);
    if (before.hasAudio != after.hasAudio || before.quavStart != after.quavStart)
        changed.insert (samples);
    return changed;
}
} // namespace

TEST (TrackReset, EachPartOnItsOwnChangesOnlyItsOwnArea)
{
    struct Case
    {
        const char* name;
        // A pointer to member lets each table row name the one flag to raise, so a single loop
        // serves all the parts.
        bool ResetParts::*part;
        std::set<Area> areas;
    };
    // The sets are compared for equality, so a missing area fails just like an extra one. Steps
    // also clear locks, timing and slice addresses, and samples take the slices with them.
    const Case cases[] = {
        { "sound", &ResetParts::resetSound, { sound } },
        { "automation", &ResetParts::resetAutomation, { automation } },
        { "lfos", &ResetParts::resetLfos, { lfos } },
        { "step locks", &ResetParts::resetStepLocks, { locks } },
        { "step timing", &ResetParts::resetStepTiming, { timing } },
        { "steps", &ResetParts::resetSteps, { steps, locks, timing, slices } },
        { "slices", &ResetParts::resetSlices, { slices } },
        { "samples", &ResetParts::resetSamples, { samples, slices } },
    };
    for (const auto& c : cases)
    {
        // A new processor for each case, so that no part is judged on a track an earlier case has
        // already reset.
        QUAVAudioProcessor p;
        dirtyTrack (p, kTrack);
        // The neighbour is made dirty as well: on a default track, a reset that spilled over would
        // change nothing and pass unnoticed.
        dirtyTrack (p, kTrack + 1);
        const auto before = Snapshot::of (p, kTrack);
        const auto neighbour = Snapshot::of (p, kTrack + 1);
        ResetParts parts;
        parts.*(c.part) = true;
        p.resetTrack (kTrack, parts);
        EXPECT_EQ (changedAreas (before, Snapshot::of (p, kTrack)), c.areas) << c.name;
        EXPECT_TRUE (changedAreas (neighbour, Snapshot::of (p, kTrack + 1)).empty()) << c.name;
    }
}

TEST (TrackReset, TheSoundPartRestoresADefaultTracksSound)
{
    QUAVAudioProcessor fresh;
    QUAVAudioProcessor p;
    p.prepareToPlay (44100.0, 256); // the cutoff limit is 0.49 × 44100
    dirtyTrack (p, kTrack);
    ResetParts parts;
    parts.resetSound = true;
    p.resetTrack (kTrack, parts);

    for (int r = 0; r < kNumTrackParams; ++r)
    {
        // Only p has been prepared with a sample rate, and the cutoff depends on it, so this row
        // is checked against a fixed number below instead of against the fresh processor.
        if (r == tpCutoff)
            continue;
        EXPECT_EQ (p.getTrackParam (kTrack, r), fresh.getTrackParam (kTrack, r)) << trackParamRanges[r].name;
    }
    EXPECT_EQ (p.getTrackParam (kTrack, tpCutoff), 20000.0f); // below 0.49 × 44100
    EXPECT_EQ (p.getTrackParam (kTrack, tpReso), 0.7071f);
    EXPECT_EQ (p.getTrackParam (kTrack, tpPool), 0.0f);
    // The pool row has a second copy in activePoolSlot, which must follow it back from 5 to 0.
    EXPECT_EQ (p.activePoolSlot[kTrack].load(), 0);
    const auto t = static_cast<size_t> (kTrack);
    EXPECT_FALSE (p.filterOn[t]);
    EXPECT_EQ (p.filterKind[t], 0);
    // The reset raises a request for the filter to be cleared. No audio block runs in this test,
    // so the flag is still up when it is read.
    EXPECT_TRUE (p.trackFilterClearRequest[t]);
    EXPECT_FALSE (p.onceDone[t]);
    EXPECT_EQ (p.insert[t * 2], 0);
    EXPECT_TRUE (p.insertOn[t * 2 + 1]);
    EXPECT_TRUE (p.moduleOn[t * 3 + 1]);
    EXPECT_EQ (p.warp[t], 2); // not part of the sound
}

TEST (TrackReset, CutoffKeepsTheLimitOfALowRate)
{
    QUAVAudioProcessor p;
    p.prepareToPlay (22050.0, 256);
    // Starts well below the limit, so the reset has to move the value. The default of 20000 is
    // above 0.49 × 22050 = 10804.5, so the cutoff must stop there.
    p.setTrackParam (kTrack, tpCutoff, 500.0f);
    ResetParts parts;
    parts.resetSound = true;
    p.resetTrack (kTrack, parts);
    EXPECT_FLOAT_EQ (p.getTrackParam (kTrack, tpCutoff), 0.49f * 22050.0f);
}

TEST (TrackReset, SlicesKeepTheirModeAndCountAndStepsLoseTheirSlices)
{
    QUAVAudioProcessor p;
    dirtyTrack (p, kTrack);
    ResetParts parts;
    parts.resetSlices = true;
    p.resetTrack (kTrack, parts);
    const juce::ScopedLock lock (p.sampleLock);
    const auto& ts = p.trackSamples[kTrack];
    EXPECT_FALSE (ts.sliceMap);
    EXPECT_TRUE (ts.sliceStarts.empty());
    EXPECT_TRUE (ts.sliceFree.empty());
    EXPECT_TRUE (ts.sliceEdits.empty());
    EXPECT_FALSE (ts.voice.regionVoice);
    EXPECT_EQ (ts.sliceMode, 2);
    EXPECT_EQ (ts.sliceCount, 8);
    // -1 means the step has no slice address. dirtyTrack gave every step address 2, so any step
    // would serve here.
    EXPECT_EQ (p.sliceAddresses[at (10)], -1);
    EXPECT_FALSE (p.sliceFlow[kTrack]);
    EXPECT_EQ (p.slicePitch[kTrack * kMaxSlices + 3], 0.0f);
}

TEST (TrackReset, StepsGoBackToAnEmptySixteenStepPattern)
{
    QUAVAudioProcessor p;
    dirtyTrack (p, kTrack);
    ResetParts parts;
    parts.resetSteps = true;
    p.resetTrack (kTrack, parts);
    EXPECT_EQ (p.sequenceLength[kTrack], 16);
    EXPECT_FALSE (p.mute[kTrack]);
    EXPECT_FALSE (p.solo[kTrack]);
    // Runs over all stored steps, not just the 16 of the reset length, so nothing is left behind
    // for when the track is made longer. ASSERT stops at the first bad step instead of repeating
    // the failure for each one.
    for (int s = 0; s < kNumSteps; ++s)
    {
        ASSERT_FALSE (p.pattern[at (s)]);
        ASSERT_EQ (p.ratchets[at (s)], 1);
        ASSERT_EQ (p.probabilities[at (s)], 1.0f);
        ASSERT_EQ (p.conditions[at (s)], 0);
        ASSERT_EQ (p.getStepLockSlot (kTrack, s, 0).param, -1);
    }
}

TEST (TrackReset, SamplesEmptyTheTrackAndKeepItsPatternAndSound)
{
    QUAVAudioProcessor p;
    dirtyTrack (p, kTrack);
    ResetParts parts;
    parts.resetSamples = true;
    p.resetTrack (kTrack, parts);
    {
        // The inner block releases the lock before the pattern and volume are checked.
        const juce::ScopedLock lock (p.sampleLock);
        const auto& ts = p.trackSamples[kTrack];
        EXPECT_EQ (ts.audio.getNumSamples(), 0);
        EXPECT_TRUE (ts.path.isEmpty());
        EXPECT_EQ (ts.quavStart, 0.0f);
        EXPECT_EQ (ts.quavEnd, 1.0f);
        EXPECT_FALSE (ts.sliceMap);
        EXPECT_EQ (ts.sliceMode, 2);
    }
    // Step 0 was switched on by dirtyTrack, so it shows that the pattern survived.
    EXPECT_TRUE (p.pattern[at (0)]);
    EXPECT_EQ (p.getTrackParam (kTrack, tpVolume), 0.3f);
}

TEST (TrackReset, SettingsResetKeepsTheSampleAndSlicesUnlessThePatternGoesToo)
{
    // Both runs start from a new dirty track. Expectations without withPattern hold either way;
    // the others spell out what the pattern adds.
    for (const bool withPattern : { false, true })
    {
        QUAVAudioProcessor p;
        dirtyTrack (p, kTrack);
        p.resetTrackSettings (kTrack, withPattern);
        const auto t = static_cast<size_t> (kTrack);
        EXPECT_EQ (p.getTrackParam (kTrack, tpVolume), 1.0f);
        EXPECT_EQ (p.getLfoSettings (kTrack, 1), LfoSettings {});
        EXPECT_EQ (p.lfoRate[t], 0.25f);
        EXPECT_EQ (p.laneParam[t * kNumLanes], -1);
        // Slice pitch counts as a setting and goes in both runs, although the slice map and slice
        // flow stay.
        EXPECT_EQ (p.slicePitch[t * kMaxSlices + 3], 0.0f);
        EXPECT_EQ (p.warp[t], 2);
        EXPECT_EQ (p.midiNote[t], 40);
        EXPECT_TRUE (p.sliceFlow[t]);
        // Step 0 was on beforehand, so it must be on exactly when the pattern is kept.
        EXPECT_EQ (p.pattern[at (0)], ! withPattern);
        EXPECT_EQ (p.sequenceLength[t], withPattern ? 16 : 32);
        EXPECT_EQ (p.sliceAddresses[at (4)], withPattern ? -1 : 2);
        const juce::ScopedLock lock (p.sampleLock);
        const auto& ts = p.trackSamples[t];
        EXPECT_EQ (ts.audio.getNumSamples(), 4000);
        EXPECT_EQ (ts.quavStart, 0.2f);
        EXPECT_TRUE (ts.sliceMap);
        EXPECT_EQ (ts.sliceMode, withPattern ? 0 : 2) << withPattern; // FREE becomes GRID
        // The hand-made edits go with the pattern, while the map itself and the count of 8 stay in
        // both runs.
        EXPECT_EQ (ts.sliceEdits.empty(), withPattern);
        EXPECT_EQ (ts.sliceCount, 8);
    }
}

TEST (TrackReset, TracksOutOfRangeAreIgnored)
{
    QUAVAudioProcessor p;
    // Every part is requested, so that each one meets the bad index. Tracks run from 0 to 15,
    // which makes -1 and 16 the nearest values outside on either side.
    ResetParts all { true, true, true, true, true, true, true, true };
    p.resetTrack (-1, all);
    p.resetTrack (16, all);
    p.resetTrackSettings (16, true);
    p.resetTrackSettings (-1, false);
    EXPECT_EQ (p.sequenceLength[15], 16);
}
