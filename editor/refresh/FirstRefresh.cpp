#include "editor/PluginEditor.h"

#include "processor/PluginProcessor.h"

// The constructor's first refresh: the new panel takes the processor's state, gives the
// track rows, step keys and pop-up menus their skinned colours, and starts the refresh
// timer. No tick can come before the constructor returns (both run on the message thread).

namespace
{
constexpr juce::uint32 kRowKey = 0xff2d2c28, kLoadKey = 0xff3d3c37, kRowText = 0xffe6e4dd, kLitText = 0xff242320;
constexpr juce::uint32 kMuteOn = 0xffe55c2b, kSoloOn = 0xffc8db45;
constexpr juce::uint32 kFaderBack = 0xff3e3d38, kFaderTrack = 0xff242320, kFaderThumb = 0xffe55c2b;
constexpr juce::uint32 kStepKey = 0xff2e2d29, kStepOn = 0xffe55c2b, kStepText = 0xff242320, kStepTextOn = 0xffe6e4dd;
constexpr juce::uint32 kMenuBack = 0xff242320, kMenuText = 0xffe6e4dd, kMenuHighlight = 0xffe55c2b,
                       kMenuHeader = 0xffc8db45;
} // namespace

void QUAVAudioProcessorEditor::firstRefresh()
{
    // Opening the panel makes its selected track (track 1 in a new panel) the one the
    // processor's keyboard and step input go to.
    if (trackSelected())
        audioProcessor.sequencerTrack.store (selectedTrack);
    refreshTrackPads();
    refreshPadColours();
    refreshTrackStatus();
    refreshSamplePage();
    showPage();

    // Hits from before the panel opened are old news: the first tick flashes no pad.
    for (int t = 0; t < quav::kNumTracks; ++t)
        hitCounterCache[(size_t)t] = audioProcessor.triggerCount[(size_t)t].load();
    // A take that became the song list before this panel opened is no news to it.
    songTakeSeen = audioProcessor.songChangeCounter.load();

    startMeterFollowers();
    colourTrackRows();
    colourStepKeys();
    refreshStepKeys();
    refreshWaveformOverview();
    refreshInfoPanel();
    startRefreshTimer();
    colourPopupMenus();
}

void QUAVAudioProcessorEditor::colourTrackRows()
{
    using B = juce::TextButton;
    for (int t = 0; t < quav::kNumTracks; ++t)
    {
        const auto i = (size_t)t;
        setSkinnedColour (trackPads[i], B::buttonColourId, kRowKey);
        setSkinnedColour (trackPads[i], B::textColourOffId, kRowText);
        setSkinnedColour (padLoadButtons[i], B::buttonColourId, kLoadKey);
        setSkinnedColour (padLoadButtons[i], B::textColourOffId, kRowText);
        for (auto [key, on] : { std::pair { &muteButtons[i], kMuteOn }, std::pair { &soloButtons[i], kSoloOn } })
        {
            setSkinnedColour (*key, B::buttonColourId, kRowKey);
            setSkinnedColour (*key, B::buttonOnColourId, on);
            setSkinnedColour (*key, B::textColourOffId, kRowText);
            setSkinnedColour (*key, B::textColourOnId, kLitText);
        }
        setSkinnedColour (volumeSliders[i], juce::Slider::backgroundColourId, kFaderBack);
        setSkinnedColour (volumeSliders[i], juce::Slider::trackColourId, kFaderTrack);
        setSkinnedColour (volumeSliders[i], juce::Slider::thumbColourId, kFaderThumb);
    }
}

void QUAVAudioProcessorEditor::colourStepKeys()
{
    using B = juce::TextButton;
    for (auto& key : stepKeys)
    {
        setSkinnedColour (key, B::buttonColourId, kStepKey);
        setSkinnedColour (key, B::buttonOnColourId, kStepOn);
        setSkinnedColour (key, B::textColourOffId, kStepText);
        setSkinnedColour (key, B::textColourOnId, kStepTextOn);
    }
}

void QUAVAudioProcessorEditor::colourPopupMenus()
{
    // Every pop-up the panel opens later (choke groups, warp beats, smooth length ...) uses
    // these; a skin change sets them again.
    using M = juce::PopupMenu;
    const auto skinned = [this] (juce::uint32 design) { return lookAndFeel.skinColour (juce::Colour (design), false); };
    lookAndFeel.setColour (M::backgroundColourId, skinned (kMenuBack));
    lookAndFeel.setColour (M::textColourId, skinned (kMenuText));
    lookAndFeel.setColour (M::highlightedBackgroundColourId, skinned (kMenuHighlight));
    lookAndFeel.setColour (M::highlightedTextColourId, juce::Colours::black);
    lookAndFeel.setColour (M::headerTextColourId, skinned (kMenuHeader));
}
