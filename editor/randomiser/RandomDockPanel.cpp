#include "editor/PluginEditor.h"

#include "editor/shell/UiSettings.h"
#include "processor/PluginProcessor.h"

// The RANDOM dock in the editor: made on its first showing, shown and hidden after, its
// choices kept in the UI settings file under "randomDock".

namespace
{
constexpr int kDockMargin = 18, kDockFromBottom = 96, kDockHeight = 84;
} // namespace

void QUAVAudioProcessorEditor::showRandomPanel (bool allTracksScope)
{
    if (randomDockPanel == nullptr)
    {
        randomDockPanel = std::make_unique<QuavRandomDock>();
        auto& dock = *randomDockPanel;
        dock.colourFor = [this] (juce::uint32 design) { return lookAndFeel.skinColour (juce::Colour (design), false); };
        dock.getSelectedTrack = [this] { return selectedTrack; };
        dock.applySettingsText (quav::readUiSettings().randomDock);
        dock.refresh();
        dock.onClose = [this] { closeRandomPanel(); };
        dock.onRoll = [this] (bool all, const quav::RandomParts& parts, bool master, float amount)
        { rollRandom (all, parts, master, amount); };
        // Among the children kept on top (side panels, back panel), so that raising it puts it
        // over whichever view is open; a plain child would stay behind them.
        dock.setAlwaysOnTop (true);
        addChildComponent (dock);
    }
    else if (! allTracksScope && randomDockPanel->isVisible())
    {
        randomDockPanel->onClose();
        return;
    }
    auto& dock = *randomDockPanel;
    if (allTracksScope)
    {
        dock.allTracks = true;
        dock.refresh();
    }
    dock.setBounds (kDockMargin, getHeight() - kDockFromBottom, getWidth() - 2 * kDockMargin, kDockHeight);
    dock.refresh();
    dock.setVisible (true);
    dock.toFront (true);
    randomDockTrack = selectedTrack;
    refreshRandomKey();
    showStatusLine ("RANDOM  |  TICK WHAT CHANGES, THEN ROLL (ENTER)  |  EVERY CHANGE LIGHTS UP  |  UNDO OR ORIGINAL "
                    "TAKES IT BACK");
}

void QUAVAudioProcessorEditor::closeRandomPanel()
{
    saveRandomDockSettings();
    if (randomDockPanel != nullptr)
        randomDockPanel->setVisible (false);
    refreshRandomKey();
    grabKeyboardFocus();
}

void QUAVAudioProcessorEditor::saveRandomDockSettings()
{
    if (randomDockPanel == nullptr)
        return;
    quav::writeUiSetting (quav::uiKeys::randomDock, randomDockPanel->settingsText());
}

void QUAVAudioProcessorEditor::followRandomDockTrack()
{
    if (randomDockPanel == nullptr || ! randomDockPanel->isVisible() || randomDockTrack == selectedTrack)
        return;
    randomDockTrack = selectedTrack;
    randomDockPanel->refresh();
}
