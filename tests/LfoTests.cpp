// Guards the LFOs and the sounding value of a track parameter: the eleven waves, how the
// trigger modes answer a hit, fades, synced clocks locked to the song position, the offsets
// LFOs add along each row's curve, and the order hand > step lock > lane > stored value.
// A fault here makes modulation drift, restart at the wrong moment, leave a parameter's
// range, lets a lane or lock override a knob that is being held, or leaves a row modulated
// after its LFO moved elsewhere.

#include "RenderTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quav;
using namespace quav::test;

namespace
{
constexpr double kRate = 48000.0;

struct Lfo : public ::testing::Test
{
    Lfo() { p.prepareToPlay (kRate, 512); }

    // LFO 0 of track 0 with one destination.
    void setLfo (int wave, int trig, int row = tpPan, float depth = 1.0f, float start = 0.0f, float fade = 0.0f)
    {
        LfoSettings s = p.getLfoSettings (0, 0);
        s.wave = wave;
        s.trig = trig;
        s.sync = false;
        s.rate = 1.0f;
        s.start = start;
        s.fade = fade;
        s.on = true;
        s.param = { row, -1, -1, -1 };
        s.depth = { depth, 0.0f, 0.0f, 0.0f };
        p.setLfoSettings (0, 0, s);
    }

    // Sets the clock so one cycle takes `samplesPerCycle` samples.
    void setClock (double samplesPerCycle, double phase = 0.0, double sinceTrigger = 0.0)
    {
        p.lfoIncrement[0] = 1.0 / samplesPerCycle;
        p.lfoPhase[0] = phase;
        p.lfoSinceTrigger[0] = sinceTrigger;
    }

    QUAVAudioProcessor p;
};
} // namespace

TEST_F (Lfo, WavesHaveTheirShapes)
{
    struct Case
    {
        int wave;
        double x;
        float expected;
    };
    const Case cases[] = {
        { 0, 0.125, 0.5f },  { 0, 0.5, 0.0f },   { 0, 0.875, -0.5f }, { 1, 0.25, 1.0f },   { 1, 0.75, -1.0f },
        { 2, 0.25, 1.0f },   { 2, 0.75, -1.0f }, { 3, 0.0, 1.0f },    { 3, 0.75, -0.5f },  { 4, 0.3, 0.3f },
        { 4, 7.3, 0.3f },    { 5, 0.0, 1.0f },   { 5, 0.999999, 0.0f }, { 99, 0.3, 0.0f },
    };
    for (const auto& c : cases)
    {
        p.lfoWave[0].store (c.wave);
        EXPECT_NEAR (p.getLfoWave (0, 0, c.x), c.expected, 1.0e-4) << "wave " << c.wave << " at " << c.x;
    }
}

TEST_F (Lfo, DesignWavesFollowTheDrawnSteps)
{
    for (int k = 0; k < kLfoDesignPoints; ++k)
        p.lfoDesign[static_cast<size_t> (k)].store (k % 2 == 0 ? 1.0f : -1.0f);
    p.lfoWave[0].store (9);
    EXPECT_FLOAT_EQ (p.getLfoWave (0, 0, 0.5 / 16.0), 1.0f);
    EXPECT_FLOAT_EQ (p.getLfoWave (0, 0, 1.5 / 16.0), -1.0f);
    p.lfoWave[0].store (10);
    EXPECT_NEAR (p.getLfoWave (0, 0, 0.5 / 16.0), 0.0f, 1.0e-5) << "smooth halfway between +1 and -1";
    EXPECT_NEAR (p.getLfoWave (0, 0, 15.0 / 16.0), -1.0f, 1.0e-5);
}

TEST_F (Lfo, RandomLevelsRepeatPerCycleAndDifferBetweenLfos)
{
    p.lfoWave[0].store (6);
    p.lfoWave[1].store (6);
    p.lfoWave[3].store (6);
    std::vector<float> first, again, otherLfo, otherTrack;
    for (int k = 0; k < 8; ++k)
    {
        first.push_back (p.getLfoWave (0, 0, k + 0.2));
        again.push_back (p.getLfoWave (0, 0, k + 0.7));
        otherLfo.push_back (p.getLfoWave (0, 1, k + 0.2));
        otherTrack.push_back (p.getLfoWave (1, 0, k + 0.2));
        EXPECT_GE (first.back(), -1.0f);
        EXPECT_LE (first.back(), 1.0f);
    }
    EXPECT_EQ (first, again);
    EXPECT_NE (first, otherLfo);
    EXPECT_NE (first, otherTrack);

    // DRIFT starts each cycle on that cycle's level.
    p.lfoWave[0].store (7);
    EXPECT_FLOAT_EQ (p.getLfoWave (0, 0, 3.0), first[3]);
}

TEST_F (Lfo, FollowReadsTheFollowedTracksLevel)
{
    p.lfoWave[0].store (8);
    p.lfoFollower[0].store (5);
    p.followLevel[5] = 0.0f;
    EXPECT_FLOAT_EQ (p.getLfoWave (0, 0, 0.3), 0.0f);
    p.followLevel[5] = 0.25f;
    EXPECT_FLOAT_EQ (p.getLfoWave (0, 0, 0.3), 0.5f);
    p.followLevel[5] = 0.6f;
    EXPECT_FLOAT_EQ (p.getLfoWave (0, 0, 0.3), 1.0f);
    p.lfoFollower[0].store (-1);
    p.followLevel[0] = 0.1f;
    EXPECT_FLOAT_EQ (p.getLfoWave (0, 0, 0.3), 0.2f);
}

TEST_F (Lfo, TriggerModesAnswerHits)
{
    struct Case
    {
        int wave, trig;
        float start;
        double since; // cycles since the hit
        float expected;
    };
    const Case cases[] = {
        { 4, 1, 0.0f, 0.3, 0.3f },    // TRIG: RAMP restarted by the hit
        { 4, 1, 0.25f, 0.0, 0.25f },  // TRIG with start 0.25 begins a quarter in
        { 3, 3, 0.0f, 0.5, 0.0f },    // ONE on SAW: halfway down
        { 3, 3, 0.0f, 5.0, -1.0f },   // ONE: stays near −1 after its cycle
        { 0, 4, 0.0f, 0.25, 1.0f },   // HALF on TRI: up to 1
        { 0, 4, 0.0f, 3.0, 0.0f },    // HALF: back at 0 and holds there
    };
    for (const auto& c : cases)
    {
        setLfo (c.wave, c.trig, tpPan, 1.0f, c.start);
        setClock (1000.0, 0.77, c.since);
        EXPECT_NEAR (p.getLfoValue (0, 0, 0), c.expected, 1.0e-4) << c.wave << "/" << c.trig << " " << c.since;
    }

    // FREE ignores hits: its value follows the free-running phase.
    setLfo (4, 0);
    setClock (1000.0, 0.4, 0.0);
    p.retriggerLfos (0, 0);
    EXPECT_NEAR (p.getLfoValue (0, 0, 0), 0.4f, 1.0e-6);
}

TEST_F (Lfo, HoldSamplesTheFreeWaveAtEachHit)
{
    setLfo (4, 2);
    setClock (1000.0, 0.1);
    p.retriggerLfos (0, 200); // the free wave at 0.1 + 200/1000
    EXPECT_NEAR (p.getLfoValue (0, 0, 0), 0.3f, 1.0e-6);
    EXPECT_NEAR (p.getLfoValue (0, 0, 900), 0.3f, 1.0e-6) << "held until the next hit";
    p.lfoPhase[0] = 0.6;
    p.retriggerLfos (0, 0);
    EXPECT_NEAR (p.getLfoValue (0, 0, 0), 0.6f, 1.0e-6);
}

TEST_F (Lfo, RetriggerReadsZeroAtTheHitsSample)
{
    setLfo (4, 1);
    setClock (1000.0);
    p.retriggerLfos (0, 300);
    EXPECT_NEAR (p.getLfoValue (0, 0, 300), 0.0f, 1.0e-9);
    EXPECT_NEAR (p.getLfoValue (0, 0, 400), 0.1f, 1.0e-6);
}

TEST_F (Lfo, FadesSpanSixteenCyclesPerUnit)
{
    struct Case
    {
        float fade;
        double since;
        float expected;
    };
    // SQUARE at 1 for the first half of each cycle.
    for (const auto c : { Case { -0.5f, 0.25, 0.25f / 8.0f }, Case { -0.5f, 8.25, 1.0f }, Case { 0.5f, 4.25, 0.46875f },
                          Case { 0.5f, 8.25, 0.0f }, Case { 0.0f, 100.25, 1.0f } })
    {
        setLfo (2, 1, tpPan, 1.0f, 0.0f, c.fade);
        setClock (1000.0, 0.0, c.since);
        EXPECT_NEAR (p.getLfoValue (0, 0, 0), c.expected, 1.0e-5) << c.fade << " " << c.since;
    }
}

TEST_F (Lfo, OffsetsAddUpAndSkipIdleLfos)
{
    setLfo (4, 1, tpPan, 0.5f);
    setClock (1000.0, 0.0, 0.5);
    LfoSettings second = p.getLfoSettings (0, 1);
    second.on = true;
    second.wave = 2; // SQUARE
    second.trig = 1;
    second.param = { tpPan, tpCutoff, -1, -1 };
    second.depth = { -0.25f, 0.0f, 0.0f, 0.0f };
    p.setLfoSettings (0, 1, second);
    p.lfoSinceTrigger[1] = 0.1;

    p.applyLfos (0, 0);
    EXPECT_NEAR (p.lfoOffset[tpPan].load(), 0.5f * 0.5f - 0.25f, 1.0e-6);
    EXPECT_FLOAT_EQ (p.lfoOffset[tpCutoff].load(), 0.0f);

    // Switched off or without depth: nothing is added.
    p.lfoOn[0].store (false);
    p.lfoDepthAmount[4].store (0.0f);
    p.applyLfos (0, 0);
    EXPECT_FLOAT_EQ (p.lfoOffset[tpPan].load(), 0.0f);
}

TEST_F (Lfo, AnLfoMovedToAnotherRowLeavesTheOldRowUnmodulated)
{
    setLfo (4, 1, tpPan, 0.5f);
    setClock (1000.0, 0.0, 0.5);
    p.applyLfos (0, 0);
    const float panOffset = p.lfoOffset[tpPan].load();
    ASSERT_NE (panOffset, 0.0f);

    // The same LFO now moves the cutoff: the pan's offset must not linger.
    setLfo (4, 1, tpCutoff, 0.5f);
    setClock (1000.0, 0.0, 0.5);
    p.applyLfos (0, 0);
    EXPECT_EQ (p.lfoOffset[tpPan].load(), 0.0f);
    EXPECT_EQ (p.lfoOffset[tpCutoff].load(), panOffset);

    // And switched off, the cutoff too returns to its stored value.
    p.lfoOn[0].store (false);
    p.applyLfos (0, 0);
    EXPECT_EQ (p.lfoOffset[tpCutoff].load(), 0.0f);
}

TEST_F (Lfo, FullDepthOnCutoffSweepsTheWholeRangeInOctaves)
{
    p.setTrackParam (0, tpCutoff, 632.456f);
    setLfo (1, 0, tpCutoff, 1.0f);
    setClock (1000.0, 0.25);
    p.applyLfos (0, 0);
    EXPECT_NEAR (p.getModulatedTrackParam (0, tpCutoff), 20000.0f, 1.0f);
    setClock (1000.0, 0.75);
    p.applyLfos (0, 0);
    EXPECT_NEAR (p.getModulatedTrackParam (0, tpCutoff), 20.0f, 0.01f);
    setClock (1000.0, 0.0);
    p.applyLfos (0, 0);
    EXPECT_NEAR (p.getModulatedTrackParam (0, tpCutoff), 632.456f, 0.01f);
}

TEST_F (Lfo, CurvesKeepModulatedValuesInRange)
{
    struct Case
    {
        int row;
        float base, offset, expected;
    };
    const Case cases[] = {
        { tpPan, 0.0f, 0.25f, 0.5f },             // linear −1..1
        { tpPan, 0.8f, 0.5f, 1.0f },              // clamped at the top
        { tpAmpRelease, 1.25f, 0.0f, 1.25f },      // no offset: unchanged
        { tpAmpRelease, 1.25f, 0.5f, 10.0f },      // cubic: ∛0.125 = 0.5, +0.5 = 1
        { tpAmpRelease, 1.25f, -0.25f, 0.15625f }, // 0.25³ × 10
    };
    for (const auto& c : cases)
    {
        p.setTrackParam (0, c.row, c.base);
        p.lfoOffset[static_cast<size_t> (c.row)].store (c.offset);
        EXPECT_NEAR (p.getModulatedTrackParam (0, c.row), c.expected, 1.0e-4) << c.row;
    }
}

TEST_F (Lfo, HandBeatsLockBeatsLaneBeatsStored)
{
    p.setTrackParam (0, tpPan, 0.1f);
    EXPECT_FLOAT_EQ (p.getModulatedTrackParam (0, tpPan), 0.1f);

    std::array<float, kLaneCells> cells {};
    cells.fill (0.3f);
    p.setTrackLane (0, 0, tpPan, cells.data());
    EXPECT_FLOAT_EQ (p.getModulatedTrackParam (0, tpPan), 0.1f) << "no lane position yet";
    p.lanePosition[0].store (2.0);
    EXPECT_FLOAT_EQ (p.getModulatedTrackParam (0, tpPan), 0.3f);

    p.stepLockNow[tpPan].store (0.5f);
    EXPECT_FLOAT_EQ (p.getModulatedTrackParam (0, tpPan), 0.5f);

    p.heldTrackParams[0].store (uint64_t { 1 } << tpPan);
    EXPECT_FLOAT_EQ (p.getModulatedTrackParam (0, tpPan), 0.1f);
    p.heldTrackParams[0].store (0);
    p.heldByXyTrackParams[0].store (uint64_t { 1 } << tpPan);
    EXPECT_FLOAT_EQ (p.getModulatedTrackParam (0, tpPan), 0.1f);

    // The LFO still moves a held parameter around the hand's value.
    p.lfoOffset[tpPan].store (0.25f);
    EXPECT_NEAR (p.getModulatedTrackParam (0, tpPan), 0.6f, 1.0e-6);
}

TEST_F (Lfo, SyncedLfoLocksToTheSongPosition)
{
    // "1/4": one cycle per quarter note at any tempo, phase 0 on every quarter note.
    setLfo (4, 0);
    p.lfoSync[0].store (true);
    p.lfoDivision[0].store (7);
    for (const double bpm : { 90.0, 140.0 })
    {
        TransportPosition pos;
        pos.hasPpq = true;
        pos.ppq = 3.0;
        pos.bpm = bpm;
        pos.isPlaying = true;
        p.startLfoBlock (512, pos, true);
        EXPECT_NEAR (p.lfoIncrement[0], bpm / (60.0 * kRate), 1.0e-12) << bpm;
        EXPECT_NEAR (p.getLfoValue (0, 0, 0), 0.0f, 1.0e-6) << bpm;
        pos.ppq = 3.5;
        p.startLfoBlock (512, pos, true);
        EXPECT_NEAR (p.getLfoValue (0, 0, 0), 0.5f, 1.0e-6) << bpm;
    }

    // Free rate: rate ÷ sample rate, and the phase runs on after the block.
    p.lfoSync[0].store (false);
    p.lfoFreeRate[0].store (4.8f);
    TransportPosition stopped;
    p.startLfoBlock (480, stopped, false);
    EXPECT_NEAR (p.lfoIncrement[0], 4.8 / kRate, 1.0e-9);
    const double before = p.lfoPhase[0];
    p.finishLfoBlock (480);
    EXPECT_NEAR (p.lfoPhase[0] - before, 0.048, 1.0e-6);
}

TEST_F (Lfo, StepAuditionPlacesFreeSyncedLfosAtTheStep)
{
    setLfo (4, 0);
    p.lfoSync[0].store (true);
    p.lfoDivision[0].store (8); // "1/2": two quarter notes
    p.syncAuditionLfos (0, 6);  // 1.5 quarter notes in
    EXPECT_NEAR (p.lfoPhase[0], 0.75, 1.0e-12);
    p.lfoTrig[0].store (1);
    p.lfoPhase[0] = 0.0;
    p.syncAuditionLfos (0, 6);
    EXPECT_DOUBLE_EQ (p.lfoPhase[0], 0.0) << "only FREE LFOs follow the audition";
}

TEST_F (Lfo, DisplayShowsTheLastSampleOfTheBlock)
{
    setLfo (4, 0);
    setClock (1000.0, 0.0);
    p.finishLfoBlock (501);
    EXPECT_NEAR (p.lfoDisplay[0].load(), 0.5f, 1.0e-6);
    EXPECT_NEAR (p.lfoPhase[0], 0.501, 1.0e-9);
}
