// Guards the row model every knob, lock, lane and host parameter goes through: clamps,
// the special rows (CUTOFF limit, GRAIN POS, POOL) and the curve positions. A wrong curve
// moves every knob and every saved automation point.
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace quav;

namespace
{
constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
} // namespace

// The upper limit is the smaller of 20000 Hz and 0.49 times the sample rate. At 44100 that product
// is 21609, so the table's 20000 holds; at 32000 it is 15680 and at 22050 it is 10804.5.
TEST (TrackParamRows, CutoffIsLimitedByTheSampleRate)
{
    const struct
    {
        double rate;
        float stored;
    } cases[] = { { 44100.0, 20000.0f }, { 32000.0, 15680.0f }, { 22050.0, 10804.5f } };

    for (const auto& c : cases)
    {
        QUAVAudioProcessor p;
        // The rate has to be known before the value is set, because the limit is worked out from
        // it.
        p.prepareToPlay (c.rate, 512);
        p.setTrackParam (0, tpCutoff, 25000.0f);
        EXPECT_FLOAT_EQ (p.getTrackParam (0, tpCutoff), c.stored) << c.rate;
        p.setTrackParam (0, tpCutoff, 5.0f);
        EXPECT_FLOAT_EQ (p.getTrackParam (0, tpCutoff), 20.0f);
    }
}

// The stored field and the getter differ on purpose in this row: a negative position is kept as it
// is and only read back as 0, while the upper end is already limited to 1 when stored.
TEST (TrackParamRows, GrainPositionStoresBelowZeroButReadsInRange)
{
    QUAVAudioProcessor p;
    p.setTrackParam (0, tpGrainPos, -0.5f);
    EXPECT_FLOAT_EQ (p.grainPosition[0], -0.5f);
    EXPECT_FLOAT_EQ (p.getTrackParam (0, tpGrainPos), 0.0f);
    p.setTrackParam (0, tpGrainPos, 3.0f);
    EXPECT_FLOAT_EQ (p.grainPosition[0], 1.0f);
}

TEST (TrackParamRows, PoolRowAlsoPicksTheActiveSlotRoundingHalvesToEven)
{
    // The stored value keeps its fraction and only the active slot is rounded, halves going to the
    // even number: 2.5 picks slot 2 and 3.5 picks slot 4. Values outside 0 .. 64 are limited
    // first, so 70 gives 64 in both fields.
    const struct
    {
        float value, stored;
        int active;
    } cases[] = { { 2.5f, 2.5f, 2 }, { 3.5f, 3.5f, 4 }, { 70.0f, 64.0f, 64 }, { -3.0f, 0.0f, 0 }, { 7.0f, 7.0f, 7 } };

    QUAVAudioProcessor p;
    for (const auto& c : cases)
    {
        p.setTrackParam (5, tpPool, c.value);
        EXPECT_FLOAT_EQ (p.poolSlot[5], c.stored) << c.value;
        EXPECT_EQ (p.activePoolSlot[5], c.active) << c.value;
    }
}

TEST (TrackParamRows, ModulationOnlyRowsAndBadIndicesStoreNothing)
{
    QUAVAudioProcessor p;
    for (int row : { tpQuavIn, tpQuavOut, tpQuavScan })
    {
        p.setTrackParam (0, row, 0.3f);
        EXPECT_EQ (p.getTrackParam (0, row), 0.0f);
    }
    // Track 16 and row 63 are each one past the last valid index, and -1 is one before the first.
    // Setters must ignore them and getters answer 0.
    p.setTrackParam (16, tpVolume, 0.2f);
    p.setTrackParam (-1, tpVolume, 0.2f);
    p.setTrackParam (0, 63, 0.2f);
    p.setTrackParam (0, -1, 0.2f);
    EXPECT_EQ (p.getTrackParam (16, tpVolume), 0.0f);
    EXPECT_EQ (p.getTrackParam (0, 63), 0.0f);
    // Looks at every track, so a bad index that wrapped or was limited to a neighbouring track
    // would show up as a volume other than 1.
    for (int t = 0; t < kNumTracks; ++t)
        EXPECT_FLOAT_EQ (p.volume[static_cast<size_t> (t)], 1.0f);
}

TEST (TrackParamRows, EveryRowClampsToItsRangeAndRefusesNonFiniteValues)
{
    QUAVAudioProcessor p;
    for (int row = 0; row < kNumTrackParams; ++row)
    {
        // The modulation rows store nothing and the grain position keeps negative values, so the
        // common rule does not fit them; both have tests of their own above.
        if (row == tpQuavIn || row == tpQuavOut || row == tpQuavScan || row == tpGrainPos)
            continue;
        const auto& r = trackParamRanges[row];
        p.setTrackParam (1, row, r.maximum + 1000.0f);
        EXPECT_FLOAT_EQ (p.getTrackParam (1, row), r.maximum) << r.name;
        p.setTrackParam (1, row, r.minimum - 1000.0f);
        EXPECT_FLOAT_EQ (p.getTrackParam (1, row), r.minimum) << r.name;
        // A value a quarter of the way up must come back unchanged. For the cutoff that is 20 +
        // 0.25 * 19980 = 5015 Hz.
        const float inRange = r.minimum + 0.25f * (r.maximum - r.minimum);
        p.setTrackParam (1, row, inRange);
        EXPECT_FLOAT_EQ (p.getTrackParam (1, row), inRange) << r.name;
        // The in-range value is still stored when the first bad one arrives, so the check tells
        // falling back to the default from merely ignoring the call.
        for (float bad : { kNan, kInf, -kInf })
        {
            p.setTrackParam (1, row, bad);
            const float v = p.getTrackParam (1, row);
            EXPECT_TRUE (std::isfinite (v)) << r.name;
            // Resonance falls back to 0.7071 and not to the default in its table row.
            EXPECT_FLOAT_EQ (v, row == tpReso ? 0.7071f : r.defaultValue) << r.name;
        }
    }
}

TEST (GlobalParamRows, ClampAndIgnoreRowsOutsideTheTable)
{
    QUAVAudioProcessor p;
    // The last case sends NaN to the echo time after the first case has left it at 10, so a result
    // of 350 can only be the row's default and not the value kept from before.
    const struct
    {
        int row;
        float value, stored;
    } cases[] = { { gpEchoTime, 5.0f, 10.0f },
                  { gpEchoFeedback, 2.0f, 1.05f },
                  { gpMasterTranspose, 30.0f, 24.0f },
                  { gpMasterEqFirst, 1000.0f, 500.0f },
                  { gpMasterVolume, 1.5f, 1.5f },
                  { gpMasterFx2Mix, -1.0f, 0.0f },
                  { gpEchoTime, kNan, 350.0f } };
    for (const auto& c : cases)
    {
        p.setGlobalParam (c.row, c.value);
        EXPECT_FLOAT_EQ (p.getGlobalParam (c.row), c.stored) << globalParamRanges[c.row].name;
    }
    // Comparing the whole settings object catches a stray write to any effect field it holds, not
    // just to the row that was addressed.
    const auto before = p.getFxSettings();
    p.setGlobalParam (39, 0.3f);
    p.setGlobalParam (-1, 0.3f);
    EXPECT_EQ (p.getFxSettings(), before);
    EXPECT_EQ (p.getGlobalParam (39), 0.0f);
}

TEST (GlobalParamRows, MasterEqRowsShareTheTrackEqRanges)
{
    for (int g = gpMasterEqFirst; g <= gpMasterEqLast; ++g)
    {
        // Master EQ row g pairs with track row g + 25. Adding or moving a row in one table without
        // the other breaks this fixed distance.
        const auto& track = trackParamRanges[g + 25];
        EXPECT_EQ (globalParamRanges[g].minimum, track.minimum) << g;
        EXPECT_EQ (globalParamRanges[g].maximum, track.maximum) << g;
        EXPECT_EQ (globalParamRanges[g].powerOn, track.defaultValue) << g;
    }
}

TEST (ParameterCurves, PositionsOfKnownValues)
{
    // Cutoff is logarithmic, so its middle is sqrt (20 * 20000) = 632.456 Hz, while volume is
    // linear and has its middle at 0.75 of 1.5. Values below a row's minimum give position 0 and
    // not a negative one.
    const struct
    {
        int row;
        float value, position;
    } cases[] = { { tpCutoff, 632.456f, 0.5f }, { tpReso, 1.0f, 0.5f }, { tpAmpAttack, 1.25f, 0.5f },
                  { tpVolume, 0.75f, 0.5f },    { tpPan, 0.0f, 0.5f },  { tpCutoff, 5.0f, 0.0f },
                  { tpAmpAttack, -1.0f, 0.0f } };
    for (const auto& c : cases)
        EXPECT_NEAR (trackValueToPosition (c.row, c.value), c.position, 1e-4) << trackParamRanges[c.row].name;
}

TEST (ParameterCurves, ValuesAtKnownPositions)
{
    // A quarter of the way along the logarithmic range is 20 * 1000^0.25 = 112.47 Hz.
    EXPECT_NEAR (trackPositionToValue (tpCutoff, 0.25f), 112.47f, 0.01f);
    EXPECT_NEAR (trackPositionToValue (tpAmpRelease, 0.5f), 1.25f, 1e-5f);
    EXPECT_EQ (trackPositionToValue (tpAmpAttack, -0.3f), 0.0f);
    // Unlike the setters, which ignore a bad row, the curve functions limit it to the nearest
    // valid one, here 0 and 62.
    EXPECT_NEAR (trackPositionToValue (-4, 1.0f), trackParamRanges[0].maximum, 1e-6f); // row limited to 0
    EXPECT_NEAR (trackPositionToValue (99, 1.0f), trackParamRanges[62].maximum, 1e-6f);
}

TEST (ParameterCurves, EveryRowRoundTripsThroughItsPosition)
{
    // Going from position to value and back must end where it began, or a knob would drift each
    // time its value is stored and shown again. The pool row is included, so the curves must not
    // round to whole slots.
    for (int row = 0; row < kNumTrackParams; ++row)
        for (float n : { 0.0f, 0.1f, 0.37f, 0.5f, 0.81f, 1.0f })
        {
            const float v = trackPositionToValue (row, n);
            EXPECT_NEAR (trackValueToPosition (row, v), n, 2e-4f) << trackParamRanges[row].name << " at " << n;
        }
}

TEST (HostParameterMapping, MasterRowsUseTheirOwnRangeAndLogFlag)
{
    QuavHostParameter echoTime ("echo_time", "Echo Time", -1, gpEchoTime, 10.0f, 2000.0f, 350.0f, true);
    QuavHostParameter tilt ("master_tilt", "Tilt", -1, gpMasterTilt, 0.0f, 1.0f, 0.5f, false);
    // The log flag is false here, yet the checks below expect the logarithmic middle: a track
    // parameter takes its curve from its row, and only master rows, with track -1, go by the flag.
    QuavHostParameter cutoff ("t01_cutoff", "T1 Cutoff", 0, tpCutoff, 20.0f, 20000.0f, 20000.0f, false);

    EXPECT_NEAR (denormaliseParameterValue (echoTime, 0.5f), std::sqrt (10.0f * 2000.0f), 0.01f);
    EXPECT_NEAR (normaliseParameterValue (echoTime, 141.42f), 0.5f, 1e-4f);
    EXPECT_NEAR (normaliseParameterValue (tilt, 0.25f), 0.25f, 1e-6f);
    EXPECT_NEAR (normaliseParameterValue (cutoff, 632.456f), 0.5f, 1e-4f);

    for (auto* p : { &echoTime, &tilt, &cutoff })
    {
        for (float n : { 0.0f, 0.2f, 0.5f, 0.9f, 1.0f })
            EXPECT_NEAR (normaliseParameterValue (*p, denormaliseParameterValue (*p, n)), n, 2e-4f);
        // NaN must not reach the engine through the mapping, so it turns into the parameter's
        // default, and values above the maximum end at position 1.
        EXPECT_TRUE (std::isfinite (denormaliseParameterValue (*p, kNan)));
        EXPECT_FLOAT_EQ (denormaliseParameterValue (*p, kNan), p->defaultValue);
        EXPECT_EQ (normaliseParameterValue (*p, p->maximum * 10.0f), 1.0f);
    }
}

TEST (HostParameterText, ShowsAndParsesUnitsAsHostsDisplayThem)
{
    QuavHostParameter cutoff ("t01_cutoff", "T1 Cutoff", 0, tpCutoff, 20.0f, 20000.0f, 20000.0f, false);
    QuavHostParameter pan ("t01_pan", "T1 Pan", 0, tpPan, -1.0f, 1.0f, 0.0f, false);
    QuavHostParameter vol ("t01_volume", "T1 Volume", 0, tpVolume, 0.0f, 1.5f, 1.0f, false);
    QuavHostParameter echoTime ("echo_time", "Echo Time", -1, gpEchoTime, 10.0f, 2000.0f, 350.0f, true);
    QuavHostParameter tilt ("master_tilt", "Tilt", -1, gpMasterTilt, 0.0f, 1.0f, 0.5f, false);

    // The arguments are positions, not values. Position 0.25 on the pan's -1 .. 1 range is -0.5,
    // shown as L50, and 0.5 on the echo time is the logarithmic middle, about 141 ms.
    EXPECT_EQ (cutoff.getText (0.5f, 32), juce::String ("632 Hz"));
    EXPECT_EQ (cutoff.getText (1.0f, 32), juce::String ("20.00 kHz"));
    EXPECT_EQ (pan.getText (0.5f, 32), juce::String ("C"));
    EXPECT_EQ (pan.getText (0.25f, 32), juce::String ("L50"));
    EXPECT_EQ (pan.getText (1.0f, 32), juce::String ("R100"));
    EXPECT_EQ (vol.getText (0.0f, 32), juce::String ("-inf dB"));
    EXPECT_EQ (echoTime.getText (0.5f, 32), juce::String ("141 ms"));

    EXPECT_NEAR (cutoff.getValueForText ("2.5k"), trackValueToPosition (tpCutoff, 2500.0f), 1e-5f);
    EXPECT_NEAR (cutoff.getValueForText ("2500 Hz"), trackValueToPosition (tpCutoff, 2500.0f), 1e-5f);
    // Parsing returns a position again: -6 dB is a gain of 10^(-6 / 20) = 0.501187, which on the 0
    // .. 1.5 volume range is about 0.334.
    EXPECT_NEAR (vol.getValueForText ("-6 dB"), trackValueToPosition (tpVolume, 0.501187f), 1e-4f);
    EXPECT_NEAR (tilt.getValueForText ("50%"), 0.5f, 1e-6f);
}

TEST (HostParameterValue, HostChangesAreParkedUnlessThePushIsRunning)
{
    QuavHostParameter vol ("t01_volume", "T1 Volume", 0, tpVolume, 0.0f, 1.5f, 1.0f, false);
    EXPECT_NEAR (vol.getValue(), 1.0f / 1.5f, 1e-6f);
    EXPECT_FALSE (vol.pending);

    // A host value above 1 is limited before it is kept, and the pending flag marks it as waiting
    // to be applied.
    vol.setValue (2.0f);
    EXPECT_EQ (vol.getValue(), 1.0f);
    // exchange reads the flag and clears it in one step, so the next check starts from a clean
    // state.
    EXPECT_TRUE (vol.pending.exchange (false));

    // A value pushed to the host must not raise the flag, or the plug-in's own change would come
    // back as if the host had made it.
    vol.pushToHost (0.25f);
    EXPECT_EQ (vol.getValue(), 0.25f);
    EXPECT_FALSE (vol.pending);

    // A non-finite host value stands for the default.
    vol.setValue (kNan);
    EXPECT_NEAR (vol.getValue(), 1.0f / 1.5f, 1e-6f);
    EXPECT_TRUE (vol.pending.exchange (false));
}
