/*
 * Turns the block's incoming MIDI bytes into live hits, recorded steps and parameter changes
 * without building message objects. processMidiInput decodes the events in buffer order and hands
 * notes to the live note handlers and controllers to handleControlChange, which either applies a
 * value or keeps it for later while another owner holds the live tracks. A note-on leaves its note
 * number and track in shared arrays, and the matching note-off and the sustain pedal read those to
 * decide whether a voice may end. While recording runs, played notes are rounded to the nearest
 * step, and controller moves are written as lane values or step locks.
 */
#include "processor/sequencer/LiveHit.h"
#include "processor/PluginProcessor.h"
#include "processor/sequencer/RenderSceneWrite.h"

#include <algorithm>
#include <cmath>

using namespace quav;

// Live MIDI input, read once per block on the audio thread. Notes play tracks, program
// changes recall scenes, pitch bend bends the selected track, and a control change takes
// the first of: the teach capture, the monitor, learning, a learned link, the control
// surface map, the sustain pedal or the fixed controller assignments.

namespace
{
// Eight notes, 36 to 43, address tracks 0 to 7 directly; from 48 up a key plays the selected
// track.
constexpr int kFirstDrumNote = 36;
constexpr int kLastDrumNote = 43;
constexpr int kFirstKeyNote = 48;
constexpr int kSustainController = 64;
constexpr int kPressThreshold = 64;
// The teach tags lie above the largest packed channel and number, so a capture tells a controller
// from a note: channel 1, controller 7 gives 0x1010700, and channel 1, note 60 gives 0x2013C00.
constexpr int kTeachController = 0x1000000;
constexpr int kTeachNote = 0x2000000;

// Clamped, so the result can index the per-track arrays whatever the selection holds.
int selectedTrack (const QUAVAudioProcessor& p) noexcept
{
    return clampInt (p.sequencerTrack.load(), 0, kNumTracks - 1);
}

// Record being on is not enough: controller moves are written only in a block that also steps the
// sequencer.
bool recordingNow (const QUAVAudioProcessor& p) noexcept
{
    return p.recording.load() && p.steppingThisBlock.load();
}

// Song position in steps at a sample of this block. With 6000 samples per step and a block
// starting at step 8, offset 1500 gives 8.25. The floor of 1.0 keeps a step length of zero from
// dividing.
double stepsAtOffset (const QUAVAudioProcessor& p, int sampleOffset) noexcept
{
    return sampleOffset / std::max (p.samplesPerStep.load(), 1.0) + p.transportPosSteps.load();
}

constexpr int kBankSelect = 0;
constexpr int kBankSelectFine = 32;

// The length is tested first, so the data bytes are read only when they are there.
bool isBankSelectOn (const juce::MidiMessageMetadata& m, int channel0) noexcept
{
    return m.numBytes >= 3 && (m.data[0] & 0xf0) == 0xb0 && (m.data[0] & 0x0f) == channel0 &&
           ((m.data[1] & 0x7f) == kBankSelect || (m.data[1] & 0x7f) == kBankSelectFine);
}

// Controllers 0 and 32 that lead, through nothing but more of them on their channel, to a
// program change on that channel in the same block are the program change's bank select,
// not a knob. In a plug-in the host's program comes as the program parameter instead, set
// for this block: then a run that reaches the block's end leads to it. Each run is looked
// through once, so a block costs one pass more at most; nothing is allocated.
class BankSelectRuns
{
public:
    explicit BankSelectRuns (bool hostProgramThisBlock) noexcept
        : hostProgram (hostProgramThisBlock)
    {
    }

    // Expects `at` to be a bank select already, as only the events after it are tested. For
    // controller 0, controller 32 and a program change at indices 0, 1 and 2, the call for index 0
    // stores runEnd 2, and the call for index 1 answers from that.
    bool leadsToProgramChange (juce::MidiBufferIterator at, juce::MidiBufferIterator end, int index,
                               int channel0) noexcept
    {
        if (index < runEnd && channel0 == runChannel)
            return runLeads;
        auto next = at;
        int i = index;
        for (++next, ++i; next != end && isBankSelectOn (*next, channel0); ++next, ++i)
        {
        }
        runChannel = channel0;
        runEnd = i;
        // The run reached the end of the buffer, so only a host program set for this block can
        // follow it.
        if (next == end)
            runLeads = hostProgram;
        else
        {
            const auto m = *next;
            // Another message, or a program change on a different channel, ends the run without a
            // program, and its controllers are then handled as ordinary ones.
            runLeads = m.numBytes >= 2 && m.data[0] == (0xc0 | channel0);
        }
        return runLeads;
    }

private:
    const bool hostProgram;
    // runEnd is the index just past the run last looked through; -1 makes the first call search.
    int runEnd = -1, runChannel = -1;
    bool runLeads = false;
};
} // namespace

//==============================================================================
void QUAVAudioProcessor::processMidiInput (const juce::MidiBuffer& midi) noexcept
{
    // Made anew for each block, because the indices it remembers mean nothing in another buffer.
    BankSelectRuns bankSelects (hostProgramThisBlock);
    int index = -1;
    for (auto it = midi.begin(); it != midi.end(); ++it)
    {
        // Counted before the length test below, so that it stays in step with the iterator, which
        // BankSelectRuns also counts by.
        ++index;
        const auto meta = *it;
        // Raw bytes: building a juce::MidiMessage could allocate for long messages.
        const auto* d = meta.data;
        if (meta.numBytes < 2)
            continue;
        const int type = d[0] & 0xf0;
        const int channel0 = d[0] & 0x0f;
        const int data1 = d[1] & 0x7f;
        const int data2 = meta.numBytes >= 3 ? (d[2] & 0x7f) : 0;
        const int offset = meta.samplePosition;

        switch (type)
        {
            case 0xe0:
                if (meta.numBytes < 3)
                    break;
                pitchBendTrack.store (selectedTrack (*this));
                // The two 7-bit halves form 0 to 16383 with the centre at 8192, scaled to -2 up to
                // just under 2. High byte 96 and low byte 0 give 12288, which becomes 1.0.
                pitchBendValue.store (static_cast<float> ((data2 * 128 + data1) - 8192) / 8192.0f * 2.0f);
                break;

            case 0xc0:
                takeProgramChange (data1);
                break;

            case 0xb0:
                if (meta.numBytes < 3)
                    break;
                if ((data1 == kBankSelect || data1 == kBankSelectFine) &&
                    bankSelects.leadsToProgramChange (it, midi.end(), index, channel0))
                    showBankSelect (channel0, data1, data2);
                else
                    handleControlChange (channel0, data1, data2, offset);
                break;

            case 0x90:
                if (meta.numBytes < 3)
                    break;
                // A note-on with velocity 0 is a note-off in MIDI, so it takes the same path as
                // 0x80 and never uses up an armed teach.
                if (data2 > 0)
                {
                    // The exchange disarms as it tests, so one message is captured per arming; the
                    // captured note makes no sound.
                    if (teachArmed.exchange (false))
                        teachCapture.store (kTeachNote + (channel0 + 1) * 65536 + data1 * 256);
                    else
                        handleLiveNoteOn (data1, static_cast<float> (data2) / 127.0f, offset);
                }
                else
                {
                    handleLiveNoteOff (data1);
                }
                break;

            case 0x80:
                handleLiveNoteOff (data1);
                break;

            default:
                break;
        }
    }
}

//==============================================================================
void QUAVAudioProcessor::handleLiveNoteOn (int note, float velocity, int sampleOffset) noexcept
{
    const float vel = clampOr (velocity, 0.0f, 1.0f, 0.0f);

    if (note >= kFirstDrumNote && note <= kLastDrumNote)
    {
        // Note 38 plays track 2, whichever track is selected.
        const int t = note - kFirstDrumNote;
        addStepEvent (liveHitEvent (t, sampleOffset, vel, -1, 0.0f, 0, -1));
        liveHeldNote[static_cast<size_t> (t)].store (note);
        const int s = recordPlayedStep (t, sampleOffset, vel);
        // The step is -1 when nothing was recorded. A drum hit switches the step on but leaves its
        // hold, pitch lock and slice as they were.
        if (validStep (s))
            pattern[static_cast<size_t> (stepIndex (t, s))].store (true);
        return;
    }

    // Notes 44 to 47, between the drum pads and the keys, do nothing.
    if (note < kFirstKeyNote || note > 127)
        return;

    const int t = selectedTrack (*this);
    const auto ti = static_cast<size_t> (t);
    const bool chromatic = keyboardMode.load() == 1;
    // Note 60 is the untransposed key: 48 gives -12, 107 gives 47, and from 108 up it stays at 48.
    // Outside chromatic mode the key picks a slice instead, counted from 0 at note 48.
    const int semitones = chromatic ? (note < 108 ? note - 60 : 48) : 0;
    const int slice = chromatic ? -1 : note - kFirstKeyNote;

    addStepEvent (liveHitEvent (t, sampleOffset, vel, slice, static_cast<float> (semitones), 0, -1));
    liveHeldNote[ti].store (note);
    keyNoteTrack[static_cast<size_t> (note)].store (t);
    // Cleared before recording is tried, so that letting go of a key that recorded nothing cannot
    // close the step of an earlier key.
    recHeldStep[ti].store (-1);

    const int s = recordPlayedStep (t, sampleOffset, vel);
    if (! validStep (s))
        return;
    const auto si = static_cast<size_t> (stepIndex (t, s));
    pattern[si].store (true);
    // The length is unknown until the key is let go. The step and the exact start position are
    // kept per track for closeRecordedHold, which handleLiveNoteOff calls.
    holds[si].store (0.0f);
    recHeldStep[ti].store (s);
    holdStartStep[ti].store (stepsAtOffset (*this, sampleOffset));
    // The stored lock covers two octaves either way, less than the live hit: note 96 sounds at 36
    // semitones and is stored as 24.
    if (chromatic)
        pitchLocks[si].store (static_cast<float> (clampInt (semitones, -24, 24)));
    else
        sliceAddresses[si].store (slice);
}

void QUAVAudioProcessor::handleLiveNoteOff (int note) noexcept
{
    // Stays -1 for a note that plays no track, and a key's entry is emptied as it is read, so a
    // second note-off for the same key stops at the validTrack test.
    int t = -1;
    if (note >= kFirstDrumNote && note <= kLastDrumNote)
        t = note - kFirstDrumNote;
    else if (note >= kFirstKeyNote && note < kMidiNumbers)
        // The track the key started, not the one selected now: the selection may have
        // changed while the key was held.
        t = keyNoteTrack[static_cast<size_t> (note)].exchange (-1);
    if (! validTrack (t))
        return;
    const auto ti = static_cast<size_t> (t);
    // Only the note that started the track's current live hit may end it.
    if (liveHeldNote[ti].load() != note)
        return;

    // Comes before the pedal test, so the recorded length follows the key and not the pedal.
    if (note >= kFirstKeyNote)
        closeRecordedHold (t);

    // liveHeldNote is left set here; handleSustainPedal compares it with the waiting note when the
    // pedal comes up.
    if (sustainHeld.load())
    {
        pedalHeldNote[ti].store (note);
        return;
    }
    // A one-shot plays on; only a looping sample is stopped by letting go.
    if (loop[ti].load())
    {
        liveHeldNote[ti].store (-1);
        releaseTrackVoice (t);
    }
}

// Writes timing, accent and velocity of the nearest step and returns its index, or -1 when not
// recording or stopped. The caller switches the step on. With 16 steps, position 4.1 goes to step
// 4 with an offset of about 0.1.
int QUAVAudioProcessor::recordPlayedStep (int track, int sampleOffset, float velocity) noexcept
{
    if (! validTrack (track) || ! recording.load() || ! transportRunning.load())
        return -1;
    const auto ti = static_cast<size_t> (track);
    const int len = clampInt (sequenceLength[ti].load(), 1, kNumSteps);
    const double pos = stepsAtOffset (*this, sampleOffset);
    const double nearest = std::round (pos);
    // Wraps the position into the track's own length; the added length keeps a negative remainder
    // in range. Position 15.7 of 16 rounds to 16 and lands on step 0.
    const int step = static_cast<int> (((static_cast<int64_t> (nearest) % len) + len) % len);
    const double d = pos - nearest;
    // Less than 0.06 of a step off counts as on the grid; anything larger is kept up to 0.2 either
    // way, so the -0.3 of position 15.7 is stored as -0.2.
    const float micro = std::abs (d) < 0.06 ? 0.0f : static_cast<float> (std::clamp (d, -0.2, 0.2));
    const float vel = clampOr (velocity, 0.0f, 1.0f, 0.0f);

    const auto si = static_cast<size_t> (stepIndex (track, step));
    microtiming[si].store (micro);
    // MIDI velocity 115 (0.906) is the first that sets the accent. The stored velocity never falls
    // below 1.
    accents[si].store (vel >= 0.9f);
    velocities[si].store (clampInt (static_cast<int> (std::nearbyint (vel * 127.0f)), 1, 127));
    return step;
}

//==============================================================================
void QUAVAudioProcessor::handleControlChange (int channel0, int number, int value, int sampleOffset) noexcept
{
    // Both numbers form the index into the learn and map tables, so they must be in range before
    // anything is looked up.
    if (channel0 < 0 || channel0 >= kMidiChannels || number < 0 || number >= kMidiNumbers)
        return;
    const int channel = channel0 + 1;

    // A taught controller ends here: it does not reach the monitor and moves nothing.
    if (teachArmed.exchange (false))
    {
        teachCapture.store (kTeachController + channel * 65536 + number * 256);
        return;
    }

    // Packed as channel, number and value: channel 1, controller 64, value 127 gives 82047. The
    // count rises after the message is stored, so a repeat of the same message still shows as new.
    midiMonitorMessage.store (channel * 65536 + number * 256 + value);
    midiMonitorCount.fetch_add (1);

    if (learnArmed.exchange (false))
        learnControllerLink (channel0, number);

    // A hold's owner is about to write back tracks it read before this value came; and
    // what the render kept before it comes first.
    const RenderSceneWrite write (*this);
    if (! write.mayWrite() || ! deferredInputs.empty())
    {
        // The sample offset is not passed on, so a kept change loses its place within this block.
        deferControlChange (channel0, number, value);
        return;
    }
    // `write` lives until the method returns, so the change is made while it is still held.
    applyControlChange (channel0, number, value, sampleOffset);
}

void QUAVAudioProcessor::showBankSelect (int channel0, int number, int value) noexcept
{
    // Moves nothing, teaches and learns nothing; the monitor names it.
    midiActivityKind.store (kMidiActivityBankSelect);
    midiMonitorMessage.store ((channel0 + 1) * 65536 + number * 256 + value);
    midiMonitorCount.fetch_add (1);
}

void QUAVAudioProcessor::applyControlChange (int channel0, int number, int value, int sampleOffset) noexcept
{
    const int channel = channel0 + 1;
    const auto ii = static_cast<size_t> (midiTableIndex (channel0, number));
    const float x = static_cast<float> (value) / 127.0f;
    const double time = stepsAtOffset (*this, sampleOffset);

    // A code of 0 means no link. A link ends the method, so a learned controller 64 no longer
    // works as the sustain pedal.
    if (const int link = midiLearn[ii].load(); link != 0)
    {
        midiActivityKind.store (1);
        midiActionCount.fetch_add (1);
        const int kind = learnCodeKind (link);
        const int target = learnCodeTarget (link);
        // The track byte of a fixed link counts from 1; other links follow the selection at the
        // time of the message.
        const int t = kind == lsFixedTrack ? clampInt (learnCodeTrackByte (link) - 1, 0, kNumTracks - 1)
                                           : selectedTrack (*this);
        const auto ti = static_cast<size_t> (t);

        if (target >= kFirstSwitchCode && target <= kLastSwitchCode)
        {
            // Toggles only on the way up through 64: values 0, 127, 100, 0, 127 switch twice. The
            // last value is kept per channel and controller, so two buttons do not disturb each
            // other.
            const int previous = ccLastValue[ii];
            ccLastValue[ii] = static_cast<uint8_t> (value);
            if (value >= kPressThreshold && previous < kPressThreshold)
                setSwitchTarget (t, target, ! getSwitchTarget (t, target));
        }
        else if (kind == lsGlobal)
        {
            if (target < kNumGlobalParams)
                applyControllerToGlobal (target, x, time);
        }
        else if (target < kNumTrackParams)
        {
            applyControllerToTrack (t, target, x, time);
        }
        else if (target == kLearnTargetVolume)
        {
            volume[ti].store (std::min (1.5f, x * 1.5f));
        }
        else if (target == kLearnTargetPan)
        {
            // Value 0 is hard left and 127 hard right; 64 lands just right of the centre, at about
            // 0.008.
            pan[ti].store (std::clamp (2.0f * x - 1.0f, -1.0f, 1.0f));
        }
        return;
    }

    if (const int code = controllerMap[ii].load(); code != 0)
    {
        applyControllerMapAction (code, value, x, time);
        controllerMapCounter.fetch_add (1);
        midiActivityKind.store (2);
        midiActionCount.fetch_add (1);
        return;
    }

    midiActivityKind.store (0);
    if (number == kSustainController)
    {
        handleSustainPedal (value >= kPressThreshold);
        return;
    }
    applyFixedControllers (channel, number, x);
}

void QUAVAudioProcessor::applyControllerMapAction (int code, int value, float x, double time) noexcept
{
    const int slot = controllerSlot (code);
    // Slots count from 1 within the bank: bank 8 and slot 3 give track index 10. Slot 0 means the
    // selected track.
    const int t = slot != 0 ? clampInt (controllerBank.load() + slot - 1, 0, kNumTracks - 1) : selectedTrack (*this);
    const auto ti = static_cast<size_t> (t);
    const bool press = value >= kPressThreshold;

    switch (controllerAction (code))
    {
        case caTrackParam:
            if (controllerParam (code) < kNumTrackParams)
                applyControllerToTrack (t, controllerParam (code), x, time);
            break;
        case caGlobalParam:
            if (controllerParam (code) < kNumGlobalParams)
                applyControllerToGlobal (controllerParam (code), x, time);
            break;
        case caMute:
            if (press)
                mute[ti].store (! mute[ti].load());
            break;
        case caSolo:
            if (press)
                solo[ti].store (! solo[ti].load());
            break;
        // Leaves a request instead of changing sequencerTrack here, so later messages in this loop
        // still use the old selection until the request is served.
        case caSelectTrack:
            if (press)
                controllerSelectRequest.store (t);
            break;
        case caBank:
            if (press)
                controllerBank.store (controllerBank.load() == 0 ? 8 : 0);
            break;
        case caTransport:
            if (press && ! hostDrivesTransport.load())
                setPlaying (! playing.load());
            break;
        case caRec:
            if (press)
                recording.store (! recording.load());
            break;
        // Steps through 1, 2, 3 and back to 1; a current template of 0 asks for 1.
        case caNextTemplate:
            if (press)
                controllerTemplateRequest.store ((controllerTemplate.load() % 3) + 1);
            break;
        default:
            break;
    }
}

// The live value changes in any case; recording comes on top. With motionToTrace the value goes
// into the lane at the exact time, otherwise it locks the step now playing, and only if that step
// is on.
void QUAVAudioProcessor::applyControllerToTrack (int track, int row, float x, double time) noexcept
{
    const float value = controllerToTrackValue (row, x);
    setTrackParam (track, row, value);
    if (! recordingNow (*this))
        return;
    if (motionToTrace.load())
    {
        writeTrackLaneValue (track, row, value, time);
        return;
    }
    const int step = currentStepPerTrack[static_cast<size_t> (track)].load();
    if (transportRunning.load() && validStep (step) && pattern[static_cast<size_t> (stepIndex (track, step))].load())
        setStepLock (track, step, row, value);
}

void QUAVAudioProcessor::applyControllerToGlobal (int row, float x, double time) noexcept
{
    const float value = controllerToGlobalValue (row, x);
    setGlobalParam (row, value);
    if (! recordingNow (*this))
        return;
    // A global row has no track of its own, so its lane takes the selected track's length, or the
    // full kNumSteps when no valid track is selected.
    const int selected = sequencerTrack.load();
    const int length = validTrack (selected) ? clampInt (sequenceLength[static_cast<size_t> (selected)].load(), 1, kNumSteps)
                                            : kNumSteps;
    writeGlobalLaneValue (row, value, length, time);
}

void QUAVAudioProcessor::handleSustainPedal (bool down) noexcept
{
    // Only a change from down to up releases anything, so a repeated pedal-up message does nothing
    // more.
    if (! down && sustainHeld.load())
    {
        for (int t = 0; t < kNumTracks; ++t)
        {
            const auto ti = static_cast<size_t> (t);
            const int waiting = pedalHeldNote[ti].exchange (-1);
            // Ends the voice only if the waiting note is still the track's current one. If key 60
            // waits and key 62 has since played the track, 60 is dropped and 62 sounds on. A
            // one-shot is left to finish.
            if (waiting >= 0 && waiting == liveHeldNote[ti].load() && loop[ti].load())
            {
                liveHeldNote[ti].store (-1);
                releaseTrackVoice (t);
            }
        }
    }
    sustainHeld.store (down);
}

void QUAVAudioProcessor::applyFixedControllers (int channel, int number, float x) noexcept
{
    // The message thread may be rewriting the list; then this message skips it.
    const juce::SpinLock::ScopedTryLockType lock (ccMappingLock);
    if (! lock.isLocked())
        return;
    // The loop goes on after a match, so one controller can set the volume of several tracks. The
    // channel counts from 1 here.
    for (const auto& m : ccMappings)
    {
        if (m.kind != 0 || m.channel != channel || m.number != number || m.target != 1)
            continue;
        // A negative track means the selected one. It is not clamped, so an invalid selection
        // skips the entry.
        const int t = m.track < 0 ? sequencerTrack.load() : m.track;
        if (! validTrack (t))
            continue;
        // With a range of 0.2 to 1.0, x at 0.25 gives volume 0.4, or 0.8 when inverted.
        const float v = m.inverted ? 1.0f - x : x;
        volume[static_cast<size_t> (t)].store (clampOr (m.minimum + (m.maximum - m.minimum) * v, 0.0f, 1.5f, 0.0f));
    }
}
