#include "editor/PluginEditor.h"

#include "editor/shell/MouseState.h"
#include "editor/shell/UiSettings.h"
#include "processor/PluginProcessor.h"

// Four page keys show sixteen of the 64 step keys at a time; FOLLOW turns the keys to the
// page that plays; the NUDGE keys rotate a pattern one step. FOLLOW's setting lives in the
// UI settings file, written only by the FOLLOW key: a page picked by hand while the
// transport plays turns FOLLOW off for this panel alone.

namespace
{
constexpr juce::uint32 kPageKey = 0xff292825, kChosenPage = 0xffe55c2b;
constexpr juce::uint32 kFollowOn = 0xffc8db45, kFollowOffText = 0xffe6e4dd;
constexpr int kStepsPerPage = 16;
constexpr int kStepPages = 4;
} // namespace

void QUAVAudioProcessorEditor::setupStepPageKeys()
{
    using B = juce::TextButton;
    for (int page = 0; page < kStepPages; ++page)
    {
        auto& key = stepPageKeys[(size_t)page];
        const auto caption = quav::samplekeys::stepPageText (page);
        key.setButtonText (caption);
        key.setClickingTogglesState (false);
        setSkinnedColour (key, B::buttonColourId, page == stepPage ? kChosenPage : kPageKey);
        key.onClick = [this, page] { pickStepPage (page); };
        addAndMakeVisible (key);
    }

    stepFollowEnabled = quav::readUiSettings().stepFollow;
    followButton.setTooltip (
        "FOLLOW: the step keys turn to the page that is playing (1-16, 17-32 ...). Picking a page "
        "by hand while it plays switches FOLLOW off; click to turn it on again. The page that plays "
        "always has a green light.");
    followButton.onClick = [this] { toggleStepFollow(); };
    addAndMakeVisible (followButton);

    for (auto* key : { &nudgeLeftButton, &nudgeRightButton })
    {
        setSkinnedColour (*key, B::buttonColourId, kPageKey);
        setFixedColour (*key, B::textColourOffId, juce::Colours::white);
        key->setTooltip ("NUDGE pattern one step (Shift = all tracks)");
        addAndMakeVisible (*key);
    }
    nudgeLeftButton.setButtonText ("< NUDGE");
    nudgeLeftButton.onClick = [this] { nudgePattern (-1); };
    nudgeRightButton.setButtonText ("NUDGE >");
    nudgeRightButton.onClick = [this] { nudgePattern (1); };

    colourFollowKey();
    setStepPage (stepPage, false);
}

void QUAVAudioProcessorEditor::colourFollowKey()
{
    using B = juce::TextButton;
    setSkinnedColour (followButton, B::buttonColourId, stepFollowEnabled ? kFollowOn : kPageKey);
    if (stepFollowEnabled)
        setFixedColour (followButton, B::textColourOffId, juce::Colours::black);
    else
        setSkinnedColour (followButton, B::textColourOffId, kFollowOffText);
    followButton.repaint();
}

void QUAVAudioProcessorEditor::setStepPage (int page, bool writeStatus)
{
    const int shown = juce::jlimit (0, kStepPages - 1, page);
    showStepPageKeys (shown);
    for (int k = 0; k < kStepPages; ++k)
        setFixedColour (stepPageKeys[(size_t)k], juce::TextButton::textColourOffId,
                        k == stepPage ? juce::Colours::black : juce::Colours::white);
    resized();
    refreshStepTooltips();
    repaint();
    if (writeStatus)
        showStatusLine ("STEPS " + quav::samplekeys::stepPageText (stepPage));
}

void QUAVAudioProcessorEditor::pickStepPage (int page)
{
    // Following would turn the page straight back; the stored setting stays as it is.
    if (audioProcessor.transportRunning.load() && stepFollowEnabled)
    {
        stepFollowEnabled = false;
        colourFollowKey();
    }
    setStepPage (page);
}

void QUAVAudioProcessorEditor::toggleStepFollow()
{
    stepFollowEnabled = ! stepFollowEnabled;
    quav::writeUiSetting (quav::uiKeys::stepFollow, stepFollowEnabled);
    colourFollowKey();
    showStatusLine (stepFollowEnabled ? "FOLLOW ON  |  THE STEP KEYS SHOW THE PAGE THAT PLAYS"
                                      : "FOLLOW OFF  |  THE STEP KEYS STAY ON YOUR PAGE");
}

void QUAVAudioProcessorEditor::nudgePattern (int direction)
{
    const int dir = direction < 0 ? -1 : 1;
    const bool allTracks = juce::ModifierKeys::getCurrentModifiers().isShiftDown();
    {
        // One hold over every track turned: a scene the render recalls meanwhile comes before
        // the whole nudge or after it, never between two tracks of it.
        const QUAVAudioProcessor::LiveTracksHold hold (audioProcessor);
        if (allTracks)
            for (int t = 0; t < quav::kNumTracks; ++t)
                audioProcessor.rotatePattern (t, dir);
        else if (trackSelected())
            audioProcessor.rotatePattern (selectedTrack, dir);
    }
    showStepStates();
    refreshStepKeyCaptions();
    refreshStepTooltips();
    repaint();
    const auto who = allTracks ? juce::String ("ALL TRACKS") : "TRACK " + juce::String (selectedTrack + 1);
    showStatusLine (who + "  |  NUDGE " + (dir < 0 ? "LEFT" : "RIGHT"));
}

void QUAVAudioProcessorEditor::turnToPlayingPage (int shownStep)
{
    if (shownStep < 0 || ! stepFollowEnabled || shownStep / kStepsPerPage == stepPage || lockViewStep >= 0 ||
        ! audioProcessor.transportRunning.load())
        return;
    for (const auto& key : stepKeys)
        if (quav::mouse::holds (key))
            return;
    setStepPage (shownStep / kStepsPerPage);
}

void QUAVAudioProcessorEditor::refreshWarpOnTicks()
{
    // Two ticks of every eight: the tempo line follows the worker and the tempo.
    if (warpKey.isShowing() && (refreshTick == 0 || refreshTick == 6))
        refreshWarpButton();
}
