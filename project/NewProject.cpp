/*
 * Empties the instrument by loading a blank processor's state into the live one. The answer to the
 * question arrives later in startNewProject, which takes the blank state, records the present
 * work, restores, refreshes the panel and pushes the undo step, in that order.
 */
#include "editor/PluginEditor.h"

#include "editor/history/WholeStateHistory.h"
#include "processor/PluginProcessor.h"
#include "project/StateOrigins.h"

// NEW PROJECT: after a question, the instrument takes the state of a freshly built
// processor. It is one undo step, so UNDO brings the old project back, samples included.

void QUAVAudioProcessorEditor::askForNewProject()
{
    quav::project::QuestionBox box;
    box.title = "NEW PROJECT";
    box.message = "Start from an empty QUAV: no samples, steps, Scenes, song list or pool, everything at its "
                  "default.\n\nWant to keep this one? Cancel, then MENU > Save Project first. (UNDO also brings "
                  "it back.)";
    box.questionIcon = true;
    box.buttons = { { "NEW PROJECT", 1, juce::KeyPress (juce::KeyPress::returnKey) },
                    { "CANCEL", 0, juce::KeyPress (juce::KeyPress::escapeKey) } };
    juce::Component::SafePointer<QUAVAudioProcessorEditor> self (this);
    askQuestion (box, nullptr,
                 [self] (int result, const juce::String&)
                 {
                     if (self != nullptr)
                         self->startNewProject (result);
                 });
}

void QUAVAudioProcessorEditor::startNewProject (int result)
{
    if (result != 1)
        return;
    if (randomMixSnapshots[0] != nullptr)
        forgetOriginal();

    juce::MemoryBlock fresh;
    {
        QUAVAudioProcessor blank;
        blank.getStateInformation (fresh);
    }
    // Leaving here keeps the live work: nothing has been recorded or restored yet.
    if (fresh.isEmpty())
        return;
    // Must come before the restore, which overwrites the work that UNDO returns to.
    const auto before = quav::history::recordStateBeforeReplacing (*this);
    quav::project::restoreOwnState (audioProcessor, fresh, false);

    // With no path, the next SAVE opens the save dialog instead of writing the empty state over
    // the old project's file.
    projectPath = {};
    selectedTrack = juce::jlimit (0, quav::kNumTracks - 1, audioProcessor.sequencerTrack.load());
    closeOverlay();
    refreshAll();
    quav::history::pushWholeStateStep (*this, "NEW PROJECT", before);
    showStatusLine ("NEW PROJECT  |  EMPTY QUAV  |  DROP SAMPLES ON THE PADS, OR MENU > PROJECT > SONG TEMPLATE");
}
