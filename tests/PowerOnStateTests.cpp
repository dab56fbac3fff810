// Guards the power-on values a new processor holds: a default project, NEW PROJECT and the
// export copy all start from them, so a wrong default silently changes every new song.
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

using namespace quav;

namespace
{
struct PowerOnFixture : ::testing::Test
{
    QUAVAudioProcessor p;
};

struct FloatRow
{
    const char* name;
    std::function<float (const QUAVAudioProcessor&, int)> read;
    float expected;
};
} // namespace

TEST_F (PowerOnFixture, EveryTrackSoundSettingStartsAtItsPowerOnValue)
{
    const FloatRow rows[] = {
        { "volume", [] (auto& q, int t) { return q.volume[t].load(); }, 1.0f },
        { "pan", [] (auto& q, int t) { return q.pan[t].load(); }, 0.0f },
        { "filterCutoff", [] (auto& q, int t) { return q.filterCutoff[t].load(); }, 20000.0f },
        { "filterResonance", [] (auto& q, int t) { return q.filterResonance[t].load(); }, 0.7071f },
        { "filterEnvDecay", [] (auto& q, int t) { return q.filterEnvDecay[t].load(); }, 0.2f },
        { "filterEnvRelease", [] (auto& q, int t) { return q.filterEnvRelease[t].load(); }, 0.1f },
        { "ampSustain", [] (auto& q, int t) { return q.ampSustain[t].load(); }, 1.0f },
        { "ampRelease", [] (auto& q, int t) { return q.ampRelease[t].load(); }, 0.01f },
        { "grainSizeMs", [] (auto& q, int t) { return q.grainSizeMs[t].load(); }, 80.0f },
        { "accentLevel", [] (auto& q, int t) { return q.accentLevel[t].load(); }, 0.5f },
        { "grainDensity", [] (auto& q, int t) { return q.grainDensity[t].load(); }, 1.0f },
        { "spacePre", [] (auto& q, int t) { return q.spacePre[t].load(); }, 10.0f },
        { "smoothMs", [] (auto& q, int t) { return q.smoothMs[t].load(); }, 3.0f },
        { "lfoRate", [] (auto& q, int t) { return q.lfoRate[t].load(); }, 0.25f },
        { "lfoDepth", [] (auto& q, int t) { return q.lfoDepth[t].load(); }, 0.0f },
        { "poolSlot", [] (auto& q, int t) { return q.poolSlot[t].load(); }, 0.0f },
        { "trackQuantize", [] (auto& q, int t) { return q.trackQuantize[t].load(); }, 0.0f },
    };
    for (const auto& row : rows)
        for (int t = 0; t < kNumTracks; ++t)
            EXPECT_FLOAT_EQ (row.read (p, t), row.expected) << row.name << " track " << t;

    const float fxPowerOn[kTrackFxValues] = { 0.5f, 0.5f, 1.0f, 0.5f, 0.5f, 1.0f, 0.0f, 0.0f };
    const float eqPowerOn[kEqValues] = { 100, 0, 400, 0, 2500, 0, 8000, 0, 0.71f, 0.9f, 0.9f, 0.71f, 0, 0, 30, 0, 18000, 0 };
    for (int t = 0; t < kNumTracks; ++t)
    {
        for (int i = 0; i < kTrackFxValues; ++i)
            EXPECT_FLOAT_EQ (p.fx[t * kTrackFxValues + i].load(), fxPowerOn[i]);
        for (int i = 0; i < kEqValues; ++i)
            EXPECT_FLOAT_EQ (p.eq[t * kEqValues + i].load(), eqPowerOn[i]);
    }
}

TEST_F (PowerOnFixture, SwitchesStartOffExceptInsertsAndModules)
{
    for (int t = 0; t < kNumTracks; ++t)
    {
        EXPECT_FALSE (p.mute[t] || p.solo[t] || p.reverse[t] || p.loop[t] || p.once[t] || p.smooth[t]);
        EXPECT_FALSE (p.transientSnap[t] || p.filterOn[t] || p.grainOn[t] || p.sliceFlow[t] || p.bleed[t]);
        EXPECT_EQ (p.filterKind[t], 0);
        EXPECT_EQ (p.choke[t], 0);
        EXPECT_EQ (p.liveMode[t], 0);
        EXPECT_EQ (p.poolMode[t], 0);
        EXPECT_EQ (p.warp[t], 0);
        EXPECT_EQ (p.midiCh[t], 0);
        EXPECT_EQ (p.midiNote[t], -1);
        EXPECT_EQ (p.sequenceLength[t], 16);
        EXPECT_TRUE (p.getTrackRole (t).isEmpty());
        for (int s = 0; s < kInsertSlots; ++s)
        {
            EXPECT_EQ (p.insert[t * kInsertSlots + s], 0);
            EXPECT_TRUE (p.insertOn[t * kInsertSlots + s]);
        }
        for (int m = 0; m < kTrackModules; ++m)
            EXPECT_TRUE (p.moduleOn[t * kTrackModules + m]);
    }
}

TEST_F (PowerOnFixture, EveryStepIsNeutralAndOffWithNoLocks)
{
    for (int i = 0; i < kNumTracks * kNumSteps; ++i)
    {
        ASSERT_FALSE (p.pattern[i]);
        ASSERT_FALSE (p.accents[i]);
        ASSERT_EQ (p.sliceAddresses[i], -1);
        ASSERT_EQ (p.ratchets[i], 1);
        ASSERT_FLOAT_EQ (p.probabilities[i], 1.0f);
        ASSERT_EQ (p.pitchLocks[i], 0.0f);
        ASSERT_EQ (p.microtiming[i], 0.0f);
        ASSERT_EQ (p.holds[i], 0.0f);
        ASSERT_EQ (p.chords[i], 0);
        ASSERT_EQ (p.velocities[i], 0);
        ASSERT_EQ (p.conditions[i], 0);
        for (int slot = 0; slot < kNumLockSlots; ++slot)
            ASSERT_EQ (p.lockParam[i * kNumLockSlots + slot], -1);
    }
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
    for (int i = 0; i < kNumArcs; ++i)
    {
        EXPECT_EQ (p.arcLength[i], i < 4 ? 1 : 0) << i;
        EXPECT_EQ (p.arcType[i], i < 4 ? 1 : 0) << i;
    }
    for (auto& entry : p.midiLearn)
        ASSERT_EQ (entry, 0);
    for (int l = 0; l < kNumLanes; ++l)
    {
        EXPECT_EQ (p.globalLaneParam[l], -1);
        EXPECT_EQ (p.globalLaneLength[l], 16);
    }
    EXPECT_EQ (p.getFxSettings(), FxSettings {});
    for (const auto& scene : p.scenes)
        EXPECT_FALSE (scene.used);
    const juce::ScopedLock lock (p.sampleLock);
    for (const auto& slot : p.pool)
        EXPECT_EQ (slot, nullptr);
}

TEST_F (PowerOnFixture, EveryLfoHoldsTheDefaultRecord)
{
    for (int t = 0; t < kNumTracks; ++t)
        for (int l = 0; l < kLfosPerTrack; ++l)
            EXPECT_EQ (p.getLfoSettings (t, l), LfoSettings {}) << t << "/" << l;
}

TEST_F (PowerOnFixture, RunTimeFieldsStartStoppedAndIdle)
{
    EXPECT_EQ (p.globalStep, -1);
    EXPECT_EQ (p.currentBpm, 120.0);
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
    for (int t = 0; t < kNumTracks; ++t)
    {
        EXPECT_EQ (p.currentStepPerTrack[t], -1);
        EXPECT_EQ (p.lastStepPerTrack[t], -1);
        EXPECT_EQ (p.firstCycleIndex[t], -1);
        EXPECT_EQ (p.activePoolSlot[t], 0);
    }
}

TEST_F (PowerOnFixture, FixedControllerAssignmentsDriveTrackLevels)
{
    const juce::SpinLock::ScopedLockType lock (p.ccMappingLock);
    ASSERT_EQ (p.ccMappings.size(), static_cast<size_t> (kNumTracks));
    for (int t = 0; t < kNumTracks; ++t)
    {
        const auto& m = p.ccMappings[static_cast<size_t> (t)];
        EXPECT_EQ (m.channel, 1);
        EXPECT_EQ (m.number, 5 + t);
        EXPECT_EQ (m.kind, 0);
        EXPECT_EQ (m.target, 1);
        EXPECT_EQ (m.track, t);
        EXPECT_EQ (m.minimum, 0.0f);
        EXPECT_EQ (m.maximum, 1.5f);
        EXPECT_FALSE (m.inverted);
    }
}

TEST (TrackRole, IsStoredPerTrackAndIgnoresBadIndices)
{
    QUAVAudioProcessor p;
    p.setTrackRole (3, "LEAD");
    p.setTrackRole (16, "NOPE");
    p.setTrackRole (-1, "NOPE");
    EXPECT_EQ (p.getTrackRole (3), juce::String ("LEAD"));
    EXPECT_TRUE (p.getTrackRole (16).isEmpty());
    EXPECT_TRUE (p.getTrackRole (2).isEmpty());
}
