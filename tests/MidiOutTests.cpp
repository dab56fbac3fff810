// Guards MIDI OUT: each profile must put notes and controllers on its channels and numbers,
// ratchets and holds must become correctly timed notes, and a full list must never strand
// a note (a note-on only goes in with its note-off), drop a controller value for good (it
// counts as sent only once queued), or lose note-offs when the list is emptied for a new
// preparation.
#include "processor/PluginProcessor.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <map>

using namespace quav;

namespace
{
// Each value is the row index into getMidiOutProfiles(), so the order must match the table:
// octatrack is 6 and drumRack is 7. The enum is unscoped so that it can be stored and used as an
// index without a cast.
enum Profile
{
    off = 0, digitaktII, digitakt, digitoneII, digitone, tonverk, octatrack, drumRack, channelPerTrack
};

// Copies only the first midiOutPendingCount entries, because anything past the count is left over
// from earlier sends. As a copy, the result stays valid after the list is cleared or refilled.
std::vector<MidiOutMessage> pending (const QUAVAudioProcessor& p)
{
    return { p.midiOutPending.begin(), p.midiOutPending.begin() + p.midiOutPendingCount };
}

// Matches on the upper four bits of the status and ignores the channel, so type 0x90 finds 0x94 as
// well. Queue order is kept, which lets the tests index the result.
std::vector<MidiOutMessage> ofType (const QUAVAudioProcessor& p, int type)
{
    std::vector<MidiOutMessage> out;
    for (const auto& m : pending (p))
        if ((m.status & 0xf0) == type)
            out.push_back (m);
    return out;
}

// A plain hit: accent 1.0 is not accented, and one ratchet means a single note. Fields not set
// here keep the defaults of StepEvent, so a test that depends on hold, pitch or raw velocity sets
// it itself.
StepEvent hit (int track, int offset = 0)
{
    StepEvent e;
    e.track = track;
    e.offset = offset;
    e.velocity = 1.0f;
    e.accent = 1.0f;
    e.ratchets = 1;
    return e;
}

struct Fixture
{
    QUAVAudioProcessor p;
    explicit Fixture (int profile)
    {
        // No controller value is ever -1, so the first send of each controller and mute state
        // counts as a change and goes out.
        p.midiOutLastCc.fill (-1);
        p.midiOutLastMute.fill (-1);
        p.midiOutDevice.store (profile);
        // 6000 samples a step: note lengths follow the tempo and rate in effect.
        p.sampleRate.store (48000.0);
        p.currentBpm.store (120.0);
        // A sixteenth at 120 BPM lasts 0.125 s, which is 6000 samples at 48 kHz. The rate, tempo
        // and step length have to be changed together.
        p.samplesPerStep.store (6000.0);
    }
    // Resets the count alone. The record of last sent values stays, so a later send still skips
    // whatever has not changed.
    void clearList() { p.midiOutPendingCount = 0; }
};
} // namespace

TEST (MidiOutProfiles, TheNineRowsInOrder)
{
    const auto& table = getMidiOutProfiles();
    // Stops the test here on a wrong size, since the loop below indexes nine rows.
    ASSERT_EQ (table.size(), 9u);
    const char* names[] = { "OFF", "DIGITAKT II", "DIGITAKT", "DIGITONE II", "DIGITONE", "TONVERK", "OCTATRACK MKII",
                            "DAW: DRUM RACK", "DAW: CHANNEL PER TRACK" };
    const int tracks[] = { 0, 16, 8, 16, 4, 8, 8, 16, 16 };
    const int controllers[] = { 0, 15, 13, 14, 15, 8, 4, 0, 0 };
    for (int i = 0; i < 9; ++i)
    {
        EXPECT_EQ (getMidiOutProfileName (i), juce::String (names[i]));
        EXPECT_EQ (getMidiOutProfileTrackCount (i), tracks[i]);
        EXPECT_EQ (table[static_cast<size_t> (i)].numControllers, controllers[i]);
    }
    // An index outside the table is clamped to the nearest end instead of being read.
    EXPECT_EQ (getMidiOutProfileName (-3), juce::String ("OFF"));
    EXPECT_EQ (getMidiOutProfileName (99), juce::String ("DAW: CHANNEL PER TRACK"));
    // Channels in the table count from zero, so 15 is MIDI channel 16. A muteCc of -1 marks a
    // profile that sends no mute state.
    EXPECT_EQ (table[octatrack].noteChannel, 15);
    EXPECT_EQ (table[octatrack].muteCc, 49);
    EXPECT_EQ (table[drumRack].noteChannel, 0);
    EXPECT_EQ (table[drumRack].muteCc, -1);
    EXPECT_EQ (table[digitaktII].controllers[0].cc, 95);
    EXPECT_EQ (table[digitaktII].controllers[14].param, tpSendSpace);
    EXPECT_EQ (table[digitone].controllers[12].cc, 107);
}

TEST (MidiOutNotes, DrumRackPlaysNotesThirtySixUpOnChannelOne)
{
    Fixture f (drumRack);
    // The track number doubles as the sample offset, so each note-on can be matched to the hit
    // that made it.
    for (int t = 0; t < kNumTracks; ++t)
        f.p.sendHitMidiNotes (hit (t, t));
    const auto ons = ofType (f.p, 0x90);
    ASSERT_EQ (ons.size(), 16u);
    for (int t = 0; t < kNumTracks; ++t)
    {
        EXPECT_EQ (ons[static_cast<size_t> (t)].status, 0x90);
        EXPECT_EQ (ons[static_cast<size_t> (t)].data1, 36 + t);
        EXPECT_EQ (ons[static_cast<size_t> (t)].offset, t);
    }
    EXPECT_TRUE (ofType (f.p, 0xb0).empty());
}

TEST (MidiOutNotes, ChannelPerTrackPlaysTheTrackAndStepPitch)
{
    Fixture f (channelPerTrack);
    f.p.setTrackParam (4, tpPitch, 3.0f);
    auto e = hit (4);
    e.pitch = 2.0f;
    f.p.sendHitMidiNotes (e);
    const auto ons = ofType (f.p, 0x90);
    ASSERT_EQ (ons.size(), 1u);
    EXPECT_EQ (ons[0].status, 0x94);
    // Base note 60 plus track pitch 3 plus step pitch 2 gives 65.
    EXPECT_EQ (ons[0].data1, 65);

    // A fixed note adds only the step's pitch; a fixed channel wins over the profile.
    f.clearList();
    f.p.midiNote[4].store (40);
    // The stored channel counts from one, so 11 becomes 0x9a, whose lower four bits are 10.
    f.p.midiCh[4].store (11);
    f.p.sendHitMidiNotes (e);
    EXPECT_EQ (ofType (f.p, 0x90).at (0).status, 0x9a);
    EXPECT_EQ (ofType (f.p, 0x90).at (0).data1, 42);

    // OFF sends nothing, and neither does the OFF profile.
    f.clearList();
    f.p.midiCh[4].store (-1);
    f.p.sendHitMidiNotes (e);
    // The track gets a valid channel again, so the silence that follows can come only from the OFF
    // profile.
    f.p.midiCh[4].store (3);
    f.p.midiOutDevice.store (off);
    f.p.sendHitMidiNotes (e);
    f.p.sendMidiOutBlockStart();
    EXPECT_EQ (f.p.midiOutPendingCount, 0);
}

TEST (MidiOutNotes, AutoPlaysOnlyTheDeviceTracksUnlessAChannelIsSet)
{
    Fixture f (digitone);
    f.p.sendHitMidiNotes (hit (3));
    EXPECT_EQ (ofType (f.p, 0x90).size(), 1u);
    f.clearList();
    // The profile has four tracks, so index 3 is the last that plays by itself and index 4 is the
    // first that needs a channel of its own.
    f.p.sendHitMidiNotes (hit (4));
    EXPECT_EQ (f.p.midiOutPendingCount, 0);
    f.p.midiCh[4].store (5);
    f.p.sendHitMidiNotes (hit (4));
    const auto ons = ofType (f.p, 0x90);
    ASSERT_EQ (ons.size(), 1u);
    EXPECT_EQ (ons[0].status, 0x94);
    for (const auto& c : ofType (f.p, 0xb0))
        EXPECT_EQ (c.status, 0xb4);
}

TEST (MidiOutNotes, OctatrackNotesShareChannelSixteenControllersDoNot)
{
    Fixture f (octatrack);
    f.p.sendHitMidiNotes (hit (2, 10));
    const auto ons = ofType (f.p, 0x90);
    ASSERT_EQ (ons.size(), 1u);
    // The note goes to the shared channel 16 as 36 + 2 = 38, while the controllers below keep the
    // channel of track 2.
    EXPECT_EQ (ons[0].status, 0x9f);
    EXPECT_EQ (ons[0].data1, 38);
    const auto ccs = ofType (f.p, 0xb0);
    ASSERT_EQ (ccs.size(), 5u); // four controllers and the mute state
    for (const auto& c : ccs)
    {
        EXPECT_EQ (c.status, 0xb2);
        EXPECT_EQ (c.offset, 10);
    }
    // Controllers come in table order with the mute state last, hence the fixed indices 0 and 4.
    EXPECT_EQ (ccs[0].data1, 7);
    EXPECT_EQ (ccs[0].data2, 85); // volume 1.0 of 0..1.5
    EXPECT_EQ (ccs[4].data1, 49);
    EXPECT_EQ (ccs[4].data2, 0);
}

TEST (MidiOutNotes, VelocityForAccentStepAndPlainHits)
{
    Fixture f (drumRack);
    struct Case
    {
        float accent;
        int raw;
        float velocity;
        int expected;
    };
    // The order of precedence is accent, then raw velocity, then velocity times 100. The last case
    // would come to 0.1 and is raised to 1, because a note-on with velocity 0 means note-off in
    // MIDI.
    const Case cases[] = { { 1.5f, 0, 0.2f, 127 }, { 1.0f, 90, 0.2f, 90 }, { 1.0f, 0, 0.5f, 50 },
                           { 1.0f, 0, 1.0f, 100 }, { 1.0f, 0, 0.001f, 1 } };
    for (const auto& c : cases)
    {
        f.clearList();
        auto e = hit (0);
        e.accent = c.accent;
        e.rawVelocity = c.raw;
        e.velocity = c.velocity;
        f.p.sendHitMidiNotes (e);
        EXPECT_EQ (ofType (f.p, 0x90).at (0).data2, c.expected);
    }
}

TEST (MidiOutNotes, RatchetsAndHoldsTimeTheirNotes)
{
    Fixture f (drumRack);
    auto e = hit (0, 100);
    e.ratchets = 4;
    f.p.sendHitMidiNotes (e);
    const auto ons = ofType (f.p, 0x90);
    const auto offs = ofType (f.p, 0x80);
    ASSERT_EQ (ons.size(), 4u);
    ASSERT_EQ (offs.size(), 4u);
    for (int j = 0; j < 4; ++j)
    {
        // Four ratchets split the 6000-sample step into slots of 1500, and each note sounds for
        // three quarters of its slot: 1125 samples.
        EXPECT_EQ (ons[static_cast<size_t> (j)].offset, 100 + j * 1500);
        EXPECT_EQ (offs[static_cast<size_t> (j)].offset, 100 + j * 1500 + 1125);
        EXPECT_EQ (offs[static_cast<size_t> (j)].data2, 0);
    }

    f.clearList();
    e.ratchets = 1;
    e.hold = 2.0f;
    f.p.sendHitMidiNotes (e);
    // A hold of two steps is 12000 samples, and the note-off comes one sample before that end.
    EXPECT_EQ (ofType (f.p, 0x80).at (0).offset, 100 + 11999);

    f.clearList();
    e.hold = 0.0f;
    f.p.sendHitMidiNotes (e);
    // Without a hold, the note lasts three quarters of the whole step: 4500 of 6000.
    EXPECT_EQ (ofType (f.p, 0x80).at (0).offset, 100 + 4500);

    // A muted track plays nothing; a release is no hit.
    f.clearList();
    f.p.mute[0].store (true);
    f.p.sendHitMidiNotes (e);
    // Unmuted first, so that only the release flag can explain the empty list.
    f.p.mute[0].store (false);
    e.isRelease = true;
    f.p.sendHitMidiNotes (e);
    EXPECT_EQ (f.p.midiOutPendingCount, 0);
}

TEST (MidiOutControllers, CutoffSweepsEvenlyInOctavesAndRepeatsNothing)
{
    Fixture f (digitakt);
    int last = -1;
    for (int k = 0; k <= 127; ++k)
    {
        f.clearList();
        // Walks from 20 Hz to 20 kHz in equal frequency ratios, the inverse of the expected
        // logarithmic scaling, so step k must come back as controller value k.
        f.p.setTrackParam (0, tpCutoff, 20.0f * std::pow (1000.0f, static_cast<float> (k) / 127.0f));
        f.p.sendTrackControllers (0, 0, 0.0);
        std::vector<int> cutoffValues;
        for (const auto& m : ofType (f.p, 0xb0))
            if (m.data1 == 74)
                cutoffValues.push_back (m.data2);
        ASSERT_EQ (cutoffValues.size(), 1u) << k;
        EXPECT_EQ (cutoffValues[0], k);
        last = cutoffValues[0];
    }
    EXPECT_EQ (last, 127);

    // Nothing moved: nothing sent.
    f.clearList();
    f.p.sendTrackControllers (0, 0, 0.0);
    EXPECT_EQ (f.p.midiOutPendingCount, 0);

    // A step lock of the sounding hit wins over the stored value.
    f.p.stepLockNow[static_cast<size_t> (tpCutoff)].store (632.456f);
    f.p.sendTrackControllers (0, 0, 0.0);
    ASSERT_EQ (f.p.midiOutPendingCount, 1);
    // 632.456 Hz is 20 times the square root of 1000, the middle of the range in octaves: 63.5,
    // rounded to 64. The stored cutoff is still at 20 kHz and would give 127.
    EXPECT_EQ (f.p.midiOutPending[0].data2, 64);
}

TEST (MidiOutControllers, MuteStateGoesOutAtTheBlockStart)
{
    Fixture f (digitakt);
    f.p.sendMidiOutBlockStart();
    EXPECT_EQ (f.p.midiOutPendingCount, 8 * 14); // thirteen controllers and the mute state
    f.clearList();

    f.p.mute[1].store (true);
    f.p.sendMidiOutBlockStart();
    ASSERT_EQ (f.p.midiOutPendingCount, 1);
    EXPECT_EQ (f.p.midiOutPending[0].status, 0xb1);
    EXPECT_EQ (f.p.midiOutPending[0].data1, 94);
    EXPECT_EQ (f.p.midiOutPending[0].data2, 127);
    f.clearList();
    // The mute is already known to the device and a muted track plays no note, so this hit adds
    // nothing.
    f.p.sendHitMidiNotes (hit (1));
    EXPECT_EQ (f.p.midiOutPendingCount, 0);

    f.p.mute[1].store (false);
    f.p.sendMidiOutBlockStart();
    ASSERT_EQ (f.p.midiOutPendingCount, 1);
    EXPECT_EQ (f.p.midiOutPending[0].data2, 0);
}

TEST (MidiOutControllers, AProfileChangeResendsEverything)
{
    Fixture f (digitakt);
    f.p.sendMidiOutBlockStart();
    f.clearList();
    f.p.sendMidiOutBlockStart();
    EXPECT_EQ (f.p.midiOutPendingCount, 0);

    f.p.midiOutDevice.store (digitaktII);
    f.p.sendMidiOutBlockStart();
    // Sixteen tracks, each with fifteen controllers and the mute state.
    EXPECT_EQ (f.p.midiOutPendingCount, 16 * 16);
    f.clearList();

    // Off and back on to the same profile: the device hears everything again.
    f.p.midiOutDevice.store (off);
    // This send under OFF has to happen between the two stores. Without it, the next send would
    // read the same profile as the last one and see no change.
    f.p.sendMidiOutBlockStart();
    EXPECT_EQ (f.p.midiOutPendingCount, 0);
    f.p.midiOutDevice.store (digitaktII);
    f.p.sendMidiOutBlockStart();
    EXPECT_EQ (f.p.midiOutPendingCount, 16 * 16);
}

TEST (MidiOutFullList, ANoteGoesInOnlyWithItsNoteOff)
{
    Fixture f (drumRack);
    // 0xf8 is filler that is neither note nor controller, so ofType skips it. One free slot is
    // left, and a note needs two.
    while (f.p.midiOutPendingCount < kMaxMidiOutPending - 1)
        f.p.queueMidiOut (0, 0xf8, 0, 0);
    f.p.sendHitMidiNotes (hit (0));
    EXPECT_EQ (f.p.midiOutPendingCount, kMaxMidiOutPending - 1);
    EXPECT_TRUE (ofType (f.p, 0x90).empty());

    // Seven free slots hold three on/off pairs. The fourth ratchet finds a single slot and is left
    // out whole.
    f.p.midiOutPendingCount = kMaxMidiOutPending - 7;
    auto e = hit (0);
    e.ratchets = 4;
    f.p.sendHitMidiNotes (e);
    EXPECT_EQ (ofType (f.p, 0x90).size(), 3u);
    EXPECT_EQ (ofType (f.p, 0x80).size(), 3u);
}

TEST (MidiOutFullList, AControllerDroppedOnAFullListIsSentLater)
{
    Fixture f (digitakt);
    while (f.p.midiOutPendingCount < kMaxMidiOutPending)
        f.p.queueMidiOut (0, 0xf8, 0, 0);
    f.p.sendTrackControllers (0, 0, 0.0);
    EXPECT_EQ (f.p.midiOutPendingCount, kMaxMidiOutPending);
    // The record must still read -1. Had it been updated despite the full list, the next send
    // would take the value as delivered and skip it.
    EXPECT_EQ (f.p.midiOutLastCc[74], -1);
    EXPECT_EQ (f.p.midiOutLastMute[0], -1);

    f.clearList();
    f.p.sendTrackControllers (0, 0, 0.0);
    EXPECT_EQ (f.p.midiOutPendingCount, 14);
    EXPECT_EQ (f.p.midiOutLastCc[74], 127);
}

TEST (MidiOutFullList, EveryNoteOnKeepsItsNoteOffUnderPressure)
{
    Fixture f (channelPerTrack);
    // A fixed seed gives the same hits on every run, so a failure can be repeated.
    juce::Random random (7);
    for (int i = 0; i < 2000; ++i)
    {
        auto e = hit (random.nextInt (kNumTracks), random.nextInt (512));
        e.ratchets = 1 + random.nextInt (4);
        e.pitch = static_cast<float> (random.nextInt (24) - 12);
        f.p.sendHitMidiNotes (e);
    }
    // This profile queues notes only in pairs, so at most one slot may stay free. The check proves
    // that the list really filled up.
    EXPECT_GE (f.p.midiOutPendingCount, kMaxMidiOutPending - 1);
    std::map<int, int> balance;
    for (const auto& m : pending (f.p))
    {
        // Packs channel and note into one number: status 0x94 with note 65 gives 4 * 128 + 65 =
        // 577, which the failure message splits again.
        const int key = (m.status & 0x0f) * 128 + m.data1;
        if ((m.status & 0xf0) == 0x90)
            ++balance[key];
        else if ((m.status & 0xf0) == 0x80)
            --balance[key];
    }
    for (const auto& [key, count] : balance)
        EXPECT_EQ (count, 0) << "channel " << key / 128 << " note " << key % 128;
}

TEST (MidiOutFullList, EmptyingForANewPreparationKeepsTheNoteOffs)
{
    Fixture f (drumRack);
    auto e = hit (3, 200);
    e.ratchets = 2;
    f.p.sendHitMidiNotes (e);
    f.p.queueMidiOut (0, 0xb0, 1, 2);
    // Of the five queued messages, only the two note-offs may survive. They were due at 2450 and
    // 5450 and move to offset 0, so the notes end at once.
    f.p.keepOnlyPendingNoteOffs();
    const auto left = pending (f.p);
    ASSERT_EQ (left.size(), 2u);
    for (const auto& m : left)
    {
        EXPECT_EQ (m.status, 0x80);
        EXPECT_EQ (m.data1, 39);
        EXPECT_EQ (m.offset, 0);
    }
}

TEST (MidiOutAllocation, BusyMidiOutTakesNoMemory)
{
    Fixture f (digitaktII);
    // The first full send runs before counting starts, so the loop measures steady work. The loop
    // also avoids pending and ofType, whose vectors allocate.
    f.p.sendMidiOutBlockStart();
    f.clearList();
    test::ScopedAllocationCounter counter;
    for (int i = 0; i < 100; ++i)
    {
        // Each pass sets a different cutoff, from 100 up to 3763 Hz, so there are controller
        // changes to send as well as notes.
        f.p.setTrackParam (i % kNumTracks, tpCutoff, 100.0f + static_cast<float> (i * 37));
        f.p.sendMidiOutBlockStart();
        auto e = hit (i % kNumTracks, i);
        e.ratchets = 1 + i % 4;
        f.p.sendHitMidiNotes (e);
        // Thins the list out before it grows too long and brings the emptying step under the same
        // allocation check.
        if (f.p.midiOutPendingCount > 400)
            f.p.keepOnlyPendingNoteOffs();
    }
    EXPECT_EQ (counter.count(), 0u);
}
