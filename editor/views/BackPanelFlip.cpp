#include "editor/PluginEditor.h"

// Turning the instrument round to its back panel and back. The turn is pictured by the flip
// overlay from a snapshot taken before and one taken after; side panels are left as they
// are and stay above the back panel.

namespace
{
constexpr int kTopBarHeight = 88;
constexpr int kBackPanelTickMs = 33;
} // namespace

void QUAVAudioProcessorEditor::flipToBackPanel (bool toBack)
{
    if (toBack == backPanelShown || backPanel == nullptr)
        return;
    const juce::Rectangle<int> area (0, kTopBarHeight, getWidth(), std::max (getHeight() - kTopBarHeight, 0));
    auto before = createComponentSnapshot (area, true, 1.0f);
    backPanelShown = toBack;
    if (toBack)
    {
        backPanel->selectedRow = std::max (selectedTrack, 0);
        applyBackPanelSkin();
        backPanel->setBounds (area);
        backPanel->setVisible (true);
        backPanel->toFront (false);
        backPanel->refreshMidiOutKeys();
        backPanel->startTimer (kBackPanelTickMs);
        backPanel->repaint();
        signalLabel.setVisible (false);
        infoPanel.setVisible (false);
        flipButton.setButtonText ("FRONT");
    }
    else
    {
        backPanel->stopTimer();
        backPanel->setVisible (false);
        signalLabel.setVisible (signalSummaryWanted());
        refreshAll();
        flipButton.setButtonText ("FLIP");
    }
    flipButton.setToggleState (toBack, juce::dontSendNotification);
    raiseVisibleOverlays();
    auto after = createComponentSnapshot (area, true, 1.0f);
    flipOverlay.start (std::move (before), std::move (after), area);
    showStatusLine (toBack ? "BACK PANEL  |  ALL 16 TRACKS + MIDI  |  FRONT = turn back" : "FRONT");
}
