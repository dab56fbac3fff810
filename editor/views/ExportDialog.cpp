/*
 * Opens the export panel in a dialog launched asynchronously, and removes such dialogs again for a
 * given editor. The two functions are tied by the panel's owner pointer: showExportPanel sets it,
 * and closeExportWindowsOf uses it to pick the editor's windows out of all top-level ones.
 */
#include "editor/views/ExportDialog.h"

#include "editor/PluginEditor.h"
#include "panels/QuavExportPanel.h"

// The export window: one new panel per showing, in its own dialog, owned by the window.

namespace
{
constexpr juce::uint32 kWindowFace = 0xff1d1c1a;
} // namespace

void QUAVAudioProcessorEditor::showExportPanel()
{
    const juce::File project (projectPath);
    // With no project path, or one whose file no longer exists, the panel gets the name QUAV.
    const auto name = projectPath.isNotEmpty() && project.existsAsFile() ? project.getFileNameWithoutExtension()
                                                                         : juce::String ("QUAV");

    auto panel = std::make_unique<QuavExportPanel> (audioProcessor, name);
    panel->owner = this;
    const juce::Component::SafePointer<QUAVAudioProcessorEditor> editor (this);
    panel->colourFor = [editor] (juce::uint32 design) {
        return editor != nullptr ? editor->lookAndFeel.skinColour (juce::Colour (design), false)
                                 : juce::Colour (design);
    };
    if (&panel->getLookAndFeel() != &lookAndFeel)
        panel->setLookAndFeel (&lookAndFeel);

    // Kept because release() empties the unique_ptr and hands the panel to the dialog, while
    // onClose still has to be set after the launch.
    auto* content = panel.get();
    juce::DialogWindow::LaunchOptions options;
    options.dialogTitle = "QUAV - Export";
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
}

namespace quav
{
void closeExportWindowsOf (const QUAVAudioProcessorEditor& editor)
{
    // Collected first and deleted afterwards: each deletion shortens the list of top-level windows
    // and would shift the indices of the loop.
    std::vector<juce::Component::SafePointer<juce::DialogWindow>> mine;
    for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
        if (auto* w = dynamic_cast<juce::DialogWindow*> (juce::TopLevelWindow::getTopLevelWindow (i)))
            if (auto* panel = dynamic_cast<QuavExportPanel*> (w->getContentComponent()))
                if (panel->owner == &editor)
                    mine.emplace_back (w);
    for (auto& w : mine)
        if (w != nullptr)
        {
            // Detached first, so the panel no longer refers to the editor's look-and-feel while it
            // is being destroyed.
            if (auto* panel = w->getContentComponent())
                panel->setLookAndFeel (nullptr);
            delete w.getComponent();
        }
}
} // namespace quav
