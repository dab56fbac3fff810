#include "editor/PluginEditor.h"

#include "processor/PluginProcessor.h"
#include "processor/samples/DecodeFailure.h"
#include "project/FileDialogs.h"

// A track's LOAD key: it selects the track, then opens the browser aimed at it, or with
// Shift held a file dialog for one audio file.

void QUAVAudioProcessorEditor::openSampleChooserForTrack (int track)
{
    const int k = juce::jlimit (0, quav::kNumTracks - 1, track);
    selectTrack (k);
    refreshTrackStatus();
    if (! juce::ModifierKeys::currentModifiers.isShiftDown())
    {
        showBrowserView (true, k);
        return;
    }
    juce::Component::SafePointer<QUAVAudioProcessorEditor> self (this);
    openFileDialog (
        fileChooser,
        { "Choose a sample for Track " + juce::String (k + 1), juce::File(), quav::project::kAudioFilePatterns, false },
        [self, k] (const juce::File& file)
        {
            if (self != nullptr)
                self->finishTrackSampleChoice (file, k);
        });
}

void QUAVAudioProcessorEditor::finishTrackSampleChoice (const juce::File& file, int track)
{
    if (file == juce::File() || file.isDirectory() || ! quav::validTrack (track))
        return;
    selectTrack (track);
    const auto result = audioProcessor.loadTrackSampleFile (track, file.getFullPathName());
    if (result == quav::SampleLoadResult::decodeFailed)
    {
        // Nothing on the track changed: it keeps its sample, name and window.
        showStatusLine (quav::decodeFailureWords (file) + "  -  TRACK " + juce::String (track + 1) + "  -  " +
                        file.getFileName());
        return;
    }
    if (result != quav::SampleLoadResult::loaded)
    {
        showStatusLine ("LOAD FAILED  -  TRACK " + juce::String (track + 1));
        return;
    }
    refreshTrackPad (track);
    refreshPadColours();
    refreshWaveformOverview();
    refreshSamplePage();
    showStatusLine ("READY  -  TRACK " + juce::String (track + 1) + "  -  " + file.getFileName());
    pushHistory();
    repaint();
}
