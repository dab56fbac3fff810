#pragma once

#include "tests/gui/EditorHarness.h"
#include "tests/gui/TypingBox.h"
#include "tests/gui/WindowFocus.h"

#include <gtest/gtest.h>

namespace quav::test
{
// The label a knob shows its value in.
inline juce::Label* valueBoxOf (juce::Slider& slider)
{
    for (auto* child : slider.getChildren())
        if (auto* box = dynamic_cast<juce::Label*> (child))
            return box;
    return nullptr;
}

// As a musician starts typing a value: a click on the knob's value box opens it and the keys
// replace its whole text. The box is left open for the test to close.
inline void openAndType (EditorHarness& h, juce::Slider& knob, const juce::String& text)
{
    auto* label = valueBoxOf (knob);
    ASSERT_NE (label, nullptr) << "the knob has no value box";
    h.click (*label);
    h.pump (20);
    auto* box = typingBoxIn (knob);
    ASSERT_NE (box, nullptr) << "a click on the value box opened no typing box";
    ASSERT_TRUE (giveKeyboardFocus (*box));
    box->selectAll();
    for (auto c : text)
        h.pressKey (juce::KeyPress ((int)c, {}, c));
}
} // namespace quav::test
