#include "editor/PluginEditor.h"

#include "editor/steps/SignalSummary.h"
#include "processor/PluginProcessor.h"

// The signal summary follows every change that can alter its figures: step edits, the
// pattern tools, track selection and the refresh of all views. It writes nothing back.

void QUAVAudioProcessorEditor::refreshInfoPanel()
{
    const auto text = quav::signal::summaryText (quav::signal::readSteps (audioProcessor, selectedTrack));
    if (signalLabel.getText() != text)
        signalLabel.setText (text, juce::dontSendNotification);
    signalLabel.repaint();
}

void QUAVAudioProcessorEditor::showStepEdited()
{
    refreshInfoPanel();
    repaintPanelArea ({ 18, 244, getWidth() - 36, 52 });
}
