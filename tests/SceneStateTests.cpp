// Guards scenes and XY pads in the saved state: a scene track that does not come back the
// way it was stored (save → load → save must give the same bytes), and the reader's rules
// for scene tracks: defaults of missing keys and tracks, the extras block, step clamps and
// lock slots taken as stored.
#include "StateTestFixtures.h"

#include <gtest/gtest.h>

using namespace quav;
using namespace quav::test;

namespace
{
size_t at (int i) { return static_cast<size_t> (i); }

void dressScenes (QUAVAudioProcessor& p)
{
    p.volume[2].store (0.6f);
    p.filterKind[2].store (4);
    p.pattern[at (stepIndex (2, 7))].store (true);
    p.holds[at (stepIndex (2, 7))].store (2.5f);
    p.chords[at (stepIndex (2, 7))].store (5);
    p.velocities[at (stepIndex (2, 8))].store (90);
    p.conditions[at (stepIndex (2, 9))].store (12);
    p.pitchLocks[at (stepIndex (2, 7))].store (-3.125f);
    p.sampleStart[2].store (0.25f);
    p.setStepLock (2, 7, tpCutoff, 900.0f);
    auto lfo = p.getLfoSettings (2, 0);
    lfo.wave = 6;
    lfo.design[3] = 0.75f;
    p.setLfoSettings (2, 0, lfo);
    const auto lane = at (2 * kNumLanes + 5);
    for (int c = 0; c < kLaneCells; ++c)
        p.laneValues[lane * kLaneCells + at (c)].store (static_cast<float> (c) / kLaneCells);
    p.laneParam[lane].store (tpPan);
    p.storeScene (3);
    p.volume[2].store (0.9f);
    p.storeScene (11);
    p.setSongEntries ({ { 3, 2, true }, { 11, 1, false } });
    p.setXyPadsText ("0|0|1|5,6,0,0|5,6,7,57|0000|1,3,0.5\n1|1|1|1,2,0,0|1,2,3,4|0110|5,0,1");
}
} // namespace

TEST (SceneState, ScenesAndXyPadsSurviveSaveLoadSaveByteForByte)
{
    QUAVAudioProcessor p;
    dressScenes (p);
    const auto first = blobOf (p);

    QUAVAudioProcessor fresh;
    load (fresh, first);
    EXPECT_TRUE (blobOf (fresh) == first);
    EXPECT_TRUE (fresh.scenes[3] == p.scenes[3]);
    EXPECT_TRUE (fresh.scenes[11] == p.scenes[11]);
    EXPECT_FALSE (fresh.isSceneSlotUsed (4));
    EXPECT_EQ (fresh.getXyPadsText(), p.getXyPadsText());

    // What was stored plays again after the load.
    ASSERT_TRUE (fresh.recallScene (3));
    EXPECT_FLOAT_EQ (fresh.volume[2].load(), 0.6f);
    EXPECT_FLOAT_EQ (fresh.holds[at (stepIndex (2, 7))].load(), 2.5f);
    EXPECT_EQ (fresh.laneParam[at (2 * kNumLanes + 5)].load(), tpPan);
    EXPECT_EQ (fresh.getLfoSettings (2, 0).wave, 6);
}

TEST (SceneState, ReaderRulesForSceneTracks)
{
    QUAVAudioProcessor p;
    const auto xml = parse (
        "<QUAV_SAMPLER_STATE><TRACK index=\"0\"/>"
        "<SCENE index=\"2\">"
        "<SCENE_TRACK index=\"0\" choke=\"3\" extras=\"0\" ratchets=\"0,9\" holds=\"0:99;1:-2\" chords=\"0:40\""
        " locks=\"0:5:100;0:5:200;1:1:0.1;1:1:0.1;1:1:0.1;1:1:0.1;1:1:0.1;1:1:0.1;1:1:0.1;1:1:0.1;1:1:0.9;70:1:0.5\"/>"
        "<SCENE_TRACK index=\"1\" extras=\"1\" choke=\"3\" insertOn=\"0\" sequenceLength=\"99\"/>"
        "<SCENE_TRACK index=\"16\" volume=\"0.1\"/>"
        "</SCENE>"
        "<SCENE index=\"-1\"/><SCENE index=\"16\"/><SCENE/>"
        "</QUAV_SAMPLER_STATE>");
    load (p, *xml);

    ASSERT_TRUE (p.isSceneSlotUsed (2));
    for (int s = 0; s < kNumScenes; ++s)
        EXPECT_EQ (p.isSceneSlotUsed (s), s == 2) << s;
    const auto& scene = p.scenes[2];
    const auto& t0 = scene.tracks[0];
    EXPECT_EQ (t0.sequenceLength, 64); // absent: 64
    EXPECT_FALSE (t0.extras);
    EXPECT_EQ (t0.choke, 0); // outside the extras block it is not read
    EXPECT_EQ (t0.steps[0].ratchet, 1);
    EXPECT_EQ (t0.steps[1].ratchet, 4);
    EXPECT_EQ (t0.steps[2].ratchet, 1);
    EXPECT_FLOAT_EQ (t0.steps[0].hold, 64.0f);
    EXPECT_FLOAT_EQ (t0.steps[1].hold, 0.0f);
    EXPECT_EQ (t0.steps[0].chord, 11);
    // The same lock twice fills two slots; a ninth lock of a step is dropped.
    EXPECT_EQ (t0.steps[0].locks[0], (StepLock { 5, 100.0f }));
    EXPECT_EQ (t0.steps[0].locks[1], (StepLock { 5, 200.0f }));
    EXPECT_EQ (t0.steps[1].locks[7], (StepLock { 1, 0.1f }));

    const auto& t1 = scene.tracks[1];
    EXPECT_TRUE (t1.extras);
    EXPECT_EQ (t1.choke, 3);
    EXPECT_FALSE (t1.insertOn[0]);
    EXPECT_TRUE (t1.insertOn[1]); // a missing character counts as on
    EXPECT_EQ (t1.sequenceLength, 64);

    // Tracks without a SCENE_TRACK keep the empty slot's track.
    EXPECT_EQ (scene.tracks[8].sequenceLength, kDefaultSequenceLength);
    EXPECT_FLOAT_EQ (scene.tracks[15].volume, 1.0f);
    EXPECT_FALSE (scene.insertsStored); // no insert1 anywhere
}
