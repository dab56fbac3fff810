/*
 * Brings the captions and colours of the selected track's setting keys in line with the processor.
 * Each refresh method reads its setting, treats a missing selection as the neutral value and
 * paints the key through lightKey or the colour setters. The warp refresh also compares the
 * requested stretch with the rendered one, which needs two locks taken in a fixed order.
 */
#include "editor/PluginEditor.h"

#include "processor/PluginProcessor.h"

#include <algorithm>

// Keys whose caption shows a setting of the selected track and that light up while it is
// active: CHOKE, the pool pick key, LIVE IN, QUANT, and WARP with its beats keys and tempo
// line. Each reads the processor and writes caption and colours; none changes the processor.

namespace
{
constexpr juce::uint32 kDark = 0xff2d2c28, kDarkText = 0xffe6e4dd, kLit = 0xffc8db45, kOrange = 0xffe55c2b;
constexpr juce::uint32 kQuantOff = 0xff3a3b37, kDimmed = 0xff9e9c94, kInfoOff = 0xff77756b;
} // namespace

void QUAVAudioProcessorEditor::styleOnOffKey (juce::TextButton& key, bool on)
{
    using B = juce::TextButton;
    // JUCE draws the caption with textColourOffId while a button's toggle state is off; the lit
    // look comes from swapping colours, not from toggling.
    key.setButtonText (on ? "ON" : "OFF");
    setSkinnedColour (key, B::buttonColourId, on ? kLit : kDark);
    if (on)
        setFixedColour (key, B::textColourOffId, juce::Colours::black);
    else
        setSkinnedColour (key, B::textColourOffId, kDarkText);
}

namespace
{
// Both branches set face and text, so a key can go from lit to dark and back without keeping a
// colour from its earlier state.
template <typename Editor> void lightKey (Editor& e, juce::TextButton& key, bool lit, juce::uint32 litFace = kLit)
{
    using B = juce::TextButton;
    e.setSkinnedColour (key, B::buttonColourId, lit ? litFace : kDark);
    if (lit)
        e.setFixedColour (key, B::textColourOffId, juce::Colours::black);
    else
        e.setSkinnedColour (key, B::textColourOffId, kDarkText);
}
} // namespace

void QUAVAudioProcessorEditor::refreshChokeButton()
{
    const int group = trackSelected() ? audioProcessor.choke[(size_t)selectedTrack].load() : 0;
    chokeKey.setButtonText (group != 0 ? "CHOKE " + juce::String (group) : juce::String ("CHOKE"));
    // Grouped reads orange, not the lime of the other lit keys.
    lightKey (*this, chokeKey, group != 0, kOrange);
}

void QUAVAudioProcessorEditor::refreshPoolPickButton()
{
    const int mode = trackSelected() ? audioProcessor.poolMode[(size_t)selectedTrack].load() : 0;
    poolPickKey.setButtonText (quav::samplekeys::poolPickCaption (mode));
    // Limited for the light alone: a stored -1 stays dark and a 7 is lit, while the caption above
    // gets the raw mode.
    lightKey (*this, poolPickKey, juce::jlimit (0, 2, mode) != 0);
}

void QUAVAudioProcessorEditor::refreshLiveInButton()
{
    const int mode = trackSelected() ? juce::jlimit (0, 2, audioProcessor.liveMode[(size_t)selectedTrack].load()) : 0;
    liveInButton.setButtonText (quav::samplekeys::liveInCaption (mode));
    lightKey (*this, liveInButton, mode != 0, kOrange);
}

void QUAVAudioProcessorEditor::refreshQuantButton()
{
    using B = juce::TextButton;
    const float own = trackSelected() ? audioProcessor.trackQuantize[(size_t)selectedTrack].load() : 0.0f;
    // The stronger of the global and the track's own amount counts: 0.3 and 0.5 show 0.5. The key
    // can therefore be lit with no track selected.
    const float amount = std::max (audioProcessor.quantize.load(), own);
    quantKey.setButtonText (quav::samplekeys::quantCaption (amount));
    if (amount > 0.0f)
    {
        lightKey (*this, quantKey, true);
        return;
    }
    // At zero the key has its own grey and white, not the dark pair that lightKey would give it.
    setSkinnedColour (quantKey, B::buttonColourId, kQuantOff);
    setFixedColour (quantKey, B::textColourOffId, juce::Colours::white);
}

// True when the stretched audio on hand answers the present request, or when the request has no
// frames and matches, so nothing is left to render. refreshWarpButton shows "STRETCHING..." while
// this is false.
bool QUAVAudioProcessorEditor::warpResultCurrent (int track) const
{
    quav::WarpRequest wanted;
    audioProcessor.getWarpRequest (track, wanted);
    // Warp lock first, then the sample lock inside it: the worker's order.
    const juce::ScopedLock warpLock (audioProcessor.warpLock);
    if (wanted != audioProcessor.renderedWarp[(size_t)track])
        return false;
    if (wanted.frames == 0)
        return true;
    const juce::ScopedLock sampleLock (audioProcessor.sampleLock);
    const auto& ts = audioProcessor.trackSamples[(size_t)track];
    // Length alone does not prove a match, since another sample can have as many frames; the
    // source id must equal the sample's generation too.
    return audioProcessor.warp[(size_t)track].load() != 0 && audioProcessor.liveMode[(size_t)track].load() == 0 &&
           ts.warpedAudio.getNumSamples() >= 2 && ts.audio.getNumChannels() > 0 &&
           ts.warpSourceFrames == ts.audio.getNumSamples() && ts.warpSourceId == ts.sampleGeneration;
}

void QUAVAudioProcessorEditor::refreshWarpButton()
{
    using B = juce::TextButton;
    const bool valid = trackSelected();
    // Limited so that t is a valid index even with no selection; `valid` decides whether its
    // values are used.
    const auto t = (size_t)juce::jlimit (0, quav::kNumTracks - 1, selectedTrack);
    const int mode = valid ? audioProcessor.warp[t].load() : 0;
    const bool on = mode != 0;

    warpKey.setButtonText ("WARP " + juce::String (mode == 1 ? "BEATS" : mode == 2 ? "TONES" : "OFF"));
    lightKey (*this, warpKey, on);

    const float stored = valid ? audioProcessor.warpBeats[t].load() : 0.0f;
    // A stored count above 0 wins; otherwise the estimate is shown, and if that is 0 too the key
    // reads plain "BEATS".
    const float beats = stored > 0.0f ? stored : (valid ? audioProcessor.estimateSampleBeats (selectedTrack) : 0.0f);
    warpBeatsKey.setButtonText (beats > 0.0f ? quav::samplekeys::beatsCaption (beats) + " BEATS"
                                             : juce::String ("BEATS"));
    for (auto* key : { &warpHalfKey, &warpDoubleKey, &warpBeatsKey })
    {
        setSkinnedColour (*key, B::buttonColourId, kDark);
        setSkinnedColour (*key, B::textColourOffId, on ? kDarkText : kDimmed);
    }

    int frames = 0;
    double rate = 1.0;
    if (valid)
    {
        // The lock covers just these two reads and must be released before warpResultCurrent
        // below: that takes warpLock and then sampleLock, so holding sampleLock here would reverse
        // the order and could deadlock with the worker.
        const juce::ScopedLock lock (audioProcessor.sampleLock);
        frames = audioProcessor.trackSamples[t].audio.getNumSamples();
        // The floor of 1 keeps the division by rate below from dividing by zero.
        rate = std::max (audioProcessor.trackSamples[t].sampleRate, 1.0);
    }
    juce::String text;
    if (! on)
    {
        if (valid && frames > 0)
            text = "LOOP? WARP = FOLLOW THE TEMPO";
    }
    else
    {
        const double seconds = frames / rate;
        // Beats over length gives the tempo: 176400 frames at 44100 Hz last 4 seconds, so 8 stored
        // beats make 8 * 60 / 4 = 120 BPM. With no audio the length is 0 and the division is
        // skipped.
        const double source = stored > 0.0f && seconds > 0.0 ? stored * 60.0 / seconds : 0.0;
        text = (warpResultCurrent (selectedTrack) ? juce::String() : juce::String ("STRETCHING...  ")) +
               juce::String (source, 1) + " BPM  ->  " + juce::String (audioProcessor.currentBpm.load(), 1);
    }
    if (warpInfoLabel.getText() != text)
        warpInfoLabel.setText (text, juce::dontSendNotification);
    setSkinnedColour (warpInfoLabel, juce::Label::textColourId, on ? kLit : kInfoOff);
}
