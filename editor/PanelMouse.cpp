#include "editor/PluginEditor.h"

// The panel's own mouse handlers: what is painted rather than built from controls answers
// here, region by region in a fixed order; the first region that owns the event ends the
// search. Each region's handler says whether the event was its own.

void QUAVAudioProcessorEditor::mouseDown (const juce::MouseEvent& e)
{
    if (eqGraphMouseDown (e))
        return;
    sceneStripMouseDown (e);
}

void QUAVAudioProcessorEditor::mouseDrag (const juce::MouseEvent& e)
{
    eqGraphMouseDrag (e);
}

void QUAVAudioProcessorEditor::mouseUp (const juce::MouseEvent& e)
{
    eqGraphMouseUp (e);
}

void QUAVAudioProcessorEditor::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (sceneStripMouseWheel (e, wheel) || eqGraphMouseWheel (e, wheel))
        return;
    juce::AudioProcessorEditor::mouseWheelMove (e, wheel);
}
