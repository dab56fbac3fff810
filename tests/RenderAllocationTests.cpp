// Guards the render's real-time promise: once a block has warmed the host's buffers, a busy
// instrument (sixteen tracks playing every step with loops, tails, grains, ratchets, pool
// picks, chokes, slices, gates, auditions, live input, MIDI OUT and a transport stop and
// restart) renders without taking a single byte of memory. An allocation on the audio
// thread is a dropout waiting for a loaded machine.

#include "RenderTestHelpers.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

using namespace quav;
using namespace quav::test;

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;

void makeBusy (QUAVAudioProcessor& p)
{
    juce::Random random (77);
    for (int t = 0; t < kNumTracks; ++t)
    {
        const auto ti = static_cast<size_t> (t);
        juce::AudioBuffer<float> audio (1 + t % 2, 2000 + 300 * t);
        for (int c = 0; c < audio.getNumChannels(); ++c)
            for (int i = 0; i < audio.getNumSamples(); ++i)
                audio.setSample (c, i, random.nextFloat() * 2.0f - 1.0f);
        putTrackAudio (p, t, audio, t % 3 == 0 ? 44100.0 : kRate);
        {
            const juce::ScopedLock lock (p.sampleLock);
            p.trackSamples[ti].transients = { 0.0f, 0.3f, 0.6f };
        }
        for (int s = 0; s < kNumSteps; ++s)
        {
            const auto at = static_cast<size_t> (stepIndex (t, s));
            p.pattern[at].store (true);
            p.ratchets[at].store (1 + s % 4);
            p.accents[at].store (s % 3 == 0);
            p.holds[at].store (s % 5 == 0 ? 0.5f : 0.0f);
            p.velocities[at].store (s % 2 == 0 ? 100 : 0);
            p.pitchLocks[at].store (static_cast<float> (s % 7) - 3.0f);
            p.sliceAddresses[at].store (t % 4 == 1 ? s % 4 : -1);
            p.lockParam[at * kNumLockSlots].store (s % 2 == 0 ? tpCutoff : -1);
            p.lockValue[at * kNumLockSlots].store (800.0f);
        }
        p.loop[ti].store (t % 2 == 0);
        p.bleed[ti].store (t % 3 == 0);
        p.reverse[ti].store (t % 5 == 0);
        p.smooth[ti].store (t % 4 == 0);
        p.grainOn[ti].store (t % 4 == 2);
        p.setTrackParam (t, tpGrainMix, 0.6f);
        p.setTrackParam (t, tpGrainDensity, 4.0f);
        p.filterOn[ti].store (t % 2 == 1);
        p.choke[ti].store (t % 4 == 3 ? 1 : 0);
        p.poolMode[ti].store (t % 6 == 4 ? 1 : (t % 6 == 5 ? 2 : 0));
        p.insert[ti * kInsertSlots].store (t % 3 == 2 ? 12 : 0);
        p.setTrackParam (t, tpSendEcho, 0.3f);
        p.setTrackParam (t, tpSendSpace, 0.3f);
        p.setTrackParam (t, tpAmpAttack, 0.002f);
        p.setTrackParam (t, tpAmpRelease, 0.05f);
    }
    for (int slot : { 2, 5, 9 })
        putPoolAudio (p, slot, constantAudio (3000, 0.3f, 2), kRate);
    p.analyserTrack.store (3);
    p.setTrackLiveMode (15, 1);
    p.playing.store (true);
    p.resetOnStart.store (true);
}
} // namespace

TEST (RenderAllocation, BusyPatternRendersWithoutAllocating)
{
    QUAVAudioProcessor p;
    p.enableAllBuses();
    p.prepareToPlay (kRate, kBlock);
    makeBusy (p);

    juce::AudioBuffer<float> buffer (p.getTotalNumOutputChannels(), kBlock);
    juce::MidiBuffer midi; // one buffer for every block, as hosts do
    // Returns the allocations the block itself made; the test's own setup is not counted.
    const auto block = [&] (int index) -> size_t {
        buffer.clear();
        midi.clear();
        midi.addEvent (juce::MidiMessage::noteOn (1, 36 + index % 8, 0.7f), index % kBlock);
        for (int m = 0; m < 24; ++m)
            p.queueMidiOut ((m * 37 + index) % (2 * kBlock), 0x90 | (m % 16), 40 + m, 90);
        p.pendingStepAudition.store ((index * 7) % (kNumTracks * kNumSteps));
        const ScopedAllocationCounter counter;
        p.processBlock (buffer, midi);
        return counter.count();
    };

    for (int i = 0; i < 4; ++i)
        block (i); // warm-up: the host's MIDI buffer gets its room here

    size_t allocations = 0;
    int triggersBefore = 0;
    for (int t = 0; t < kNumTracks; ++t)
        triggersBefore += p.triggerCount[static_cast<size_t> (t)].load();
    for (int i = 4; i < 600; ++i)
    {
        if (i == 300)
            p.playing.store (false); // a stop silences every voice on the audio thread
        if (i == 310)
        {
            p.playing.store (true);
            p.resetOnStart.store (true);
        }
        allocations += block (i);
    }
    EXPECT_EQ (allocations, 0u);

    int triggersAfter = 0;
    for (int t = 0; t < kNumTracks; ++t)
        triggersAfter += p.triggerCount[static_cast<size_t> (t)].load();
    EXPECT_GT (triggersAfter - triggersBefore, 16 * 100); // it really was busy
    EXPECT_GT (buffer.getMagnitude (0, 0, kBlock), 0.0f);
}
