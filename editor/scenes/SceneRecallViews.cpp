#include "editor/PluginEditor.h"

#include "processor/PluginProcessor.h"

// A scene recall rewrites the sixteen tracks at once: mute and solo, levels and pans, the
// pool slot a pad names, the sound of the selected track and its steps. The panel's own
// keys (GO, PASTE, SONG) and the audio thread (the song moving on, a MIDI program change)
// recall alike, so the views follow the processor's recall count rather than the click
// that may or may not have caused it; without that the M key kept the scene before, and a
// click on it did the opposite of what it showed.

void QUAVAudioProcessorEditor::followSceneRecall()
{
    if (audioProcessor.stateChangeCounter.load() != seenSceneChangeCount)
        showLiveScene();
}

void QUAVAudioProcessorEditor::showLiveScene()
{
    // The count is taken before the values are read: a recall that lands during this pass
    // raises it again and is shown at the next tick. Moving onto an empty scene counts no
    // recall, so the scene pads call this themselves.
    seenSceneChangeCount = audioProcessor.stateChangeCounter.load();
    dropStaleIdeaUndo();
    showMuteSoloKeys();
    followMixer();
    refreshTrackPads();
    refreshPadColours();
    refreshTrackStatusKeys();
    // Knobs the mouse holds keep the user's value.
    refreshSamplePage();
    showStepStates();
    refreshStepKeyCaptions();
    refreshStepTooltips();
    refreshWaveformOverview();
    repaint();
}
