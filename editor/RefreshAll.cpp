#include "editor/PluginEditor.h"

#include "processor/PluginProcessor.h"

// One pass that brings the views into line with the processor after much of the state may
// have changed at once. Keys are set without any notification, so no key callback runs and
// nothing is written back or recorded as an undo step.

void QUAVAudioProcessorEditor::refreshAll()
{
    for (int t = 0; t < quav::kNumTracks; ++t)
    {
        muteButtons[(size_t)t].setToggleState (audioProcessor.mute[(size_t)t].load(), juce::dontSendNotification);
        soloButtons[(size_t)t].setToggleState (audioProcessor.solo[(size_t)t].load(), juce::dontSendNotification);
    }

    const bool trackShown = selectedTrack >= 0 && selectedTrack < quav::kNumTracks;
    for (int s = 0; s < quav::kNumSteps; ++s)
    {
        const bool on = trackShown && audioProcessor.pattern[(size_t)quav::stepIndex (selectedTrack, s)].load();
        stepKeys[(size_t)s].setToggleState (on, juce::dontSendNotification);
    }

    repaint();
}
