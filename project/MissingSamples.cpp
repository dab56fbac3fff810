#include "editor/PluginEditor.h"

#include "processor/PluginProcessor.h"
#include "processor/samples/DecodeFailure.h"
#include "project/ProjectTexts.h"
#include "state/Folders.h"

// Re-linking the selected track's missing sample: LOCATE lets the user pick the file in a
// dialog, FIND looks for a file of the same name in a few likely folders on a worker thread
// of its own. Both restore the window the missing sample had and take one undo step.

namespace
{
struct MissingInfo
{
    juce::String path;
    float start = 0.0f, end = 1.0f;
};

MissingInfo missingInfoOf (QUAVAudioProcessor& p, int track)
{
    MissingInfo info;
    if (! quav::validTrack (track))
        return info;
    const juce::ScopedLock lock (p.sampleLock);
    info.path = p.missingSamplePath[(size_t)track];
    info.start = p.getQuavStart (track);
    info.end = p.getQuavEnd (track);
    return info;
}

int countMissing (QUAVAudioProcessor& p)
{
    const juce::ScopedLock lock (p.sampleLock);
    int n = 0;
    for (const auto& path : p.missingSamplePath)
        n += path.isNotEmpty() ? 1 : 0;
    return n;
}

bool holdsFrames (QUAVAudioProcessor& p, int track)
{
    return quav::validTrack (track) && p.getTrackSampleFrames (track) > 0;
}

juce::String noMissingSample (int track)
{
    return "TRACK " + juce::String (track + 1) + "  |  NO MISSING SAMPLE";
}

// The missing path as a file of this machine (a path from another system, or one longer
// than any a file system opens, gives none).
juce::File missingFile (const juce::String& path)
{
    return quav::storedAbsoluteFile (path);
}
} // namespace

void QUAVAudioProcessorEditor::locateMissingSample()
{
    const int t = selectedTrack;
    const auto info = missingInfoOf (audioProcessor, t);
    if (info.path.isEmpty())
    {
        showStatusLine (noMissingSample (t));
        return;
    }
    const auto old = missingFile (info.path).getParentDirectory();
    const auto start = old.isDirectory() ? old : juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    juce::Component::SafePointer<QUAVAudioProcessorEditor> self (this);
    openFileDialog (
        fileChooser,
        { "Locate " + audioProcessor.getMissingSampleName (t), start, quav::project::kAudioFilePatterns, false },
        [self, t, info] (const juce::File& file)
        {
            if (self != nullptr)
                self->finishLocate (file, t, info.start, info.end);
        });
}

void QUAVAudioProcessorEditor::finishLocate (const juce::File& file, int track, float windowStart, float windowEnd)
{
    if (file == juce::File() || file.isDirectory())
        return;
    // Decoded before the track is touched: a file that is no audio leaves the missing path,
    // the name and the window as they were, so a save still names the original sample.
    const auto result = audioProcessor.loadTrackSampleFile (track, file.getFullPathName());
    if (result == quav::SampleLoadResult::loaded && holdsFrames (audioProcessor, track))
    {
        showRelinkedTrack (track, windowStart, windowEnd,
                           "TRACK " + juce::String (track + 1) + "  |  RE-LINKED  |  " + file.getFileName());
        return;
    }
    showStatusLine (
        "LOCATE FAILED  |  " + file.getFileName() +
        (result == quav::SampleLoadResult::decodeFailed ? "  |  " + quav::decodeFailureWords (file) : juce::String()));
}

void QUAVAudioProcessorEditor::showRelinkedTrack (int track, float windowStart, float windowEnd,
                                                  const juce::String& head)
{
    // The new file plays the part of the old one: the window it had, not a whole sample.
    audioProcessor.setQuavWindow (track, windowStart, windowEnd);
    selectTrack (track);
    refreshTrackPad (track);
    refreshPadColours();
    refreshWaveformOverview();
    refreshTrackStatus();
    showStatusLine (head + quav::project::stillMissingText (countMissing (audioProcessor)));
    pushHistory();
    repaint();
}

void QUAVAudioProcessorEditor::findMissingSamples()
{
    const int t = selectedTrack;
    const auto info = missingInfoOf (audioProcessor, t);
    if (info.path.isEmpty())
    {
        showStatusLine (noMissingSample (t));
        return;
    }
    // The stored path may come from another system: its name is what follows the last
    // separator of either kind.
    const auto name = info.path.fromLastOccurrenceOf ("/", false, false).fromLastOccurrenceOf ("\\", false, false);
    if (name.isEmpty())
    {
        showStatusLine ("FIND FAILED  |  INVALID SAMPLE NAME");
        return;
    }

    showStatusLine ("FINDING  |  " + name);
    findButton.setEnabled (false);

    quav::missing::SearchRequest request;
    request.startFolders = quav::missing::startFoldersFor (missingFile (info.path));
    request.wantedName = name;
    request.missingPath = info.path;
    request.track = t;
    request.windowStart = info.start;
    request.windowEnd = info.end;

    juce::Component::SafePointer<QUAVAudioProcessorEditor> self (this);
    const bool started = quav::missing::startDetached (
        [self, request]
        {
            auto result =
                quav::missing::searchMissingSamples (request, [] { return juce::Time::getMillisecondCounterHiRes(); });
            juce::MessageManager::callAsync (
                [self, result = std::move (result)]
                {
                    if (self != nullptr)
                        self->finishMissingSampleSearch (result);
                });
        });
    if (! started)
    {
        // No search runs, so no result would ever give the key back.
        findButton.setEnabled (true);
        showStatusLine ("FIND FAILED  |  " + name + "  |  THE SEARCH COULD NOT START, USE LOCATE");
    }
}

void QUAVAudioProcessorEditor::finishMissingSampleSearch (const quav::missing::SearchResult& result)
{
    const auto& name = result.wantedName;
    findButton.setEnabled (missingInfoOf (audioProcessor, selectedTrack).path.isNotEmpty());
    if (result.matches.size() >= 2)
    {
        showStatusLine ("MULTIPLE MATCHES  |  " + name + "  |  USE LOCATE");
        return;
    }
    if (result.matches.isEmpty())
    {
        const auto head = result.timeLimitHit    ? "FIND TIME LIMIT  |  "
                          : result.countLimitHit ? "FIND LIMIT REACHED  |  "
                                                 : "NOT FOUND  |  ";
        showStatusLine (head + name + "  |  USE LOCATE");
        return;
    }

    const int t = result.track;
    // While the search ran the track may have been given another sample (or this one):
    // only a track still missing the same file is re-linked.
    if (missingInfoOf (audioProcessor, t).path != result.missingPath)
    {
        showStatusLine ("FOUND  |  " + name + "  |  TRACK " + juce::String (t + 1) +
                        " CHANGED MEANWHILE, NOTHING LOADED");
        return;
    }
    const auto& match = result.matches.getReference (0);
    if (audioProcessor.loadTrackSample (t, match.getFullPathName()) && holdsFrames (audioProcessor, t))
    {
        showRelinkedTrack (t, result.windowStart, result.windowEnd,
                           "FOUND  |  TRACK " + juce::String (t + 1) + "  |  " + match.getFileName());
        return;
    }
    showStatusLine ("FIND RE-LINK FAILED  |  " + name);
}
