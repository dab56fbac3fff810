/*
 * Carries a mouse gesture on the waveform from press through drag to release, with waveDrag
 * holding what was grabbed in between. Its mode is 0 for nothing, 1 to 3 for the start edge, whole
 * window or end edge, and 4 for a slice marker. The press decides the mode, the drag writes each
 * new position straight to the processor, and the release auditions a slice if a marker was held
 * or the mouse barely moved. Hit tests use the marker and transient positions held in
 * waveformMarks, so those must be refreshed after slices change.
 */
#include "editor/PluginEditor.h"

#include "editor/waveform/WaveGestureMath.h"
#include "processor/PluginProcessor.h"

// The waveform overview by mouse: drag the QUAV window's edges or the whole window (with
// TRANSIENT SNAP, onto the nearest transient), drag slice markers, click a slice to hear it
// (and pick it for PLACE), double-click to reset edited slices or cut a free slice, and
// right-click a marker for its menu.

using namespace quav::wavegesture;

namespace
{
juce::String twoDigits (int n)
{
    return juce::String (n).paddedLeft ('0', 2);
}
} // namespace

int QUAVAudioProcessorEditor::sliceMarkerAt (juce::Point<int> panelPoint, bool alt) const
{
    return markerAt (waveformMarks.sliceMarkers, waveformMarks.area, panelPoint, alt);
}

void QUAVAudioProcessorEditor::repaintWaveformDrag()
{
    const auto a = waveformMarks.area;
    repaintPanelArea (
        { a.getX() - 12, a.getY() - 18, std::max (0, a.getWidth() + 24), std::max (0, a.getHeight() + 36) });
}

void QUAVAudioProcessorEditor::pressWaveform (const juce::MouseEvent& event)
{
    const auto bounds = waveformMarks.area;
    const auto p = event.getPosition();
    const int r = selectedTrack;
    if (! inside (bounds, p) || ! trackSelected() || ! audioProcessor.hasTrackSample (r))
    {
        waveDrag.mode = 0;
        return;
    }
    const auto axis = axisOf (bounds);
    const auto& slices = waveformMarks.sliceMarkers;
    // Without slices the transients divide the waveform instead, and pressSlice is then an index
    // into them. With neither, regionAt gives -1 and the release plays nothing.
    const auto& regions = slices.empty() ? waveformMarks.transientPositions : slices;
    // The divisor equals axis.g from a width of 11 upwards and never falls below 1, so a tiny area
    // cannot divide by zero.
    const float pos =
        juce::jlimit (0.0f, 1.0f, ((float)p.x - axis.x0) / (float)(std::max (bounds.getWidth(), 11) - 10));
    waveDrag.pressed = true;
    waveDrag.pressPoint = p;
    waveDrag.pressSlice = regionAt (regions, pos);

    const int marker = sliceMarkerAt (p, event.mods.isAltDown());
    if (marker >= 0 && event.mods.isRightButtonDown())
    {
        waveDrag.mode = 0;
        return showSliceMenu (marker);
    }
    // Clearing the press here keeps the release from also treating the gesture as a click; its
    // mode 4 branch plays the slice instead.
    if (marker >= 0)
    {
        waveDrag.mode = 4;
        draggedSliceMarker = marker;
        waveDrag.pressed = false;
        waveDrag.pressSlice = -1;
        return;
    }

    const float start = audioProcessor.getQuavStart (r), end = audioProcessor.getQuavEnd (r);
    const auto grab = grabAt ((float)p.x, axis, start, end);
    waveDrag.mode = grab.mode;
    // The window is remembered as it was at the press, so each drag step is worked out from fixed
    // values and neither rounding nor snapping adds up.
    if (grab.mode == 2)
    {
        waveDrag.grab = juce::jlimit (0.0f, 1.0f, ((float)p.x - axis.x0) / axis.g);
        waveDrag.startAtGrab = start;
        waveDrag.endAtGrab = end;
    }
    // The mode has to be stored before this call, because dragWaveform reads it to know which edge
    // to move.
    if (grab.jumps)
        dragWaveform (event);
}

void QUAVAudioProcessorEditor::dragWaveform (const juce::MouseEvent& event)
{
    const auto bounds = waveformMarks.area;
    const int r = selectedTrack;
    // Below 11 px the axis length is zero or negative, and the position just below divides by it.
    if (bounds.getWidth() < 11 || ! trackSelected())
        return;
    const auto axis = axisOf (bounds);
    const float t = juce::jlimit (0.0f, 1.0f, ((float)event.x - axis.x0) / axis.g);

    if (waveDrag.mode == 4)
    {
        const float q = audioProcessor.moveSlice (r, draggedSliceMarker, t);
        // A negative result ends the step, leaving the markers and the status line as they were.
        if (q < 0.0f)
            return;
        // The starts are read back rather than patched with t, so the drawn markers match what the
        // processor holds.
        waveformMarks.sliceMarkers = audioProcessor.getSliceStarts (r);
        showStatusLine ("SLICE " + twoDigits (draggedSliceMarker + 1) + "  |  MOVE  |  " +
                        juce::String (q * 100.0f, 2) + "%");
    }
    else
    {
        // No snapping is a radius nothing lies within.
        const float radius =
            audioProcessor.transientSnap[(size_t)r].load() ? kSnapPixels / std::max (axis.g, 1.0f) : -1.0f;
        // The radius is 18 px expressed as a share of the sample: on a 1080 px wide area, 18 /
        // 1070 is about 0.017.
        const auto& transients = waveformMarks.transientPositions;
        bool didSnap = false;
        if (waveDrag.mode == 2)
        {
            // The length is kept and only the start moves. A window from 0.2 to 0.5 held at 0.3
            // and dragged to 0.9 asks for 0.8, but the room is 0.7, so it stops at 0.7 to 1.0.
            const float length = waveDrag.endAtGrab - waveDrag.startAtGrab;
            const float room = std::max (1.0f - length, 0.0f);
            float v = juce::jlimit (0.0f, room, waveDrag.startAtGrab + t - waveDrag.grab);
            // Only the window's start snaps. The second clamp is needed because the nearest
            // transient may lie beyond the room and would push the end past the sample.
            v = juce::jlimit (0.0f, room, snapped (transients, v, radius, didSnap));
            audioProcessor.setQuavWindow (r, v, v + length);
        }
        else
        {
            const float edge = snapped (transients, t, radius, didSnap);
            if (waveDrag.mode == 3)
                audioProcessor.setQuavEnd (r, edge);
            else
                audioProcessor.setQuavStart (r, edge);
        }
        if (didSnap)
            showStatusLine ("TRACK " + juce::String (r + 1) + "  |  SNAP");
    }
    repaintWaveformDrag();
}

void QUAVAudioProcessorEditor::releaseWaveform (const juce::MouseEvent& event)
{
    const int r = selectedTrack;
    // A dragged marker's slice is played once on release, so its new start is heard.
    if (waveDrag.mode == 4 && draggedSliceMarker >= 0)
    {
        audioProcessor.triggerSlice (r, draggedSliceMarker, 1.0f, 0.0f, false, 0.0f);
        draggedSliceMarker = -1;
    }
    waveDrag.mode = 0;
    if (! waveDrag.pressed)
        return;
    waveDrag.pressed = false;
    const auto p = event.getPosition();
    const int slice = waveDrag.pressSlice;
    waveDrag.pressSlice = -1;
    const auto moved = p - waveDrag.pressPoint;
    // Up to 5 px on either axis still counts as a click, so an offset of (5, 5) passes and (6, 0)
    // does not. The slice played is the one found at the press, not the one under the release.
    if (! inside (waveformMarks.area, p) || std::abs (moved.x) > 5 || std::abs (moved.y) > 5 || slice < 0)
        return;
    audioProcessor.triggerSlice (r, slice, 1.0f, 0.0f, false, 0.0f);
    if (slicePlaceMode)
    {
        // The track is stored beside the slice, because a slice index means nothing without the
        // track it was picked on.
        dragState.placeSlice = slice;
        dragState.placeTrack = r;
        showStatusLine ("SLICE " + twoDigits (slice + 1) + "  |  SELECTED  |  AUDITION");
        repaintWaveformDrag();
    }
    else
    {
        showStatusLine ("SLICE " + twoDigits (slice + 1) + "  |  TURN ON PLACE (SLICER PAGE) TO PUT IT ON STEPS");
        repaint();
    }
}

bool QUAVAudioProcessorEditor::resetSlicesAtMarker (const juce::MouseEvent& event)
{
    const int r = selectedTrack;
    if (sliceMarkerAt (event.getPosition(), event.mods.isAltDown()) < 0 || ! trackSelected())
        return false;
    {
        // Edits, mode and slice map change under one hold of the lock, so other code taking it
        // never sees cleared edits beside the old slices.
        const juce::ScopedLock lock (audioProcessor.sampleLock);
        auto& ts = audioProcessor.trackSamples[(size_t)r];
        const bool free = ts.sliceMap && ts.sliceMode == quav::sliceFree;
        // With no edits and no active free slicing there is nothing to reset, and false tells the
        // caller so.
        if (ts.sliceEdits.empty() && ! free)
            return false;
        ts.sliceEdits.clear();
        if (ts.sliceMode == quav::sliceFree)
            ts.sliceMode = quav::sliceGrid;
        audioProcessor.rebuildSlices (r, false);
    }
    // The lock is released before the refreshes, which keeps it from being held through the
    // interface work.
    refreshWaveformOverview();
    refreshSlicerPage();
    showStatusLine ("SLICES  |  RESET TO AN EVEN GRID / AUTO MAP");
    return true;
}

void QUAVAudioProcessorEditor::addFreeSliceAt (juce::Point<int> p)
{
    const auto bounds = waveformMarks.area;
    const int r = selectedTrack;
    // The marker strip is excluded, leaving it to the markers. Away from the SLICER page a cut is
    // accepted only if the track already has slices.
    if (! inside (bounds, p) || p.y <= bounds.getY() + kMarkerStrip || ! trackSelected() ||
        ! audioProcessor.hasTrackSample (r) ||
        (currentPage != quav::pageSlicer && audioProcessor.getSliceCount (r) <= 0))
        return;
    const auto axis = axisOf (bounds);
    const float pos = juce::jlimit (0.0f, 1.0f, ((float)p.x - axis.x0) / std::max (axis.g, 1.0f));
    // A negative index means no slice was added. The views are refreshed either way, and only the
    // message differs.
    const int j = audioProcessor.addFreeSlice (r, pos);
    refreshWaveformOverview();
    refreshSlicerPage();
    refreshStepTooltips();
    showStatusLine (j >= 0 ? "FREE SLICES  |  SLICE " + juce::String (j + 1) + " ADDED  |  " +
                                 juce::String (audioProcessor.getSliceCount (r)) + " SLICES"
                           : juce::String ("SLICES  |  CAN'T ADD HERE (OUTSIDE THE QUAV, TOO CLOSE, OR 32 ALREADY)"));
    repaint();
}
