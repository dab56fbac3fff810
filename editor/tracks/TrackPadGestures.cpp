#include "editor/PluginEditor.h"

#include "browser/DragText.h"
#include "processor/ParamTables.h"
#include "processor/PluginProcessor.h"

// What a track pad does beyond its click: a drag takes its sample out of the pad (onto
// another pad, the pool, a host or the desktop), a double-click selects the track and
// plays it.

namespace
{
// A press that wanders this far is still a click.
constexpr int kDragThreshold = 10;

bool isExistingFile (const juce::String& path)
{
    return path.isNotEmpty() && juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile();
}
} // namespace

int QUAVAudioProcessorEditor::trackPadAt (juce::Point<int> panelPoint) const
{
    for (int t = 0; t < quav::kNumTracks; ++t)
    {
        const auto& pad = trackPads[(size_t)t];
        if (getLocalArea (&pad, pad.getLocalBounds()).contains (panelPoint))
            return t;
    }
    return -1;
}

juce::String QUAVAudioProcessorEditor::padDragFile (int track) const
{
    if (! quav::validTrack (track))
        return {};
    const int slot = juce::roundToInt (audioProcessor.getTrackParam (track, quav::tpPool));
    if (slot >= 1 && slot <= quav::kNumPoolSlots)
        if (const auto sample = audioProcessor.getPoolSample (slot); sample != nullptr && isExistingFile (sample->path))
            return sample->path;
    const auto own = audioProcessor.getTrackSamplePath (track);
    return isExistingFile (own) ? own : juce::String();
}

void QUAVAudioProcessorEditor::dragPadOut (int track, const juce::MouseEvent& event)
{
    if (event.getDistanceFromDragStart() <= kDragThreshold || isDragAndDropActive())
        return;
    const auto path = padDragFile (track);
    if (path.isEmpty())
        return;
    // A name holding a line break would read as several dragged items: such a pad has
    // nothing to drag.
    quav::drag::DragTextWriter text;
    text.addFile (path);
    const auto description = text.description();
    if (description.isVoid())
        return;
    // The container's faded snapshot of the pad is the drag image; leaving the window turns
    // the drag into a file drag (shouldDropFilesWhenDraggedExternally).
    startDragging (description, &trackPads[(size_t)track], juce::ScaledImage(), false);
    showStatusLine ("DRAG T" + juce::String (track + 1) +
                    "  |  DROP ON A PAD = COPY THE SAMPLE  |  BROWSE > POOL = ADD TO THE POOL  |  OUT = THE DAW");
}

void QUAVAudioProcessorEditor::auditionPad (int track)
{
    if (! quav::validTrack (track))
        return;
    selectedTrack = track;
    audioProcessor.sequencerTrack.store (track);
    refreshSamplePage();
    showStepStates();
    refreshPadColours();
    refreshTrackStatus();
    refreshWaveformOverview();
    audioProcessor.triggerTrack (track, 1.0f, 0.0f);
    const bool looping = audioProcessor.loop[(size_t)track].load();
    showStatusLine ("TRACK " + juce::String (track + 1) + "  |  AUDITION" + (looping ? "  |  LOOP" : ""));
    repaint();
}
