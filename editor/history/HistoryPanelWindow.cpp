/*
 * Wires a list panel to the editor's undo and redo lists and opens it in a modal window. The panel
 * keeps no steps of its own: it asks the editor for counts, labels and times through closures, and
 * its keys and rows call the editor's undo methods. Those end in refreshUndoButtons, which calls
 * historyListener, and that refreshes the panel.
 */
#include "editor/PluginEditor.h"

#include "editor/history/PanelWindow.h"
#include "project/QuavHistoryPanel.h"

// The HISTORY key's window: the undo steps listed with their ages, read from the editor's
// lists on every paint. Every callback holds a weak reference and does nothing once the
// editor (or the window) is gone.

namespace
{
constexpr juce::uint32 kListFace = 0xff131211, kListOutline = 0xff2d2c28;
constexpr int kRowHeight = 28;
} // namespace

void QUAVAudioProcessorEditor::showHistoryPanel()
{
    auto panel = std::make_unique<QuavHistoryPanel>();
    panel->list.setRowHeight (kRowHeight);
    panel->list.setColour (juce::ListBox::backgroundColourId, juce::Colour (kListFace));
    panel->list.setColour (juce::ListBox::outlineColourId, juce::Colour (kListOutline));
    panel->list.setOutlineThickness (1);
    panel->setSize (560, 480);
    panel->setLookAndFeel (&lookAndFeel);

    const juce::Component::SafePointer<QUAVAudioProcessorEditor> editor (this);
    const auto entryOfRow = [editor] (int row) -> const HistoryEntry*
    {
        if (editor == nullptr || row < 0 || (size_t)row >= editor->undoHistory.size())
            return nullptr;
        // Row 0 is the newest step, which sits at the back of the list: with 5 steps, row 0 reads
        // index 4 and row 4 reads index 0. The pointer lasts only until the list changes, so
        // callers copy what they need at once.
        return &editor->undoHistory[editor->undoHistory.size() - 1 - (size_t)row];
    };
    panel->undoCount = [editor] { return editor != nullptr ? (int)editor->undoHistory.size() : 0; };
    panel->redoCount = [editor] { return editor != nullptr ? (int)editor->redoHistory.size() : 0; };
    panel->labelForRow = [entryOfRow] (int row)
    {
        const auto* entry = entryOfRow (row);
        return entry != nullptr ? entry->label : juce::String();
    };
    panel->timeForRow = [entryOfRow] (int row)
    {
        const auto* entry = entryOfRow (row);
        return entry != nullptr ? entry->time : juce::int64 (0);
    };
    // Row 2 takes back three steps, the clicked one included.
    panel->goBackToRow = [editor] (int row)
    {
        if (editor != nullptr)
            editor->undoBackTo (row);
    };
    panel->onUndo = [editor]
    {
        if (editor != nullptr)
            editor->undoStep();
    };
    panel->onRedo = [editor]
    {
        if (editor != nullptr)
            editor->redoStep();
    };

    // Taken before the move empties `panel`; the window owns the panel afterwards.
    auto* content = panel.get();
    const auto window = quav::launchPanelWindow (*this, "QUAV - History", std::move (panel));
    content->onClose = quav::panelWindowCloser (window, 0);
    // The listener may outlive the window, so it must not hold the plain pointer.
    historyListener = [safe = juce::WeakReference<QuavHistoryPanel> (content)]
    {
        if (safe != nullptr)
            safe->refresh();
    };
    content->refresh();
}
