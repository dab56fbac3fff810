#include "editor/PluginEditor.h"

#include "editor/history/AutosaveFiles.h"
#include "editor/history/WholeStateHistory.h"
#include "processor/PluginProcessor.h"
#include "project/ProjectTexts.h"
#include "state/ProjectFiles.h"

// Opening an autosave: the dialog starts in the autosave folder and the file loads as a
// project. It is not the project that was open, so the record keeps no path: the next SAVE
// asks where to save instead of writing the autosave's state over that project. The name
// and folder stay, so SAVE AS offers them. The file dialog lists files by name, and an
// autosave's name starts with its date and time, so the title says the newest comes last.

void QUAVAudioProcessorEditor::openAutosave()
{
    juce::Component::SafePointer<QUAVAudioProcessorEditor> self (this);
    openFileDialog (autosaveChooser,
                    { "Open a QUAV autosave (named by date and time: the newest is last in the list)",
                      quav::autosave::folder(), quav::project::kProjectFilePattern, false },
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
    const auto before = quav::history::recordStateBeforeReplacing (*this);
    if (! audioProcessor.loadProject (file))
    {
        showStatusLine ("AUTOSAVE  |  COULD NOT OPEN IT" + quav::state::projectFileProblem (file));
        return;
    }
    projectPath = {};
    selectedTrack = juce::jlimit (0, quav::kNumTracks - 1, audioProcessor.sequencerTrack.load());
    refreshAll();
    quav::history::pushWholeStateStep (*this, "OPEN AUTOSAVE " + quav::project::autosaveStamp (file), before);
    showStatusLine ("AUTOSAVE  |  " + quav::project::autosaveStamp (file) +
                    "  |  OPENED (SAVE AS to keep it as a project)");
}
