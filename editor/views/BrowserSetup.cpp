#include "editor/PluginEditor.h"

#include "processor/PluginProcessor.h"
#include "project/BrowserSettings.h"

#include <algorithm>

// The browser is made once with the panel and stays hidden until its view opens; the
// panel's layout places it over the lower half. It changes nothing of the panel itself:
// everything that reaches a track, the undo history, the skin or the settings goes
// through the callbacks handed in here, each of which captures only the panel.
void QUAVAudioProcessorEditor::setupBrowser()
{
    browser = std::make_unique<QuavBrowser> (audioProcessor);
    addChildComponent (*browser);
    browser->setBounds (18, 416, getWidth() - 36, 376);
    browser->getTargetTrack = [this] { return std::clamp (selectedTrack, 0, quav::kNumTracks - 1); };
    browser->getSkinColour = lookAndFeel.colourLookup (false);
    browser->loadBrowserFolders = [] { return quav::browsersettings::loadBrowserFolders(); };
    browser->saveBrowserFolders = [] (const juce::StringArray& folders)
    { quav::browsersettings::saveBrowserFolders (folders); };
    browser->loadBrowserColumns = [] { return quav::browsersettings::loadBrowserColumns(); };
    browser->saveBrowserColumns = [] (const juce::String& text) { quav::browsersettings::saveBrowserColumns (text); };
    browser->onClose = [this] { closeOverlay(); };
    browser->onStatusLine = [this] (const juce::String& text) { showStatusLine (text); };
    browser->onStatusLineReplaced = [this] (const juce::String& was, const juce::String& now)
    {
        if (statusLabel.getText() == was)
            showStatusLine (now);
    };
    browser->onTrackSoundChanged = [this]
    {
        refreshTrackPads();
        refreshWaveformOverview();
    };
    browser->onStepsChanged = [this]
    {
        refreshStepTooltips();
        pushHistory();
    };
    browser->onPoolChanged = [this]
    {
        poolKnob.updateText();
        pushHistory();
    };
    browser->onLoadSample = [this] (const juce::File& file) { loadFileOntoTrack (file, selectedTrack); };
    browser->onLoadSound = [this] (const juce::File& file) { loadSound (file); };
    browser->onLoadKit = [this] (const juce::File& file, bool withMaster, bool samplesOnly)
    { loadKit (file, withMaster, samplesOnly); };
    browser->onUsePoolSlot = [this] (int slot) { usePoolSlot (slot); };
    browser->onSaveSound = [this] (const juce::File& folder) { askNameAndSave (false, folder); };
    browser->onSaveKit = [this] (const juce::File& folder) { askNameAndSave (true, folder); };
    // The browser was built before it had the settings callbacks: its stored column widths
    // and pinned folders are taken now.
    browser->applyMode();
}
