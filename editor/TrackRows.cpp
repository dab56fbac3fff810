/*
 * Builds the rows and links their controls to the processor's per-track values. Setup loads mute,
 * solo, volume and pan from the processor without notification; after that a user's change runs
 * the matching apply method, which checks the track index and stores the new value. selectTrack
 * stands apart from these: it changes which track the editor shows, and the one processor value it
 * stores itself is the sequencer track.
 */
#include "editor/PluginEditor.h"

#include "editor/StepKeyRules.h"
#include "processor/PluginProcessor.h"

// The sixteen track rows: a pad that selects the track, its LOAD key, M and S, a level
// fader and a pan fader. Each callback writes its own track, whichever track is selected.

namespace
{
constexpr juce::uint32 kRowKey = 0xff383733;
constexpr juce::uint32 kMuteOn = 0xffef6c35;
constexpr juce::uint32 kSoloOn = 0xffd9ff43;
constexpr juce::uint32 kFaderBack = 0xff242320;
constexpr juce::uint32 kFaderTrack = 0xffd9ff43;
constexpr juce::uint32 kPanThumb = 0xffe55c2b;
constexpr juce::uint32 kPanOutline = 0xff151513;
// Both the fader's range and the clamp in applyVolumeSlider use this limit, so they stay equal.
// The double-click value 1.0 lies two thirds of the way along the fader.
constexpr double kMaxVolume = 1.5;
constexpr int kPanBubbleMs = 2000;
} // namespace

void QUAVAudioProcessorEditor::setupTrackRows()
{
    for (int k = 0; k < quav::kNumTracks; ++k)
    {
        const auto i = (size_t)k;
        auto& pad = trackPads[i];
        // A click must not flip the pad's own toggle state; it only runs selectTrack. The callback
        // captures k by value, so each pad keeps its own track number after the loop has moved on.
        pad.setClickingTogglesState (false);
        pad.onClick = [this, k] { selectTrack (k); };
        addAndMakeVisible (pad);

        auto& load = padLoadButtons[i];
        load.setButtonText ("LOAD");
        setSkinnedColour (load, juce::TextButton::buttonColourId, kRowKey);
        setFixedColour (load, juce::TextButton::textColourOffId, juce::Colours::white);
        addAndMakeVisible (load);

        setupRowToggle (muteButtons[i], "M", audioProcessor.mute[i].load(), kMuteOn);
        muteButtons[i].onClick = [this, k] { applyMuteKey (k); };
        setupRowToggle (soloButtons[i], "S", audioProcessor.solo[i].load(), kSoloOn);
        soloButtons[i].onClick = [this, k] { applySoloKey (k); };

        auto& level = volumeSliders[i];
        level.setSliderStyle (juce::Slider::LinearHorizontal);
        level.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        level.setRange (0.0, kMaxVolume, 0.01);
        level.setDoubleClickReturnValue (true, 1.0);
        level.setValue (audioProcessor.volume[i].load(), juce::dontSendNotification);
        setSkinnedColour (level, juce::Slider::backgroundColourId, kFaderBack);
        setSkinnedColour (level, juce::Slider::trackColourId, kFaderTrack);
        setFixedColour (level, juce::Slider::thumbColourId, juce::Colours::white);
        level.onValueChange = [this, k] { applyVolumeSlider (k); };
        addAndMakeVisible (level);

        setupPanFader (k);
    }
}

// Shared by M and S. The key flips itself on a click before onClick runs, so applyMuteKey and
// applySoloKey can read the new state straight from it. The starting state is set without
// notification and so writes nothing back.
void QUAVAudioProcessorEditor::setupRowToggle (juce::TextButton& key, const juce::String& caption, bool state,
                                               juce::uint32 onColour)
{
    key.setButtonText (caption);
    key.setClickingTogglesState (true);
    key.setToggleState (state, juce::dontSendNotification);
    setSkinnedColour (key, juce::TextButton::buttonColourId, kRowKey);
    setSkinnedColour (key, juce::TextButton::buttonOnColourId, onColour);
    setFixedColour (key, juce::TextButton::textColourOffId, juce::Colours::white);
    setFixedColour (key, juce::TextButton::textColourOnId, juce::Colours::black);
    addAndMakeVisible (key);
}

void QUAVAudioProcessorEditor::setupPanFader (int k)
{
    auto& pan = panSliders[(size_t)k];
    pan.setSliderStyle (juce::Slider::LinearBar);
    pan.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // The range has to be set before the value: a slider clamps to its current range, which starts
    // out as 0 to 10, so a stored pan of -0.5 would end up as 0.
    pan.setRange (-1.0, 1.0, 0.01);
    pan.setDoubleClickReturnValue (true, 0.0);
    pan.setValue (audioProcessor.pan[(size_t)k].load(), juce::dontSendNotification);
    pan.setTooltip ("PAN  |  double-click to centre");
    pan.getProperties().set ("quavPan", true);
    pan.textFromValueFunction = [] (double value) { return quav::stepkeys::panText (value); };
    // The slider has no text box, so the bubble shows the pan text: during a drag, not on mere
    // hovering. Passing the editor as parent keeps the bubble inside it.
    pan.setPopupDisplayEnabled (true, false, this, kPanBubbleMs);
    setSkinnedColour (pan, juce::Slider::thumbColourId, kPanThumb);
    setSkinnedColour (pan, juce::Slider::backgroundColourId, kFaderBack);
    setSkinnedColour (pan, juce::Slider::trackColourId, kFaderTrack);
    setSkinnedColour (pan, juce::Slider::textBoxOutlineColourId, kPanOutline);
    pan.onValueChange = [this, k] { applyPanSlider (k); };
    addAndMakeVisible (pan);
}

// None of the refresh calls is passed the track, so selectedTrack is set before the first of them.
// The step page goes back to 0 with each selection.
void QUAVAudioProcessorEditor::selectTrack (int track)
{
    // Selecting only shows another track: no status line, and the undo step comes from the
    // release like any other gesture's.
    selectedTrack = track;
    setStepPage (0, false);
    // An index that fails the check still becomes selectedTrack, but the processor keeps its
    // previous sequencer track.
    if (quav::validTrack (track))
        audioProcessor.sequencerTrack.store (track);
    showStepStates();
    refreshStepKeyCaptions();
    refreshPadColours();
    refreshTrackStatusKeys();
    refreshStepTooltips();
    refreshSamplePage();
    refreshWaveformOverview();
    refreshInfoPanel();
    repaint();
}

void QUAVAudioProcessorEditor::applyMuteKey (int track)
{
    if (quav::validTrack (track))
        audioProcessor.mute[(size_t)track].store (muteButtons[(size_t)track].getToggleState());
}

void QUAVAudioProcessorEditor::applySoloKey (int track)
{
    if (quav::validTrack (track))
        audioProcessor.solo[(size_t)track].store (soloButtons[(size_t)track].getToggleState());
}

// Reads the fader rather than taking a value as argument, so it must run after the slider has
// changed, as it does from onValueChange.
void QUAVAudioProcessorEditor::applyVolumeSlider (int track)
{
    if (! quav::validTrack (track))
        return;
    const auto value = volumeSliders[(size_t)track].getValue();
    // The finite test comes before the clamp because a NaN fails both of jlimit's comparisons and
    // would pass through it into the processor.
    if (std::isfinite (value))
        audioProcessor.volume[(size_t)track].store ((float)juce::jlimit (0.0, kMaxVolume, value));
}

void QUAVAudioProcessorEditor::applyPanSlider (int track)
{
    if (! quav::validTrack (track))
        return;
    const auto value = panSliders[(size_t)track].getValue();
    if (! std::isfinite (value))
        return;
    // Unlike the volume, a pan change is also reported in the status line, where tracks count from
    // 1: index 0 reads TRACK 1.
    audioProcessor.pan[(size_t)track].store ((float)juce::jlimit (-1.0, 1.0, value));
    showStatusLine ("TRACK " + juce::String (track + 1) + "  |  " + quav::stepkeys::panText (value));
}
