#include "editor/PluginEditor.h"

#include "editor/waveform/WaveGestureMath.h"

// The editor's own mouse handlers. They answer what is drawn on the panel rather than
// built from controls, and the extra gestures of the track pads and step keys (the editor
// listens to those). Each handler walks its regions in a fixed order and the first region
// that owns the event takes it; the undo step of a gesture comes from the snapshot after
// the release.

namespace
{
template <typename Keys> int indexOf (const Keys& keys, const juce::Component* component)
{
    for (size_t i = 0; i < keys.size(); ++i)
        if (&keys[i] == component)
            return (int)i;
    return -1;
}
} // namespace

void QUAVAudioProcessorEditor::listenToPadsAndStepKeys()
{
    for (auto& pad : trackPads)
        pad.addMouseListener (this, false);
    for (auto& key : stepKeys)
        key.addMouseListener (this, false);
}

void QUAVAudioProcessorEditor::mouseMove (const juce::MouseEvent& event)
{
    if (event.eventComponent != this)
        return;
    const bool onMarker = sliceMarkerAt (event.getPosition(), event.mods.isAltDown()) >= 0;
    setMouseCursor (onMarker ? juce::MouseCursor::LeftRightResizeCursor : juce::MouseCursor::NormalCursor);
}

void QUAVAudioProcessorEditor::mouseDown (const juce::MouseEvent& event)
{
    const bool panel = event.eventComponent == this;
    const int pad = indexOf (trackPads, event.eventComponent);
    const int step = indexOf (stepKeys, event.eventComponent);
    const auto e = event.getEventRelativeTo (this);

    if (pad >= 0 && event.mods.isRightButtonDown())
        return showTrackPadMenu (pad);
    if (panel && eqGraphMouseDown (e))
        return;
    if (panel && xyPadMouseDown (e))
        return;
    if (panel && currentPage == quav::pageSlicer && quav::wavegesture::inCardArea (e.getPosition()))
        return pressSliceCard (e);
    if (panel && sceneStripMouseDown (e))
        return;
    if (step >= 0)
    {
        handleStepKeyMouseDown (step, e);
        return;
    }
    pressWaveform (e);
}

void QUAVAudioProcessorEditor::mouseDrag (const juce::MouseEvent& event)
{
    if (const int pad = indexOf (trackPads, event.eventComponent); pad >= 0)
        return dragPadOut (pad, event);
    const auto e = event.getEventRelativeTo (this);
    if (slicePitchDrag.slice >= 0)
        return dragSlicePitch (e);
    if (xyPadMouseDrag (e) || eqGraphMouseDrag (e) || handleStepKeyMouseDrag (e))
        return;
    if (waveDrag.mode != 0)
        dragWaveform (e);
}

void QUAVAudioProcessorEditor::mouseUp (const juce::MouseEvent& event)
{
    const auto e = event.getEventRelativeTo (this);
    if (slicePitchDrag.slice >= 0)
        return releaseSlicePitch (e);
    if (xyPadMouseUp (e) || eqGraphMouseUp (e) || handleStepKeyMouseUp (e))
        return;
    releaseWaveform (e);
}

void QUAVAudioProcessorEditor::mouseDoubleClick (const juce::MouseEvent& event)
{
    if (event.eventComponent == this)
    {
        const auto p = event.getPosition();
        if (resetSlicesAtMarker (event))
            return;
        if (currentPage == quav::pageSlicer && event.mods.isShiftDown() && quav::wavegesture::inCardArea (p))
            return zeroSlicePitchAt (p);
        addFreeSliceAt (p);
        return;
    }
    if (const int pad = indexOf (trackPads, event.eventComponent); pad >= 0)
        auditionPad (pad);
}

void QUAVAudioProcessorEditor::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    // A pad or step key hands its wheel on to the panel by itself; the copy this editor
    // receives as their listener is not a second turn.
    if (event.eventComponent != this)
        return;
    if (sceneStripMouseWheel (event, wheel) || eqGraphMouseWheel (event, wheel) || xyPadMouseWheel (event, wheel))
        return;
    juce::Component::mouseWheelMove (event, wheel);
}
