// Guards host values, live MIDI, the play queue and MIDI OUT as the block render runs them:
// a host automation write must be heard in the next block, MIDI and queued pads must play,
// the host must get back only the instrument's own messages, every note-on sent out must be
// followed by its note-off whatever the block sizes and however full the list gets, and all
// of it must run without taking memory on the audio thread.
#include "RenderTestHelpers.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <map>

using namespace quav;
using namespace quav::test;

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;

QuavHostParameter* byId (QUAVAudioProcessor& p, const juce::String& id)
{
    for (auto* h : p.hostParameters)
        if (h->getParameterID() == id)
            return h;
    return nullptr;
}

void giveEveryTrackAudio (QUAVAudioProcessor& p)
{
    for (int t = 0; t < kNumTracks; ++t)
    {
        putTrackAudio (p, t, constantAudio (4000, 0.2f), kRate);
        makeTrackPlain (p, t);
    }
}

// Every step of every track on, with ratchets, accents and long holds, so that notes and
// their note-offs pile up across blocks.
void makeBusyPattern (QUAVAudioProcessor& p)
{
    for (int t = 0; t < kNumTracks; ++t)
        for (int s = 0; s < kNumSteps; ++s)
        {
            const auto at = static_cast<size_t> (stepIndex (t, s));
            p.pattern[at].store (true);
            p.ratchets[at].store (1 + (s + t) % 4);
            p.accents[at].store (s % 3 == 0);
            p.holds[at].store (s % 5 == 0 ? 3.0f : 0.0f);
            p.pitchLocks[at].store (static_cast<float> ((s * 5 + t) % 11) - 5.0f);
            p.lockParam[at * kNumLockSlots].store (s % 2 == 0 ? tpCutoff : -1);
            p.lockValue[at * kNumLockSlots].store (300.0f + 40.0f * static_cast<float> (s));
        }
}

struct NoteLedger
{
    std::map<int, int> open;
    int noteOns = 0;

    void read (const juce::MidiBuffer& midi)
    {
        for (const auto meta : midi)
        {
            const auto m = meta.getMessage();
            const int key = (m.getChannel() - 1) * 128 + m.getNoteNumber();
            if (m.isNoteOn())
            {
                ++open[key];
                ++noteOns;
            }
            else if (m.isNoteOff())
            {
                --open[key];
            }
        }
    }
};
} // namespace

TEST (MidiRender, AHostAutomationWriteIsHeardInTheNextBlock)
{
    QUAVAudioProcessor p;
    p.prepareToPlay (kRate, kBlock);
    juce::AudioBuffer<float> buffer (2, kBlock);
    juce::MidiBuffer midi;

    byId (p, "t01_volume")->setValue (0.0f);
    byId (p, "echo_time")->setValue (1.0f);
    EXPECT_FLOAT_EQ (p.getTrackParam (0, tpVolume), 1.0f);
    p.processBlock (buffer, midi);
    EXPECT_FLOAT_EQ (p.getTrackParam (0, tpVolume), 0.0f);
    EXPECT_FLOAT_EQ (p.getGlobalParam (gpEchoTime), 2000.0f);
    EXPECT_FALSE (byId (p, "t01_volume")->pending.load());
}

TEST (MidiRender, MidiAndQueuedPadsPlayAndOnlyOwnMessagesGoBack)
{
    QUAVAudioProcessor p;
    p.prepareToPlay (kRate, kBlock);
    giveEveryTrackAudio (p);
    juce::AudioBuffer<float> buffer (2, kBlock);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 36, 1.0f), 100);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, 0), 200); // fader 3: track 3's level
    p.queueTrackTrigger (5, 0.8f);

    p.processBlock (buffer, midi);
    EXPECT_EQ (p.triggerCount[0].load(), 1);
    EXPECT_EQ (p.triggerCount[5].load(), 1);
    EXPECT_FLOAT_EQ (p.volume[2].load(), 0.0f);
    EXPECT_EQ (p.playQueue.getNumWaiting(), 0);
    EXPECT_TRUE (midi.isEmpty()); // MIDI OUT is off and nothing passes through

    // With a profile chosen the hits come back as the instrument's own notes.
    p.midiOutDevice.store (7); // DAW: DRUM RACK
    midi.clear();
    midi.addEvent (juce::MidiMessage::noteOn (1, 37, 1.0f), 10);
    p.processBlock (buffer, midi);
    int ons = 0;
    for (const auto meta : midi)
    {
        const auto m = meta.getMessage();
        EXPECT_TRUE (m.isNoteOnOrOff());
        if (m.isNoteOn())
        {
            ++ons;
            EXPECT_EQ (m.getChannel(), 1);
            EXPECT_EQ (m.getNoteNumber(), 37);
            EXPECT_EQ (meta.samplePosition, 10);
            EXPECT_EQ (m.getVelocity(), 100);
        }
    }
    EXPECT_EQ (ons, 1);
}

namespace
{
// Plays the busy pattern over random block sizes, then stops and lets the list run out.
// With `crowded`, far-future traffic keeps the list close to its end for most of the run.
NoteLedger playBusyPattern (bool crowded)
{
    QUAVAudioProcessor p;
    p.prepareToPlay (kRate, 1024);
    makeBusyPattern (p);
    p.midiOutDevice.store (1); // DIGITAKT II: notes and controller traffic on all 16 tracks
    p.standaloneBpm.store (190.0);
    p.playing.store (true);
    p.resetOnStart.store (true);

    juce::Random random (11);
    juce::MidiBuffer midi;
    NoteLedger ledger;
    for (int i = 0; i < 1700; ++i)
    {
        if (i == 1500)
            p.playing.store (false);
        const int n = i < 1500 ? 16 + random.nextInt (1009) : kBlock;
        juce::AudioBuffer<float> buffer (2, n);
        while (crowded && i < 1000 && p.midiOutPendingCount < kMaxMidiOutPending - 1 - i % 4)
            p.queueMidiOut (20000 + random.nextInt (40000), 0xf8, 0, 0);
        midi.clear();
        p.processBlock (buffer, midi);
        ledger.read (midi);
    }
    EXPECT_EQ (p.midiOutPendingCount, 0);
    return ledger;
}
} // namespace

TEST (MidiRender, EveryNoteOnIsFollowedByItsNoteOffWhateverTheBlocks)
{
    const auto free = playBusyPattern (false);
    const auto crowded = playBusyPattern (true);
    EXPECT_GT (free.noteOns, 1000);
    EXPECT_LT (crowded.noteOns, free.noteOns); // the full list really refused notes
    for (const auto* ledger : { &free, &crowded })
        for (const auto& [key, count] : ledger->open)
            EXPECT_EQ (count, 0) << "channel " << key / 128 + 1 << " note " << key % 128;
}

TEST (MidiRender, BusyMidiInAndOutTakeNoMemory)
{
    QUAVAudioProcessor p;
    p.prepareToPlay (kRate, kBlock);
    giveEveryTrackAudio (p);
    makeBusyPattern (p);
    p.midiOutDevice.store (1);
    p.playing.store (true);
    p.resetOnStart.store (true);
    p.sequencerTrack.store (4);
    p.midiLearn[static_cast<size_t> (midiTableIndex (1, 10))].store (learnCode (lsSelectedTrack, 0, tpReso));
    p.midiLearn[static_cast<size_t> (midiTableIndex (1, 11))].store (learnCode (lsGlobal, 0, swSpaceFreeze));

    auto* cutoff = byId (p, "t05_cutoff");
    juce::AudioBuffer<float> buffer (p.getTotalNumOutputChannels(), kBlock);
    juce::MidiBuffer midi;
    size_t allocations = 0;
    for (int i = 0; i < 400; ++i)
    {
        // The host's input and the pads arrive outside the counted block.
        midi.clear();
        for (int m = 0; m < 24; ++m)
        {
            midi.addEvent (juce::MidiMessage::noteOn (1, 36 + (i + m) % 30, 0.7f), (m * 21) % kBlock);
            midi.addEvent (juce::MidiMessage::noteOff (1, 36 + (i + m + 7) % 30), (m * 21 + 5) % kBlock);
            midi.addEvent (juce::MidiMessage::controllerEvent (1 + m % 3, (i + m * 5) % 128, (i * m) % 128), m);
        }
        midi.addEvent (juce::MidiMessage::pitchWheel (1, (i * 97) % 16384), 3);
        for (int q = 0; q < 6; ++q)
            p.queuePoolTrigger ((i + q) % kNumTracks, q % 3, 0.9f);
        p.queueLiveNote (50 + i % 10, i % 4 == 0 ? 0.0f : 0.8f);
        cutoff->setValue (static_cast<float> (i % 100) / 100.0f); // host automation

        const ScopedAllocationCounter counter;
        p.processBlock (buffer, midi);
        if (i >= 4)
            allocations += counter.count();
    }
    EXPECT_EQ (allocations, 0u);
    EXPECT_GT (p.midiMonitorCount.load(), 1000);
}

TEST (MidiRender, NoteLengthsFollowTheTempoAndRateInEffect)
{
    // A plain hit sends a note three quarters of a step long, a step being rate × 60 ÷ bpm ÷ 4
    // samples now: not the figure of the last block that stepped, nor the 44.1 kHz start value.
    struct Case
    {
        const char* name;
        double rate;
        double playedBpm; // tempo of a playing stretch before the stop, 0 = none
        double bpm;       // tempo when the pad is hit, stopped
        int length;
    };
    const Case cases[] = { { "stopped from the start", 48000.0, 0.0, 90.0, 6000 },
                           { "stopped after playing at another tempo", 48000.0, 120.0, 150.0, 3600 },
                           { "stopped at the tempo it played", 48000.0, 120.0, 120.0, 4500 },
                           { "a new sample rate", 96000.0, 120.0, 120.0, 9000 } };
    for (const auto& c : cases)
    {
        QUAVAudioProcessor p;
        p.prepareToPlay (48000.0, 16384);
        giveEveryTrackAudio (p);
        p.midiOutDevice.store (7); // DAW: DRUM RACK
        juce::AudioBuffer<float> buffer (2, 16384);
        juce::MidiBuffer midi;
        if (c.playedBpm > 0.0)
        {
            p.standaloneBpm.store (c.playedBpm);
            p.playing.store (true);
            p.processBlock (buffer, midi);
            p.playing.store (false);
            p.processBlock (buffer, midi);
        }
        p.prepareToPlay (c.rate, 16384);
        p.standaloneBpm.store (c.bpm);
        p.queueTrackTrigger (0, 1.0f);
        midi.clear();
        p.processBlock (buffer, midi);

        int on = -1, off = -1;
        for (const auto meta : midi)
        {
            const auto m = meta.getMessage();
            if (m.isNoteOn())
                on = meta.samplePosition;
            else if (m.isNoteOff())
                off = meta.samplePosition;
        }
        ASSERT_EQ (on, 0) << c.name;
        EXPECT_EQ (off - on, c.length) << c.name;
    }
}

TEST (MidiRender, FullListsIntoASmallHostBufferTakeNoMemory)
{
    // A host prepares a 2048-byte MIDI buffer and passes the same one every block; each
    // block hands back 512 messages (about 4.6 kB).
    QUAVAudioProcessor p;
    p.prepareToPlay (kRate, kBlock);
    juce::AudioBuffer<float> buffer (2, kBlock);
    juce::MidiBuffer midi;
    midi.ensureSize (2048);
    p.processBlock (buffer, midi); // warm-up, nothing to send

    for (int block = 0; block < 4; ++block)
    {
        for (int i = 0; i < kMaxMidiOutPending; ++i)
            ASSERT_TRUE (p.queueMidiOut (i, 0x90 | (i % 16), (block * 7 + i) % 128, 1 + i % 127));
        midi.clear();
        midi.addEvent (juce::MidiMessage::noteOn (1, 36, 1.0f), 0); // the host's input, dropped
        size_t allocations = 0;
        {
            const ScopedAllocationCounter counter;
            p.processBlock (buffer, midi);
            allocations = counter.count();
        }
        EXPECT_EQ (allocations, 0u) << "block " << block;

        int count = 0;
        for (const auto meta : midi)
        {
            const int i = count++;
            EXPECT_EQ (meta.samplePosition, i) << "block " << block;
            EXPECT_EQ (meta.data[0], 0x90 | (i % 16));
            EXPECT_EQ (meta.data[1], (block * 7 + i) % 128);
        }
        EXPECT_EQ (count, kMaxMidiOutPending) << "block " << block;
        EXPECT_EQ (p.midiOutPendingCount, 0);
    }
}
