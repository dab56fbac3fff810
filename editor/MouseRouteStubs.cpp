#include "editor/PluginEditor.h"

// The scene strip, the song strip and the EQ graph take no mouse gestures yet: each region
// lets the event go on to the next one in the panel's routing.

bool QUAVAudioProcessorEditor::handleSceneStripMouseDown (const juce::MouseEvent&)
{
    return false;
}

bool QUAVAudioProcessorEditor::handleSongStripMouseDown (const juce::MouseEvent&)
{
    return false;
}

bool QUAVAudioProcessorEditor::handleSongStripMouseWheel (const juce::MouseEvent&, const juce::MouseWheelDetails&)
{
    return false;
}

bool QUAVAudioProcessorEditor::handleEqGraphMouseDown (const juce::MouseEvent&)
{
    return false;
}

bool QUAVAudioProcessorEditor::handleEqGraphMouseDrag (const juce::MouseEvent&)
{
    return false;
}

bool QUAVAudioProcessorEditor::handleEqGraphMouseUp (const juce::MouseEvent&)
{
    return false;
}

bool QUAVAudioProcessorEditor::handleEqGraphMouseWheel (const juce::MouseEvent&, const juce::MouseWheelDetails&)
{
    return false;
}
