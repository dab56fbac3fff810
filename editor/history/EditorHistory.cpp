#include "editor/PluginEditor.h"

#include "editor/shell/EditorClock.h"
#include "editor/history/WholeStateHistory.h"
#include "processor/PluginProcessor.h"
#include "project/UndoHistory.h"

#include <algorithm>

// The editor's undo history: whole-state snapshots in two lists that live and die with the
// editor. The pure list and label logic is quav::history; here are the processor, the
// keys, the status line and the timing.

namespace
{
void applyKeyLook (juce::TextButton& key, const quav::history::KeyLook& look)
{
    key.setButtonText (look.text);
    key.setTooltip (look.tooltip);
    key.setEnabled (look.enabled);
    key.setAlpha (look.alpha);
}
} // namespace

void QUAVAudioProcessorEditor::armHistory()
{
    if (historyReady)
        return;
    lastSnapshot.reset();
    audioProcessor.getStateInformation (lastSnapshot);
    historyReady = true;
    refreshUndoButtons();
}

void QUAVAudioProcessorEditor::scheduleHistorySnapshot (int delayMs)
{
    snapshotDueTime = quav::editorNowMs() + delayMs;
}

void QUAVAudioProcessorEditor::pushHistory()
{
    if (! historyReady)
        return;
    juce::MemoryBlock snapshot;
    audioProcessor.getStateInformation (snapshot);
    const auto recorded = quav::history::record ({ undoHistory, redoHistory, lastSnapshot }, std::move (snapshot),
                                                 juce::Time::currentTimeMillis());
    if (recorded == quav::history::Recorded::pushed)
        refreshUndoButtons();
}

void QUAVAudioProcessorEditor::undoStep()
{
    // A change not yet recorded (a knob released a moment ago) becomes the step undone.
    pushHistory();
    auto project = currentProject();
    const auto label = quav::history::moveNewest (undoHistory, redoHistory, lastSnapshot, project);
    if (! label)
    {
        showStatusLine (quav::history::kNothingToUndo);
        return;
    }
    setCurrentProject (project);
    restoreHistoryBaseline();
    showStatusLine (quav::history::undoneStatus (*label, undoHistory.size()));
}

void QUAVAudioProcessorEditor::redoStep()
{
    auto project = currentProject();
    const auto label = quav::history::moveNewest (redoHistory, undoHistory, lastSnapshot, project);
    if (! label)
    {
        showStatusLine (quav::history::kNothingToRedo);
        return;
    }
    setCurrentProject (project);
    restoreHistoryBaseline();
    showStatusLine (quav::history::redoneStatus (*label, redoHistory.size()));
}

void QUAVAudioProcessorEditor::undoBackTo (int row)
{
    pushHistory();
    const auto wanted = row < 0 ? size_t (0) : size_t (row) + 1;
    const auto count = std::min (undoHistory.size(), wanted);
    if (count == 0)
        return;
    auto project = currentProject();
    for (size_t i = 0; i < count; ++i)
        quav::history::moveNewest (undoHistory, redoHistory, lastSnapshot, project);
    setCurrentProject (project);
    restoreHistoryBaseline();
    showStatusLine (quav::history::wentBackStatus (count));
}

void QUAVAudioProcessorEditor::restoreHistoryBaseline()
{
    // A track whose restored state names the sample it already holds keeps that audio:
    // no decode per undo, and a sample whose file has gone since is not lost.
    audioProcessor.reuseLoadedSamples.store (true);
    audioProcessor.setStateInformation (lastSnapshot.getData(), (int)lastSnapshot.getSize());
    audioProcessor.reuseLoadedSamples.store (false);
    refreshAll();
    refreshUndoButtons();
}

void QUAVAudioProcessorEditor::refreshUndoButtons()
{
    applyKeyLook (undoButton, quav::history::undoKeyLook (undoHistory));
    applyKeyLook (redoButton, quav::history::redoKeyLook (redoHistory));
    if (historyListener)
        historyListener();
}

void QUAVAudioProcessorEditor::showStatusLine (const juce::String& text)
{
    statusLabel.setText (text, juce::dontSendNotification);
}

namespace quav::history
{
project::ProjectIdentity recordStateBeforeReplacing (QUAVAudioProcessorEditor& editor)
{
    // A change with words becomes a step of its own here; one without is taken into the
    // baseline, and pushWholeStateStep records it under the action's word.
    editor.pushHistory();
    return editor.currentProject();
}

void pushWholeStateStep (QUAVAudioProcessorEditor& editor, const juce::String& word,
                         const project::ProjectIdentity& before)
{
    if (! editor.historyReady)
        return;
    juce::MemoryBlock snapshot;
    editor.audioProcessor.getStateInformation (snapshot);
    const auto recorded =
        recordReplacement ({ editor.undoHistory, editor.redoHistory, editor.lastSnapshot }, std::move (snapshot),
                           juce::Time::currentTimeMillis(), word, before, editor.currentProject());
    if (recorded == Recorded::pushed)
        editor.refreshUndoButtons();
}
} // namespace quav::history
