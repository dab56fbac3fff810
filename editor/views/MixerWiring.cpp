#include "editor/PluginEditor.h"

#include "processor/PluginProcessor.h"

// The callbacks the editor hands the mixer. Each captures only the editor, which owns the
// mixer; the main view's rows follow every finished mixer gesture.

void QUAVAudioProcessorEditor::connectMixer (QuavMixer& panel)
{
    panel.colourFor = [this] (juce::uint32 design) { return lookAndFeel.skinColour (juce::Colour (design), false); };
    panel.getSelectedTrack = [this] { return selectedTrack; };
    panel.selectTrack = [this] (int track)
    {
        if (quav::validTrack (track) && trackPads[(size_t)track].onClick)
            trackPads[(size_t)track].onClick();
    };
    panel.setStatus = [this] (const juce::String& text) { showStatusLine (text); };
    panel.getTrackName = [this] (int track) { return mixerTrackName (track); };
    panel.onChanged = [this] { mirrorMixerEdit(); };
}

juce::String QUAVAudioProcessorEditor::mixerTrackName (int track) const
{
    auto name = audioProcessor.getTrackSampleName (track);
    // "kick.01" names the sound "KICK": what follows the last dot is a take or version.
    if (name.containsChar ('.'))
        name = name.upToLastOccurrenceOf (".", false, false);
    if (name.isNotEmpty())
        return name.toUpperCase();
    if (! quav::validTrack (track))
        return "EMPTY";
    const auto role = audioProcessor.getTrackRole (track);
    return role.isNotEmpty() ? role : juce::String ("EMPTY");
}

void QUAVAudioProcessorEditor::mirrorMixerEdit()
{
    for (int t = 0; t < quav::kNumTracks; ++t)
    {
        const auto i = (size_t)t;
        muteButtons[i].setToggleState (audioProcessor.mute[i].load(), juce::dontSendNotification);
        soloButtons[i].setToggleState (audioProcessor.solo[i].load(), juce::dontSendNotification);
        volumeSliders[i].setValue (audioProcessor.volume[i].load(), juce::dontSendNotification);
        panSliders[i].setValue (audioProcessor.pan[i].load(), juce::dontSendNotification);
    }
    refreshPadColours();
    pushHistory();
}
