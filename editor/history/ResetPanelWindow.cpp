#include "editor/PluginEditor.h"

#include "editor/history/PanelWindow.h"
#include "processor/PluginProcessor.h"
#include "project/QuavResetPanel.h"

// The RESET window and the reset it asks for: the chosen parts of the selected track or of
// all sixteen, the master section and its lanes on request, then one undo step.

void QUAVAudioProcessorEditor::showResetPanel (bool allTracks)
{
    auto panel = std::make_unique<QuavResetPanel> (allTracks, quav::validTrack (selectedTrack) ? selectedTrack : 0);
    panel->setSize (560, 496);
    panel->refresh();
    panel->setLookAndFeel (&lookAndFeel);

    auto* content = panel.get();
    const auto window = quav::launchPanelWindow (*this, "QUAV - Reset", std::move (panel));
    content->onClose = quav::panelWindowCloser (window, 0);
    const juce::Component::SafePointer<QUAVAudioProcessorEditor> editor (this);
    content->onApply = [editor, close = quav::panelWindowCloser (window, 1)] (bool all, const quav::ResetParts& parts,
                                                                              bool master, bool masterLanes)
    {
        if (editor != nullptr)
            editor->applyReset (all, parts, master, masterLanes);
        close();
    };
}

void QUAVAudioProcessorEditor::applyReset (bool allTracks, const quav::ResetParts& parts, bool masterSettings,
                                           bool masterAutomation)
{
    // With no track selected the panel names track 1, so that is the track reset.
    const int track = quav::validTrack (selectedTrack) ? selectedTrack : 0;
    {
        // One hold over every track: a scene the render recalls meanwhile comes before the
        // whole reset or after it, never between two tracks of it.
        const QUAVAudioProcessor::LiveTracksHold hold (audioProcessor);
        for (int t = 0; t < quav::kNumTracks; ++t)
            if (allTracks || t == track)
                audioProcessor.resetTrack (t, parts);
        if (masterSettings)
            audioProcessor.setFxSettings (quav::FxSettings {});
        if (masterAutomation)
            audioProcessor.clearGlobalLanes (-1);
    }
    refreshAll();
    pushHistory();
    showStatusLine ((allTracks ? juce::String ("ALL TRACKS") : "TRACK " + juce::String (track + 1)) + "  |  RESET: " +
                    QuavResetPanel::partWords (parts, masterSettings, masterAutomation) + "  |  UNDO TAKES IT BACK");
}
