#pragma once

// Mouse events at any point of the panel, with modifier keys and either button, through the
// window's peer as the window system sends them: presses, drags, releases, double-clicks
// and wheel turns with deltas in both directions. The keys are down
// (ModifierKeys::currentModifiers) from the press to the release. Event times come from
// one clock shared by every pointer and never going back: each press is a gesture of its
// own (a second after the event before) unless pressAgain or doubleClick makes it the
// next click of the last one, whatever the speed of the machine.
#include "tests/gui/EditorHarness.h"

#include <algorithm>

namespace quav::test
{
class PanelPointer
{
public:
    // `keys` are held for every gesture that names none of its own.
    explicit PanelPointer (EditorHarness& harness, juce::ModifierKeys keys = {})
        : h (harness)
        , defaultKeys (keys.withoutMouseButtons())
    {
    }
    ~PanelPointer() { juce::ModifierKeys::currentModifiers = {}; }

    // A press with the keys given; a right-button flag among them presses the right button.
    template <typename T> void press (juce::Point<T> at, juce::ModifierKeys keys)
    {
        startGesture();
        pressNow (at.toFloat(), keys);
    }
    template <typename T> void press (juce::Point<T> at) { press (at, defaultKeys); }
    // A press 50 ms after the last event, which the framework counts as the next click.
    template <typename T> void pressAgain (juce::Point<T> at)
    {
        step (50);
        pressNow (at.toFloat(), defaultKeys);
    }
    template <typename T> void drag (juce::Point<T> to)
    {
        step (10);
        send (to.toFloat(), held.withFlags (button));
        last = to.toFloat();
    }
    // Lets go where the pointer last was, or at another point without a drag to it.
    void release() { releaseAt (last); }
    template <typename T> void release (juce::Point<T> at) { releaseAt (at.toFloat()); }
    template <typename T> void click (juce::Point<T> at, juce::ModifierKeys keys)
    {
        press (at, keys);
        release();
    }
    template <typename T> void click (juce::Point<T> at) { click (at, defaultKeys); }
    template <typename T> void doubleClick (juce::Point<T> at)
    {
        click (at);
        pressAgain (at);
        release();
    }
    template <typename T> void wheel (juce::Point<T> at, float deltaX, float deltaY, juce::ModifierKeys keys)
    {
        juce::MouseWheelDetails details {};
        details.deltaX = deltaX;
        details.deltaY = deltaY;
        juce::ModifierKeys::currentModifiers = keys.withoutMouseButtons();
        startGesture();
        h.peer().handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, toPeer (at.toFloat()), clock(),
                                   details);
        juce::ModifierKeys::currentModifiers = {};
        h.pump (5);
    }
    template <typename T> void wheel (juce::Point<T> at, float deltaX, float deltaY)
    {
        wheel (at, deltaX, deltaY, defaultKeys);
    }

    // Points written as braces ({ x, y }) are whole panel pixels.
    void press (juce::Point<int> at, juce::ModifierKeys keys) { press<int> (at, keys); }
    void press (juce::Point<int> at) { press<int> (at); }
    void pressAgain (juce::Point<int> at) { pressAgain<int> (at); }
    void drag (juce::Point<int> to) { drag<int> (to); }
    void release (juce::Point<int> at) { release<int> (at); }
    void click (juce::Point<int> at, juce::ModifierKeys keys) { click<int> (at, keys); }
    void click (juce::Point<int> at) { click<int> (at); }
    void doubleClick (juce::Point<int> at) { doubleClick<int> (at); }
    void wheel (juce::Point<int> at, float deltaX, float deltaY, juce::ModifierKeys keys)
    {
        wheel<int> (at, deltaX, deltaY, keys);
    }
    void wheel (juce::Point<int> at, float deltaX, float deltaY) { wheel<int> (at, deltaX, deltaY); }

private:
    void pressNow (juce::Point<float> at, juce::ModifierKeys keys)
    {
        held = keys.withoutMouseButtons();
        button =
            keys.isRightButtonDown() ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier;
        send (at, held.withFlags (button));
        last = at;
    }
    void releaseAt (juce::Point<float> at)
    {
        step (10);
        send (at, held);
        last = at;
        juce::ModifierKeys::currentModifiers = {};
        held = {};
        h.pump (5);
    }
    juce::Point<float> toPeer (juce::Point<float> panel)
    {
        return h.peer().globalToLocal (h.editor().localPointToGlobal (panel));
    }
    void send (juce::Point<float> at, juce::ModifierKeys mods)
    {
        juce::ModifierKeys::currentModifiers = mods;
        h.peer().handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, toPeer (at), mods,
                                   juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                   clock());
    }

    static juce::int64& clock()
    {
        static juce::int64 time = 0;
        return time;
    }
    // A gesture starts a second after the last event (and not before the wall clock); the
    // events within it follow by fixed steps, so a busy machine cannot part them.
    static void startGesture() { clock() = std::max (clock() + 1000, juce::Time::currentTimeMillis()); }
    static void step (juce::int64 ms) { clock() += ms; }

    EditorHarness& h;
    juce::ModifierKeys defaultKeys, held;
    int button = juce::ModifierKeys::leftButtonModifier;
    juce::Point<float> last;
};

// The centre of a child of the editor, in panel coordinates.
inline juce::Point<int> centreOf (QUAVAudioProcessorEditor& e, juce::Component& child)
{
    return e.getLocalArea (&child, child.getLocalBounds()).getCentre();
}
} // namespace quav::test
