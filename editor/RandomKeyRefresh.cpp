#include "editor/PluginEditor.h"

// The RANDOM icon key is lit exactly while the RANDOM dock shows.
void QUAVAudioProcessorEditor::refreshRandomKey()
{
    const bool shown = randomDockPanel != nullptr && randomDockPanel->isVisible();
    randomIconKey.setToggleState (shown, juce::dontSendNotification);
    randomIconKey.repaint();
}
