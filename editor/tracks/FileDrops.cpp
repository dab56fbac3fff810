#include "editor/PluginEditor.h"

#include "editor/shell/EditorClock.h"
#include "editor/tracks/DragDescriptions.h"
#include "platform/CloudFiles.h"
#include "processor/PluginProcessor.h"
#include "processor/samples/DecodeFailure.h"

// Loading dropped audio files onto a track, and the files that were dropped while still in
// a cloud folder: the system is asked to download such a file, and the refresh timer drops
// it again once it is here (or gives up after two minutes).

namespace
{
constexpr double kCloudPatienceMs = 120000.0;

juce::String fileNameOf (const juce::String& path)
{
    return path.fromLastOccurrenceOf ("/", false, false).fromLastOccurrenceOf ("\\", false, false);
}
} // namespace

int QUAVAudioProcessorEditor::dropFilesAt (const juce::StringArray& files, juce::Point<int> panelPoint)
{
    if (files.size() == 1 && quav::platform::isCloudPlaceholder (files[0]))
    {
        if (juce::File::isAbsolutePath (files[0]))
            quav::platform::pinCloudFile (juce::File (files[0]));
        pendingDrops.push_back ({ files[0], panelPoint.x, panelPoint.y, quav::editorNowMs() });
        showStatusLine ("DOWNLOADING FROM THE CLOUD  |  " + fileNameOf (files[0]) +
                        "  |  IT LOADS BY ITSELF WHEN IT IS HERE");
        return -1;
    }

    dropOverWaveform = false;
    const int pad = trackPadAt (panelPoint);
    const int target = pad >= 0 ? pad : selectedTrack;
    int loaded = -1;
    juce::String undecoded;
    for (const auto& path : files)
    {
        if (! quav::drag::isAudioFileName (path))
            continue;
        const auto result = audioProcessor.loadTrackSampleFile (target, path);
        // A file that does not decode changes nothing on the track; it is named only when no
        // later file of the drop loads.
        if (result == quav::SampleLoadResult::decodeFailed && undecoded.isEmpty())
            undecoded = path;
        if (result != quav::SampleLoadResult::loaded)
            continue;
        loaded = target;
        selectedTrack = target;
        refreshSamplePage();
        audioProcessor.sequencerTrack.store (target);
        refreshTrackPad (target);
        refreshTrackStatus();
        refreshWaveformOverview();
        // The step keys and their marks follow the track the drop selected.
        showStepStates();
        refreshStepTooltips();
        showStatusLine ("READY  |  TRACK " + juce::String (target + 1) + "  |  " + fileNameOf (path));
        // A drag from another program ends with no mouse release on the panel, so no
        // deferred snapshot follows: the load is its own undo step here.
        pushHistory();
        break;
    }
    if (loaded < 0 && undecoded.isNotEmpty())
        showStatusLine (quav::decodeFailureWords (juce::File (undecoded)) + "  |  TRACK " + juce::String (target + 1) +
                        "  |  " + fileNameOf (undecoded));
    dropTargetTrack = -1;
    refreshPadColours();
    repaint();
    return loaded;
}

void QUAVAudioProcessorEditor::followCloudWaits()
{
    if (pendingDrops.empty() || (refreshTick != 0 && refreshTick != 6))
        return;
    const double now = quav::editorNowMs();
    for (size_t i = 0; i < pendingDrops.size();)
    {
        const auto entry = pendingDrops[i];
        if (quav::platform::isCloudPlaceholder (entry.path))
        {
            if (now - entry.droppedMs > kCloudPatienceMs)
            {
                showStatusLine ("CLOUD  |  " + fileNameOf (entry.path) +
                                " DID NOT DOWNLOAD  |  CHECK THE CONNECTION, OR DOWNLOAD IT IN FILES");
                pendingDrops.erase (pendingDrops.begin() + (std::ptrdiff_t)i);
            }
            else
            {
                ++i;
            }
            continue;
        }
        pendingDrops.erase (pendingDrops.begin() + (std::ptrdiff_t)i);
        // Moved or deleted while it downloaded: nothing will load, so the promise goes.
        if (! juce::File::isAbsolutePath (entry.path) || ! juce::File (entry.path).existsAsFile())
        {
            showStatusLine ("CLOUD  |  " + fileNameOf (entry.path) + " IS GONE  |  MOVED OR DELETED, NOTHING LOADS");
            continue;
        }
        // Here now: dropped again as the user dropped it, as one undo step.
        dropFilesAt ({ entry.path }, { entry.x, entry.y });
    }
}
