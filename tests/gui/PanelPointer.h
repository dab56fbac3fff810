#pragma once

// Mouse events at any point of the panel, with modifier keys, through the window's peer as
// the window system sends them: presses, drags, releases and wheel turns with deltas in
// both directions. Event times come from a clock of its own, so every press is a gesture of
// its own (a second after the last one) unless pressAgain makes it a double-click.
#include "tests/gui/EditorHarness.h"

namespace quav::test
{
class PanelPointer
{
public:
    explicit PanelPointer (EditorHarness& harness)
        : h (harness)
    {
    }

    void press (juce::Point<float> at, juce::ModifierKeys keys = {})
    {
        clock += 1000;
        pressNow (at, keys);
    }
    // A press 50 ms after the last, which the framework counts as the next click of it.
    void pressAgain (juce::Point<float> at)
    {
        clock += 50;
        pressNow (at, {});
    }
    void drag (juce::Point<float> to)
    {
        clock += 10;
        send (to, juce::ModifierKeys::currentModifiers);
        last = to;
    }
    void release()
    {
        juce::ModifierKeys::currentModifiers = held;
        clock += 10;
        send (last, held);
        juce::ModifierKeys::currentModifiers = {};
        held = {};
        h.pump (5);
    }
    void click (juce::Point<float> at, juce::ModifierKeys keys = {})
    {
        press (at, keys);
        release();
    }
    void click (juce::Point<int> at, juce::ModifierKeys keys = {}) { click (at.toFloat(), keys); }
    void wheel (juce::Point<float> at, float deltaX, float deltaY, juce::ModifierKeys keys = {})
    {
        juce::MouseWheelDetails details {};
        details.deltaX = deltaX;
        details.deltaY = deltaY;
        juce::ModifierKeys::currentModifiers = keys.withoutMouseButtons();
        clock += 1000;
        h.peer().handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, toPeer (at), clock, details);
        juce::ModifierKeys::currentModifiers = {};
        h.pump (5);
    }
    void wheel (juce::Point<int> at, float deltaX, float deltaY, juce::ModifierKeys keys = {})
    {
        wheel (at.toFloat(), deltaX, deltaY, keys);
    }

private:
    void pressNow (juce::Point<float> at, juce::ModifierKeys keys)
    {
        held = keys.withoutMouseButtons();
        juce::ModifierKeys::currentModifiers = held.withFlags (juce::ModifierKeys::leftButtonModifier);
        send (at, juce::ModifierKeys::currentModifiers);
        last = at;
    }
    juce::Point<float> toPeer (juce::Point<float> panel)
    {
        return h.peer().globalToLocal (h.editor().localPointToGlobal (panel));
    }
    void send (juce::Point<float> at, juce::ModifierKeys mods)
    {
        h.peer().handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, toPeer (at), mods,
                                   juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                   clock);
    }

    EditorHarness& h;
    juce::ModifierKeys held;
    juce::Point<float> last;
    juce::int64 clock = juce::Time::currentTimeMillis();
};
} // namespace quav::test
