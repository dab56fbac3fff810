#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quav::test
{
// The text editor a value box opened for typing, wherever it sits below `parent`.
inline juce::TextEditor* typingBoxIn (juce::Component& parent)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* box = dynamic_cast<juce::TextEditor*> (child))
            return box;
        if (auto* inner = typingBoxIn (*child))
            return inner;
    }
    return nullptr;
}
} // namespace quav::test
