/*
 * Wires two panels to the editor through callbacks, so that neither has to know the editor's
 * members. Choosing a track goes through that track pad's own onClick, so a choice made on the
 * back panel runs the same code as a press on the pad.
 */
#include "editor/PluginEditor.h"

#include "processor/PluginProcessor.h"

// The callbacks the editor hands the back panel and the play view, and the back panel's
// colours from the skin. Each callback captures only the editor, which owns both panels.

namespace
{
constexpr juce::uint32 kPanelFace = 0xff1b1b19;
} // namespace

void QUAVAudioProcessorEditor::connectBackPanel (QuavBackPanel& panel)
{
    panel.onSelectTrack = [this] (int track)
    {
        // The range check comes first because it guards the index. The second test matters because
        // calling an empty std::function throws.
        if (quav::validTrack (track) && trackPads[(size_t)track].onClick)
            trackPads[(size_t)track].onClick();
    };
    panel.onChanged = [this] { pushHistory(); };
    panel.showStatus = [this] (const juce::String& text) { showStatusLine (text); };
    panel.onStepShiftClick = [this] (int track, int step) { handleBackPanelStepClick (track, step); };
}

void QUAVAudioProcessorEditor::connectPlayView (QuavPlayView& view)
{
    view.getSelectedTrack = [this] { return selectedTrack; };
    view.getColour = [this] (juce::uint32 design) { return lookAndFeel.skinColour (juce::Colour (design), false); };
    view.showStatus = [this] (const juce::String& text) { showStatusLine (text); };
    view.onClose = [this]
    {
        if (playView == nullptr)
            return;
        // Closing only hides the play view, it is not destroyed. updateOverlayVisibility comes
        // after the hide because it reads which panels are visible.
        playView->setVisible (false);
        grabKeyboardFocus();
        updateOverlayVisibility();
    };
}

void QUAVAudioProcessorEditor::applyBackPanelSkin()
{
    if (backPanel != nullptr)
        backPanel->applySkinColours (lookAndFeel.skinColour (juce::Colour (kPanelFace), true));
}

void QUAVAudioProcessorEditor::handleBackPanelStepClick (int track, int step)
{
    if (! quav::validTrack (track))
        return;
    if (track != selectedTrack && trackPads[(size_t)track].onClick)
        trackPads[(size_t)track].onClick();
    // Only the step is passed on, so the clicked row's track has to be selected before this call.
    handleStepWriteClick (step);
}
