/*
 * Turns mouse events on the slice cards into played slices and stored pitches. A Shift-press
 * records the slice, the mouse height and the pitch in slicePitchDrag, the drag works from those
 * start values, and the release clears the slice to -1 and tells a still click from a finished
 * drag. Pitches sit in one flat processor array, kMaxSlices entries per track.
 */
#include "editor/PluginEditor.h"

#include "editor/waveform/WaveGestureMath.h"
#include "processor/ParamTables.h"
#include "processor/PluginProcessor.h"

// The SLICER page's slice cards by mouse: a click plays the slice (and picks it for PLACE),
// a Shift-drag up or down sets its pitch, a Shift-click without moving gives it the track's
// pitch, a Shift-double-click sets it back to 0.

using namespace quav::wavegesture;

namespace
{
// A Shift-press that moves no further than this is a click.
constexpr int kStillPixels = 2;

juce::String signedSemitones (float pitch)
{
    // Gives "+2" for 1.6, "0" for 0.3 and "-3" for -3.0, where the minus comes from the number
    // itself.
    const int p = juce::roundToInt (pitch);
    return (p > 0 ? "+" : "") + juce::String (p);
}
} // namespace

void QUAVAudioProcessorEditor::pressSliceCard (const juce::MouseEvent& event)
{
    const int r = selectedTrack;
    const int n = trackSelected() ? audioProcessor.getSliceCount (r) : 0;
    const int i = cardAt (n, event.getPosition());
    if (i < 0)
        return;
    const auto number = juce::String (i + 1);
    if (event.mods.isShiftDown())
    {
        const float pitch = audioProcessor.slicePitch[(size_t)(r * quav::kMaxSlices + i)].load();
        slicePitchDrag = { i, event.y, pitch };
        showStatusLine ("SLICE " + number + "  |  PITCH " + juce::String (juce::roundToInt (pitch)) +
                        " ST  |  DRAG UP / DOWN");
        return;
    }
    audioProcessor.triggerSlice (r, i, 1.0f, 0.0f, false, 0.0f);
    if (slicePlaceMode)
    {
        // The track is kept with the slice because the pads outline the choice only while that
        // same track is selected.
        dragState.placeSlice = i;
        dragState.placeTrack = r;
        showStatusLine ("PLACE  |  SLICE " + number + "  |  CLICK STEPS TO PUT IT THERE (CLICK AGAIN TO REMOVE)");
    }
    else
    {
        showStatusLine ("SLICE " + number + "  |  TURN ON PLACE TO PUT IT ON STEPS");
    }
    repaint();
}

void QUAVAudioProcessorEditor::dragSlicePitch (const juce::MouseEvent& event)
{
    const int r = selectedTrack, i = slicePitchDrag.slice;
    if (! trackSelected() || i < 0 || i >= quav::kMaxSlices)
        return;
    auto& stored = audioProcessor.slicePitch[(size_t)(r * quav::kMaxSlices + i)];
    // Computed from the values at the press, not from the last stored pitch, so rounding cannot
    // add up over many drag events.
    const float p = draggedPitch (slicePitchDrag.startPitch, slicePitchDrag.startPosition, event.y);
    if (p == stored.load())
        return;
    stored.store (p);
    showStatusLine ("SLICE " + juce::String (i + 1) + "  |  PITCH " + signedSemitones (p) + " ST");
    repaintPanelArea (kCardArea);
}

void QUAVAudioProcessorEditor::releaseSlicePitch (const juce::MouseEvent& event)
{
    const int r = selectedTrack, i = slicePitchDrag.slice;
    // Cleared before any early return, so no drag state outlives the button. After a press without
    // Shift the index is normally still -1 and the next test ends the call.
    slicePitchDrag.slice = -1;
    if (! trackSelected() || i < 0 || i >= quav::kMaxSlices)
        return;
    // Distance counts in every direction, so a sideways move is no click either. A tiny drag may
    // already have stored a pitch, which the track's pitch then overwrites.
    if (event.getDistanceFromDragStart() <= kStillPixels)
    {
        const float p = pitchFromTrack (audioProcessor.getTrackParam (r, quav::tpPitch));
        audioProcessor.slicePitch[(size_t)(r * quav::kMaxSlices + i)].store (p);
        showStatusLine ("SLICE " + juce::String (i + 1) + "  |  PITCH " + signedSemitones (p) +
                        " ST (FROM PITCH)  |  SET PITCH BACK TO 0 TO MOVE ONLY THIS SLICE");
        repaintPanelArea (kCardArea);
    }
    // After a real drag the pitch is already stored, so only playing the slice is left.
    audioProcessor.triggerSlice (r, i, 1.0f, 0.0f, false, 0.0f);
}

void QUAVAudioProcessorEditor::zeroSlicePitchAt (juce::Point<int> panelPoint)
{
    const int r = selectedTrack;
    const int i = cardAt (trackSelected() ? audioProcessor.getSliceCount (r) : 0, panelPoint);
    if (i < 0)
        return;
    audioProcessor.slicePitch[(size_t)(r * quav::kMaxSlices + i)].store (0.0f);
    showStatusLine ("SLICE " + juce::String (i + 1) + "  |  PITCH 0 ST");
    repaintPanelArea (kCardArea);
}
