// Guards the block render's transport and 16th-note clock: the tempo a broken host
// reports, who drives the clock, where the own clock restarts, what a backward jump
// resets, what a stop clears, and which MIDI goes back to the host. A fault here plays
// patterns at the wrong tempo or place, or leaves the host holding someone else's MIDI.

#include "RenderTestHelpers.h"

#include <gtest/gtest.h>

using namespace quav;
using namespace quav::test;

namespace
{
// Sets up a fake host, renders blocks through processBlock and reads the processor's public state
// to see what the clock made of them. A test changes the head or p.playing, calls block() and
// checks positions, counters and flags before the next change. The host gives positions in quarter
// notes, while the checks are mostly in 16th steps, four to a quarter. State carries over from
// block to block within a test, so the order of the blocks is part of each case.
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;

// gtest builds a new fixture for each test, so no clock state passes between tests. head is
// declared before p and so outlives it, and the destructor takes the play head off the processor
// while both still exist.
struct ClockFixture : public ::testing::Test
{
    ClockFixture()
    {
        p.prepareToPlay (kRate, kBlock);
        p.setPlayHead (&head);
    }
    ~ClockFixture() override { p.setPlayHead (nullptr); }

    // The audio buffer is new and silent each time, but midi is the member: what the processor
    // wrote in one block goes into the next as input unless a test clears it.
    void block (int n = kBlock)
    {
        juce::AudioBuffer<float> buffer (2, n);
        buffer.clear();
        p.processBlock (buffer, midi);
    }

    FakePlayHead head;
    QUAVAudioProcessor p;
    juce::MidiBuffer midi;
};
} // namespace

struct TempoCase
{
    bool hasBpm;
    double bpm;
    double expected;
};

class HostTempo : public ClockFixture, public ::testing::WithParamInterface<TempoCase>
{
};

TEST_P (HostTempo, RunsAtTheReportedTempoOr120)
{
    const auto c = GetParam();
    head.playing = true;
    head.hasBpm = c.hasBpm;
    head.bpm = c.bpm;
    block();
    EXPECT_DOUBLE_EQ (p.currentBpm.load(), c.expected);
    // Four steps to a quarter note: 48000 × 60 / 120 / 4 = 6000 samples at 120 bpm, about 4137.9
    // at 174 bpm.
    EXPECT_DOUBLE_EQ (p.samplesPerStep.load(), kRate * 60.0 / c.expected / 4.0);
    EXPECT_TRUE (p.steppingThisBlock.load());
}

// A tempo of exactly 1 still falls back to 120, while 1.5 stands. NaN needs a case of its own
// because it fails every comparison with a limit.
INSTANTIATE_TEST_SUITE_P (Tempos, HostTempo,
                          ::testing::Values (TempoCase { true, 0.0, 120.0 }, TempoCase { true, 1.0, 120.0 },
                                             TempoCase { true, 0.5, 120.0 }, TempoCase { false, 90.0, 120.0 },
                                             TempoCase { true, std::numeric_limits<double>::quiet_NaN(), 120.0 },
                                             TempoCase { true, 1.5, 1.5 }, TempoCase { true, 174.0, 174.0 }));

TEST_F (ClockFixture, OwnClockAtTheHostTempoBelowOneBpmRunsAt120)
{
    // The host stands and reports 0.5 bpm while PLAY runs the own clock: the steps and the
    // own clock's advance must agree on 120.
    head.playing = false;
    head.bpm = 0.5;
    p.playing.store (true);
    p.resetOnStart.store (true);
    block();
    EXPECT_DOUBLE_EQ (p.currentBpm.load(), 120.0);
    // The advance in quarter notes: 512 of 24000 samples, about 0.0213. At the reported 0.5 bpm it
    // would be 240 times smaller, and the clock would crawl while the steps ran at 120.
    EXPECT_NEAR (p.ownClockPpq.load(), kBlock / (kRate * 60.0 / 120.0), 1e-12);
}

TEST_F (ClockFixture, PlayingHostTakesOverFromTheOwnClock)
{
    head.playing = false;
    head.bpm = 100.0;
    p.playing.store (true);
    p.resetOnStart.store (true);
    block();
    EXPECT_TRUE (p.transportRunning.load());
    EXPECT_FALSE (p.hostDrivesTransport.load());
    EXPECT_TRUE (p.ownClockRunning.load());
    EXPECT_DOUBLE_EQ (p.currentBpm.load(), 100.0); // the own clock takes the host's tempo
    EXPECT_DOUBLE_EQ (p.transportPosSteps.load(), 0.0);

    // The host now starts at quarter note 8. It takes over at its own position, 8 × 4 = step 32,
    // not where the own clock had got to, and PLAY goes off.
    head.playing = true;
    head.ppq = 8.0;
    block();
    EXPECT_FALSE (p.playing.load());
    EXPECT_TRUE (p.hostDrivesTransport.load());
    EXPECT_TRUE (p.transportRunning.load());
    EXPECT_FALSE (p.ownClockRunning.load());
    EXPECT_DOUBLE_EQ (p.transportPosSteps.load(), 32.0);
    EXPECT_EQ (p.globalStep.load(), 32);
}

TEST_F (ClockFixture, OwnClockRestartsAtZero)
{
    p.setPlayHead (nullptr); // a shell without a play head
    p.playing.store (true);
    p.resetOnStart.store (true);
    for (int i = 0; i < 20; ++i)
        block();
    const double ran = p.ownClockPpq.load();
    EXPECT_NEAR (ran, 20 * kBlock / (kRate / 2.0), 1e-9);

    p.playing.store (false);
    block();
    EXPECT_FALSE (p.transportRunning.load());
    EXPECT_EQ (p.globalStep.load(), -1);
    EXPECT_DOUBLE_EQ (p.ownClockPpq.load(), ran); // kept while stopped

    p.playing.store (true);
    // The old position was kept through the stop, so this flag is what asks for a start at zero.
    // The block clears it once it has acted on it.
    p.resetOnStart.store (true);
    block();
    EXPECT_DOUBLE_EQ (p.transportPosSteps.load(), 0.0);
    EXPECT_EQ (p.globalStep.load(), 0);
    EXPECT_FALSE (p.resetOnStart.load());
}

TEST_F (ClockFixture, NoPositionWhilePlayingNeitherStepsNorStops)
{
    head.playing = true;
    head.hasPpq = false;
    // Marker values that a stop would wipe: it sets the step to -1 and takes over the pending
    // length, as StopClearsTheClockAndAppliesPendingLengths shows.
    p.currentStepPerTrack[3].store (7);
    p.pendingSequenceLength[3].store (8);
    block();
    EXPECT_TRUE (p.transportRunning.load());
    EXPECT_FALSE (p.steppingThisBlock.load());
    EXPECT_EQ (p.currentStepPerTrack[3].load(), 7); // no stop path ran
    EXPECT_EQ (p.pendingSequenceLength[3].load(), 8);
}

TEST_F (ClockFixture, HostWithoutPositionActsAsAStoppedHost)
{
    head.hasPosition = false;
    block();
    EXPECT_FALSE (p.transportRunning.load());

    p.playing.store (true);
    p.resetOnStart.store (true);
    block();
    EXPECT_TRUE (p.transportRunning.load());
    EXPECT_TRUE (p.steppingThisBlock.load());
}

struct JumpCase
{
    double from;
    double to;
    bool resets;
};

class BackwardJump : public ClockFixture, public ::testing::WithParamInterface<JumpCase>
{
};

TEST_P (BackwardJump, ClearsOnceAndFirstOnlyForARealJumpBack)
{
    const auto c = GetParam();
    head.playing = true;
    head.ppq = c.from;
    block();
    // Set after the first block, so that only the move to c.to can clear them.
    for (int t = 0; t < kNumTracks; ++t)
    {
        p.onceDone[static_cast<size_t> (t)].store (true);
        p.firstCycleIndex[static_cast<size_t> (t)].store (3);
    }
    head.ppq = c.to;
    block();
    EXPECT_EQ (p.onceDone[5].load(), ! c.resets);
    EXPECT_EQ (p.firstCycleIndex[5].load(), c.resets ? -1 : 3);
}

// Standing still is no jump, nor is a step back of 0.00005 quarter notes, but 0.0002 back is. The
// tolerance keeps small rounding in the host's position from resetting the patterns.
INSTANTIATE_TEST_SUITE_P (Jumps, BackwardJump,
                          ::testing::Values (JumpCase { 4.0, 4.1, false }, JumpCase { 4.0, 4.0, false },
                                             JumpCase { 4.0, 4.0 - 0.00005, false }, JumpCase { 4.0, 3.9998, true },
                                             JumpCase { 4.0, 0.0, true }));

TEST_F (ClockFixture, OnceStepPlaysAgainAfterAJumpBack)
{
    putTrackAudio (p, 2, constantAudio (64, 0.5f), kRate);
    p.pattern[stepIndex (2, 0)].store (true);
    p.once[2].store (true);
    head.playing = true;
    head.ppq = 0.0;
    block();
    EXPECT_EQ (p.triggerCount[2].load(), 1);
    EXPECT_TRUE (p.onceDone[2].load());

    head.ppq = 4.0; // step 16 = step 0 of the next pass: ONCE holds it back
    block();
    EXPECT_EQ (p.triggerCount[2].load(), 1);

    head.ppq = 0.0;
    block();
    EXPECT_EQ (p.triggerCount[2].load(), 2);
}

TEST_F (ClockFixture, StopClearsTheClockAndAppliesPendingLengths)
{
    // One second of audio, far longer than the block, so the voice cannot end by itself before the
    // stop.
    putTrackAudio (p, 0, constantAudio (48000, 0.5f), kRate);
    p.pattern[stepIndex (0, 0)].store (true);
    head.playing = true;
    head.ppq = 0.0;
    block();
    EXPECT_TRUE (voiceOf (p, 0).active);
    // Leftovers from playing: a waiting length, a shifted start, a step lock and ratchets still to
    // come. The stop must clear them all, but the waiting length has to be taken over first, not
    // lost.
    p.pendingSequenceLength[4].store (9);
    p.trackStepOffset[4].store (3);
    p.stepLockNow[4 * kNumTrackParams + tpPool].store (2.0f);
    {
        const juce::ScopedLock lock (p.sampleLock);
        voiceOf (p, 1).ratchetsLeft = 3;
    }

    head.playing = false;
    block();
    EXPECT_FALSE (voiceOf (p, 0).active);
    EXPECT_EQ (p.globalStep.load(), -1);
    EXPECT_EQ (p.currentStepPerTrack[0].load(), -1);
    EXPECT_EQ (p.lastStepPerTrack[0].load(), -1);
    EXPECT_DOUBLE_EQ (p.lastPpq.load(), -1.0);
    EXPECT_EQ (p.sequenceLength[4].load(), 9);
    EXPECT_EQ (p.pendingSequenceLength[4].load(), 0);
    EXPECT_EQ (p.trackStepOffset[4].load(), 0);
    // NaN stands for no lock, since an ordinary number could be a locked value. It does not equal
    // itself, so the check needs isnan.
    EXPECT_TRUE (std::isnan (p.stepLockNow[4 * kNumTrackParams + tpPool].load()));
    EXPECT_EQ (voiceOf (p, 1).ratchetsLeft, 0);
    EXPECT_FALSE (p.lastBlockRan.load());
}

TEST_F (ClockFixture, StepsFireOnTheirBlockAndOnlyTheLaterOfTwo)
{
    putTrackAudio (p, 0, constantAudio (16, 0.5f), kRate);
    makeTrackPlain (p, 0);
    p.pattern[stepIndex (0, 0)].store (true);
    p.pattern[stepIndex (0, 1)].store (true);
    head.playing = true;
    head.bpm = 120.0;
    head.ppq = 0.0;
    // One block of 11999 samples covers steps 0 and 1 (6000 samples each).
    juce::AudioBuffer<float> buffer (2, 11999);
    buffer.clear();
    p.processBlock (buffer, midi);
    EXPECT_EQ (p.triggerCount[0].load(), 1);
    EXPECT_EQ (p.currentStepPerTrack[0].load(), 1);
    EXPECT_EQ (p.lastStepPerTrack[0].load(), 1);
    // Silence before sample 6000 shows that step 0 was passed over, and sound at exactly 6000 that
    // step 1 kept its own place instead of moving to the block's start.
    EXPECT_EQ (buffer.getMagnitude (0, 0, 6000), 0.0f);
    EXPECT_GT (std::abs (buffer.getSample (0, 6000)), 0.0f);
}

TEST_F (ClockFixture, AStepDeferredToTheNextBlockPlaysWhenThatBlockReachesTheNextStep)
{
    // 120 bpm at 48 kHz: 6000 samples a step. Step 1 (odd, swing 1, micro-timing +0.19995)
    // lies at 1.69995 steps, sample 10199.7: it rounds onto the end of a 10200-sample block
    // and waits for the next one. Step 2 (micro-timing −0.2) lies at 1.8 steps, inside the
    // following 1024-sample block. Both must play, step 1 on that block's first sample.
    putTrackAudio (p, 0, constantAudio (16, 0.5f), kRate);
    makeTrackPlain (p, 0);
    for (const int s : { 1, 2 })
        p.pattern[static_cast<size_t> (stepIndex (0, s))].store (true);
    p.swing[0].store (1.0f);
    p.microtiming[static_cast<size_t> (stepIndex (0, 1))].store (0.19995f);
    p.microtiming[static_cast<size_t> (stepIndex (0, 2))].store (-0.2f);
    p.prepareToPlay (kRate, 10200);
    head.playing = true;
    head.bpm = 120.0;

    head.ppq = 0.0;
    block (10200);
    EXPECT_EQ (p.stepHitCount[0].load(), 0) << "step 1 waits for the next block";

    // 10200 / 24000 is 0.425 quarter notes, or step 1.7. Step 1 lies at 1.69995, just before this
    // block, so it plays only because the block before handed it on.
    head.ppq = 10200.0 / 24000.0; // where the first block ended, in quarter notes
    block (1024);
    ASSERT_EQ (p.stepEventCount, 2);
    EXPECT_EQ (p.stepEvents[0].step, 1);
    EXPECT_EQ (p.stepEvents[0].offset, 0);
    EXPECT_EQ (p.stepEvents[1].step, 2);
    // Step 2 lies at 1.8 and the block starts at 1.7, so it comes (1.8 - 1.7) × 6000 = 600 samples
    // in.
    EXPECT_EQ (p.stepEvents[1].offset, 600);
    EXPECT_EQ (p.stepHitCount[0].load(), 2);
    EXPECT_EQ (p.lastStepPerTrack[0].load(), 2);

    // A deferred step whose clock does not run on (the host jumps) is dropped, not played
    // late: the jump back defers step 1 again, the jump to step 80 (step 0, off) drops it.
    head.ppq = 0.0;
    block (10200);
    head.ppq = 20.0;
    block (1024);
    EXPECT_EQ (p.stepEventCount, 0);
    EXPECT_EQ (p.stepHitCount[0].load(), 2);
}

TEST_F (ClockFixture, RestartAtPositionAnchorsThePatternsOnTheNextSixteenth)
{
    head.playing = true;
    head.ppq = 2.3; // step 9.2
    p.restartAtPosition.store (true);
    block();
    // Step 9.2 goes up to 10, the new origin, so the patterns stand at 9.2 - 10 = -0.8 until they
    // reach it. globalStep reads 0 meanwhile, not the -1 of a stopped clock.
    EXPECT_DOUBLE_EQ (p.songOriginStep.load(), 10.0);
    EXPECT_FALSE (p.restartAtPosition.load());
    EXPECT_NEAR (p.transportPosSteps.load(), -0.8, 1e-9);
    EXPECT_EQ (p.globalStep.load(), 0);
}

TEST (LoopLength, LongestTrackWithAStepElseLongestTrack)
{
    QUAVAudioProcessor p;
    EXPECT_DOUBLE_EQ (p.getLoopLengthBeats(), 4.0); // all tracks 16 steps, none on
    p.sequenceLength[3].store (64);
    EXPECT_DOUBLE_EQ (p.getLoopLengthBeats(), 16.0);
    // Track 5 is shorter than track 3 but has a step on, which puts it ahead of the longer, empty
    // track: 32 / 4 = 8 beats.
    p.sequenceLength[5].store (32);
    p.pattern[stepIndex (5, 31)].store (true);
    EXPECT_DOUBLE_EQ (p.getLoopLengthBeats(), 8.0);
    p.pattern[stepIndex (3, 63)].store (true);
    EXPECT_DOUBLE_EQ (p.getLoopLengthBeats(), 16.0);
    p.sequenceLength[3].store (12); // step 63 lies outside its 12 steps now
    EXPECT_DOUBLE_EQ (p.getLoopLengthBeats(), 8.0);
}

TEST_F (ClockFixture, SongListMovesOnAndFinishesWithoutLoop)
{
    for (int s : { 0, 1 })
        p.scenes[static_cast<size_t> (s)].used = true;
    p.songEntryCount.store (2);
    p.songScene[0].store (0);
    p.songScene[1].store (1);
    p.songCycles[0].store (1);
    p.songCycles[1].store (1);
    p.songListPlaying.store (true);
    p.songCurrentEntry.store (0);
    p.songEntryIndex.store (0);
    p.startSongEntry (0, 1, 1, false);

    head.playing = true;
    head.ppq = 0.0;
    block();
    EXPECT_TRUE (p.songPlaying.load());
    EXPECT_DOUBLE_EQ (p.songLoopBeats.load(), 4.0);
    const int counter = p.sceneChangeCounter.load();

    // The first entry ends inside the block that crosses beat 4.
    head.ppq = 4.0 - 0.01;
    block();
    EXPECT_EQ (p.sceneChangeCounter.load(), counter + 1);
    EXPECT_EQ (p.currentScene.load(), 1);
    EXPECT_EQ (p.songCurrentEntry.load(), 1);
    // The new entry starts at beat 4, step 16, where the first one ended, and not at the start or
    // end of the block, so entries keep their length whatever the block size.
    EXPECT_DOUBLE_EQ (p.songOriginStep.load(), 16.0);
    EXPECT_FALSE (p.songListPlaying.load()); // no entry after the last without loop
    // Finished means that no entry is left to follow: it is already true while entry 1 is the
    // current one.
    EXPECT_TRUE (p.songFinished.load());
}

TEST_F (ClockFixture, SongProgressFollowsThePosition)
{
    p.songEntryIndex.store (0);
    p.startSongEntry (0, 1, 2, false);
    head.playing = true;
    head.ppq = 0.0;
    block();
    head.ppq = 2.0; // a quarter of 2 × 4 beats
    block();
    EXPECT_NEAR (p.songProgress.load(), 0.25f, 1e-6f);
    EXPECT_TRUE (p.songPlaying.load());
}

TEST_F (ClockFixture, StepAuditionPlaysAndCodesPastTheLastTrackAreDropped)
{
    putTrackAudio (p, 3, constantAudio (64, 0.5f), kRate);
    // The code is track × kNumSteps + step, here 3 × 64 + 5 = 197, which the block must split back
    // into track 3 and step 5.
    p.pendingStepAudition.store (3 * kNumSteps + 5);
    block();
    EXPECT_EQ (p.triggerCount[3].load(), 1);
    EXPECT_EQ (p.auditionStep[3], 5);
    EXPECT_EQ (p.pendingStepAudition.load(), -1);

    // 1024 = 16 × 64 is the first code past track 15, step 63. Such codes are used up as well, so
    // a bad one is not tried again in later blocks.
    for (const int code : { 1024, 1024 + 63, 5000, std::numeric_limits<int>::max() })
    {
        p.pendingStepAudition.store (code);
        block();
        EXPECT_EQ (p.pendingStepAudition.load(), -1);
        EXPECT_EQ (p.stepEventCount, 0) << code;
    }
}

TEST_F (ClockFixture, HandsBackOnlyItsOwnMidiAtTheRightOffsets)
{
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f), 10);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, 100), 20);
    EXPECT_TRUE (p.queueMidiOut (100, 0x90, 64, 100));
    // Offsets count from the start of the next block, so 512 + 30 falls into the second block at
    // sample 30.
    EXPECT_TRUE (p.queueMidiOut (kBlock + 30, 0x80, 64, 0));
    block();

    std::vector<std::pair<int, juce::MidiMessage>> seen;
    for (const auto meta : midi)
        seen.emplace_back (meta.samplePosition, meta.getMessage());
    ASSERT_EQ (seen.size(), 1u);
    EXPECT_EQ (seen[0].first, 100);
    EXPECT_TRUE (seen[0].second.isNoteOn());
    EXPECT_EQ (seen[0].second.getNoteNumber(), 64);

    // midi still holds the note-on from the first block, now as input. Finding just one event
    // afterwards shows that it was not handed back again.
    block();
    seen.clear();
    for (const auto meta : midi)
        seen.emplace_back (meta.samplePosition, meta.getMessage());
    ASSERT_EQ (seen.size(), 1u);
    EXPECT_EQ (seen[0].first, 30);
    EXPECT_TRUE (seen[0].second.isNoteOff());
}

TEST_F (ClockFixture, MidiOutListDropsPast512)
{
    // The events lie four blocks ahead and no block is rendered, so none leaves the list while it
    // fills. The mask keeps the data byte within MIDI's 0 to 127.
    for (int i = 0; i < kMaxMidiOutPending; ++i)
        ASSERT_TRUE (p.queueMidiOut (kBlock * 4, 0xB0, 1, i & 0x7F));
    // The new event is refused although it is due at once, and the unchanged count shows that no
    // waiting event made room for it.
    EXPECT_FALSE (p.queueMidiOut (0, 0x90, 1, 1));
    EXPECT_EQ (p.midiOutPendingCount, kMaxMidiOutPending);
}

TEST_F (ClockFixture, EmptyBlockLeavesTheCpuMeterAlone)
{
    block();
    const float load = p.cpuLoad.load(), peak = p.cpuPeak.load();
    EXPECT_GT (peak, 0.0f);
    // A block without samples has no playing time to set the measured time against, so both values
    // must stay as the block before left them.
    block (0);
    EXPECT_EQ (p.cpuLoad.load(), load);
    EXPECT_EQ (p.cpuPeak.load(), peak);
}

TEST_F (ClockFixture, InputIsCapturedBeforeTheOutputIsCleared)
{
    // Input and output share this buffer, so the input must be copied before the buffer is cleared
    // for output. Single samples at 7 and 9 show that channel and position survive the copy.
    juce::AudioBuffer<float> buffer (2, kBlock);
    buffer.clear();
    buffer.setSample (0, 7, 0.25f);
    buffer.setSample (1, 9, -0.5f);
    p.processBlock (buffer, midi);
    EXPECT_EQ (p.inputSamplesCaptured.load(), kBlock);
    EXPECT_FLOAT_EQ (p.inputScratch.getSample (0, 7), 0.25f);
    EXPECT_FLOAT_EQ (p.inputScratch.getSample (1, 9), -0.5f);
    EXPECT_FLOAT_EQ (p.inputPeakL.load(), 0.25f);
    EXPECT_FLOAT_EQ (p.inputPeakR.load(), 0.5f);
    EXPECT_EQ (buffer.getMagnitude (0, kBlock), 0.0f); // nothing plays: silence goes out
}
