#include "editor/PluginEditor.h"

#include "editor/AutosaveFiles.h"
#include "processor/PluginProcessor.h"
#include "project/ProjectTexts.h"
#include "state/ProjectFiles.h"

// Opening an autosave: the dialog starts in the autosave folder; the file loads as a
// project but leaves the record of the current project alone, so a plain save still goes
// to the project that was open.

void QUAVAudioProcessorEditor::openAutosave()
{
    juce::Component::SafePointer<QUAVAudioProcessorEditor> self (this);
    openFileDialog (autosaveChooser,
                    { "Open a QUAV autosave (newest first in the list by date)", quav::autosave::folder(),
                      quav::project::kProjectFilePattern, false },
                    [self] (const juce::File& file)
                    {
                        if (self != nullptr)
                            self->finishAutosaveOpen (file);
                    });
}

void QUAVAudioProcessorEditor::finishAutosaveOpen (const juce::File& file)
{
    if (file == juce::File() || file.isDirectory())
        return;
    if (! audioProcessor.loadProject (file))
    {
        showStatusLine ("AUTOSAVE  |  COULD NOT OPEN IT" + quav::state::projectFileProblem (file));
        return;
    }
    selectedTrack = juce::jlimit (0, quav::kNumTracks - 1, audioProcessor.sequencerTrack.load());
    refreshAll();
    pushHistory();
    showStatusLine ("AUTOSAVE  |  " + quav::project::autosaveStamp (file) +
                    "  |  OPENED (SAVE AS to keep it as a project)");
}
