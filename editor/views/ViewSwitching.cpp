#include "editor/PluginEditor.h"

#include "editor/refresh/StatusTexts.h"

// Which side panel the lower area shows: the browser, the sample input panel, the play view
// or the mixer, at most one at a time, or the main view when none shows. Every show or hide
// ends with updateOverlayVisibility, so the lit view key always names what is in front.

namespace
{
using Editor = QUAVAudioProcessorEditor;
constexpr juce::uint32 kViewKeyFace = 0xff2d2c28;

bool shows (const juce::Component* c)
{
    return c != nullptr && c->isVisible();
}

juce::Rectangle<int> lowerArea (const Editor& e)
{
    return { 18, 416, e.getWidth() - 36, 376 };
}

juce::Rectangle<int> playViewArea (const Editor& e)
{
    return { 18, 442, e.getWidth() - 36, 196 };
}

// Each hide leaves the view keys in step at once, as a close by any route does.
void hideSampleIn (Editor& e)
{
    if (e.sampleInPanel == nullptr)
        return;
    e.sampleInPanel->setVisible (false);
    e.sampleInButton.setToggleState (false, juce::dontSendNotification);
    e.updateOverlayVisibility();
}

void hideBrowser (Editor& e)
{
    if (! shows (e.browser.get()))
        return;
    e.browser->setBounds (lowerArea (e));
    e.browser->setVisible (false);
    e.updateOverlayVisibility();
}

void hidePlayView (Editor& e)
{
    if (e.playView == nullptr)
        return;
    e.playView->setVisible (false);
    e.grabKeyboardFocus();
    e.updateOverlayVisibility();
}

void hideMixer (Editor& e)
{
    if (e.mixer == nullptr)
        return;
    e.mixer->setVisible (false);
    e.updateOverlayVisibility();
}

// Where a load from the browser goes, for as long as the browser shows.
juce::String browserTargetLine (int track)
{
    return "BROWSER  |  LOADS TO T" + juce::String (track + 1) + "  |  CLICK A PAD TO CHANGE THE TARGET";
}

// Side panels, the dock and the change flash sit with the back panel among the children
// kept on top, so that ordering them can put a panel over the turned-round instrument.
void addAsOverlay (Editor& e, juce::Component& panel)
{
    panel.setAlwaysOnTop (true);
    e.addChildComponent (panel);
}
} // namespace

void QUAVAudioProcessorEditor::closeOverlay()
{
    hideSampleIn (*this);
    hideBrowser (*this);
    hidePlayView (*this);
    hideMixer (*this);
    updateOverlayVisibility();
    grabKeyboardFocus();
}

void QUAVAudioProcessorEditor::updateOverlayVisibility()
{
    const bool b = shows (browser.get()), p = shows (playView.get()), m = shows (mixer.get());
    const bool any = sidePanelOpen();
    // Back on the main view, the open view's own line (its keys, "MAIN OR ESC = BACK") goes.
    const bool wasOpen = ! mainButton.getToggleState();
    if (wasOpen && ! any && quav::status::belongsToSideView (statusLabel.getText()))
        statusLabel.setText ({}, juce::dontSendNotification);
    mainButton.setToggleState (! any, juce::dontSendNotification);
    mixerButton.setToggleState (m, juce::dontSendNotification);
    browseButton.setToggleState (b, juce::dontSendNotification);
    keysButton.setToggleState (p, juce::dontSendNotification);
    refreshRandomKey();
    if (any)
        infoPanel.setVisible (false);
    signalLabel.setVisible (signalSummaryWanted());
    raiseVisibleOverlays();
    for (auto* key : { &mainButton, &mixerButton, &browseButton, &keysButton })
    {
        setSkinnedColour (*key, juce::TextButton::buttonColourId, kViewKeyFace);
        key->repaint();
    }
}

void QUAVAudioProcessorEditor::raiseVisibleOverlays()
{
    for (juce::Component* c : { (juce::Component*)browser.get(), (juce::Component*)sampleInPanel.get(),
                                (juce::Component*)playView.get(), (juce::Component*)mixer.get(),
                                (juce::Component*)randomDockPanel.get() })
    {
        if (shows (c))
        {
            c->setAlwaysOnTop (true);
            c->toFront (false);
        }
    }
    // A turn that is still running covers what it pictures.
    if (flipOverlay.isVisible())
        flipOverlay.toFront (false);
    if (changeFlash.isVisible())
        changeFlash.toFront (false);
}

void QUAVAudioProcessorEditor::showBrowserView (bool show, int track)
{
    if (browser == nullptr)
        return;
    if (track >= 0 && track != selectedTrack)
    {
        auto& pad = trackPads[(size_t)std::min (track, 15)];
        if (pad.onClick)
            pad.onClick();
    }
    if (show)
    {
        if (backPanelShown)
            flipToBackPanel (false);
        // The browser's CLOSE key and Esc lead back to the main view.
        if (! browser->onClose)
            browser->onClose = [this] { closeOverlay(); };
        // The others go first: hiding the play view hands the keys to the panel, and they
        // belong to the browser once it shows.
        hideSampleIn (*this);
        hidePlayView (*this);
        hideMixer (*this);
        browser->setAlwaysOnTop (true);
        browser->setBounds (lowerArea (*this));
        browser->setVisible (true);
        browser->toFront (true);
        browser->applyMode();
        browser->grabKeyboardFocus();
        showStatusLine (browserTargetLine (selectedTrack));
    }
    else
    {
        const bool hadKeys = browser->hasKeyboardFocus (true);
        browser->setBounds (lowerArea (*this));
        browser->setVisible (false);
        // Keys typed next (Esc, K, the space bar) must reach the panel, not the hidden browser.
        if (hadKeys)
            grabKeyboardFocus();
    }
    updateOverlayVisibility();
}

void QUAVAudioProcessorEditor::followBrowserTarget()
{
    if (browser == nullptr || ! trackSelected() || selectedTrack == browserTargetShown)
        return;
    browserTargetShown = selectedTrack;
    browser->refreshLoadButtons();
    // Only the browser's own line names the target: what the main view says stays.
    if (shows (browser.get()))
        showStatusLine (browserTargetLine (selectedTrack));
}

void QUAVAudioProcessorEditor::showPlayView (bool show)
{
    if (show)
    {
        if (playView == nullptr)
        {
            playView = std::make_unique<QuavPlayView> (audioProcessor);
            connectPlayView (*playView);
            addAsOverlay (*this, *playView);
            playView->setBounds (playViewArea (*this));
        }
        hideSampleIn (*this);
        hideBrowser (*this);
        hideMixer (*this);
        playView->setVisible (true);
        playView->toFront (true);
        playView->refreshTrack();
    }
    else
    {
        if (playView == nullptr)
            return;
        playView->setVisible (false);
        grabKeyboardFocus();
    }
    updateOverlayVisibility();
}

void QUAVAudioProcessorEditor::showMixer (bool show)
{
    if (shows (mixer.get()))
    {
        // The MIXER key is a toggle: a second press goes back to the main view.
        closeOverlay();
        return;
    }
    if (! show)
        return;
    if (mixer == nullptr)
    {
        mixer = std::make_unique<QuavMixer> (audioProcessor);
        connectMixer (*mixer);
        addAsOverlay (*this, *mixer);
        mixer->setBounds (lowerArea (*this));
    }
    hideSampleIn (*this);
    hideBrowser (*this);
    hidePlayView (*this);
    showStatusLine ("MIXER  |  ALL 16 TRACKS + MASTER  |  CLICK A NAME = SELECT  |  DOUBLE-CLICK = DEFAULT  |  MAIN OR ESC = "
                    "BACK");
    mixer->setVisible (true);
    mixer->toFront (false);
    updateOverlayVisibility();
}

void QUAVAudioProcessorEditor::showSampleIn (bool show)
{
    if (show)
    {
        if (sampleInPanel == nullptr)
        {
            sampleInPanel = std::make_unique<QuavSampleIn> (audioProcessor);
            connectSampleIn (*sampleInPanel);
            addAsOverlay (*this, *sampleInPanel);
            sampleInPanel->setBounds (lowerArea (*this));
        }
        hideBrowser (*this);
        hidePlayView (*this);
        hideMixer (*this);
        sampleInPanel->setVisible (true);
        sampleInPanel->toFront (true);
        sampleInPanel->grabKeyboardFocus();
    }
    else
    {
        if (sampleInPanel == nullptr)
            return;
        sampleInPanel->setVisible (false);
    }
    sampleInButton.setToggleState (show, juce::dontSendNotification);
    updateOverlayVisibility();
}
