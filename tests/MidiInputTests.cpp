// Guards live MIDI input: notes must reach the right track, slice or pitch at their own
// sample, note-offs must end only the hit they started (and wait for the pedal), and a
// control change must take the first route that claims it (teach, learn, learned link,
// control surface, pedal, fixed assignments), with switches toggling on presses only.
// Reading a busy buffer must not allocate on the audio thread.
#include "processor/PluginProcessor.h"
#include "tests/SceneLetters.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

using namespace quav;

namespace
{
// Hands the messages to the MIDI input as one block, all at the same sample, where the buffer
// keeps them in the order given. Clearing the event count first means that only this call's hits
// are seen afterwards. Nothing is rendered, so tests that need a sounding voice set its active
// flag themselves.
void send (QUAVAudioProcessor& p, std::initializer_list<juce::MidiMessage> messages, int offset = 0)
{
    juce::MidiBuffer midi;
    for (const auto& m : messages)
        midi.addEvent (m, offset);
    p.stepEventCount = 0;
    p.processMidiInput (midi);
}

juce::MidiMessage cc (int channel, int number, int value)
{
    return juce::MidiMessage::controllerEvent (channel, number, value);
}

// Copies just the entries counted for this block, since those beyond the count may be left from an
// earlier one. Being a copy, the result stays valid over the next send.
std::vector<StepEvent> blockEvents (const QUAVAudioProcessor& p)
{
    return { p.stepEvents.begin(), p.stepEvents.begin() + p.stepEventCount };
}

// Stores a learned link directly, without going through the learn procedure. Messages count
// channels from 1 and the table from 0, hence the subtraction.
void link (QUAVAudioProcessor& p, int channel, int number, int code)
{
    p.midiLearn[static_cast<size_t> (midiTableIndex (channel - 1, number))].store (code);
}
} // namespace

TEST (MidiInputNotes, DrumNotesPlayTracksOneToEightAtTheirOffset)
{
    QUAVAudioProcessor p;
    // Each note gets its own sample (note * 10) and a channel that changes with the note, so the
    // buffer is built here and not by the send helper, which uses one offset for all. A hit moved
    // to the block's start or tied to one channel would show.
    juce::MidiBuffer midi;
    for (int note = 30; note < 48; ++note)
        midi.addEvent (juce::MidiMessage::noteOn (1 + note % 16, note, 0.5f), note * 10);
    p.processMidiInput (midi);

    const auto events = blockEvents (p);
    ASSERT_EQ (events.size(), 8u); // 44..47 and below 36 play nothing
    for (int t = 0; t < 8; ++t)
    {
        const auto& e = events[static_cast<size_t> (t)];
        EXPECT_EQ (e.track, t);
        EXPECT_EQ (e.offset, (36 + t) * 10);
        EXPECT_EQ (e.slice, -1);
        EXPECT_NEAR (e.velocity, 64.0f / 127.0f, 1e-6f);
        EXPECT_EQ (p.liveHeldNote[static_cast<size_t> (t)].load(), 36 + t);
    }
}

TEST (MidiInputNotes, UpperNotesPlayTheSelectedTrackBySliceOrPitch)
{
    QUAVAudioProcessor p;
    p.sequencerTrack.store (9);
    // Slices count from note 48, so 48 plays slice 0 and 61 plays slice 13. The two channels
    // differ to show that the channel has no say in it.
    send (p, { juce::MidiMessage::noteOn (3, 48, 1.0f), juce::MidiMessage::noteOn (1, 61, 1.0f) });
    auto e = blockEvents (p);
    ASSERT_EQ (e.size(), 2u);
    EXPECT_EQ (e[0].track, 9);
    EXPECT_EQ (e[0].slice, 0);
    EXPECT_EQ (e[1].slice, 13);
    EXPECT_FLOAT_EQ (e[1].pitch, 0.0f);

    p.keyboardMode.store (1);
    // In this mode the pitch is the distance from note 60: 72 gives 12 and 48 gives -12. It stops
    // at 48, which note 108 just reaches and note 127, at 67, would pass. A slice of -1 means that
    // none is chosen.
    send (p, { juce::MidiMessage::noteOn (1, 72, 1.0f), juce::MidiMessage::noteOn (1, 48, 1.0f),
               juce::MidiMessage::noteOn (1, 108, 1.0f), juce::MidiMessage::noteOn (1, 127, 1.0f) });
    e = blockEvents (p);
    ASSERT_EQ (e.size(), 4u);
    EXPECT_EQ (e[0].slice, -1);
    EXPECT_FLOAT_EQ (e[0].pitch, 12.0f);
    EXPECT_FLOAT_EQ (e[1].pitch, -12.0f);
    EXPECT_FLOAT_EQ (e[2].pitch, 48.0f);
    EXPECT_FLOAT_EQ (e[3].pitch, 48.0f);
}

TEST (MidiInputNotes, NoteOffEndsOnlyALoopingHitItStarted)
{
    QUAVAudioProcessor p;
    auto& voice = p.trackSamples[0].voice;
    p.loop[0].store (true);
    send (p, { juce::MidiMessage::noteOn (1, 36, 1.0f) });
    // No audio is rendered here, so the voice is marked as sounding by hand, after the note-on has
    // registered the held note.
    voice.active = true;

    send (p, { juce::MidiMessage::noteOff (1, 37) }); // another track's note
    EXPECT_TRUE (voice.active);
    send (p, { juce::MidiMessage::noteOn (1, 36, 0.0f) }); // velocity 0 is a note-off
    EXPECT_FALSE (voice.active);
    EXPECT_EQ (p.liveHeldNote[0].load(), -1);

    // A one-shot plays on.
    send (p, { juce::MidiMessage::noteOn (1, 37, 1.0f) });
    // Track 2 has no loop set, so its note-off must leave the voice running to its own end.
    p.trackSamples[1].voice.active = true;
    send (p, { juce::MidiMessage::noteOff (1, 37) });
    EXPECT_TRUE (p.trackSamples[1].voice.active);
}

TEST (MidiInputNotes, AKeyReleasesTheTrackItStartedAfterTheSelectionChanged)
{
    // A looping track started from the keyboard must stop when its key comes up, whichever
    // track is selected by then; the track selected now keeps playing.
    struct Case
    {
        const char* name;
        int selectedAtRelease;
        bool pedal;
    };
    const Case cases[] = { { "same selection", 4, false },
                           { "selection changed", 9, false },
                           { "selection changed under the pedal", 9, true } };
    for (const auto& c : cases)
    {
        QUAVAudioProcessor p;
        // Template 0 takes the control surface out of the way. The surface comes before the pedal
        // in the routing, and controller 64 has to reach the pedal.
        p.buildControllerMap (0);
        for (const int t : { 4, 9 })
            p.loop[static_cast<size_t> (t)].store (true);
        p.sequencerTrack.store (4);
        send (p, { juce::MidiMessage::noteOn (1, 60, 1.0f) });
        ASSERT_EQ (p.liveHeldNote[4].load(), 60) << c.name;
        p.trackSamples[4].voice.active = true;
        p.trackSamples[9].voice.active = true;
        // With both tracks holding note 60, a release that looked at the selected track, or
        // stopped every track holding that note, would silence track 9 as well.
        p.liveHeldNote[9].store (60); // the other track holds the same key from earlier

        p.sequencerTrack.store (c.selectedAtRelease);
        // Pedal down, key up and pedal up arrive in one block, so the waiting release must be kept
        // for the track the key started and carried out when the pedal comes up.
        if (c.pedal)
            send (p, { cc (1, 64, 127), juce::MidiMessage::noteOff (1, 60), cc (1, 64, 0) });
        else
            send (p, { juce::MidiMessage::noteOff (1, 60) });

        EXPECT_FALSE (p.trackSamples[4].voice.active) << c.name;
        EXPECT_EQ (p.liveHeldNote[4].load(), -1) << c.name;
        EXPECT_TRUE (p.trackSamples[9].voice.active) << c.name;
    }
}

TEST (MidiInputNotes, TheSustainPedalHoldsTheReleaseUntilItComesUp)
{
    QUAVAudioProcessor p;
    p.buildControllerMap (0);
    auto& voice = p.trackSamples[2].voice;
    p.loop[2].store (true);

    send (p, { juce::MidiMessage::noteOn (1, 38, 1.0f), cc (1, 64, 127) });
    voice.active = true;
    // The key is up but the pedal is down: the release is only remembered, and the voice runs on
    // until controller 64 falls to 0.
    send (p, { juce::MidiMessage::noteOff (1, 38) });
    EXPECT_TRUE (voice.active);
    EXPECT_TRUE (p.sustainHeld.load());
    send (p, { cc (1, 64, 0) });
    EXPECT_FALSE (voice.active);
    EXPECT_FALSE (p.sustainHeld.load());

    // A new note on the track in between cancels the waiting release.
    p.sequencerTrack.store (2);
    // Notes 50 and 52 both play the selected track 2. The release of 50 waits for the pedal, then
    // 52 starts the track anew, so lifting the pedal must not end the newer hit.
    send (p, { juce::MidiMessage::noteOn (1, 50, 1.0f), cc (1, 64, 127) });
    voice.active = true;
    send (p, { juce::MidiMessage::noteOff (1, 50), juce::MidiMessage::noteOn (1, 52, 1.0f) });
    send (p, { cc (1, 64, 0) });
    EXPECT_TRUE (voice.active);
    EXPECT_EQ (p.liveHeldNote[2].load(), 52);
}

TEST (MidiInputNotes, NotesWhileRecordingWriteTheirStep)
{
    QUAVAudioProcessor p;
    // These flags and positions are set by hand because the test calls the MIDI input alone,
    // without a running transport to supply them.
    p.recording.store (true);
    p.steppingThisBlock.store (true);
    p.transportRunning.store (true);
    p.transportPosSteps.store (3.0);
    p.samplesPerStep.store (1000.0);
    p.sequencerTrack.store (4);

    // The step comes from the block's position plus the message's offset: 3.0 + 2000 / 1000 = 5.0.
    // The drum note goes to its own track 3, not to the selected track 4, and at full velocity it
    // also writes an accent.
    send (p, { juce::MidiMessage::noteOn (1, 39, 1.0f) }, 2000); // position 5.0 on track 3
    EXPECT_TRUE (p.pattern[static_cast<size_t> (stepIndex (3, 5))].load());
    EXPECT_TRUE (p.accents[static_cast<size_t> (stepIndex (3, 5))].load());

    // 3.0 + 4100 / 1000 = 7.1, so the note belongs to step 7 and the remaining 0.1 becomes its
    // micro-timing. Note 52 on the selected track also stores slice 52 - 48 = 4.
    send (p, { juce::MidiMessage::noteOn (1, 52, 0.5f) }, 4100); // 7.1: step 7, late
    const auto s7 = static_cast<size_t> (stepIndex (4, 7));
    EXPECT_TRUE (p.pattern[s7].load());
    EXPECT_EQ (p.sliceAddresses[s7].load(), 4);
    EXPECT_NEAR (p.microtiming[s7].load(), 0.1f, 1e-5f);
    EXPECT_EQ (p.recHeldStep[4].load(), 7);

    // The hold is the distance from the note-on to the note-off, 9.1 - 7.1 = 2.0 steps. Once it is
    // written the track has no held step any more, which -1 stands for.
    p.transportPosSteps.store (9.1);
    send (p, { juce::MidiMessage::noteOff (1, 52) });
    EXPECT_NEAR (p.holds[s7].load(), 2.0f, 1e-5f);
    EXPECT_EQ (p.recHeldStep[4].load(), -1);
}

TEST (MidiInputOther, PitchBendBendsTheSelectedTrackOnAnyChannel)
{
    QUAVAudioProcessor p;
    p.sequencerTrack.store (6);
    // The wheel runs from 0 to 16383 around a centre of 8192. There is one step less above the
    // centre than below it, so the top comes out just short of 2 and needs the tolerance, while 0
    // gives exactly -2.
    send (p, { juce::MidiMessage::pitchWheel (12, 16383) });
    EXPECT_EQ (p.pitchBendTrack.load(), 6);
    EXPECT_NEAR (p.pitchBendValue.load(), 2.0f, 0.001f);
    send (p, { juce::MidiMessage::pitchWheel (1, 0) });
    EXPECT_FLOAT_EQ (p.pitchBendValue.load(), -2.0f);
    send (p, { juce::MidiMessage::pitchWheel (1, 8192) });
    EXPECT_FLOAT_EQ (p.pitchBendValue.load(), 0.0f);
}

TEST (MidiInputOther, ProgramChangesRecallOnlyStoredScenesOutsideSongRun)
{
    QUAVAudioProcessor p;
    // Only scene 3 is stored. The recall counter tells a recall from an ignored message: program 2
    // has no scene, program 16 is out of range, and while the song list plays even the stored
    // scene must not be recalled.
    p.scenes[3].used = true;
    send (p, { juce::MidiMessage::programChange (1, 2) }); // unused scene
    EXPECT_EQ (p.sceneRecallCounter.load(), 0);
    send (p, { juce::MidiMessage::programChange (9, 3) });
    EXPECT_EQ (p.lastRecalledSceneByPC.load(), 3);
    EXPECT_EQ (p.sceneRecallCounter.load(), 1);
    send (p, { juce::MidiMessage::programChange (1, 16) });
    EXPECT_EQ (p.sceneRecallCounter.load(), 1);
    p.songListPlaying.store (true);
    send (p, { juce::MidiMessage::programChange (1, 3) });
    EXPECT_EQ (p.sceneRecallCounter.load(), 1);
}

TEST (MidiInputOther, OtherMessagesAreIgnored)
{
    QUAVAudioProcessor p;
    p.buildControllerMap (0);
    // The aftertouch carries note 36, which as a note-on would play track 1, so the kind of
    // message has to be tested and not just its number.
    send (p, { juce::MidiMessage::aftertouchChange (1, 36, 100), juce::MidiMessage::channelPressureChange (1, 90),
               juce::MidiMessage::midiClock(), juce::MidiMessage::createSysExMessage ("\x01\x02", 2) });
    EXPECT_EQ (p.stepEventCount, 0);
    EXPECT_EQ (p.midiMonitorCount.load(), 0);
}

TEST (MidiInputControllers, TeachTakesTheMessageBeforeAnythingElse)
{
    QUAVAudioProcessor p;
    p.teachArmed.store (true);
    send (p, { cc (3, 5, 100) });
    // The capture packs the kind of message into the top byte (1 for a controller, 2 for a note),
    // then the channel counted from 1, then the number. The controller's value is left out, so the
    // low byte is 0.
    EXPECT_EQ (p.teachCapture.load(), 0x1000000 + 3 * 65536 + 5 * 256);
    EXPECT_EQ (p.midiMonitorCount.load(), 0);
    EXPECT_FLOAT_EQ (p.volume[0].load(), 1.0f);

    // One capture ends teaching, so it has to be armed again for the next message.
    p.teachArmed.store (true);
    send (p, { juce::MidiMessage::noteOn (2, 40, 1.0f) });
    EXPECT_EQ (p.teachCapture.load(), 0x2000000 + 2 * 65536 + 40 * 256);
    EXPECT_EQ (p.stepEventCount, 0);
    EXPECT_FALSE (p.teachArmed.load());
}

TEST (MidiInputControllers, RouteOrderLearnedLinkThenSurfaceThenFixed)
{
    QUAVAudioProcessor p;
    p.sequencerTrack.store (2);

    // Channel 1 controller 5 is fader 1 of the surface: track 1's volume.
    send (p, { cc (1, 5, 127) });
    // The monitor packs channel, number and value into one integer, here 65536 + 1280 + 127 =
    // 66943. The activity kind tells which route took the message: 2 for the surface, 1 for a
    // learned link, 0 for a fixed assignment.
    EXPECT_EQ (p.midiMonitorMessage.load(), 1 * 65536 + 5 * 256 + 127);
    EXPECT_EQ (p.midiMonitorCount.load(), 1);
    EXPECT_EQ (p.midiActivityKind.load(), 2);
    EXPECT_FLOAT_EQ (p.volume[0].load(), 1.5f);

    // Learning takes the controller; the new link acts on this very message.
    p.learnArmed.store (true);
    // A learn track of -1 gives a link to the selected track, so the cutoff that moves below is
    // that of track 2.
    p.learnTrack.store (-1);
    p.learnTarget.store (tpCutoff);
    // The value 0 sets the cutoff to its lowest, 20. Fader 1 would have pulled the volume to 0
    // with the same message, so the volume staying at 1.5 shows that only one route acts.
    send (p, { cc (1, 5, 0) });
    EXPECT_EQ (p.learnResult[0].load(), 1);
    EXPECT_EQ (p.midiActivityKind.load(), 1);
    EXPECT_FLOAT_EQ (p.getTrackParam (2, tpCutoff), 20.0f);
    EXPECT_FLOAT_EQ (p.volume[0].load(), 1.5f);

    // Without a surface template the fixed assignments set track levels.
    p.buildControllerMap (0);
    send (p, { cc (1, 7, 127) });
    EXPECT_EQ (p.midiActivityKind.load(), 0);
    EXPECT_FLOAT_EQ (p.volume[2].load(), 1.5f);
    send (p, { cc (2, 7, 0) }); // wrong channel for them
    EXPECT_FLOAT_EQ (p.volume[2].load(), 1.5f);

    // A fixed assignment is skipped while the message thread holds its lock.
    {
        // The audio thread may not wait for the message thread, so a message that meets a held
        // lock is dropped, not kept for later. The volume changes only when the same message is
        // sent again after the lock is free.
        const juce::SpinLock::ScopedLockType hold (p.ccMappingLock);
        send (p, { cc (1, 7, 0) });
    }
    EXPECT_FLOAT_EQ (p.volume[2].load(), 1.5f);
    send (p, { cc (1, 7, 0) });
    EXPECT_FLOAT_EQ (p.volume[2].load(), 0.0f);
}

TEST (MidiInputControllers, LearnedTargetsMapThroughTheirRanges)
{
    QUAVAudioProcessor p;
    p.sequencerTrack.store (1);
    // The links sit on channel 2, clear of the surface's controllers on channel 1. Track numbers
    // inside a learn code count from 1, so 8 is track index 7, and the selected-track and global
    // kinds carry 0 there.
    link (p, 2, 1, learnCode (lsSelectedTrack, 0, tpCutoff));
    link (p, 2, 2, learnCode (lsFixedTrack, 8, tpPan));
    link (p, 2, 3, learnCode (lsFixedTrack, 4, kLearnTargetVolume));
    link (p, 2, 4, learnCode (lsFixedTrack, 4, kLearnTargetPan));
    link (p, 2, 5, learnCode (lsGlobal, 0, gpEchoTime));
    link (p, 2, 6, learnCode (lsGlobal, 0, gpMasterTranspose));
    link (p, 2, 7, learnCode (lsFixedTrack, 30, tpAmpRelease)); // track byte beyond 16: held to 16

    // Each value is an end of the range, 0 or 127, so the results are the exact limits of each
    // target, such as 20000 for the cutoff and -24 for the transpose.
    send (p, { cc (2, 1, 127), cc (2, 2, 0), cc (2, 3, 127), cc (2, 4, 127), cc (2, 5, 127), cc (2, 6, 0),
               cc (2, 7, 127) });
    EXPECT_FLOAT_EQ (p.getTrackParam (1, tpCutoff), 20000.0f);
    EXPECT_FLOAT_EQ (p.getTrackParam (7, tpPan), -1.0f);
    EXPECT_FLOAT_EQ (p.volume[3].load(), 1.5f);
    EXPECT_FLOAT_EQ (p.pan[3].load(), 1.0f);
    EXPECT_FLOAT_EQ (p.getGlobalParam (gpEchoTime), 2000.0f);
    EXPECT_FLOAT_EQ (p.getGlobalParam (gpMasterTranspose), -24.0f);
    EXPECT_FLOAT_EQ (p.getTrackParam (15, tpAmpRelease), 10.0f);
    EXPECT_EQ (p.midiActionCount.load(), 7);

    // The selected-track link follows the selection at the time of the message.
    p.sequencerTrack.store (5);
    send (p, { cc (2, 1, 0) });
    EXPECT_FLOAT_EQ (p.getTrackParam (5, tpCutoff), 20.0f);
    EXPECT_FLOAT_EQ (p.getTrackParam (1, tpCutoff), 20000.0f);
}

TEST (MidiInputControllers, LearnedSwitchesToggleOnPressesSurfaceButtonsOnEveryHighValue)
{
    QUAVAudioProcessor p;
    link (p, 1, 90, learnCode (lsFixedTrack, 3, swMute));
    // Each value goes in as a block of its own, so the link must remember the last one. The second
    // 127 is no new press, and the 0 re-arms it: on, unchanged, unchanged, off.
    for (int v : { 127, 127, 0, 127 })
        send (p, { cc (1, 90, v) });
    EXPECT_FALSE (p.mute[2].load()); // two presses

    // Bottom button 1 of the surface mutes track 1 on each value of 64 or more.
    for (int v : { 127, 127, 0, 127 })
        send (p, { cc (1, 45, v) });
    EXPECT_TRUE (p.mute[0].load()); // three toggles
}

TEST (MidiInputControllers, ControllersMovedWhileTheLiveTracksAreHeldLandAfterTheHold)
{
    QUAVAudioProcessor p;
    // This test needs whole blocks, because the controllers put off during the hold are carried
    // out by a later block.
    p.prepareToPlay (48000.0, 64);
    link (p, 1, 20, learnCode (lsFixedTrack, 1, kLearnTargetVolume));
    link (p, 1, 90, learnCode (lsFixedTrack, 3, swMute));
    juce::AudioBuffer<float> buffer (p.getTotalNumOutputChannels(), 64);
    auto block = [&] (std::initializer_list<juce::MidiMessage> messages)
    {
        juce::MidiBuffer midi;
        for (const auto& m : messages)
            midi.addEvent (m, 0);
        p.processBlock (buffer, midi);
    };

    // Read before the hold begins, as its owner would do. Writing this old value back below would
    // wipe out a controller move applied too early.
    const float volumeRead = p.volume[0].load();
    {
        const QUAVAudioProcessor::LiveTracksHold hold (p);
        // A knob turned through the hold, and a switch pressed and let go.
        block ({ cc (1, 20, 10), cc (1, 90, 127) });
        // Volume goes to its last value, 127, and so to 1.5 once the hold is over. The switch has
        // to keep its press even though the button is up again: judged by the last value alone, 0,
        // the mute would be lost.
        block ({ cc (1, 20, 127), cc (1, 90, 0) });
        // The hold's owner writes back the tracks it read before the controllers came.
        p.volume[0].store (volumeRead);
        p.mute[2].store (false);
    }
    // The first block after the hold carries no MIDI, so what changes here can only come from the
    // messages that waited.
    block ({});
    EXPECT_FLOAT_EQ (p.volume[0].load(), 1.5f);
    EXPECT_TRUE (p.mute[2].load()); // one press
}

namespace
{
// Everything a controller can move, as one text, so two processors compare in one look.
juce::String movableValues (QUAVAudioProcessor& p)
{
    juce::String values;
    for (int t = 0; t < kNumTracks; ++t)
    {
        const auto ti = static_cast<size_t> (t);
        for (int row = 0; row < kNumTrackParams; ++row)
            values << p.getTrackParam (t, row) << " ";
        values << p.volume[ti].load() << " " << p.pan[ti].load() << " ";
        // Runs over the whole range of switch codes, so a switch moved by mistake shows up even if
        // no test names it.
        for (int code = kFirstSwitchCode; code <= kLastSwitchCode; ++code)
            values << (p.getSwitchTarget (t, code) ? "1" : "0");
        values << "\n";
    }
    for (int row = 0; row < kNumGlobalParams; ++row)
        values << p.getGlobalParam (row) << " ";
    // State outside the track and global parameters that a surface button, the transport or the
    // pedal can change, including requests that have not been carried out yet.
    values << p.controllerBank.load() << " " << (p.playing.load() ? "playing " : "")
           << (p.recording.load() ? "rec " : "") << p.controllerSelectRequest.load() << " "
           << p.controllerTemplateRequest.load() << " " << (p.sustainHeld.load() ? "pedal" : "");
    return values;
}

// A processor ready to render, scenes A to D stored and A lit, under a controller template.
void readyWithTemplate (QUAVAudioProcessor& p, int controllerTemplate)
{
    p.prepareToPlay (48000.0, 64);
    test::storeLetterScenes (p);
    test::makeLiveTracksOf (p, 0);
    p.buildControllerMap (controllerTemplate);
}

// Renders a full block, unlike the send helper, so that a scene recalled by a program change
// really takes effect. The buffer has the 64 frames the processor was prepared for.
void renderWith (QUAVAudioProcessor& p, std::initializer_list<juce::MidiMessage> messages)
{
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    for (const auto& m : messages)
        midi.addEvent (m, 0);
    p.processBlock (buffer, midi);
}
} // namespace

TEST (MidiInputControllers, ABankSelectJustBeforeAProgramChangeMovesNothing)
{
    constexpr int kSceneC = 2;
    const struct
    {
        const char* name;
        int controllerTemplate;
        bool learnedOnFine; // controller 32 learned to track 1's cutoff
        bool fromHost;      // the program comes as the host's program parameter for the block
    } cases[] = {
        { "the MIX template", 1, false, false },
        { "the SOUND template", 2, false, false },
        { "the FX template", 3, false, false },
        { "controller 32 learned", 1, true, false },
        { "the host's program for the block, as a plug-in gets it", 1, true, true },
    };
    // Two values because they would do different harm as ordinary controllers: 0 pulls a knob to
    // its lowest setting, and 100 counts as a press on a surface button, which reacts from 64 up.
    for (const auto& c : cases)
        for (const int bank : { 0, 100 })
        {
            SCOPED_TRACE (juce::String (c.name) + ", bank " + juce::String (bank));
            // Both processors are set up alike and get the same program. Only one receives the
            // bank select first, so every difference in the text comes from those controllers.
            QUAVAudioProcessor withBank, without;
            for (auto* p : { &withBank, &without })
            {
                readyWithTemplate (*p, c.controllerTemplate);
                if (c.learnedOnFine)
                    link (*p, 1, 32, learnCode (lsFixedTrack, 1, tpCutoff));
                if (c.fromHost)
                    p->setCurrentProgram (kSceneC);
            }
            if (c.fromHost)
            {
                // Here the block holds no program change message, only the bank select. The
                // program set on the processor beforehand must be enough for controllers 0 and 32
                // to be taken as a bank select.
                renderWith (withBank, { cc (1, 0, bank), cc (1, 32, bank) });
                renderWith (without, {});
            }
            else
            {
                // Controller 32 comes twice, so more than one such message in a row before the
                // program change must be held back from the knobs.
                renderWith (withBank, { cc (1, 0, bank), cc (1, 32, bank), cc (1, 32, bank),
                                        juce::MidiMessage::programChange (1, kSceneC) });
                renderWith (without, { juce::MidiMessage::programChange (1, kSceneC) });
            }
            EXPECT_EQ (withBank.selectedScene.load(), kSceneC) << "the program change is taken";
            EXPECT_EQ (withBank.sceneRecallCounter.load(), 1);
            EXPECT_EQ (movableValues (withBank), movableValues (without)) << "the bank select moved nothing";
            EXPECT_EQ (withBank.midiActivityKind.load(), QUAVAudioProcessor::kMidiActivityBankSelect)
                << "the monitor names it";
            EXPECT_EQ (withBank.midiMonitorMessage.load(), 1 * 65536 + 32 * 256 + bank);
        }
}

TEST (MidiInputControllers, Controllers0And32WithNoProgramChangeAfterThemMoveTheirKnobs)
{
    // Under the MIX template controller 32 of channel 1 is track 4's SPACE send.
    constexpr int kUnusedScene = 9;
    const auto spaceSendOfTrack4 = [] (QUAVAudioProcessor& p) { return p.getTrackParam (3, tpSendSpace); };
    const struct
    {
        const char* name;
        // The lists differ in length and live in a table, so they are vectors. The render helper
        // takes only a braced list, which is why the loop below fills its own buffer.
        std::vector<juce::MidiMessage> messages;
    } cases[] = {
        { "alone", { cc (1, 32, 0) } },
        { "a note between it and the program change",
          { cc (1, 32, 0), juce::MidiMessage::noteOn (1, 36, 1.0f),
            juce::MidiMessage::programChange (1, kUnusedScene) } },
        { "the program change on another channel",
          { cc (1, 32, 0), juce::MidiMessage::programChange (2, kUnusedScene) } },
        { "another controller between them",
          { cc (1, 32, 0), cc (1, 7, 20), juce::MidiMessage::programChange (1, kUnusedScene) } },
        { "a program change before it", { juce::MidiMessage::programChange (1, kUnusedScene), cc (1, 32, 0) } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        QUAVAudioProcessor p;
        readyWithTemplate (p, 1);
        // Starts away from 0, so that the value 0 in the messages leaves a visible change. The
        // program changes name a scene that was never stored, so no recall can overwrite the send.
        p.setTrackParam (3, tpSendSpace, 0.5f);
        juce::AudioBuffer<float> buffer (2, 64);
        juce::MidiBuffer midi;
        for (const auto& m : c.messages)
            midi.addEvent (m, 0);
        p.processBlock (buffer, midi);
        EXPECT_FLOAT_EQ (spaceSendOfTrack4 (p), 0.0f);
        EXPECT_EQ (p.midiActivityKind.load(), 2) << "the control surface took it";
    }
}

TEST (MidiInputControllers, SurfaceActionsFollowTheBankAndTheRequests)
{
    QUAVAudioProcessor p;
    const int counter = p.controllerMapCounter.load();
    send (p, { cc (1, 53, 127) }); // bank
    EXPECT_EQ (p.controllerBank.load(), 8);
    // Fader 3 plus the bank's 8 is track 11, index 10. Track 3 has to keep its level of 1.0.
    send (p, { cc (1, 7, 127) }); // fader 3 is now track 11
    EXPECT_FLOAT_EQ (p.volume[10].load(), 1.5f);
    EXPECT_FLOAT_EQ (p.volume[2].load(), 1.0f);
    send (p, { cc (1, 53, 100) });
    EXPECT_EQ (p.controllerBank.load(), 0);
    send (p, { cc (1, 53, 10) }); // a release does nothing
    EXPECT_EQ (p.controllerBank.load(), 0);

    send (p, { cc (1, 54, 127) }); // transport
    EXPECT_TRUE (p.playing.load());
    EXPECT_TRUE (p.resetOnStart.load());
    // Once the host drives the transport, the button that just started playback can't stop it.
    p.hostDrivesTransport.store (true);
    send (p, { cc (1, 54, 127) });
    EXPECT_TRUE (p.playing.load());

    send (p, { cc (1, 55, 127) });
    EXPECT_TRUE (p.recording.load());

    // The button only posts a request for template 2. The map stays as it is until it is rebuilt,
    // which the test does itself below.
    send (p, { cc (1, 56, 127) });
    EXPECT_EQ (p.controllerTemplateRequest.load(), 2);

    p.buildControllerMap (2);
    p.sequencerTrack.store (12);
    // Selecting is a request as well: it holds index 1 while track 12 stays selected, and so the
    // cutoff knob below still moves track 12.
    send (p, { cc (1, 38, 127) }); // top button 2 selects track 2
    EXPECT_EQ (p.controllerSelectRequest.load(), 1);
    send (p, { cc (1, 15, 0) }); // SOUND: CUTOFF of the selected track
    EXPECT_FLOAT_EQ (p.getTrackParam (12, tpCutoff), 20.0f);
    // Ten controller messages went in, one of them a release below the press threshold. The
    // counter must have risen by at least nine.
    EXPECT_GT (p.controllerMapCounter.load(), counter + 8);
}

TEST (MidiInputControllers, MovesWhileRecordingBecomeStepLocks)
{
    QUAVAudioProcessor p;
    // With this off, a recorded move is written as a lock on the current step, which is what the
    // test reads back.
    p.motionToTrace.store (false);
    p.recording.store (true);
    p.steppingThisBlock.store (true);
    p.transportRunning.store (true);
    // A lock lands on the track's own current step, and only if that step is on, so the step is
    // chosen and switched on before the message.
    p.currentStepPerTrack[0].store (5);
    p.pattern[static_cast<size_t> (stepIndex (0, 5))].store (true);
    link (p, 1, 100, learnCode (lsFixedTrack, 1, tpReso));
    send (p, { cc (1, 100, 127) });
    float v = 0.0f;
    ASSERT_TRUE (p.getStepLock (0, 5, tpReso, v));
    EXPECT_FLOAT_EQ (v, 10.0f);

    // A step that is off takes no lock.
    p.currentStepPerTrack[0].store (6);
    // The track now stands on step 6, which is off. The value may move the knob, but nothing may
    // be stored for that step.
    send (p, { cc (1, 100, 0) });
    EXPECT_FALSE (p.getStepLock (0, 6, tpReso, v));
}

TEST (MidiInputSwitches, EachCodeSwitchesItsField)
{
    QUAVAudioProcessor p;
    struct Case
    {
        int code;
        // Points at the field itself, so the switch is checked against the processor's state and
        // not just against its own getter.
        std::atomic<bool>* field;
    };
    const int t = 4;
    constexpr size_t i = 4;
    // Inserts lie two to a track and LFOs and modules three to a track: for track 4 the second
    // insert is at 4 * 2 + 1 = 9 and the third LFO at 4 * 3 + 2 = 14. The master fields don't
    // depend on the track.
    const Case cases[] = {
        { swMute, &p.mute[i] },           { swSolo, &p.solo[i] },
        { swReverse, &p.reverse[i] },     { swLoop, &p.loop[i] },
        { swOnce, &p.once[i] },           { swSmooth, &p.smooth[i] },
        { swBleed, &p.bleed[i] },         { swSnap, &p.transientSnap[i] },
        { swFilterOn, &p.filterOn[i] },   { swTextureOn, &p.grainOn[i] },
        { swInsert1On, &p.insertOn[i * 2] }, { swInsert2On, &p.insertOn[i * 2 + 1] },
        { swLfo1On, &p.lfoOn[i * 3] },    { swLfo3On, &p.lfoOn[i * 3 + 2] },
        { swEqOn, &p.moduleOn[i * 3] },   { swSpaceSendOn, &p.moduleOn[i * 3 + 2] },
        { swMasterInsert2On, &p.masterFxOn[1] }, { swSpaceFreeze, &p.spaceFreeze },
        { swRec, &p.recording },          { swEchoOn, &p.masterModuleOn[0] },
        { swMasterBusOn, &p.masterModuleOn[3] },
    };
    for (const auto& c : cases)
    {
        // Each switch is flipped from its starting value and put back, so the table holds for
        // fields that start on as well as off, and no row disturbs the next.
        const bool before = c.field->load();
        p.setSwitchTarget (t, c.code, ! before);
        EXPECT_EQ (c.field->load(), ! before) << c.code;
        EXPECT_EQ (p.getSwitchTarget (t, c.code), ! before) << c.code;
        p.setSwitchTarget (t, c.code, before);
        EXPECT_EQ (c.field->load(), before) << c.code;
    }

    // Turning the switch on must also forget that the track has already played its one time.
    p.onceDone[i].store (true);
    p.setSwitchTarget (t, swOnce, true);
    EXPECT_FALSE (p.onceDone[i].load());

    // The filter belongs to the render: the switch asks it for a clear at its next block.
    p.trackFilterClearRequest[i].store (false);
    // The table above has flipped this switch too, so the request was cleared first. Otherwise an
    // old one would pass for the new.
    p.setSwitchTarget (t, swFilterOn, true);
    EXPECT_TRUE (p.trackFilterClearRequest[i].load());

    // Per-track codes act on the track held to 0..15.
    p.setSwitchTarget (40, swSolo, true);
    EXPECT_TRUE (p.solo[15].load());

    p.setSwitchTarget (t, swPlay, true);
    EXPECT_TRUE (p.playing.load());
    EXPECT_TRUE (p.resetOnStart.load());
    // Under a host's transport the play switch is ignored, so switching it off leaves playback
    // running.
    p.hostDrivesTransport.store (true);
    p.setSwitchTarget (t, swPlay, false);
    EXPECT_TRUE (p.playing.load());

    // An unused code and one beyond the range must both be accepted without effect, and the unused
    // one reads as off.
    p.setSwitchTarget (t, swUnused218, true);
    p.setSwitchTarget (t, 500, true);
    EXPECT_FALSE (p.getSwitchTarget (t, swUnused218));
}

TEST (MidiInputAllocation, ABusyBufferTakesNoMemory)
{
    QUAVAudioProcessor p;
    p.sequencerTrack.store (3);
    link (p, 1, 90, learnCode (lsSelectedTrack, 0, swLoop));
    link (p, 1, 91, learnCode (lsSelectedTrack, 0, tpCutoff));
    juce::MidiBuffer midi;
    // A dense mix for one block: overlapping note-ons and note-offs, controllers across all 128
    // numbers including both learned links, and pitch bends, so that many routes run while
    // allocations are counted.
    for (int i = 0; i < 200; ++i)
    {
        midi.addEvent (juce::MidiMessage::noteOn (1, 36 + i % 40, 0.8f), i);
        midi.addEvent (juce::MidiMessage::noteOff (1, 36 + (i + 5) % 40), i);
        midi.addEvent (cc (1, i % 128, i % 2 == 0 ? 127 : 0), i);
        midi.addEvent (juce::MidiMessage::pitchWheel (1, i * 40), i);
    }
    for (int i = 0; i < 60; ++i)
        p.queueTrackTrigger (i % kNumTracks, 0.9f);

    p.stepEventCount = 0;
    // The first pass takes whatever memory is needed only once, so that the counted pass shows the
    // steady state.
    p.processMidiInput (midi); // warm-up
    p.playQueuedEvents();
    // The hits are queued before the counter starts, so that only reading and playing them is
    // measured.
    for (int i = 0; i < 60; ++i)
        p.queuePoolTrigger (i % kNumTracks, i, 0.9f);

    test::ScopedAllocationCounter counter;
    p.stepEventCount = 0;
    p.processMidiInput (midi);
    p.playQueuedEvents();
    EXPECT_EQ (counter.count(), 0u);
    // Notes run over 40 values from 36, and 44 to 47 play nothing, so 36 of every 40 note-ons
    // count: 200 * 36 / 40 = 180. With the 60 queued hits that makes 240, so no event may be
    // dropped to save memory.
    EXPECT_EQ (p.stepEventCount, 180 + 60); // every drum and key note-on, every queued hit
}
