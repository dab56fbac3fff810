#pragma once

// Mouse gestures on the panel with modifier keys held and double-clicks, sent through the
// window's peer as the window system delivers them. The keys are down
// (ModifierKeys::currentModifiers) from the press to the release.

#include "tests/gui/EditorHarness.h"

namespace quav::test
{
class PanelMouse
{
public:
    explicit PanelMouse (EditorHarness& harness, juce::ModifierKeys held = {})
        : h (harness)
        , keys (held.withoutMouseButtons())
    {
    }
    ~PanelMouse() { juce::ModifierKeys::currentModifiers = juce::ModifierKeys(); }

    void press (juce::Point<int> p, bool right = false)
    {
        const auto button = right ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier;
        send (p, keys.withFlags (button));
    }
    void drag (juce::Point<int> p) { send (p, keys.withFlags (juce::ModifierKeys::leftButtonModifier)); }
    void release (juce::Point<int> p)
    {
        send (p, keys);
        h.pump (5);
    }
    void click (juce::Point<int> p, bool right = false)
    {
        press (p, right);
        release (p);
    }
    // Two clicks 10 ms apart by the events' own times, so a slow machine cannot part them.
    void doubleClick (juce::Point<int> p)
    {
        click (p);
        const juce::ScopedValueSetter<bool> pinned (timesPinned, true);
        click (p);
    }

private:
    void send (juce::Point<int> p, juce::ModifierKeys mods)
    {
        juce::ModifierKeys::currentModifiers = mods;
        auto& editor = h.editor();
        const auto inWindow = editor.getParentComponent()->getLocalPoint (&editor, p.toFloat());
        h.peer().handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inWindow, mods,
                                   juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                   nextTime());
    }

    // Event times never go back; pinned ones follow the one before by 10 ms whatever the clock.
    juce::int64 nextTime()
    {
        static juce::int64 last = 0;
        last = timesPinned ? last + 10 : std::max (juce::Time::currentTimeMillis(), last + 10);
        return last;
    }

    EditorHarness& h;
    juce::ModifierKeys keys;
    bool timesPinned = false;
};

// The centre of a child of the editor, in panel coordinates.
inline juce::Point<int> centreOf (QUAVAudioProcessorEditor& e, juce::Component& child)
{
    return e.getLocalArea (&child, child.getLocalBounds()).getCentre();
}
} // namespace quav::test
