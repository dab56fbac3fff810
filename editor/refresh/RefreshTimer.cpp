#include "editor/PluginEditor.h"

#include "editor/history/PartMoveHistory.h"
#include "editor/shell/EditorClock.h"
#include "editor/shell/MouseState.h"
#include "platform/RefusedFiles.h"
#include "processor/PluginProcessor.h"
#include "project/HeldStateProject.h"

#include <algorithm>

// The one refresh timer of the panel. The editor listens to nothing on the processor: what
// changes without a click here (a controller, a program change, host automation, the song
// running on, a recording) reaches the screen through this tick. Every tick runs its steps
// in a fixed order, each a method of its own; a step compares a processor counter or value
// with the copy it remembered and does its work only when they differ.

namespace
{
constexpr int kRefreshIntervalMs = 33;
constexpr int kTicksPerBlock = 8;
const juce::Rectangle<int> kStepArea { 0, 230, 1400, 200 };
} // namespace

void QUAVAudioProcessorEditor::startRefreshTimer()
{
    startTimer (kRefreshIntervalMs);
}

void QUAVAudioProcessorEditor::timerCallback()
{
    writeEditedScene();
    followSongTake();
    repaintSongRecordWhileArmed();
    followCloudWaits();
    refreshWarpOnTicks();
    takeTeachCapture();
    followControllerChanges();
    showMidiMonitor();
    followWaveformOverview();
    quav::project::followProjectOfHeldState (*this);
    forgetWorkOfAnEarlierState();
    followSceneRecall();
    followHostAutomation();
    reportMidiLearn();
    repaintArmedLearnControl();
    advanceTickCounter();
    hideInfoBoxAfterLeaving();
    followRandomDockTrack();
    refreshPlayButton();
    showRecordedSteps();
    recordHeldTrackKnob();
    recordHeldMasterKnob();
    openLockViewAfterPress();
    takeControllerTemplateRequest();
    takeControllerTrackRequest();
    followControlSurfacePage();
    refreshTrackSummary();
    followPadCaptions();
    repaintTextureWhileShown();
    followLfoMeters();
    feedSpectrum();
    followSlicesAndOutput();
    followSelectedTrackPad();
    followXyLanes();
    autosaveIfDue();
    takeDeferredUndoStep();
    followLoadAndPads();
    refreshStepMarksAfterLockWrites();
    followMixer();
    // After the mixer's step, which puts the faders on the stored levels: a lane wins.
    followKnobLanes();
    reportSliceReady();
    followProgramChange();
    followSceneChain();
    // Whatever changed the scene (a recall on the audio thread, a state from the host), the
    // card's UNDO never writes into another scene's tracks.
    dropStaleIdeaUndo();
    followOutsideChangesInHistory();
    quav::history::keepChangeBeforePartMove (*this);
    showSongRunLine();
    repaintSongProgress();
    showPlayingStep();
    // A file refused since the panel opened (the sample library's database, read when the
    // browser first needs it) was moved aside; the first panel to tick says where it went.
    if (const auto notes = quav::platform::takeRefusedFileNotes(); ! notes.isEmpty())
        showStatusLine (notes.joinIntoString ("  |  "));
}

void QUAVAudioProcessorEditor::advanceTickCounter()
{
    if (++refreshTick < kTicksPerBlock)
        return;
    refreshTick = 0;
    refreshXyKeysOnEighthTick();
    refreshLfoTemplateKeys();
    refreshFxKeysOnEighthTick();
    refreshMidiLinks();
    refreshEveryEighthTick();
}

void QUAVAudioProcessorEditor::refreshEveryEighthTick()
{
    const int length = shownSequenceLength();
    if (length == stepKeysShownLength && selectedTrack == stepKeysShownTrack)
        return;
    stepKeysShownLength = length;
    stepKeysShownTrack = selectedTrack;
    // The veil past the pattern's end moves with the length.
    refreshStepTooltips();
    repaintPanelArea (kStepArea);
}

void QUAVAudioProcessorEditor::refreshStepMarksAfterLockWrites()
{
    // A knob that wrote step locks while recording leaves the marks for this tick to remake.
    if (! locksDirty)
        return;
    locksDirty = false;
    refreshStepTooltips();
}

void QUAVAudioProcessorEditor::takeDeferredUndoStep()
{
    // While a button is held the snapshot stays due: a drag becomes one step, after release.
    if (! historyReady || snapshotDueTime <= 0.0 || quav::editorNowMs() < snapshotDueTime ||
        quav::mouse::mainButtonHeld())
        return;
    snapshotDueTime = 0.0;
    pushHistory();
}

bool QUAVAudioProcessorEditor::trackSelected() const noexcept
{
    return selectedTrack >= 0 && selectedTrack < quav::kNumTracks;
}

int QUAVAudioProcessorEditor::shownSequenceLength() const
{
    if (! trackSelected())
        return quav::kNumSteps;
    return std::clamp (audioProcessor.sequenceLength[(size_t)selectedTrack].load(), 1, quav::kNumSteps);
}

void QUAVAudioProcessorEditor::repaintPanelArea (juce::Rectangle<int> area)
{
    area = area.getIntersection (getLocalBounds());
    if (! area.isEmpty())
        repaint (area);
}
