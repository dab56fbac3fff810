// Guards the reads a track makes once per control period: each one skips work when nothing
// moved (an EQ whose values did not change, LFOs with nowhere to go), so these tests check
// that a change is never mistaken for "nothing moved" and reaches the sound at the next
// period, through every path a row's value can take.

#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace quav;

namespace
{
constexpr double kRate = 48000.0;
constexpr int kTrack = 3;

struct ControlPeriodReads : ::testing::Test
{
    QUAVAudioProcessor p;
    VoiceParams params;

    void SetUp() override
    {
        p.prepareToPlay (kRate, 512);
        p.prepareSoundShaping (kRate);
    }

    // One control period's reads of the track.
    void readPeriod() { p.updateVoiceParameters (kTrack, params, true); }

    float madeFrom (int eqRow) const
    {
        return p.trackEqs[static_cast<size_t> (kTrack)].madeFrom[static_cast<size_t> (eqRow - tpEqLowFreq)];
    }

    std::atomic<float>& lock (int row) { return p.stepLockNow[static_cast<size_t> (kTrack * kNumTrackParams + row)]; }
};

struct EqRowCase
{
    int row;
    float stored, locked;
};

// The first, a middle and the last of the EQ's rows, so every place in the pass that
// compares them is covered.
const EqRowCase kEqRowCases[] = {
    { tpEqLowFreq, 180.0f, 95.0f },
    { tpEqHighGain, 6.0f, -9.0f },
    { tpEqHcutSlope, 2.0f, 1.0f },
};
} // namespace

TEST_F (ControlPeriodReads, EqRowChangesReachTheEqAtTheNextPeriod)
{
    for (const auto& c : kEqRowCases)
    {
        SCOPED_TRACE (c.row);
        readPeriod();
        const float before = madeFrom (c.row);
        ASSERT_NE (before, c.stored);

        // A stored change, with every other row as it was.
        p.setTrackParam (kTrack, c.row, c.stored);
        readPeriod();
        EXPECT_EQ (madeFrom (c.row), c.stored);

        // A step lock stands in for the stored value, and its end brings that value back.
        lock (c.row).store (c.locked);
        readPeriod();
        EXPECT_EQ (madeFrom (c.row), c.locked);
        lock (c.row).store (std::numeric_limits<float>::quiet_NaN());
        readPeriod();
        EXPECT_EQ (madeFrom (c.row), c.stored);

        // A hold on the row takes the longer path and still reads the stored value over a lock.
        lock (c.row).store (c.locked);
        p.heldTrackParams[static_cast<size_t> (kTrack)].store (uint64_t { 1 } << c.row);
        readPeriod();
        EXPECT_EQ (madeFrom (c.row), c.stored);
        p.heldTrackParams[static_cast<size_t> (kTrack)].store (0);
        lock (c.row).store (std::numeric_limits<float>::quiet_NaN());

        p.setTrackParam (kTrack, c.row, before);
        readPeriod();
        EXPECT_EQ (madeFrom (c.row), before);
    }
}

TEST_F (ControlPeriodReads, AGainChangeMakesTheEqShapeTheSound)
{
    readPeriod();
    ASSERT_TRUE (p.trackEqs[static_cast<size_t> (kTrack)].flat);
    p.setTrackParam (kTrack, tpEqLmidGain, 9.0f);
    readPeriod();
    EXPECT_FALSE (p.trackEqs[static_cast<size_t> (kTrack)].flat);
    p.setTrackParam (kTrack, tpEqLmidGain, 0.0f);
    readPeriod();
    EXPECT_TRUE (p.trackEqs[static_cast<size_t> (kTrack)].flat);
}

// Rows outside the EQ read through the same shortcut when nothing holds, lanes or moves the
// track: a lock, its end and a stored change each show in the period that follows.
TEST_F (ControlPeriodReads, RowLocksAndStoredValuesShowInTheNextPeriod)
{
    p.setTrackParam (kTrack, tpVolume, 0.4f);
    readPeriod();
    EXPECT_FLOAT_EQ (params.volumeTarget, 0.4f);
    lock (tpVolume).store (0.9f);
    readPeriod();
    EXPECT_FLOAT_EQ (params.volumeTarget, 0.9f);
    lock (tpVolume).store (std::numeric_limits<float>::quiet_NaN());
    readPeriod();
    EXPECT_FLOAT_EQ (params.volumeTarget, 0.4f);

    p.setTrackParam (kTrack, tpSendEcho, 0.3f);
    readPeriod();
    EXPECT_FLOAT_EQ (params.sendEcho, 0.3f);
}

// An LFO moves its rows whichever of its four places holds the destination, also when the
// places before it name a row without depth or have depth without a row.
TEST_F (ControlPeriodReads, AnyDestinationPlaceOfAnLfoMovesItsRow)
{
    for (int place = 0; place < kLfoDestinations; ++place)
    {
        SCOPED_TRACE (place);
        LfoSettings s = p.getLfoSettings (kTrack, 1);
        s.on = true;
        s.wave = 4; // RAMP, with a level above 0 at the clock set below
        s.trig = 1;
        s.sync = false;
        s.param = { tpCutoff, -1, tpPan, -1 };
        s.depth = { 0.0f, 0.7f, 0.0f, 0.7f };
        s.param[static_cast<size_t> (place)] = tpSendSpace;
        s.depth[static_cast<size_t> (place)] = 0.5f;
        p.setLfoSettings (kTrack, 1, s);
        const auto i = static_cast<size_t> (kTrack * kLfosPerTrack + 1);
        p.lfoIncrement[i] = 1.0 / 1000.0;
        p.lfoSinceTrigger[i] = 0.5;

        p.applyLfos (kTrack, 0);
        const auto offset = [this] (int row)
        { return p.lfoOffset[static_cast<size_t> (kTrack * kNumTrackParams + row)].load(); };
        EXPECT_NEAR (offset (tpSendSpace), 0.25f, 1.0e-6f);
        EXPECT_EQ (offset (tpCutoff), 0.0f);
        EXPECT_EQ (offset (tpPan), 0.0f);

        // Without depth anywhere the row returns to its stored value.
        s.depth = { 0.0f, 0.0f, 0.0f, 0.0f };
        p.setLfoSettings (kTrack, 1, s);
        p.applyLfos (kTrack, 0);
        EXPECT_EQ (offset (tpSendSpace), 0.0f);
    }
}
