#include "editor/PluginEditor.h"

#include "editor/shell/EditorClock.h"
#include "editor/refresh/StatusTexts.h"
#include "processor/PluginProcessor.h"

// Refresh steps of what the panel shows beside the controls: work that belonged to an
// earlier state, the INFO box, the step keys while recording, the TEXTURE page's grain
// picture and the slice a LOCK can take.

namespace
{
constexpr double kInfoBoxLingerMs = 150.0;
const juce::Rectangle<int> kGrainCloudArea { 28, 568, 1080, 62 };
} // namespace

void QUAVAudioProcessorEditor::forgetWorkOfAnEarlierState()
{
    // A whole new state that no action of the panel loaded (the host's, an idea undone) is
    // shown as the panel's own loads are; a scene recall is no load and keeps everything.
    if (audioProcessor.loadGeneration.load() != stateLoadSeen)
        refreshAll();
}

void QUAVAudioProcessorEditor::hideInfoBoxAfterLeaving()
{
    // A hovered control is described again every tick, so its value follows a turning knob.
    if (hoveredComponent != nullptr)
    {
        describeHoveredControl();
        return;
    }
    if (infoPanel.isVisible() && quav::editorNowMs() - hoverEndTime > kInfoBoxLingerMs)
        infoPanel.setVisible (false);
}

void QUAVAudioProcessorEditor::showRecordedSteps()
{
    // Steps played in while recording light up as they land.
    if (audioProcessor.transportRunning.load() && audioProcessor.recording.load())
        showStepStates();
}

void QUAVAudioProcessorEditor::repaintTextureWhileShown()
{
    if (currentPage == quav::pageTexture)
        repaintPanelArea (kGrainCloudArea);
}

void QUAVAudioProcessorEditor::reportSliceReady()
{
    const int count = audioProcessor.sliceTriggerCount.load();
    if (count == triggerCountSeen)
        return;
    triggerCountSeen = count;
    // Ready to lock is the answer to a slice the user plays on the selected track. Slices the
    // running pattern plays are no choice of theirs and would bury every other line, except
    // in LOCK mode, where the slice last heard is the one a step click takes.
    const int slice = audioProcessor.lastTriggeredSlice.load();
    const bool byTheUser = sliceLockMode || ! audioProcessor.transportRunning.load();
    if (slice >= 0 && audioProcessor.lastTriggeredTrack.load() == selectedTrack && byTheUser)
        showStatusLine (quav::status::sliceReady (slice, sliceLockMode));
}
