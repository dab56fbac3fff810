#include "editor/PluginEditor.h"

#include "editor/history/WholeStateHistory.h"
#include "processor/PluginProcessor.h"
#include "project/HeldStateProject.h"
#include "project/ProjectTexts.h"
#include "project/ReplaceQuestion.h"
#include "project/SafeFileWriter.h"
#include "state/ProjectFiles.h"

// The project keys: open a project through a dialog, save to the file it came from, save
// under a new name, and the record of the current project (projectPath, projectFolder,
// projectName) that they keep. The record is the processor's: it lives as long as the work.

namespace
{
int countMissingSamples (QUAVAudioProcessor& p)
{
    const juce::ScopedLock lock (p.sampleLock);
    int n = 0;
    for (const auto& path : p.missingSamplePath)
        n += path.isNotEmpty() ? 1 : 0;
    return n;
}

// The state blob into the project file, as the processor's saveProject writes it, with the
// reason when it fails.
quav::files::WriteFailure writeProject (QUAVAudioProcessor& p, const juce::File& target)
{
    juce::MemoryBlock bytes;
    p.getStateInformation (bytes);
    if (bytes.isEmpty())
        return quav::files::WriteFailure::other;
    return quav::files::writeFileContents (target, bytes);
}

// The first save offers Documents; an account that has none gets it made when the offer
// is taken. Any other missing folder is the user's to make, and the save says it is missing.
void makeOfferedFolder (const juce::File& target)
{
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    if (target.getParentDirectory() == documents && ! documents.exists())
        documents.createDirectory();
}
} // namespace

void QUAVAudioProcessorEditor::setupProjectKeys()
{
    loadButton.onClick = [this] { openProjectChooser(); };
    saveButton.onClick = [this] { saveProjectToCurrentFile(); };
    saveAsButton.onClick = [this] { openSaveAsChooser(); };
    findButton.onClick = [this] { findMissingSamples(); };
    locateButton.onClick = [this] { locateMissingSample(); };
    for (int k = 0; k < quav::kNumTracks; ++k)
        padLoadButtons[(size_t)k].onClick = [this, k] { openSampleChooserForTrack (k); };
}

void QUAVAudioProcessorEditor::openFileDialog (std::unique_ptr<quav::platform::FileDialog>& slot,
                                               const quav::project::FileDialogRequest& request,
                                               quav::project::FileDialogDone done)
{
    if (fileDialogHook)
        fileDialogHook (request, std::move (done));
    else
        quav::project::launchFileDialog (slot, request, std::move (done), this);
}

void QUAVAudioProcessorEditor::askQuestion (const quav::project::QuestionBox& box, juce::Component* owner,
                                            quav::project::QuestionDone done)
{
    if (questionHook)
    {
        questionHook (box, std::move (done));
        return;
    }
    quav::project::showQuestionBox (
        box, owner,
        [keysReturn = quav::platform::KeysReturn (this), done = std::move (done)] (int result, const juce::String& text)
        {
            keysReturn.giveBack();
            if (done)
                done (result, text);
        });
}

juce::File QUAVAudioProcessorEditor::projectDialogFolder() const
{
    return quav::project::dialogStartFolder (projectPath, projectFolder);
}

quav::project::ProjectIdentity QUAVAudioProcessorEditor::currentProject() const
{
    return { projectPath, projectFolder, projectName };
}

void QUAVAudioProcessorEditor::setCurrentProject (const quav::project::ProjectIdentity& project)
{
    projectPath = project.path;
    projectFolder = project.folder;
    projectName = project.name;
}

void QUAVAudioProcessorEditor::openProjectChooser()
{
    juce::Component::SafePointer<QUAVAudioProcessorEditor> self (this);
    openFileDialog (
        fileChooser,
        { "Load QUAV Project (.quavproj)", projectDialogFolder(), quav::project::kProjectFilePattern, false },
        [self] (const juce::File& file)
        {
            if (self != nullptr)
                self->finishProjectLoad (file);
        });
}

void QUAVAudioProcessorEditor::finishProjectLoad (const juce::File& file)
{
    if (file == juce::File())
        return;
    const auto before = quav::history::recordStateBeforeReplacing (*this);
    if (! audioProcessor.loadProject (file))
    {
        showStatusLine ("PROJECT LOAD FAILED" + quav::state::projectFileProblem (file));
        return;
    }
    showLoadedProject();
    projectPath = file.getFullPathName();
    projectFolder = file.getParentDirectory().getFullPathName();
    projectName = file.getFileNameWithoutExtension();
    showStatusLine (quav::project::projectStatusLine (*this, "LOADED"));
    // The load is one step of its own, so the next edit's UNDO does not take it back too.
    quav::history::pushWholeStateStep (*this, "OPEN " + projectName, before);
    repaint();
}

void QUAVAudioProcessorEditor::showLoadedProject()
{
    selectedTrack = juce::jlimit (0, quav::kNumTracks - 1, audioProcessor.sequencerTrack.load());
    setStepPage (0, false);
    // The step-edit modes belong to the project that was open.
    sliceLockMode = false;
    lockTargetIsWindow = false;
    lockButton.setToggleState (false, juce::dontSendNotification);
    sliceButton.setToggleState (false, juce::dontSendNotification);
    refreshAll();
}

void QUAVAudioProcessorEditor::saveProjectToCurrentFile()
{
    quav::project::takeOutsideStateLoad (*this);
    if (projectPath.isEmpty())
    {
        showStatusLine ("NEW PROJECT  |  CHOOSE SAVE LOCATION");
        saveAsButton.triggerClick();
        return;
    }
    const juce::File file (projectPath);
    if (const auto failure = writeProject (audioProcessor, quav::state::withProjectExtension (file));
        failure != quav::files::WriteFailure::none)
    {
        showStatusLine (quav::project::saveFailedText (failure));
        return;
    }
    projectName = file.getFileNameWithoutExtension();
    showStatusLine ("PROJECT  |  " + projectName + "  |  SAVED");
}

void QUAVAudioProcessorEditor::openSaveAsChooser()
{
    const auto start = projectDialogFolder().getChildFile (quav::project::saveAsDefaultName (projectName));
    juce::Component::SafePointer<QUAVAudioProcessorEditor> self (this);
    openFileDialog (fileChooser, { "Save QUAV Project (.quavproj)", start, quav::project::kProjectFilePattern, true },
                    [self] (const juce::File& file)
                    {
                        if (self != nullptr)
                            self->finishSaveAs (file);
                    });
}

void QUAVAudioProcessorEditor::finishSaveAs (const juce::File& file)
{
    if (file == juce::File())
        return;
    quav::project::takeOutsideStateLoad (*this);
    // The dialog warned about the name it was given; the project extension may make that
    // another file, which is asked about before it is replaced.
    const auto target = quav::state::withProjectExtension (file);
    juce::Component::SafePointer<QUAVAudioProcessorEditor> self (this);
    quav::project::writeAfterAsking (
        file, target,
        [self] (const quav::project::QuestionBox& box, quav::project::QuestionDone done)
        {
            if (self != nullptr)
                self->askQuestion (box, self, std::move (done));
        },
        [self, target]
        {
            if (self != nullptr)
                self->writeProjectAs (target);
        });
}

void QUAVAudioProcessorEditor::writeProjectAs (const juce::File& target)
{
    // A host may hand over a state while the question waits: the work saved is that state.
    quav::project::takeOutsideStateLoad (*this);
    makeOfferedFolder (target);
    if (const auto failure = writeProject (audioProcessor, target); failure != quav::files::WriteFailure::none)
    {
        showStatusLine (quav::project::saveFailedText (failure));
        return;
    }
    projectPath = target.getFullPathName();
    projectFolder = target.getParentDirectory().getFullPathName();
    projectName = target.getFileNameWithoutExtension();
    showStatusLine ("PROJECT  |  " + projectName + "  |  SAVED");
}

juce::String quav::project::projectStatusLine (QUAVAudioProcessorEditor& editor, const juce::String& outcome)
{
    return "PROJECT  |  " + editor.projectName + "  |  " + outcome +
           missingSamplesText (countMissingSamples (editor.audioProcessor));
}
