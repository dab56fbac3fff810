#include "editor/PluginEditor.h"

#include "processor/PluginProcessor.h"

// One pass that brings the views into line with the processor after much of the state may
// have changed at once. Every whole-state load ends here (a project, an autosave, NEW
// PROJECT, a factory project, a song template, a kit or sound, UNDO and REDO at once; the
// host's state and an idea undone at the refresh tick that sees the load), so no control
// keeps a value from before it. Keys are set without any notification, so no key callback
// runs and nothing is written back or recorded as an undo step; running it twice changes
// nothing.

void QUAVAudioProcessorEditor::refreshAll()
{
    // Only a load the processor counted makes the ORIGINAL of a random roll and the XY pad's
    // working list stale; a roll, a template or a scene recall keeps both.
    if (const int loads = audioProcessor.loadGeneration.load(); loads != stateLoadSeen)
    {
        stateLoadSeen = loads;
        if (randomMixSnapshots[0] != nullptr)
            forgetOriginal();
        xyEditList.clear();
        // The browser's pool views and its last message spoke of the state that went.
        if (browser != nullptr)
            browser->followReplacedState();
        // The state lights its own scene pad, or none.
        repaintSceneStrip();
    }
    // Everything a scene recall changes is shown below: the recall tick has nothing left.
    seenSceneChangeCount = audioProcessor.stateChangeCounter.load();
    dropStaleIdeaUndo();
    refreshXyPage();
    refreshTrackPads();
    refreshPadColours();
    showMuteSoloKeys();
    refreshSamplePage();
    showStepStates();
    refreshStepKeyCaptions();
    refreshStepTooltips();
    refreshFxInserts();
    refreshLfoPanel();
    refreshFilterTypeKeys();
    refreshWaveformOverview();
    refreshEqPage();
    refreshSlicerPage();
    refreshXyMode();
    refreshInfoPanel();
    showMixerState();
    refreshTrackStatusKeys();
    // The tempo box shows the state's tempo; in the plug-in the tick shows the host's.
    if (! audioProcessor.isPluginShell())
        bpmSlider.setValue (audioProcessor.standaloneBpm.load(), juce::dontSendNotification);
    showPage();
    repaint();
}

void QUAVAudioProcessorEditor::showMuteSoloKeys()
{
    for (int t = 0; t < quav::kNumTracks; ++t)
    {
        muteButtons[(size_t)t].setToggleState (audioProcessor.mute[(size_t)t].load(), juce::dontSendNotification);
        soloButtons[(size_t)t].setToggleState (audioProcessor.solo[(size_t)t].load(), juce::dontSendNotification);
    }
}

void QUAVAudioProcessorEditor::showStepStates()
{
    // With no track selected every key is off.
    const bool shown = trackSelected();
    for (int s = 0; s < quav::kNumSteps; ++s)
    {
        const bool on = shown && audioProcessor.pattern[(size_t)quav::stepIndex (selectedTrack, s)].load();
        stepKeys[(size_t)s].setToggleState (on, juce::dontSendNotification);
    }
}
