#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The HISTORY window's content: the undo steps newest first, each with its number, what it
// changed and how long ago, UNDO and REDO one step at a time and CLOSE. It keeps no history
// of its own: every paint reads the editor's lists through the callbacks, and an empty
// callback reads as nothing (no rows, no labels). Row r is undo step count - 1 - r. Owned by
// its dialog window for one opening. Message thread only.
class QuavHistoryPanel : public juce::Component, public juce::ListBoxModel
{
public:
    QuavHistoryPanel();
    ~QuavHistoryPanel() override;

    juce::ListBox list { "history", this };
    juce::TextButton undoButton { "UNDO" }, redoButton { "REDO" }, closeButton { "CLOSE" };

    std::function<int()> undoCount, redoCount;
    std::function<juce::String (int)> labelForRow;
    std::function<juce::int64 (int)> timeForRow;
    std::function<void (int)> goBackToRow;
    std::function<void()> onUndo, onRedo, onClose;
    // Milliseconds since 1970 that ages are measured at: the system clock.
    std::function<juce::int64()> currentTimeMs { [] { return juce::Time::currentTimeMillis(); } };

    // Re-reads the row count, enables UNDO and REDO by what there is, repaints.
    void refresh();

    // How long ago a step was made: "59 s ago", "1 min ago", "1 h ago". A negative age
    // (the clock was set back) keeps its sign.
    static juce::String ageText (juce::int64 seconds);
    // The line under the title, counting what can be undone and redone.
    static juce::String infoLine (int undo, int redo);

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (QuavHistoryPanel)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuavHistoryPanel)
};
