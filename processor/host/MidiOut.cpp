#include "processor/PluginProcessor.h"

#include <algorithm>
#include <cmath>

using namespace quav;

// MIDI OUT: every hit of a track becomes notes and its sound settings controller values,
// shaped by the chosen profile and the track's back-panel channel and note. Everything
// here runs on the audio thread and writes into the fixed pending list.

namespace
{
constexpr int kDrumRackFirstNote = 36;
constexpr int kKeyboardCentreNote = 60;
constexpr float kUnaccentedVelocityScale = 100.0f;

// The track plays the device: a fixed channel always, AUTO only within the device's tracks.
bool trackSends (int midiChannel, int track, const MidiOutProfile& profile) noexcept
{
    if (midiChannel < 0)
        return false;
    return midiChannel != 0 || track < profile.deviceTracks;
}

int midiByte (long value) noexcept
{
    return static_cast<int> (std::clamp (value, 0L, 127L));
}
} // namespace

void QUAVAudioProcessor::sendMidiOutBlockStart() noexcept
{
    const int device = clampInt (midiOutDevice.load(), 0, kNumMidiOutProfiles - 1);
    if (device != 0)
    {
        if (device != midiOutLastProfile)
        {
            midiOutLastCc.fill (-1);
            midiOutLastMute.fill (-1);
        }
        const auto& profile = getMidiOutProfile (device);
        const double position = transportPosSteps.load();
        for (int t = 0; t < std::min (profile.deviceTracks, kNumTracks); ++t)
            sendTrackControllers (t, 0, position);
    }
    midiOutLastProfile = device;
}

void QUAVAudioProcessor::sendTrackControllers (int track, int sampleOffset, double positionSteps) noexcept
{
    const int device = clampInt (midiOutDevice.load(), 0, kNumMidiOutProfiles - 1);
    if (! validTrack (track) || device == 0)
        return;
    const auto ti = static_cast<size_t> (track);
    const auto& profile = getMidiOutProfile (device);
    const int midiChannel = midiCh[ti].load();
    if (! trackSends (midiChannel, track, profile))
        return;

    // Controllers go on the track's own channel in AUTO, also where notes share one.
    const int channel = midiChannel > 0 ? std::min (midiChannel, kMidiChannels) - 1 : track;
    const int status = 0xb0 | channel;
    const int offset = std::max (sampleOffset, 0);
    const bool stopped = ! transportRunning.load();
    const uint64_t lanes = trackLaneMask[ti].load();

    for (int i = 0; i < profile.numControllers; ++i)
    {
        const auto& c = profile.controllers[static_cast<size_t> (i)];
        const float locked = stepLockNow[static_cast<size_t> (track * kNumTrackParams + c.param)].load (std::memory_order_relaxed);
        float value = 0.0f;
        if (! std::isnan (locked))
            value = locked;
        else if (! stopped && ((lanes >> c.param) & 1u) != 0)
            value = getTrackLaneValue (track, c.param, positionSteps);
        else
            value = getTrackParam (track, c.param);

        const int m = midiByte (std::lround (trackValueToPosition (c.param, value) * 127.0f));
        auto& last = midiOutLastCc[ti * kMidiNumbers + static_cast<size_t> (c.cc)];
        // A value counts as sent only once it is really in the list, so a full list
        // leaves it to be sent at the next chance.
        if (m != last && queueMidiOut (offset, status, c.cc, m))
            last = m;
    }

    if (profile.muteCc >= 0)
    {
        const int muted = mute[ti].load() ? 1 : 0;
        if (muted != midiOutLastMute[ti] && queueMidiOut (offset, status, profile.muteCc, muted != 0 ? 127 : 0))
            midiOutLastMute[ti] = muted;
    }
}

void QUAVAudioProcessor::sendHitMidiNotes (const StepEvent& event) noexcept
{
    const int device = clampInt (midiOutDevice.load(), 0, kNumMidiOutProfiles - 1);
    const int t = event.track;
    if (event.isRelease || device == 0 || ! validTrack (t))
        return;
    const auto ti = static_cast<size_t> (t);
    const auto& profile = getMidiOutProfile (device);
    const int midiChannel = midiCh[ti].load();
    if (! trackSends (midiChannel, t, profile) || mute[ti].load())
        return;

    // Samples per step at this block's tempo and the current rate: the last stepping block's
    // figure is stale for hits while stopped, after a tempo change or a new sample rate.
    const int s = std::max (event.offset, 0);
    const double rate = std::max (sampleRate.load(), 1.0);
    const double spt = std::max (rate * 60.0 / std::max (currentBpm.load(), 1.0) / 4.0, 1.0);
    sendTrackControllers (t, s, s / spt + transportPosSteps.load());

    int channel = t;
    if (midiChannel > 0)
        channel = std::min (midiChannel, kMidiChannels) - 1;
    else if (profile.noteChannel >= 0)
        channel = profile.noteChannel;

    const float stepPitch = std::isfinite (event.pitch) ? event.pitch : 0.0f;
    const int fixedNote = midiNote[ti].load();
    long note = 0;
    if (fixedNote >= 0)
        note = fixedNote + std::lround (stepPitch);
    else if (profile.noteChannel >= 0)
        note = kDrumRackFirstNote + t;
    else
        note = kKeyboardCentreNote + std::lround (getTrackParam (t, tpPitch) + stepPitch);
    const int noteNumber = midiByte (note);

    int velocity = 0;
    if (event.accent > 1.0f)
        velocity = 127;
    else if (event.rawVelocity >= 1 && event.rawVelocity <= 127)
        velocity = event.rawVelocity;
    else
        velocity = midiByte (std::max (1L, std::lround (clampOr (event.velocity, 0.0f, 1.0f, 0.0f) * kUnaccentedVelocityScale)));

    const int repeats = std::max (event.ratchets, 1);
    const int spacing = std::max (1, static_cast<int> (std::floor (spt / repeats)));
    const bool held = repeats == 1 && event.hold > 0.0f && std::isfinite (event.hold);
    const int length = std::max (1, held ? static_cast<int> (std::floor (spt * event.hold)) - 1
                                         : static_cast<int> (std::floor (spacing * 0.75)));

    for (int j = 0; j < repeats; ++j)
    {
        // A note-on without room for its note-off would leave the note hanging on the device.
        if (midiOutPendingCount > kMaxMidiOutPending - 2)
            break;
        const int on = s + j * spacing;
        queueMidiOut (on, 0x90 | channel, noteNumber, velocity);
        queueMidiOut (on + length, 0x80 | channel, noteNumber, 0);
    }
}

void QUAVAudioProcessor::keepOnlyPendingNoteOffs() noexcept
{
    int kept = 0;
    for (int i = 0; i < midiOutPendingCount; ++i)
    {
        auto message = midiOutPending[static_cast<size_t> (i)];
        if ((message.status & 0xf0) != 0x80)
            continue;
        message.offset = 0;
        midiOutPending[static_cast<size_t> (kept++)] = message;
    }
    midiOutPendingCount = kept;
}

void QUAVAudioProcessor::flushMidiOut (juce::MidiBuffer& hostMidi, int numSamples) noexcept
{
    // Only the instrument's own messages go back; incoming ones were read already. A full
    // list does not fit a host's usual small buffer, and growing it here would allocate on
    // the audio thread. So the messages go into the buffer that holds the storage prepared
    // for them: the processor's own, which is then swapped into the host's buffer object,
    // or the host's, once an earlier swap has left that storage there (hosts keep their
    // buffer object from block to block, so after the first swap they are written straight).
    hostMidi.clear();
    const bool hostHasRoom = midiOutStorage != nullptr && hostMidi.data.getRawDataPointer() == midiOutStorage;
    const bool ownHasRoom = midiOutStorage != nullptr && midiOutBuffer.data.getRawDataPointer() == midiOutStorage;
    const bool viaOwn = ! hostHasRoom && ownHasRoom && midiOutPendingCount > 0;
    auto& target = viaOwn ? midiOutBuffer : hostMidi;
    target.clear();

    int kept = 0;
    for (int i = 0; i < midiOutPendingCount; ++i)
    {
        auto message = midiOutPending[static_cast<size_t> (i)];
        if (message.offset < numSamples)
        {
            const uint8_t bytes[3] = { message.status, message.data1, message.data2 };
            target.addEvent (bytes, 3, message.offset);
        }
        else
        {
            message.offset -= numSamples;
            midiOutPending[static_cast<size_t> (kept++)] = message;
        }
    }
    midiOutPendingCount = kept;

    if (viaOwn)
    {
        // The processor keeps the host's emptied storage until the next preparation.
        hostMidi.swapWith (midiOutBuffer);
        midiOutBuffer.clear();
    }
}
