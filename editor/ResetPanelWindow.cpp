/*
 * Opens the reset panel in a dialog and carries out what the user picks there. The dialog runs
 * asynchronously, so showResetPanel returns at once and two callbacks do the rest: onApply calls
 * applyReset and then closes the window, while onClose only closes it. applyReset changes the
 * processor first, then brings the keys into line with it, then records the result.
 */
#include "editor/PluginEditor.h"

#include "processor/PluginProcessor.h"
#include "project/QuavResetPanel.h"

// The RESET window and the reset it asks for: the chosen parts of the selected track or of
// all sixteen, the master section and its lanes on request, then one undo step.

namespace
{
constexpr juce::uint32 kWindowFace = 0xff1a1917;
} // namespace

void QUAVAudioProcessorEditor::showResetPanel (bool allTracks)
{
    // A negative selectedTrack is raised to 0 for the panel only. applyReset reads selectedTrack
    // again when its callback runs and resets no single track unless that index is valid.
    auto panel = std::make_unique<QuavResetPanel> (allTracks, std::max (selectedTrack, 0));
    panel->setSize (560, 496);
    panel->refresh();
    panel->setLookAndFeel (&lookAndFeel);

    // release() below hands the panel over to the options, so a plain pointer is kept for setting
    // the callbacks after the launch.
    auto* content = panel.get();
    juce::DialogWindow::LaunchOptions options;
    options.dialogTitle = "QUAV - Reset";
    options.dialogBackgroundColour = juce::Colour (kWindowFace);
    options.content.setOwned (panel.release());
    options.componentToCentreAround = this;
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = false;
    const juce::Component::SafePointer<juce::DialogWindow> window (options.launchAsync());

    content->onClose = [window]
    {
        if (window != nullptr)
            window->exitModalState (0);
    };
    // The editor may be deleted while the dialog is open; the safe pointer is then null and the
    // reset is skipped.
    const juce::Component::SafePointer<QUAVAudioProcessorEditor> editor (this);
    content->onApply = [editor, window] (bool all, const quav::ResetParts& parts, bool master, bool masterLanes)
    {
        if (editor != nullptr)
            editor->applyReset (all, parts, master, masterLanes);
        if (window != nullptr)
            window->exitModalState (1);
    };
}

void QUAVAudioProcessorEditor::applyReset (bool allTracks, const quav::ResetParts& parts, bool masterSettings,
                                           bool masterAutomation)
{
    if (allTracks)
    {
        for (int t = 0; t < quav::kNumTracks; ++t)
            audioProcessor.resetTrack (t, parts);
    }
    else if (quav::validTrack (selectedTrack))
    {
        audioProcessor.resetTrack (selectedTrack, parts);
    }
    if (masterSettings)
        audioProcessor.setFxSettings (quav::FxSettings {});
    if (masterAutomation)
        audioProcessor.clearGlobalLanes (-1);
    refreshAll();
    pushHistory();
    showStatusLine ((allTracks ? juce::String ("ALL TRACKS") : "TRACK " + juce::String (selectedTrack + 1)) + "  |  RESET: " +
                    QuavResetPanel::partWords (parts, masterSettings, masterAutomation) + "  |  UNDO TAKES IT BACK");
}
