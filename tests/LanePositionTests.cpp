// Guards how the panel reads automation lanes: a play position that runs on without limit
// when audio blocks stop coming (knobs would race ahead of the sound) or runs backwards,
// and a lane value mapped to a pad position on another curve than the one the pad writes
// with (the XY dot and a lane-driven knob would show a value the lane does not hold).
#include "editor/refresh/LanePosition.h"

#include "processor/ParamTables.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

using namespace quav;
using quav::lanes::playPosition;
using quav::lanes::xyPositionOfValue;

TEST (LanePosition, PlayPositionRunsOnAtMostTwoHundredMilliseconds)
{
    // 48 kHz, 6000 samples per 16th: 8 steps per second.
    const struct
    {
        double blockStep, blockMs, nowMs, expected;
    } cases[] = {
        { 4.0, 1000.0, 1000.0, 4.0 }, { 4.0, 1000.0, 1100.0, 4.8 },
        { 4.0, 1000.0, 1200.0, 5.6 }, { 4.0, 1000.0, 1900.0, 5.6 }, // capped
        { 4.0, 1000.0, 900.0, 4.0 },                                // a block stamped after now: no step back
    };
    for (const auto& c : cases)
        EXPECT_NEAR (playPosition (c.blockStep, c.blockMs, c.nowMs, 48000.0, 6000.0), c.expected, 1.0e-9)
            << "now " << c.nowMs;
    EXPECT_NEAR (playPosition (2.0, 0.0, 100.0, 48000.0, 0.0), 2.0 + 4800.0, 1.0e-6) << "no division by zero";
}

TEST (LanePosition, LaneValuesReadBackAsThePositionsThePadWroteThem)
{
    QUAVAudioProcessor p;
    p.sampleRate.store (48000.0);
    const int ids[] = { tpCutoff,
                        tpReso,
                        tpPan,
                        tpPitch,
                        tpAmpAttack,
                        tpGrainSize,
                        tpSendEcho,
                        tpEqLowFreq,
                        tpEqHighGain,
                        tpSpacePre,
                        -1 - gpEchoTime,
                        -1 - gpEchoFeedback,
                        -1 - gpEchoLevel,
                        -1 - gpMasterVolume,
                        -1 - gpMasterTranspose,
                        -1 - gpMasterEqFirst,
                        -1 - gpMasterEqLast,
                        -1 - gpSpaceSize,
                        -1 - gpMasterFx2Mix };
    for (const int id : ids)
        for (const float position : { 0.0f, 0.2f, 0.5f, 0.9f, 1.0f })
        {
            p.applyXyTarget (id, 3, position, false);
            const float stored = id >= 0 ? p.getTrackParam (3, id) : p.getGlobalParam (-1 - id);
            EXPECT_NEAR (xyPositionOfValue (id, stored), position, 2.0e-4) << "id " << id << " at " << position;
        }
}

TEST (LanePosition, ValuesOutsideThePadSpanAndUnknownIdsStayInRange)
{
    const struct
    {
        int id;
        float value, expected;
    } cases[] = {
        { tpCutoff, 20.0f, 0.0f }, // the row reaches below the pad's 80 Hz
        { tpReso, 10.0f, 1.0f },   // and above its 8
        { tpAmpAttack, -1.0f, 0.0f }, { -1 - gpEchoTime, 5.0f, 0.0f }, { 63, 0.5f, 0.0f }, { -40, 0.5f, 0.0f },
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (xyPositionOfValue (c.id, c.value), c.expected) << "id " << c.id;
}
