/*
 * One table drives the toggles: setup, click handling and refresh all use it, and find the button
 * and its per-track array by flag. A click has already flipped the key when setTrackPlaybackFlag
 * runs, so the handler copies the key's state into the processor, does the flag's extra work and
 * reports it. refreshSampleKeys goes the other way, from stored values to keys. Without a selected
 * track the toggles read as off and no flag is stored.
 */
#include "editor/PluginEditor.h"

#include "processor/PluginProcessor.h"

#include <cmath>

// The SAMPLE page's playback keys: six toggles that store a per-track option of the
// selected track (REV, LOOP, ONCE, BLEED, SMOOTH, SNAP) and STOP. None pushes an undo step
// itself: the snapshot after the mouse release records the change.

namespace
{
constexpr juce::uint32 kKey = 0xff2d2c28, kKeyText = 0xffe6e4dd, kKeyTextOn = 0xff242320;
constexpr juce::uint32 kOrange = 0xffe55c2b, kLime = 0xffc8db45;

// One row per toggle. `audition` marks the flags whose change is played at once; the two texts end
// the status line for on and off.
struct FlagKey
{
    quav::PlaybackFlag flag;
    const char* caption;
    juce::uint32 onColour;
    bool audition;
    const char* onText;
    const char* offText;
};

// The rows must keep the order of PlaybackFlag, because setTrackPlaybackFlag uses the flag's value
// as the index: snap is 5 and so the sixth row.
constexpr FlagKey kFlagKeys[] = {
    { quav::PlaybackFlag::reverse, "REV", kOrange, true, "REVERSE", "FORWARD" },
    { quav::PlaybackFlag::loop, "LOOP", kLime, true, "QUAV LOOP", "ONE SHOT" },
    { quav::PlaybackFlag::once, "ONCE", kLime, false, "TRIG ONCE", "TRIG NORMAL" },
    { quav::PlaybackFlag::bleed, "BLEED", kLime, false, "BLEED  |  EARLIER HITS RING OUT",
      "CUT  |  A NEW HIT CUTS THE LAST ONE" },
    { quav::PlaybackFlag::smooth, "SMOOTH", kLime, false, "SMOOTH ON", "RAW EDGES" },
    { quav::PlaybackFlag::snap, "SNAP", kLime, false, "SNAP ENGAGED", "SNAP RELEASED" },
};
} // namespace

juce::TextButton& QUAVAudioProcessorEditor::playbackKey (quav::PlaybackFlag flag)
{
    using F = quav::PlaybackFlag;
    switch (flag)
    {
        case F::reverse: return revButton;
        case F::loop: return loopButton;
        case F::once: return onceButton;
        case F::bleed: return bleedKey;
        case F::smooth: return smoothButton;
        case F::snap: break;
    }
    // Reached for snap, and for a value outside the enum, so a key is returned in every case.
    return snapButton;
}

// Hands out the processor's own array, so a store through the reference changes the track's option
// directly. The cases must pair with those of playbackKey, or a key would show one option and
// store another.
std::array<std::atomic<bool>, 16>& QUAVAudioProcessorEditor::playbackField (quav::PlaybackFlag flag)
{
    using F = quav::PlaybackFlag;
    auto& p = audioProcessor;
    switch (flag)
    {
        case F::reverse: return p.reverse;
        case F::loop: return p.loop;
        case F::once: return p.once;
        case F::bleed: return p.bleed;
        case F::smooth: return p.smooth;
        case F::snap: break;
    }
    return p.transientSnap;
}

void QUAVAudioProcessorEditor::setupPlaybackKeys()
{
    using B = juce::TextButton;
    const auto dress = [this] (B& key, const juce::String& caption)
    {
        key.setButtonText (caption);
        setSkinnedColour (key, B::buttonColourId, kKey);
        setSkinnedColour (key, B::textColourOffId, kKeyText);
        setSkinnedColour (key, B::textColourOnId, kKeyTextOn);
        // Added hidden; showPage decides on which pages the key is seen.
        addChildComponent (key);
    };

    for (const auto& k : kFlagKeys)
    {
        auto& key = playbackKey (k.flag);
        dress (key, k.caption);
        key.setClickingTogglesState (true);
        setSkinnedColour (key, B::buttonOnColourId, k.onColour);
        key.getProperties().set ("quavRole", "toggle");
        key.onClick = [this, flag = k.flag] { setTrackPlaybackFlag (flag); };
    }
    dress (stopButton, "STOP");
    stopButton.onClick = [this] { stopTrack(); };
    dress (shiftButton, "SHIFT");
    shiftButton.onClick = [this] { shiftQuavWindow(); };
    dress (scatterButton, "SCATTER");
    scatterButton.setTooltip ("SCATTER: jump the QUAV window somewhere new in the sample (sliced tracks: shuffle "
                              "which slices the steps play)");
    scatterButton.onClick = [this] { scatterTrack(); };
    bleedKey.setTooltip ("Off: a new hit cuts the one still playing.  On (BLEED): earlier hits keep ringing to their "
                         "own end, up to 4 at once - like one-shot / polyphonic playback. Works for slices and whole "
                         "samples.");
    dress (previousTransientButton, "<");
    previousTransientButton.onClick = [this] { jumpToTransient (-1); };
    dress (nextTransientButton, ">");
    nextTransientButton.onClick = [this] { jumpToTransient (1); };

    // A right press on SMOOTH opens its length menu; the release's click then changes nothing.
    smoothButton.addMouseListener (&smoothMenuListener, false);
}

void QUAVAudioProcessorEditor::setTrackPlaybackFlag (quav::PlaybackFlag flag)
{
    auto& key = playbackKey (flag);
    auto& field = playbackField (flag);
    const bool valid = trackSelected();
    // The clamp only keeps the index in range: a selection of -1 would give entry 0, and `valid`
    // stops that entry from being used.
    const auto t = (size_t)juce::jlimit (0, quav::kNumTracks - 1, selectedTrack);

    // The key has flipped by now although this click must change nothing, so it is set back to the
    // stored value. Clearing the mark lets the next click work normally.
    if (flag == quav::PlaybackFlag::smooth && smoothClickConsumed)
    {
        smoothClickConsumed = false;
        key.setToggleState (valid && field[t].load(), juce::dontSendNotification);
        return;
    }
    if (! valid)
    {
        // Takes back the flip the click made, as there is no track to hold it.
        key.setToggleState (false, juce::dontSendNotification);
        return;
    }

    const bool on = key.getToggleState();
    field[t].store (on);
    const auto& row = kFlagKeys[(size_t)flag];
    if (flag == quav::PlaybackFlag::once)
        audioProcessor.onceDone[t].store (false); // the track may fire again
    // Only switching SNAP on moves the window; switching it off leaves the window where it is.
    if (flag == quav::PlaybackFlag::snap && on)
        snapWindowToTransient();
    if (row.audition)
        auditionSelectedTrack();

    showStatusLine ("TRACK " + juce::String (selectedTrack + 1) + "  |  " + (on ? row.onText : row.offText));
    if (flag == quav::PlaybackFlag::snap)
        repaintWaveformArea();
    else
        repaint();
}

// The inner block holds the lock just for silencing the voices and resetting the shown playhead;
// the status line and repaint come after its release.
void QUAVAudioProcessorEditor::stopTrack()
{
    if (! trackSelected())
        return;
    {
        // The pattern and transport keep going: only what sounds now stops.
        const juce::ScopedLock lock (audioProcessor.sampleLock);
        audioProcessor.silenceTrackVoicesLocked (selectedTrack);
        audioProcessor.playheadDisplay[(size_t)selectedTrack].store (-1.0f);
    }
    showStatusLine ("TRACK " + juce::String (selectedTrack + 1) + "  |  STOPPED");
    repaint();
}

void QUAVAudioProcessorEditor::auditionSelectedTrack()
{
    if (trackSelected())
        audioProcessor.triggerTrack (selectedTrack, 1.0f, 1.0f);
}

void QUAVAudioProcessorEditor::repaintWaveformArea()
{
    // The margin adds 12 pixels at the left and right and 18 above and below, so what is drawn
    // just outside the waveform is refreshed too.
    repaintPanelArea (waveformMarks.area.expanded (12, 18));
}

void QUAVAudioProcessorEditor::refreshSampleKeys()
{
    const bool valid = trackSelected();
    const auto t = (size_t)juce::jlimit (0, quav::kNumTracks - 1, selectedTrack);
    // Without dontSendNotification each change would run the key's click handler, which stores the
    // flag again and may sound the track.
    for (const auto& k : kFlagKeys)
        playbackKey (k.flag).setToggleState (valid && playbackField (k.flag)[t].load(), juce::dontSendNotification);
    refreshChokeButton();
    refreshPoolPickButton();
    refreshWarpButton();
    refreshLiveInButton();
    // With no track selected the knob falls back to slot 0.
    const int slot = valid ? quav::poolSlotOf (audioProcessor.getTrackParam (selectedTrack, quav::tpPool)) : 0;
    poolKnob.setValue (slot, juce::dontSendNotification);
}
