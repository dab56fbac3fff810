// Guards the power-on values a new processor holds: a default project, NEW PROJECT and the
// export copy all start from them, so a wrong default silently changes every new song.
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

using namespace quav;

namespace
{
// Builds a new processor and compares its fields with the values expected before anything is
// loaded, prepared or played. Most checks only read: they walk the per-track, per-step and
// instrument-wide fields, many of them kept in flat arrays indexed by track times entries per
// track. The last two tests also act on the processor, one by sending MIDI controllers through a
// rendered block and one by storing track roles. Every test has a processor of its own, so no
// change carries over to another test.
struct PowerOnFixture : ::testing::Test
{
    QUAVAudioProcessor p;
};

// One table row: the reader takes the processor and a track index and returns the setting as a
// float, so that settings of other types can share the table.
struct FloatRow
{
    const char* name;
    std::function<float (const QUAVAudioProcessor&, size_t)> read;
    float expected;
};
} // namespace

TEST_F (PowerOnFixture, EveryTrackSoundSettingStartsAtItsPowerOnValue)
{
    const FloatRow rows[] = {
        { "volume", [] (auto& q, size_t t) { return q.volume[t].load(); }, 1.0f },
        { "pan", [] (auto& q, size_t t) { return q.pan[t].load(); }, 0.0f },
        { "filterCutoff", [] (auto& q, size_t t) { return q.filterCutoff[t].load(); }, 20000.0f },
        { "filterResonance", [] (auto& q, size_t t) { return q.filterResonance[t].load(); }, 0.7071f },
        { "filterEnvDecay", [] (auto& q, size_t t) { return q.filterEnvDecay[t].load(); }, 0.2f },
        { "filterEnvRelease", [] (auto& q, size_t t) { return q.filterEnvRelease[t].load(); }, 0.1f },
        { "ampSustain", [] (auto& q, size_t t) { return q.ampSustain[t].load(); }, 1.0f },
        { "ampRelease", [] (auto& q, size_t t) { return q.ampRelease[t].load(); }, 0.01f },
        { "grainSizeMs", [] (auto& q, size_t t) { return q.grainSizeMs[t].load(); }, 80.0f },
        { "accentLevel", [] (auto& q, size_t t) { return q.accentLevel[t].load(); }, 0.5f },
        { "grainDensity", [] (auto& q, size_t t) { return q.grainDensity[t].load(); }, 1.0f },
        { "spacePre", [] (auto& q, size_t t) { return q.spacePre[t].load(); }, 10.0f },
        { "smoothMs", [] (auto& q, size_t t) { return q.smoothMs[t].load(); }, 3.0f },
        { "lfoRate", [] (auto& q, size_t t) { return q.lfoRate[t].load(); }, 0.25f },
        { "lfoDepth", [] (auto& q, size_t t) { return q.lfoDepth[t].load(); }, 0.0f },
        { "poolSlot", [] (auto& q, size_t t) { return q.poolSlot[t].load(); }, 0.0f },
        { "trackQuantize", [] (auto& q, size_t t) { return q.trackQuantize[t].load(); }, 0.0f },
    };
    // EXPECT lets the loop go on after a mismatch, so one run reports every wrong setting with its
    // name and track.
    for (const auto& row : rows)
        for (size_t t = 0; t < size_t (kNumTracks); ++t)
            EXPECT_FLOAT_EQ (row.read (p, t), row.expected) << row.name << " track " << t;

    // Both tables list one track's values in storage order, and every track must match them.
    // Adding a value to the layout means adding one here too: a missing initializer silently
    // becomes 0, while an extra one does not compile.
    const float fxPowerOn[kTrackFxValues] = { 0.5f, 0.5f, 1.0f, 0.5f, 0.5f, 1.0f, 0.0f, 0.0f };
    const float eqPowerOn[kEqValues] = { 100, 0, 400, 0, 2500, 0, 8000, 0, 0.71f, 0.9f, 0.9f, 0.71f, 0, 0, 30, 0, 18000, 0 };
    for (size_t t = 0; t < size_t (kNumTracks); ++t)
    {
        for (size_t i = 0; i < size_t (kTrackFxValues); ++i)
            EXPECT_FLOAT_EQ (p.fx[t * kTrackFxValues + i].load(), fxPowerOn[i]);
        for (size_t i = 0; i < size_t (kEqValues); ++i)
            EXPECT_FLOAT_EQ (p.eq[t * kEqValues + i].load(), eqPowerOn[i]);
    }
}

TEST_F (PowerOnFixture, SwitchesStartOffExceptInsertsAndModules)
{
    for (size_t t = 0; t < size_t (kNumTracks); ++t)
    {
        // The switches are joined in one condition, so a failure tells that one of them is on but
        // not which.
        EXPECT_FALSE (p.mute[t] || p.solo[t] || p.reverse[t] || p.loop[t] || p.once[t] || p.smooth[t]);
        EXPECT_FALSE (p.transientSnap[t] || p.filterOn[t] || p.grainOn[t] || p.sliceFlow[t] || p.bleed[t]);
        EXPECT_EQ (p.filterKind[t], 0);
        EXPECT_EQ (p.choke[t], 0);
        EXPECT_EQ (p.liveMode[t], 0);
        EXPECT_EQ (p.poolMode[t], 0);
        EXPECT_EQ (p.warp[t], 0);
        EXPECT_EQ (p.midiCh[t], 0);
        // Note 0 is a real MIDI note, so the unset value has to be -1.
        EXPECT_EQ (p.midiNote[t], -1);
        EXPECT_EQ (p.sequenceLength[t], 16);
        EXPECT_TRUE (p.getTrackRole (static_cast<int> (t)).isEmpty());
        for (size_t s = 0; s < size_t (kInsertSlots); ++s)
        {
            // An insert slot starts with kind 0 but switched on, so the two fields must be checked
            // separately.
            EXPECT_EQ (p.insert[t * kInsertSlots + s], 0);
            EXPECT_TRUE (p.insertOn[t * kInsertSlots + s]);
        }
        for (size_t m = 0; m < size_t (kTrackModules); ++m)
            EXPECT_TRUE (p.moduleOn[t * kTrackModules + m]);
    }
}

TEST_F (PowerOnFixture, EveryStepIsNeutralAndOffWithNoLocks)
{
    for (size_t i = 0; i < size_t (kNumTracks * kNumSteps); ++i)
    {
        // ASSERT stops at the first wrong step, which keeps a bad default from printing a failure
        // for every step of every track.
        ASSERT_FALSE (p.pattern[i]);
        ASSERT_FALSE (p.accents[i]);
        // Slice 0 can be played, so a step without a slice holds -1. The lock slots below use -1
        // in the same way, with kNumLockSlots entries in a row for each step.
        ASSERT_EQ (p.sliceAddresses[i], -1);
        // Neutral is not zero here: a step plays one hit, and with probability 1 it is not left to
        // chance.
        ASSERT_EQ (p.ratchets[i], 1);
        ASSERT_FLOAT_EQ (p.probabilities[i], 1.0f);
        ASSERT_EQ (p.pitchLocks[i], 0.0f);
        ASSERT_EQ (p.microtiming[i], 0.0f);
        ASSERT_EQ (p.holds[i], 0.0f);
        ASSERT_EQ (p.chords[i], 0);
        ASSERT_EQ (p.velocities[i], 0);
        ASSERT_EQ (p.conditions[i], 0);
        for (size_t slot = 0; slot < size_t (kNumLockSlots); ++slot)
            ASSERT_EQ (p.lockParam[i * kNumLockSlots + slot], -1);
    }
    // The range loops cover the whole array, so they keep working if its size changes.
    for (auto& lane : p.laneParam)
        ASSERT_EQ (lane, -1);
    for (auto& pitch : p.slicePitch)
        ASSERT_EQ (pitch, 0.0f);
}

TEST_F (PowerOnFixture, InstrumentWideFieldsAndSongChain)
{
    EXPECT_EQ (p.sequencerTrack, 0);
    EXPECT_EQ (p.quantize, 0.0f);
    EXPECT_EQ (p.standaloneBpm, 120.0);
    EXPECT_EQ (p.midiOutDevice, 0);
    EXPECT_EQ (p.songEntryCount, 0);
    EXPECT_FALSE (p.songLoop);
    for (size_t i = 0; i < size_t (kNumArcs); ++i)
    {
        // Only the first four arcs start with length 1 and type 1; the rest are 0 in both.
        EXPECT_EQ (p.arcLength[i], i < 4 ? 1 : 0) << i;
        EXPECT_EQ (p.arcType[i], i < 4 ? 1 : 0) << i;
    }
    for (auto& entry : p.midiLearn)
        ASSERT_EQ (entry, 0);
    for (size_t l = 0; l < size_t (kNumLanes); ++l)
    {
        EXPECT_EQ (p.globalLaneParam[l], -1);
        EXPECT_EQ (p.globalLaneLength[l], 16);
    }
    // This compares with a default-constructed record, so it proves that the two agree, not what
    // the numbers are. A default changed in both places would still pass.
    EXPECT_EQ (p.getFxSettings(), FxSettings {});
    for (const auto& scene : p.scenes)
        EXPECT_FALSE (scene.used);
    // The pool is read under the sample lock, which is held to the end of the test. A free slot is
    // a null pointer.
    const juce::ScopedLock lock (p.sampleLock);
    for (const auto& slot : p.pool)
        EXPECT_EQ (slot, nullptr);
}

TEST_F (PowerOnFixture, EveryLfoHoldsTheDefaultRecord)
{
    // As with the effect settings, the reference is the record's own default, checked for each LFO
    // of each track.
    for (int t = 0; t < kNumTracks; ++t)
        for (int l = 0; l < kLfosPerTrack; ++l)
            EXPECT_EQ (p.getLfoSettings (t, l), LfoSettings {}) << t << "/" << l;
}

TEST_F (PowerOnFixture, RunTimeFieldsStartStoppedAndIdle)
{
    // Step 0 is a real position, so -1 marks that no step has been reached. The same holds for the
    // per-track steps below.
    EXPECT_EQ (p.globalStep, -1);
    EXPECT_EQ (p.currentBpm, 120.0);
    // A sixteenth note at the default tempo and rate: 44100 * 60 / 120 = 22050 samples per beat,
    // and a quarter of that is 5512.5. These three defaults must be changed together. The value is
    // exact in binary, so plain equality works.
    EXPECT_EQ (p.samplesPerStep, 5512.5);
    EXPECT_EQ (p.analyserTrack, -2);
    EXPECT_EQ (p.lastPpq, -1.0);
    EXPECT_EQ (p.songRestartStep, -1.0);
    EXPECT_EQ (p.renderRandom, kRenderRandomSeed);
    EXPECT_EQ (p.songCurrentEntry, -1);
    EXPECT_EQ (p.morphToScene, 1);
    EXPECT_EQ (p.currentScene, -1);
    EXPECT_EQ (p.controllerTemplate, 1);
    EXPECT_EQ (p.controllerMapCounter, 1);
    EXPECT_TRUE (p.motionToTrace);
    EXPECT_EQ (p.stateChangeCounter, 0);
    EXPECT_EQ (p.loadGeneration, 0);
    EXPECT_EQ (p.sampleRate, 44100.0);
    EXPECT_FALSE (p.playing || p.transportRunning || p.recording || p.songRecording);
    for (size_t t = 0; t < size_t (kNumTracks); ++t)
    {
        EXPECT_EQ (p.currentStepPerTrack[t], -1);
        EXPECT_EQ (p.lastStepPerTrack[t], -1);
        EXPECT_EQ (p.firstCycleIndex[t], -1);
        // Pool slots count from 1, so 0 stands for no slot.
        EXPECT_EQ (p.activePoolSlot[t], 0);
    }
}

TEST (PowerOnControllers, EachOfTheSixteenFixedControllersMovesOnlyItsOwnTrackLevel)
{
    // Controllers 5..20 on channel 1 are the power-on level faders of tracks 1..16 wherever
    // the control-surface map leaves them free; template 0 leaves all of them free.
    for (int t = 0; t < kNumTracks; ++t)
    {
        // A new processor for each controller, so that a level moved in one round cannot hide or
        // cause a failure in the next.
        QUAVAudioProcessor p;
        // The power-on template is 1, so template 0 has to be chosen before the block is rendered.
        p.buildControllerMap (0);
        p.prepareToPlay (44100.0, 512);
        juce::AudioBuffer<float> audio (p.getTotalNumOutputChannels(), 512);
        juce::MidiBuffer midi;
        // The event sits at sample 0, so the single block rendered below is enough to apply it.
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 5 + t, 64), 0);
        p.processBlock (audio, midi);

        for (int other = 0; other < kNumTracks; ++other)
        {
            const float level = p.volume[static_cast<size_t> (other)].load();
            // Controller value 64 gives 1.5 * 64 / 127, about 0.756. That is far enough from the
            // power-on level of 1.0 to show that the fader moved, and every other track must still
            // be at 1.0.
            if (other == t)
                EXPECT_NEAR (level, 1.5f * 64.0f / 127.0f, 0.01f) << "controller " << 5 + t;
            else
                EXPECT_FLOAT_EQ (level, 1.0f) << "controller " << 5 + t << " moved track " << other + 1;
        }
        p.releaseResources();
    }
}

TEST (TrackRole, IsStoredPerTrackAndIgnoresBadIndices)
{
    QUAVAudioProcessor p;
    p.setTrackRole (3, "LEAD");
    // Valid indices are 0 to 15, so 16 and -1 lie just outside. Both calls must be ignored, and
    // reading index 16 gives an empty role.
    p.setTrackRole (16, "NOPE");
    p.setTrackRole (-1, "NOPE");
    EXPECT_EQ (p.getTrackRole (3), juce::String ("LEAD"));
    EXPECT_TRUE (p.getTrackRole (16).isEmpty());
    // A neighbouring track stays empty, which shows that the role was stored for track index 3
    // alone.
    EXPECT_TRUE (p.getTrackRole (2).isEmpty());
}
