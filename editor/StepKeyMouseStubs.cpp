#include "editor/PluginEditor.h"

// The step keys' own press gestures (Alt preview, paint strokes, the right press the step
// menu reads) are not wired into the panel's routing yet: a step key press, drag or release
// is left to the key's click.

bool QUAVAudioProcessorEditor::handleStepKeyMouseDown (int, const juce::MouseEvent&)
{
    return false;
}

bool QUAVAudioProcessorEditor::handleStepKeyMouseDrag (const juce::MouseEvent&)
{
    return false;
}

bool QUAVAudioProcessorEditor::handleStepKeyMouseUp (const juce::MouseEvent&)
{
    return false;
}
