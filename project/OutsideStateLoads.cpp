#include "editor/PluginEditor.h"

#include "editor/history/WholeStateHistory.h"
#include "processor/PluginProcessor.h"
#include "project/HeldStateProject.h"
#include "project/StateOrigins.h"

// A state from outside replaces the whole instrument with work that is in no project file
// the panel knows: SAVE must ask where rather than write it over the project that was open.

namespace quav::project
{
namespace
{
// As the panel's own status line writes it: these steps run inside the panel's actions.
void showStatus (QUAVAudioProcessorEditor& editor, const juce::String& line)
{
    editor.statusLabel.setText (line, juce::dontSendNotification);
}
} // namespace

void takeOutsideStateLoad (QUAVAudioProcessorEditor& editor)
{
    auto& p = editor.audioProcessor;
    const auto before = forgetProjectOfOutsideState (p);
    if (! before)
        return;
    const auto name = outsideStateName (p);
    editor.refreshAll();
    history::pushWholeStateStep (editor, name.isEmpty() ? juce::String ("LOAD STATE") : "LOAD STATE " + name, *before,
                                 false);
    showStatus (editor, "STATE  |  " + (name.isEmpty() ? juce::String() : name + "  |  ") +
                            "LOADED (SAVE AS to keep it as a project)");
}

void followProjectOfHeldState (QUAVAudioProcessorEditor& editor)
{
    takeOutsideStateLoad (editor);
    // SAVE writes the project from the first moment: the panel says which. A stored project
    // that was not used is said too: SAVE will ask where, and nothing else tells why.
    const auto leftOut = takeHeldProjectLeftOut (editor.audioProcessor);
    if (takeReopenedProject (editor.audioProcessor))
        showStatus (editor, projectStatusLine (editor, "REOPENED"));
    else if (leftOut.isNotEmpty())
        showStatus (editor, leftOut);
}
} // namespace quav::project
