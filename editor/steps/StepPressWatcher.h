#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quav::editorparts
{
// Listens to the step keys' presses and notes whether the latest one was a right (pop-up
// menu) press. The key's own press handling runs before listeners hear of the press, so
// the flag is read only later: when the key is let go, and by the long-press test of the
// refresh timer.
class StepPressWatcher : public juce::MouseListener
{
public:
    explicit StepPressWatcher (bool& rightPressFlag)
        : rightPress (rightPressFlag)
    {
    }

    void mouseDown (const juce::MouseEvent& e) override { rightPress = e.mods.isPopupMenu(); }

private:
    bool& rightPress;
};
} // namespace quav::editorparts
