// Guards the play queue between the pads and the render: a full queue must keep the oldest
// events in order and drop only the newest, every event kind must become the hit it
// stands for with its values held to their ranges, events for tracks that do not exist
// must do nothing, and hits played while recording must land on the nearest step.
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

using namespace quav;

namespace
{
std::vector<StepEvent> blockEvents (const QUAVAudioProcessor& p)
{
    return { p.stepEvents.begin(), p.stepEvents.begin() + p.stepEventCount };
}

void runQueue (QUAVAudioProcessor& p)
{
    p.stepEventCount = 0;
    p.playQueuedEvents();
}

void startRecording (QUAVAudioProcessor& p, double position)
{
    p.recording.store (true);
    p.steppingThisBlock.store (true);
    p.transportRunning.store (true);
    p.transportPosSteps.store (position);
}
} // namespace

TEST (PlayQueue, KeepsTheFirstSixtyThreeInOrderWhenFull)
{
    QUAVAudioProcessor p;
    for (int i = 0; i < 70; ++i)
        p.queueTrackTrigger (i % kNumTracks, static_cast<float> (i) / 100.0f);
    EXPECT_EQ (p.playQueue.getNumWaiting(), kPlayQueueSlots - 1);

    runQueue (p);
    const auto events = blockEvents (p);
    ASSERT_EQ (events.size(), 63u);
    for (int i = 0; i < 63; ++i)
    {
        EXPECT_EQ (events[static_cast<size_t> (i)].track, i % kNumTracks);
        EXPECT_FLOAT_EQ (events[static_cast<size_t> (i)].velocity, static_cast<float> (i) / 100.0f);
        EXPECT_EQ (events[static_cast<size_t> (i)].offset, 0);
    }
    EXPECT_EQ (p.playQueue.getNumWaiting(), 0);

    // Room again after the block, and the ring wraps without losing order.
    for (int i = 0; i < 40; ++i)
        p.queueTrackTrigger (3, 0.5f);
    runQueue (p);
    EXPECT_EQ (p.stepEventCount, 40);
}

TEST (PlayQueue, ThePushersClampTheVelocity)
{
    QUAVAudioProcessor p;
    p.queueLiveNote (36, 1.7f);
    p.queueLiveNote (37, -0.3f);
    p.queueTrackTrigger (1, std::numeric_limits<float>::quiet_NaN());

    std::vector<PlayQueueEvent> seen;
    p.playQueue.drain ([&] (const PlayQueueEvent& e) { seen.push_back (e); });
    ASSERT_EQ (seen.size(), 3u);
    EXPECT_EQ (seen[0].kind, pqNote);
    EXPECT_EQ (seen[0].valueA, 36);
    EXPECT_FLOAT_EQ (seen[0].velocity, 1.0f);
    EXPECT_FLOAT_EQ (seen[1].velocity, 0.0f);
    EXPECT_FLOAT_EQ (seen[2].velocity, 0.0f);
}

TEST (PlayQueue, EachKindPlaysItsHit)
{
    QUAVAudioProcessor p;
    p.sequencerTrack.store (5);
    p.queueLiveNote (38, 0.8f);          // track 3
    p.queueTrackTrigger (7, 0.6f);
    p.queuePoolTrigger (2, 80, 0.85f);   // slot held to 64
    p.queuePoolTrigger (2, -3, 0.85f);   // slot 0: the track's own sample
    p.queueChordTrigger (5, 60, 20, 1.0f); // held to +48 and chord 11
    p.queueChordTrigger (5, -7, 3, 0.5f);
    p.queueLiveNote (50, 0.9f);          // a slice of the selected track
    p.queueTrackTrigger (20, 1.0f);      // no such track: ignored
    p.queueTrackRelease (-1);            // likewise
    runQueue (p);

    const auto e = blockEvents (p);
    ASSERT_EQ (e.size(), 7u);
    EXPECT_EQ (e[0].track, 2);
    EXPECT_EQ (e[0].slice, -1);
    EXPECT_FLOAT_EQ (e[0].velocity, 0.8f);
    EXPECT_EQ (e[1].track, 7);
    EXPECT_EQ (e[1].poolSlot, -1);
    EXPECT_EQ (e[2].poolSlot, 64);
    EXPECT_EQ (e[3].poolSlot, 0);
    EXPECT_FLOAT_EQ (e[4].pitch, 48.0f);
    EXPECT_EQ (e[4].chord, 11);
    EXPECT_FLOAT_EQ (e[5].pitch, -7.0f);
    EXPECT_EQ (e[5].chord, 3);
    EXPECT_EQ (e[6].track, 5);
    EXPECT_EQ (e[6].slice, 2);
    for (const auto& ev : e)
    {
        EXPECT_FALSE (ev.fromStep);
        EXPECT_EQ (ev.ratchets, 1);
        EXPECT_FLOAT_EQ (ev.accent, 1.0f);
        EXPECT_FALSE (ev.isRelease);
    }
}

TEST (PlayQueue, AQueuedHitCannotBeEndedByAnEarlierNote)
{
    QUAVAudioProcessor p;
    p.handleLiveNoteOn (36, 1.0f, 0);
    EXPECT_EQ (p.liveHeldNote[0].load(), 36);
    p.queueTrackTrigger (0, 1.0f);
    runQueue (p);
    EXPECT_EQ (p.liveHeldNote[0].load(), -1);
}

TEST (PlayQueue, AReleaseStopsOnlyALoopingTrack)
{
    QUAVAudioProcessor p;
    for (int t : { 1, 2 })
    {
        const juce::ScopedLock lock (p.sampleLock);
        p.trackSamples[static_cast<size_t> (t)].voice.active = true;
    }
    p.loop[1].store (true);
    p.queueTrackRelease (1);
    p.queueTrackRelease (2);
    runQueue (p);
    EXPECT_FALSE (p.trackSamples[1].voice.active);
    EXPECT_TRUE (p.trackSamples[2].voice.active);
    EXPECT_EQ (p.stepEventCount, 0);
}

TEST (PlayQueue, HitsWhileRecordingLandOnTheNearestStep)
{
    QUAVAudioProcessor p;
    startRecording (p, 20.03); // step 4 of a 16-step pattern, too close to move
    p.queueTrackTrigger (0, 0.95f);
    runQueue (p);
    const auto s4 = static_cast<size_t> (stepIndex (0, 4));
    EXPECT_TRUE (p.pattern[s4].load());
    EXPECT_TRUE (p.accents[s4].load());
    EXPECT_EQ (p.velocities[s4].load(), 121);
    EXPECT_FLOAT_EQ (p.microtiming[s4].load(), 0.0f);

    p.transportPosSteps.store (6.4); // late to step 6: micro-timing held to 0.2
    p.mapPoolSlot[1].store (3);
    p.queuePoolTrigger (1, 9, 0.5f);
    runQueue (p);
    const auto s6 = static_cast<size_t> (stepIndex (1, 6));
    EXPECT_TRUE (p.pattern[s6].load());
    EXPECT_FALSE (p.accents[s6].load());
    EXPECT_EQ (p.velocities[s6].load(), 64);
    EXPECT_FLOAT_EQ (p.microtiming[s6].load(), 0.2f);
    float lock = 0.0f;
    EXPECT_TRUE (p.getStepLock (1, 6, tpPool, lock));
    EXPECT_FLOAT_EQ (lock, 9.0f);
    EXPECT_EQ (p.mapPoolStepsWritten[1].load(), uint64_t { 1 } << 6);

    // A chord pad records pitch and chord, and its release writes the hold.
    p.transportPosSteps.store (8.0);
    p.queueChordTrigger (2, 30, 4, 0.7f);
    runQueue (p);
    const auto s8 = static_cast<size_t> (stepIndex (2, 8));
    EXPECT_FLOAT_EQ (p.pitchLocks[s8].load(), 24.0f);
    EXPECT_EQ (p.chords[s8].load(), 4);
    EXPECT_EQ (p.recHeldStep[2].load(), 8);
    p.transportPosSteps.store (11.5);
    p.queueTrackRelease (2);
    runQueue (p);
    EXPECT_FLOAT_EQ (p.holds[s8].load(), 3.5f);
    EXPECT_EQ (p.recHeldStep[2].load(), -1);
}

TEST (PlayQueue, NothingIsRecordedWhileTheTransportDoesNotStep)
{
    QUAVAudioProcessor p;
    p.recording.store (true);
    p.transportPosSteps.store (4.0);
    p.queueTrackTrigger (0, 1.0f);
    runQueue (p);
    EXPECT_EQ (p.stepEventCount, 1);
    for (int s = 0; s < kNumSteps; ++s)
        EXPECT_FALSE (p.pattern[static_cast<size_t> (stepIndex (0, s))].load());
}
