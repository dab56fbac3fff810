// Guards the XY pads: a wrong value mapping for a target, corners that share a target
// applied twice, a drive that runs at the wrong speed (or below the tempo floor), the
// centre not kept inside the pad, a release that does not restore or that records its
// restore (or switches REC), HOLD losing the values, pads outside 0..16 accepted, and an XY
// hold that clears a knob's hold on the same row.
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quav;

namespace
{
// A pad line: CORNERS, HOLD, on, axis targets, corner targets, corner flags, drive.
juce::String line (bool corners, bool hold, const char* axis, const char* cornerTargets, const char* invert = "0000",
                   const char* drive = "0,2,0.7")
{
    return juce::String (corners ? "1" : "0") + "|" + (hold ? "1" : "0") + "|1|" + axis + "|" + cornerTargets + "|"
           + invert + "|" + drive;
}

struct XyPads : ::testing::Test
{
    QUAVAudioProcessor p;

    XyPad& pad (int i) { return p.xyPads[static_cast<size_t> (i)]; }

    int boundLanes (int t) const
    {
        int n = 0;
        for (int l = 0; l < kNumLanes; ++l)
            n += p.laneParam[static_cast<size_t> (t * kNumLanes + l)].load() >= 0 ? 1 : 0;
        return n;
    }

    // Ticks the drive of the engaged pads at `ms` after the pad's last tick.
    void tickAfter (int padIndex, double ms)
    {
        const double now = pad (padIndex).lastTickMs + ms;
        p.runXyDriveTick (now);
    }

    // The clock the lanes record against: the last block ran at step 0 a moment ago.
    void armRecording()
    {
        p.recording.store (true);
        p.transportRunning.store (true);
        p.lastBlockRan.store (true);
        p.lastBlockStep.store (0.0);
        p.lastBlockTimeMs.store (juce::Time::getMillisecondCounterHiRes());
    }
};
} // namespace

TEST_F (XyPads, CutoffAndResoUseTheirOwnNarrowerRanges)
{
    struct Case
    {
        int target;
        float position, value;
    };
    const Case cases[] = {
        { tpCutoff, 0.0f, 80.0f },  { tpCutoff, 0.5f, 80.0f * std::sqrt (250.0f) }, { tpCutoff, 1.0f, 20000.0f },
        { tpReso, 0.0f, 0.4f },     { tpReso, 1.0f, 8.0f },                         { tpPan, 0.75f, 0.5f },
        { tpCutoff, 2.0f, 20000.0f }, // positions are clamped
    };
    for (const auto& c : cases)
    {
        p.applyXyTarget (c.target, 3, c.position);
        EXPECT_NEAR (p.getTrackParam (3, c.target), c.value, c.value * 1.0e-4f + 1.0e-5f) << c.target;
        EXPECT_NEAR (p.getXyTargetPosition (c.target, 3), std::clamp (c.position, 0.0f, 1.0f), 1.0e-4f);
    }
    // A cutoff below the pad's range sits at the bottom of the pad.
    p.setTrackCutoff (3, 40.0f);
    EXPECT_FLOAT_EQ (p.getXyTargetPosition (tpCutoff, 3), 0.0f);
}

TEST_F (XyPads, MasterTargetsMoveGlobalRows)
{
    p.applyXyTarget (-1 - gpMasterVolume, 0, 0.25f);
    EXPECT_NEAR (p.getGlobalParam (gpMasterVolume), 0.5f, 1.0e-5f);
    p.applyXyTarget (-1 - gpEchoTime, 0, 1.0f);
    EXPECT_NEAR (p.getGlobalParam (gpEchoTime), 2000.0f, 1.0e-2f);
    EXPECT_NEAR (p.getXyTargetPosition (-1 - gpEchoTime, 0), 1.0f, 1.0e-5f);
}

TEST_F (XyPads, PadsOutsideZeroToSixteenAreRefused)
{
    juce::StringArray lines;
    for (int i = 0; i < kNumTracks; ++i)
        lines.add (line (false, false, "5,6,0,0", "5,6,7,57"));
    lines.add (line (false, false, "-14,-1,-1,-1", "-14,-1,-2,-3"));
    p.setXyPadsText (lines.joinIntoString ("\n"));

    for (const int bad : { -1, -17, 17, 1000 })
        EXPECT_FALSE (p.startXyDrive (bad, 0.5f, 0.5f, 0)) << bad;
    EXPECT_TRUE (p.startXyDrive (16, 0.5f, 0.5f, 7));
    EXPECT_EQ (pad (16).track, 7);
    EXPECT_TRUE (p.startXyDrive (0, 0.5f, 0.5f, 7));
    EXPECT_EQ (pad (0).track, 0);
}

TEST_F (XyPads, AnUnreadableOrSwitchedOffLineDoesNotDrive)
{
    p.setXyPadsText ("0|0|0|5,6,0,0|5,6,7,57|0000|0,2,0.7\n0|0|1|-5,6,0,0|5,6,7,57|0000|0,2,0.7\n" + line (false, false, "5,6,0,0", "5,6,7,57"));
    EXPECT_FALSE (p.startXyDrive (0, 0.5f, 0.5f, 0)); // off
    EXPECT_FALSE (p.startXyDrive (1, 0.5f, 0.5f, 0)); // a global target on a track pad
    EXPECT_TRUE (p.startXyDrive (2, 0.5f, 0.5f, 0));
}

TEST_F (XyPads, StartKeepsTheCentreInsideThePad)
{
    p.setXyPadsText (line (false, false, "5,6,0,0", "5,6,7,57"));
    ASSERT_TRUE (p.startXyDrive (0, 0.0f, 1.0f, 0));
    EXPECT_FLOAT_EQ (pad (0).centre[0], 0.15f);
    EXPECT_FLOAT_EQ (pad (0).centre[1], 0.85f);
    EXPECT_FLOAT_EQ (pad (0).x, 0.0f);
    EXPECT_FLOAT_EQ (pad (0).y, 1.0f);
    EXPECT_TRUE (pad (0).engaged);
}

TEST_F (XyPads, CornersSharingATargetPullOnceWithBothWeights)
{
    p.setXyPadsText (line (true, false, "0,0,0,0", "1,1,2,3"));
    p.setTrackParam (0, tpPan, 0.0f); // pad coordinate 0.5
    ASSERT_TRUE (p.startXyDrive (0, 0.5f, 1.0f, 0));
    {
        const juce::ScopedLock lock (p.xyPadLock);
        p.moveXyPad (pad (0), 0.5f, 1.0f);
    }
    EXPECT_NEAR (p.getTrackParam (0, tpPan), 1.0f, 1.0e-5f); // u = 0.5 + 0.25 + 0.25 = 1
    EXPECT_FLOAT_EQ (pad (0).cornerValue[0], 1.0f);
    EXPECT_FLOAT_EQ (pad (0).cornerValue[1], 1.0f);
}

TEST_F (XyPads, AnInvertedCornerPullsTowardZero)
{
    p.setXyPadsText (line (true, false, "0,0,0,0", "1,2,3,4", "1000"));
    p.setTrackParam (0, tpPan, 0.0f);
    ASSERT_TRUE (p.startXyDrive (0, 0.5f, 0.5f, 0));
    const juce::ScopedLock lock (p.xyPadLock);
    p.moveXyPad (pad (0), 0.0f, 1.0f); // all the weight on corner 0
    EXPECT_NEAR (p.getTrackParam (0, tpPan), -1.0f, 1.0e-5f);
}

TEST_F (XyPads, AxesWithOneTargetApplyXOnly)
{
    p.setXyPadsText (line (false, false, "1,1,0,0", "1,2,3,4"));
    ASSERT_TRUE (p.startXyDrive (0, 0.5f, 0.5f, 0));
    const juce::ScopedLock lock (p.xyPadLock);
    p.moveXyPad (pad (0), 1.0f, 0.0f);
    EXPECT_NEAR (p.getTrackParam (0, tpPan), 1.0f, 1.0e-5f);
}

TEST_F (XyPads, OneTurnPerBarLengthAtTheTempoWithATwentyBpmFloor)
{
    struct Case
    {
        double bpm;
        const char* drive;
        double ms, phase;
    };
    const Case cases[] = {
        { 120.0, "2,2,0.7", 500.0, 0.25 },   // 1 BAR at 120 bpm: a turn in 2 s
        { 120.0, "2,0,0.7", 100.0, 0.2 },    // 1/4: a turn in 0.5 s
        { 120.0, "2,5,0.7", 1000.0, 2.0 / 32.0 }, // 8 BARS: two beats of 32
        { 10.0, "2,2,0.7", 1000.0, 20.0 / 60.0 / 4.0 }, // 10 bpm drives as 20 bpm
    };
    for (const auto& c : cases)
    {
        QUAVAudioProcessor q;
        q.setXyPadsText (line (false, false, "5,6,0,0", "5,6,7,57", "0000", c.drive));
        q.currentBpm.store (c.bpm);
        ASSERT_TRUE (q.startXyDrive (0, 0.5f, 0.5f, 0));
        double now = q.xyPads[0].lastTickMs;
        for (double done = 0.0; done < c.ms - 1.0e-9; done += 50.0)
        {
            now += std::min (50.0, c.ms - done);
            q.runXyDriveTick (now);
        }
        EXPECT_NEAR (q.xyPads[0].phase, std::fmod (c.phase, 1.0), 1.0e-9) << c.bpm << " " << c.drive;
    }
}

TEST_F (XyPads, AStalledTickAdvancesAtMostATenthOfASecond)
{
    p.setXyPadsText (line (false, false, "5,6,0,0", "5,6,7,57"));
    p.currentBpm.store (120.0);
    ASSERT_TRUE (p.startXyDrive (0, 0.5f, 0.5f, 0));
    tickAfter (0, 5000.0);
    EXPECT_NEAR (pad (0).phase, 0.05, 1.0e-9);
}

TEST_F (XyPads, CircleSweepsAroundTheCentreAndIsClampedAtTheEdge)
{
    struct Case
    {
        float startX, amount;
        double phase;
        float x;
    };
    const Case cases[] = { { 0.5f, 0.7f, 0.0, 0.85f }, { 0.5f, 0.7f, 0.5, 0.15f }, { 0.15f, 1.0f, 0.5, 0.0f } };
    for (const auto& c : cases)
    {
        QUAVAudioProcessor q;
        const auto drive = "0,2," + juce::String (c.amount);
        q.setXyPadsText (line (false, false, "1,0,0,0", "1,2,3,4", "0000", drive.toRawUTF8()));
        ASSERT_TRUE (q.startXyDrive (0, c.startX, 0.5f, 0));
        q.xyPads[0].phase = c.phase;
        q.runXyDriveTick (q.xyPads[0].lastTickMs); // no time passes: the point at that phase
        EXPECT_NEAR (q.xyPads[0].x, c.x, 1.0e-5f) << c.phase;
    }
}

TEST_F (XyPads, EngagingCutoffSwitchesTheFilterOnAndStoppingRestoresIt)
{
    p.setXyPadsText (line (false, false, "5,6,0,0", "5,6,7,57"));
    p.filterOn[2].store (false);
    p.setTrackCutoff (2, 1000.0f);
    // The drive needs a track pad: pad 2 moves track 2.
    p.setXyPadsText ("x\nx\n" + line (false, false, "5,6,0,0", "5,6,7,57"));
    ASSERT_TRUE (p.startXyDrive (2, 0.5f, 0.5f, 0));
    EXPECT_TRUE (p.filterOn[2].load());
    EXPECT_NE (p.heldByXyTrackParams[2].load() & (uint64_t { 1 } << tpCutoff), 0u);
    {
        const juce::ScopedLock lock (p.xyPadLock);
        p.moveXyPad (pad (2), 1.0f, 1.0f);
    }
    EXPECT_NEAR (p.getTrackParam (2, tpCutoff), 20000.0f, 1.0f);

    p.stopXyDrive (2);
    EXPECT_FALSE (pad (2).engaged);
    EXPECT_FALSE (p.filterOn[2].load());
    EXPECT_NEAR (p.getTrackParam (2, tpCutoff), 1000.0f, 0.5f);
    EXPECT_EQ (p.heldByXyTrackParams[2].load(), 0u);
}

TEST_F (XyPads, HoldKeepsTheDrivenValuesAndTheFilter)
{
    p.setXyPadsText (line (false, true, "5,6,0,0", "5,6,7,57"));
    p.filterOn[0].store (false);
    p.setTrackCutoff (0, 1000.0f);
    ASSERT_TRUE (p.startXyDrive (0, 0.5f, 0.5f, 0));
    {
        const juce::ScopedLock lock (p.xyPadLock);
        p.moveXyPad (pad (0), 0.0f, 0.0f);
    }
    p.stopXyDrive (0);
    EXPECT_TRUE (p.filterOn[0].load());
    EXPECT_NEAR (p.getTrackParam (0, tpCutoff), 80.0f, 0.01f);
}

TEST_F (XyPads, ReleaseRestoresWithoutRecordingAndLeavesRecOn)
{
    p.setXyPadsText (line (false, false, "1,0,0,0", "1,2,3,4"));
    p.setTrackParam (0, tpPan, 0.0f);
    ASSERT_TRUE (p.startXyDrive (0, 0.5f, 0.5f, 0));
    p.setTrackParam (0, tpPan, 0.8f); // moved by hand meanwhile
    armRecording();

    p.stopXyDrive (0);
    EXPECT_NEAR (p.getTrackParam (0, tpPan), 0.0f, 1.0e-5f);
    EXPECT_EQ (boundLanes (0), 0); // the way back was not written into a lane
    EXPECT_TRUE (p.recording.load());

    // The same move made by the drive while recording does land in a lane.
    p.applyXyTarget (tpPan, 0, 0.25f);
    EXPECT_EQ (boundLanes (0), 1);
}

TEST_F (XyPads, AKnobHoldOnTheSameRowOutlivesTheXyRelease)
{
    p.setXyPadsText (line (false, false, "5,6,0,0", "5,6,7,57"));
    const uint64_t cutoffBit = uint64_t { 1 } << tpCutoff;
    p.heldTrackParams[0].store (cutoffBit); // a knob holds CUTOFF
    ASSERT_TRUE (p.startXyDrive (0, 0.5f, 0.5f, 0));
    EXPECT_NE (p.heldByXyTrackParams[0].load() & cutoffBit, 0u);
    p.stopXyDrive (0);
    EXPECT_EQ (p.heldByXyTrackParams[0].load() & cutoffBit, 0u);
    EXPECT_EQ (p.heldTrackParams[0].load(), cutoffBit);
    EXPECT_NE (p.heldTrackMask (0) & cutoffBit, 0u);
}

TEST_F (XyPads, ChangedShapeKeepsBasesButChangedTargetsReengage)
{
    p.setTrackParam (0, tpPan, 0.0f);
    p.setTrackParam (0, tpVolume, 1.5f);
    p.setXyPadsText (line (false, false, "1,2,0,0", "1,2,3,4"));
    ASSERT_TRUE (p.startXyDrive (0, 0.5f, 0.5f, 0));
    p.setTrackParam (0, tpPan, 1.0f);
    p.setXyPadsText (line (false, false, "1,2,0,0", "1,2,3,4", "0000", "3,1,0.5"));
    EXPECT_TRUE (pad (0).engaged);
    EXPECT_EQ (pad (0).settings.driveShape, 3);
    EXPECT_FLOAT_EQ (pad (0).savedAxis[0], 0.5f); // base kept
    EXPECT_NEAR (p.getTrackParam (0, tpPan), 1.0f, 1.0e-5f);

    p.setXyPadsText (line (false, false, "0,2,0,0", "1,2,3,4"));
    EXPECT_TRUE (pad (0).engaged);
    EXPECT_NEAR (p.getTrackParam (0, tpPan), 0.0f, 1.0e-5f); // old target restored
    EXPECT_EQ (pad (0).settings.axisTargets[0], tpVolume);
    EXPECT_EQ (p.heldByXyTrackParams[0].load() & (uint64_t { 1 } << tpPan), 0u);

    p.setXyPadsText ({}); // the line is gone: the pad lets go
    EXPECT_FALSE (pad (0).engaged);
}

TEST_F (XyPads, LoadingAStateStopsADriveWithoutRestoring)
{
    p.setXyPadsText (line (false, false, "1,0,0,0", "1,2,3,4"));
    p.setTrackParam (0, tpPan, 0.0f);
    ASSERT_TRUE (p.startXyDrive (0, 0.5f, 0.5f, 0));
    {
        const juce::ScopedLock lock (p.xyPadLock);
        p.moveXyPad (pad (0), 1.0f, 0.5f);
    }
    QUAVAudioProcessor other;
    other.setTrackParam (0, tpPan, 1.0f);
    other.setXyPadsText ("text of another project");
    juce::MemoryBlock blob;
    other.getStateInformation (blob);
    p.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));

    EXPECT_FALSE (pad (0).engaged);
    EXPECT_EQ (p.heldByXyTrackParams[0].load(), 0u);
    EXPECT_NEAR (p.getTrackParam (0, tpPan), 1.0f, 1.0e-5f);
    EXPECT_EQ (p.getXyPadsText(), "text of another project");
}

TEST_F (XyPads, ATurnStartsWithTheTransportAndARecordedDriveIsReported)
{
    p.setXyPadsText (line (false, false, "1,0,0,0", "1,2,3,4"));
    p.currentBpm.store (120.0);
    ASSERT_TRUE (p.startXyDrive (0, 0.5f, 0.5f, 0));
    tickAfter (0, 50.0);
    EXPECT_GT (pad (0).phase, 0.0);
    EXPECT_FALSE (pad (0).recorded);

    armRecording();
    tickAfter (0, 0.0);
    EXPECT_DOUBLE_EQ (pad (0).phase, 0.0); // PLAY started: the turn starts over
    EXPECT_TRUE (p.stopXyDrive (0));

    // A drive that never ran with REC and PLAY reports nothing recorded.
    p.recording.store (false);
    ASSERT_TRUE (p.startXyDrive (0, 0.5f, 0.5f, 0));
    tickAfter (0, 50.0);
    EXPECT_FALSE (p.stopXyDrive (0));
}

TEST_F (XyPads, StoppingTheDriveRestoresValuesOutsideThePadSpan)
{
    // CUTOFF and RESO move over 80..20000 Hz and 0.4..8 on a pad, GRAIN POS is read back in
    // 0..1 though it is stored down to −1: the restore must give back the stored values.
    const juce::String grain (static_cast<int> (tpGrainPos));
    const juce::String axes = "5,6,0,0";
    const juce::String corners = "5,6," + grain + ",1";
    struct Case
    {
        const char* name;
        bool cornersMode;
        float cutoff, reso, grainPos, pan;
    };
    const Case cases[] = {
        { "AXES below the span", false, 40.0f, 10.0f, 0.0f, 0.0f },
        { "AXES inside the span", false, 1000.0f, 2.0f, 0.0f, 0.0f },
        { "CORNERS below and above the span", true, 40.0f, 10.0f, -0.5f, 0.3f },
        { "CORNERS inside the span", true, 1000.0f, 2.0f, 0.25f, -0.3f },
    };
    for (const auto& c : cases)
    {
        QUAVAudioProcessor q;
        q.setTrackParam (0, tpCutoff, c.cutoff);
        q.setTrackParam (0, tpReso, c.reso);
        q.setTrackParam (0, tpGrainPos, c.grainPos);
        q.setTrackParam (0, tpPan, c.pan);
        const auto text = line (c.cornersMode, false, axes.toRawUTF8(), (c.cornersMode ? corners : axes).toRawUTF8());
        q.setXyPadsText (text);
        ASSERT_TRUE (q.startXyDrive (0, 0.5f, 0.5f, 0)) << c.name;
        {
            const juce::ScopedLock lock (q.xyPadLock);
            q.moveXyPad (q.xyPads[0], 0.0f, 1.0f); // X at 0, Y at 1: corner 0 in full
        }
        ASSERT_NE (q.getTrackParam (0, tpCutoff), c.cutoff) << c.name << ": the pad moved CUTOFF";
        q.stopXyDrive (0);

        EXPECT_FLOAT_EQ (q.getTrackParam (0, tpCutoff), c.cutoff) << c.name;
        EXPECT_FLOAT_EQ (q.getTrackParam (0, tpReso), c.reso) << c.name;
        EXPECT_FLOAT_EQ (q.grainPosition[0].load(), c.grainPos) << c.name;
        EXPECT_FLOAT_EQ (q.getTrackParam (0, tpPan), c.pan) << c.name;
        // The pad coordinates the corner blend starts from are still those of the pad.
        if (c.cornersMode)
        {
            EXPECT_FLOAT_EQ (q.xyPads[0].savedCorner[0], q.getXyTargetPosition (tpCutoff, 0)) << c.name;
        }
    }
}
