/*
 * Works out where a drag over the panel would land, marks that place while the drag moves, and on
 * release either writes a slice into a step or loads a file. Internal drags arrive through the
 * item callbacks and desktop drags through the file callbacks, and the file loads of both end in
 * dropFilesAt, internal ones by way of loadFileOntoTrack. Both routes share dropTargetTrack (-1
 * when no pad is marked) and dropOverWaveform, which the move callbacks set and the exit callbacks
 * clear.
 */
#include "editor/PluginEditor.h"

#include "editor/tracks/DragDescriptions.h"
#include "processor/PluginProcessor.h"

// Drags that end on the panel. Internal drags carry "quavfile:" or "quavslice:" lines: a
// slice lands on a step key, a file on a track pad or on the waveform overview (the
// selected track). Files from the desktop load onto the pad under the mouse, or onto the
// selected track anywhere else.

namespace
{
constexpr int kOverviewMargin = 8;

// The tests run in this order because juce::File expects an absolute path: empty or relative text
// must be turned away before a File is built from it.
bool readableFile (const juce::String& path)
{
    return path.isNotEmpty() && juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile();
}
} // namespace

bool QUAVAudioProcessorEditor::isInterestedInDragSource (const SourceDetails& details)
{
    // Slice 0 is a real slice, hence >= 0 rather than > 0. A bare "quavfile:" line also counts as
    // interesting, since it yields one empty path; itemDropped turns it away later.
    return ! quav::drag::parseFileDragDescription (details.description).isEmpty() ||
           quav::drag::parseSliceDragDescription (details.description) >= 0;
}

void QUAVAudioProcessorEditor::itemDragMove (const SourceDetails& details)
{
    const auto point = details.localPosition;
    // Moves arrive in a stream, so the overview is repainted only when the pointer crosses its
    // edge.
    if (const bool over = waveformMarks.area.contains (point); over != dropOverWaveform)
    {
        dropOverWaveform = over;
        repaintPanelArea (waveformMarks.area.expanded (kOverviewMargin));
    }
    // Off the pads this becomes -1 and no pad stays marked, whereas fileDragMove falls back to the
    // selected track.
    if (const int pad = trackPadAt (point); pad != dropTargetTrack)
    {
        dropTargetTrack = pad;
        refreshPadColours();
    }
}

void QUAVAudioProcessorEditor::itemDragExit (const SourceDetails&)
{
    dropOverWaveform = false;
    repaintPanelArea (waveformMarks.area.expanded (kOverviewMargin));
    dropTargetTrack = -1;
    refreshPadColours();
}

void QUAVAudioProcessorEditor::itemDropped (const SourceDetails& details)
{
    const auto point = details.localPosition;
    if (const int slice = quav::drag::parseSliceDragDescription (details.description); slice >= 0)
    {
        // Only the keys of the shown step page can take a slice.
        for (int i = 0; i < quav::kNumSteps; ++i)
        {
            auto& key = stepKeys[(size_t)i];
            // getLocalArea brings the key's bounds into the editor's coordinates, the space that
            // the drop point is in.
            if (! key.isVisible() || ! getLocalArea (&key, key.getLocalBounds()).contains (point))
                continue;
            if (! trackSelected())
                return;
            // One flat index serves both arrays, so the step's on state and its slice stay paired.
            const auto at = (size_t)quav::stepIndex (selectedTrack, i);
            audioProcessor.pattern[at].store (true);
            audioProcessor.sliceAddresses[at].store (slice);
            showStepStates();
            refreshStepTooltips();
            // Pushed after both stores, so one undo step covers the step and its slice together.
            pushHistory();
            showStatusLine ("STEP " + juce::String (i + 1) + "  |  SLICE " + juce::String (slice + 1));
            repaint();
            return;
        }
        // A slice released between the keys ends here and never reaches the file handling below.
        return;
    }

    const auto paths = quav::drag::parseFileDragDescription (details.description);
    // A drag may carry several file lines; only the first is loaded.
    const auto path = paths.isEmpty() ? juce::String() : paths[0];
    int target = trackPadAt (point);
    if (target < 0 && waveformMarks.area.contains (point) && trackSelected())
        target = selectedTrack;
    dropOverWaveform = false;
    repaintPanelArea (waveformMarks.area.expanded (kOverviewMargin));

    const auto* source = details.sourceComponent.get();
    // The target test comes first because it guards the pad index. The last test ignores a pad
    // dropped onto itself.
    if (target >= 0 && readableFile (path) && source != &trackPads[(size_t)target])
    {
        const juce::File file (path);
        const auto extension = file.getFileExtension().toLowerCase();
        if (extension == ".quavkit")
        {
            showStatusLine ("KIT  |  " + file.getFileName() + "  |  KITS CANNOT BE LOADED BY DROPPING YET");
        }
        else if (extension == ".quavsound")
        {
            // An empty std::function throws when called, so the handler is tested before it runs.
            if (target != selectedTrack && trackPads[(size_t)target].onClick)
                trackPads[(size_t)target].onClick();
            showStatusLine ("SOUND  |  " + file.getFileName() + "  |  SOUNDS CANNOT BE LOADED BY DROPPING YET");
        }
        else
        {
            // The pad the drag started from, or -1 when it came from anywhere else; it decides
            // whether the "T1 -> T2" line is shown.
            const int from = [this, source]
            {
                for (int t = 0; t < quav::kNumTracks; ++t)
                    if (source == &trackPads[(size_t)t])
                        return t;
                return -1;
            }();
            // Only a load that happened is reported: a file the drop refuses leaves the
            // line to the drop.
            if (loadFileOntoTrack (file, target) && from >= 0)
                showStatusLine ("T" + juce::String (from + 1) + "  ->  T" + juce::String (target + 1) + "  |  " +
                                file.getFileName() + "  |  UNDO TAKES IT BACK");
        }
    }
    dropTargetTrack = -1;
    refreshPadColours();
}

bool QUAVAudioProcessorEditor::shouldDropFilesWhenDraggedExternally (const SourceDetails& details,
                                                                     juce::StringArray& files, bool& canMoveFiles)
{
    // A slice description has no file lines, so the result is false and the drag never leaves as
    // files.
    const auto paths = quav::drag::parseFileDragDescription (details.description);
    files.addArray (paths);
    // The system copies: a sample dragged out must stay where the instrument finds it.
    canMoveFiles = false;
    return ! paths.isEmpty();
}

bool QUAVAudioProcessorEditor::isInterestedInFileDrag (const juce::StringArray& files)
{
    for (const auto& f : files)
        if (quav::drag::isAudioFileName (f))
            return true;
    return false;
}

void QUAVAudioProcessorEditor::fileDragEnter (const juce::StringArray&, int x, int y)
{
    const int pad = trackPadAt ({ x, y });
    // The same fallback as in dropFilesAt, so the marked pad is the one that will be loaded.
    dropTargetTrack = pad >= 0 ? pad : selectedTrack;
    refreshPadColours();
    repaint();
}

void QUAVAudioProcessorEditor::fileDragMove (const juce::StringArray&, int x, int y)
{
    const int pad = trackPadAt ({ x, y });
    const int target = pad >= 0 ? pad : selectedTrack;
    if (const bool over = waveformMarks.area.contains (juce::Point<int> { x, y }); over != dropOverWaveform)
    {
        dropOverWaveform = over;
        repaintPanelArea (waveformMarks.area.expanded (kOverviewMargin));
    }
    if (target != dropTargetTrack)
    {
        dropTargetTrack = target;
        refreshPadColours();
        repaint();
    }
}

void QUAVAudioProcessorEditor::fileDragExit (const juce::StringArray&)
{
    dropOverWaveform = false;
    dropTargetTrack = -1;
    refreshPadColours();
    repaint();
}

void QUAVAudioProcessorEditor::filesDropped (const juce::StringArray& files, int x, int y)
{
    dropFilesAt (files, { x, y });
}

bool QUAVAudioProcessorEditor::loadFileOntoTrack (const juce::File& file, int track)
{
    const int t = juce::jlimit (0, quav::kNumTracks - 1, track);
    const auto& pad = trackPads[(size_t)t];
    // dropFilesAt takes a point, not a track, so the pad's centre stands in for the track: a 60 x
    // 30 pad at (100, 40) gives (130, 55), which trackPadAt maps back to the pad.
    const int loaded = dropFilesAt ({ file.getFullPathName() }, getLocalArea (&pad, pad.getLocalBounds()).getCentre());
    pushHistory();
    if (browser != nullptr)
        browser->refreshLoadButtons();
    // Track 0 is a valid result, hence >= 0. A file still in the cloud gives false here, even
    // though followCloudWaits may load it later.
    return loaded >= 0;
}
