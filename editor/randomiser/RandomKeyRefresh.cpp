#include "editor/PluginEditor.h"

namespace
{
constexpr juce::uint32 kLitKey = 0xffc8db45;
} // namespace

// Both RANDOM keys (the text key and the icon key) are lit exactly while the RANDOM dock shows.
void QUAVAudioProcessorEditor::refreshRandomKey()
{
    const bool shown = randomDockPanel != nullptr && randomDockPanel->isVisible();
    setSkinnedColour (randomButton, juce::TextButton::buttonOnColourId, kLitKey);
    randomButton.setColour (juce::TextButton::textColourOnId, juce::Colours::black);
    randomButton.setToggleState (shown, juce::dontSendNotification);
    randomIconKey.setToggleState (shown, juce::dontSendNotification);
    randomButton.repaint();
    randomIconKey.repaint();
}
