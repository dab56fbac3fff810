#pragma once

// Shared steps of the FX and MASTER page tests: a key's menu opened as a click opens it, a
// knob turned by the mouse, and the page shown through its tab.
#include "tests/gui/EditorHarness.h"
#include "tests/gui/MenuPick.h"

namespace quav::test
{
inline juce::Point<int> centreOnPanel (QUAVAudioProcessorEditor& e, juce::Component& c)
{
    return e.getLocalArea (&c, c.getLocalBounds()).getCentre();
}

// Presses and releases the key without running messages after it: the key's menu opens on
// the release and stays open for pickMenuItem (a menu that loses the focus on a shared
// display would close at the next turn of the message loop).
inline void pressForMenu (EditorHarness& h, juce::Component& key)
{
    h.clickOnly (key);
}

inline bool closeMenus (EditorHarness& h)
{
    const bool wasOpen = juce::PopupMenu::dismissAllActiveMenus();
    h.pump (20);
    return wasOpen;
}

// Whether the open menu shows this item ticked.
inline bool menuItemTicked (const juce::String& text)
{
    auto* item = openMenuItem (text);
    return item != nullptr && item->getCurrentState().isChecked();
}

// A real turn of a knob: press, move up with the button held, let go.
inline void turnKnob (EditorHarness& h, juce::Slider& knob, int pixelsUp = 40)
{
    const auto from = centreOnPanel (h.editor(), knob).translated (0, -4);
    h.mouseDown (from);
    h.mouseDrag (from.translated (0, -pixelsUp / 2));
    h.mouseDrag (from.translated (0, -pixelsUp));
    h.mouseUp (from.translated (0, -pixelsUp));
    h.pump (5);
}

inline void openPage (EditorHarness& h, int page)
{
    h.click (h.editor().pageTab (page));
}
} // namespace quav::test
