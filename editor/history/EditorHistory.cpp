#include "editor/PluginEditor.h"

#include "editor/history/PartMoveHistory.h"
#include "editor/history/WholeStateHistory.h"
#include "editor/shell/EditorClock.h"
#include "processor/PluginProcessor.h"
#include "processor/host/HostNotices.h"
#include "project/HeldStateProject.h"
#include "project/StateOrigins.h"
#include "project/UndoHistory.h"

#include <algorithm>
#include <functional>
#include <memory>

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

quav::history::Lists listsOf (QUAVAudioProcessorEditor& editor)
{
    return { editor.undoHistory, editor.redoHistory, editor.lastSnapshot, &editor.historyContext };
}

// The baseline was just taken from the processor: it belongs to the scene lit now.
void contextIsCurrent (QUAVAudioProcessorEditor& editor)
{
    editor.historyContext = { editor.selectedScene, editor.outsideChangesTaken };
}

// Whether moving the newest `count` steps of `from` crosses an action that replaced the
// work with another project's (a step that carries a project).
bool crossesProjectChange (const std::vector<HistoryEntry>& from, size_t count)
{
    const auto crossed = std::min (count, from.size());
    return std::any_of (from.end() - (std::ptrdiff_t)crossed, from.end(),
                        [] (const HistoryEntry& entry) { return entry.project.has_value(); });
}

// A scene copied for pasting belongs to the work it was copied from: pasted into another
// project it would bring in a scene of the same letter that the project never had.
void forgetCopiedScene (QUAVAudioProcessorEditor& editor)
{
    editor.copiedScene = -1;
}

// Makes the processor's state the baseline, as an undo or redo leaves it. `stateNow` is the
// state the processor holds (the baseline before the step moved), kept for the load to put
// back if it fails: writing it again would cost as much as the load itself.
// `takeOutsideChanges` is the editor's takeOutsideSceneChanges.
void restoreBaseline (QUAVAudioProcessorEditor& editor, const juce::MemoryBlock* stateNow,
                      const std::function<bool()>& takeOutsideChanges)
{
    // A state from before the song moved on (or a program change recalled a scene) comes
    // back with the live tracks the instrument plays now: the step taken back is the
    // musician's, and the part playing stays playing and on screen.
    quav::history::forgetChangeKeptBeforePartMove (editor);
    auto& processor = editor.audioProcessor;
    {
        // The tracks and the pad lit with them go in together: a scene the render recalls
        // meanwhile (a program change, the song's next part) is made after both, whole.
        const QUAVAudioProcessor::LiveTracksHold hold (processor);
        // Taken under the hold, after the history moved: a program change or part move
        // counted before it is in the tracks playing now and is kept; one after it is
        // parked and made once the restored state is in place. Taken earlier, one landing
        // in between would be counted and shown, then restored over.
        takeOutsideChanges();
        std::unique_ptr<quav::Scene> playing;
        const int playingScene = editor.selectedScene;
        if (editor.historyContext.outsideChanges != editor.outsideChangesTaken)
        {
            playing = std::make_unique<quav::Scene>();
            processor.captureLiveTracks (*playing);
        }
        // A track whose restored state names the sample it already holds keeps that audio:
        // no decode per undo, and a sample whose file has gone since is not lost.
        quav::project::restoreOwnState (processor, editor.lastSnapshot, true, stateNow);
        if (playing != nullptr)
        {
            // The part playing stays lit with its tracks, whatever scene the restored state lit.
            processor.applyLiveTracks (*playing);
            editor.selectedScene = playingScene;
            editor.lastSnapshot.reset();
            processor.getStateInformation (editor.lastSnapshot);
            contextIsCurrent (editor);
        }
        // Leaving a scene stores the live tracks into it: the lit pad is the restored tracks' own.
        editor.selectedScene = editor.historyContext.scene;
    }
    editor.refreshAll();
    editor.refreshUndoButtons();
}
} // namespace

void QUAVAudioProcessorEditor::armHistory()
{
    if (historyReady)
        return;
    lastSnapshot.reset();
    historySongMovesSeen = audioProcessor.sceneChangeCounter.load();
    historyProgramChangesSeen = audioProcessor.sceneRecallCounter.load();
    audioProcessor.getStateInformation (lastSnapshot);
    contextIsCurrent (*this);
    historyReady = true;
    refreshUndoButtons();
}

bool QUAVAudioProcessorEditor::takeOutsideSceneChanges()
{
    const int moves = audioProcessor.sceneChangeCounter.load();
    const int programs = audioProcessor.sceneRecallCounter.load();
    if (moves == historySongMovesSeen && programs == historyProgramChangesSeen)
        return false;
    historySongMovesSeen = moves;
    historyProgramChangesSeen = programs;
    ++outsideChangesTaken;
    // The state is recorded with the scene it plays now (lit by the recall itself): the
    // status line and the step keys follow it before the step is recorded.
    followProgramChange();
    followSceneChain();
    return true;
}

void QUAVAudioProcessorEditor::followOutsideChangesInHistory()
{
    // Taken in when it happens, not with the musician's next step.
    if (historyReady && (audioProcessor.sceneChangeCounter.load() != historySongMovesSeen ||
                         audioProcessor.sceneRecallCounter.load() != historyProgramChangesSeen))
        pushHistory();
}

void QUAVAudioProcessorEditor::scheduleHistorySnapshot (int delayMs)
{
    snapshotDueTime = quav::editorNowMs() + delayMs;
}

void QUAVAudioProcessorEditor::pushHistory()
{
    quav::project::takeOutsideStateLoad (*this);
    if (! historyReady)
        return;
    // What the instrument rewrote by itself since the baseline is no step of the musician's:
    // a recall from outside the panel rewrote every scene-held setting of the live tracks
    // (what the musician changed there before it is gone from them too). A MORPH part's glide
    // is heard, never written, so a level or swing moved during one is the musician's.
    using quav::history::InstrumentChanges;
    auto instrument = InstrumentChanges::none;
    bool pushed = false;
    if (takeOutsideSceneChanges())
    {
        instrument = InstrumentChanges::sceneTracks;
        // A change the musician made before the song moved on is a step of its own, as it
        // stood in the part it was made in, not folded into the step before it.
        pushed = quav::history::recordChangeKeptBeforePartMove (*this);
    }

    juce::MemoryBlock snapshot;
    audioProcessor.getStateInformation (snapshot);
    const auto recorded = quav::history::record (listsOf (*this), std::move (snapshot),
                                                 juce::Time::currentTimeMillis(), { {}, instrument });
    contextIsCurrent (*this);
    quav::history::forgetChangeKeptBeforePartMove (*this);
    // The host marks its session modified for every change of the musician's, with words or
    // without (a name, the lit scene, the song list); one the instrument made by itself (a
    // recall from outside the panel) is no edit.
    if (pushed || recorded == quav::history::Recorded::pushed ||
        (recorded == quav::history::Recorded::absorbed && instrument == InstrumentChanges::none))
        quav::host::noteMusicianEdit (audioProcessor);
    if (pushed || recorded == quav::history::Recorded::pushed)
        refreshUndoButtons();
}

void QUAVAudioProcessorEditor::undoStep()
{
    // A change not yet recorded (a knob released a moment ago) becomes the step undone.
    pushHistory();
    // The baseline is now the state as it stands, just written.
    const auto stateNow = lastSnapshot;
    auto project = currentProject();
    const bool otherProject = crossesProjectChange (undoHistory, 1);
    const auto label = quav::history::moveNewest (undoHistory, redoHistory, lastSnapshot, project, &historyContext);
    if (! label)
    {
        showStatusLine (quav::history::kNothingToUndo);
        return;
    }
    if (otherProject)
        forgetCopiedScene (*this);
    setCurrentProject (project);
    restoreBaseline (*this, &stateNow, [this] { return takeOutsideSceneChanges(); });
    quav::host::noteMusicianEdit (audioProcessor);
    showStatusLine (quav::history::undoneStatus (*label, undoHistory.size()));
}

void QUAVAudioProcessorEditor::redoStep()
{
    quav::project::takeOutsideStateLoad (*this);
    // A change not yet recorded is overwritten, but one from outside the panel is still
    // counted: the redone state keeps the part the song plays now.
    takeOutsideSceneChanges();
    // What a failed redo puts back: the step the history holds as current (a change not
    // yet recorded is one the redo overwrites anyway).
    const auto stateNow = lastSnapshot;
    auto project = currentProject();
    const bool otherProject = crossesProjectChange (redoHistory, 1);
    const auto label = quav::history::moveNewest (redoHistory, undoHistory, lastSnapshot, project, &historyContext);
    if (! label)
    {
        showStatusLine (quav::history::kNothingToRedo);
        return;
    }
    if (otherProject)
        forgetCopiedScene (*this);
    setCurrentProject (project);
    restoreBaseline (*this, &stateNow, [this] { return takeOutsideSceneChanges(); });
    quav::host::noteMusicianEdit (audioProcessor);
    showStatusLine (quav::history::redoneStatus (*label, redoHistory.size()));
}

void QUAVAudioProcessorEditor::undoBackTo (int row)
{
    pushHistory();
    const auto wanted = row < 0 ? size_t (0) : size_t (row) + 1;
    const auto count = std::min (undoHistory.size(), wanted);
    if (count == 0)
        return;
    const auto stateNow = lastSnapshot;
    auto project = currentProject();
    if (crossesProjectChange (undoHistory, count))
        forgetCopiedScene (*this);
    for (size_t i = 0; i < count; ++i)
        quav::history::moveNewest (undoHistory, redoHistory, lastSnapshot, project, &historyContext);
    setCurrentProject (project);
    restoreBaseline (*this, &stateNow, [this] { return takeOutsideSceneChanges(); });
    quav::host::noteMusicianEdit (audioProcessor);
    showStatusLine (quav::history::wentBackStatus (count));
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
    // baseline, and the action's step gives it back.
    editor.pushHistory();
    return editor.currentProject();
}

void takeSongStart (QUAVAudioProcessorEditor& editor)
{
    if (! editor.historyReady)
        return;
    // Counted as a scene change from outside the panel: a step undone later keeps the part
    // the song plays, as after the song's later part moves.
    ++editor.outsideChangesTaken;
    editor.lastSnapshot.reset();
    editor.audioProcessor.getStateInformation (editor.lastSnapshot);
    contextIsCurrent (editor);
    forgetChangeKeptBeforePartMove (editor);
}

void pushWholeStateStep (QUAVAudioProcessorEditor& editor, const juce::String& action,
                         const std::optional<project::ProjectIdentity>& before, bool musiciansAction)
{
    // An action that may change the project loaded another project's work; a kit, sound or
    // template keeps the project and its scenes.
    if (before)
        forgetCopiedScene (editor);
    if (! editor.historyReady)
        return;
    juce::MemoryBlock snapshot;
    editor.audioProcessor.getStateInformation (snapshot);
    const auto recorded = recordReplacement (listsOf (editor), std::move (snapshot), juce::Time::currentTimeMillis(),
                                             action, before, editor.currentProject());
    contextIsCurrent (editor);
    forgetChangeKeptBeforePartMove (editor);
    if (recorded == Recorded::pushed)
    {
        if (musiciansAction)
            quav::host::noteMusicianEdit (editor.audioProcessor);
        editor.refreshUndoButtons();
    }
}
} // namespace quav::history
