// Guards the editor's mouse-listener helpers: a right-click on a knob's text box that does
// not reach the knob's learn menu, a left-click that opens it, the undo delays after a
// release and a wheel move, the ORIGINAL key's right-click acting on another editor, and a
// listener without a callback that does anything at all. Events go through a real window.
#include "editor/EditorHelpers.h"
#include "tests/gui/EditorHarness.h"

#include <gtest/gtest.h>

using namespace quav::editorparts;

namespace
{
// A window with a knob (and its text box) and a plain key, on the desktop.
struct Bench : juce::Component
{
    Bench()
    {
        quav::test::installHostXErrorHandler();
        knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        knob.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 60, 16);
        addAndMakeVisible (knob);
        addAndMakeVisible (key);
        addAndMakeVisible (otherKey);
        setSize (200, 120);
        knob.setBounds (0, 0, 80, 100);
        key.setBounds (100, 0, 80, 30);
        otherKey.setBounds (100, 40, 80, 30);
        // With a title bar: a window without one takes a path of the X11 peer that fails on a
        // bare virtual server (no window manager atoms).
        addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        setVisible (true);
    }

    void send (juce::Component& target, juce::ModifierKeys mods, juce::Point<int> at = {-1, -1})
    {
        const auto local = at.x < 0 ? target.getLocalBounds().getCentre() : at;
        const auto p = getLocalPoint (&target, local).toFloat();
        auto* peer = getPeer();
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, p, mods, 0.0f, 0.0f, juce::Time::currentTimeMillis());
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, p, {}, 0.0f, 0.0f, juce::Time::currentTimeMillis());
    }
    void wheel (juce::Component& target)
    {
        juce::MouseWheelDetails w{0.0f, 0.5f, false, false, false};
        getPeer()->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse,
                                     getLocalPoint (&target, target.getLocalBounds().getCentre()).toFloat(),
                                     juce::Time::currentTimeMillis(), w);
    }

    juce::Slider knob;
    juce::TextButton key{"KEY"}, otherKey{"OTHER"};
};

const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
const juce::ModifierKeys right (juce::ModifierKeys::rightButtonModifier);

juce::Component& textBoxOf (juce::Slider& s)
{
    for (auto* c : s.getChildren())
        if (dynamic_cast<juce::Label*> (c) != nullptr)
            return *c;
    return s;
}
} // namespace

TEST (EditorHelpers, LearnWatcherFindsTheKnobFromItsTextBoxOnRightClickOnly)
{
    Bench bench;
    LearnWatcher watcher;
    bench.addMouseListener (&watcher, true);
    bench.send (textBoxOf (bench.knob), right); // no callback yet: nothing happens

    juce::Array<juce::Slider*> learned;
    watcher.onLearn = [&learned] (juce::Slider& s) { learned.add (&s); };
    auto& textBox = textBoxOf (bench.knob);
    ASSERT_NE (&textBox, &bench.knob) << "the knob has no text box";

    bench.send (textBox, right);
    bench.send (bench.knob, right);
    bench.send (bench.knob, left);
    bench.send (bench.key, right);
    bench.removeMouseListener (&watcher);

    ASSERT_EQ (learned.size(), 2);
    EXPECT_EQ (learned[0], &bench.knob);
    EXPECT_EQ (learned[1], &bench.knob);
}

TEST (EditorHelpers, UndoWatcherAsksLaterAfterAWheelThanAfterARelease)
{
    Bench bench;
    UndoWatcher watcher;
    bench.addMouseListener (&watcher, true);
    bench.send (bench.key, left); // no callback: nothing
    std::vector<int> delays;
    watcher.onGesture = [&delays] (int ms) { delays.push_back (ms); };
    bench.send (bench.key, left);
    bench.wheel (bench.knob);
    bench.removeMouseListener (&watcher);
    EXPECT_EQ (delays, (std::vector<int>{250, 700}));
}

TEST (EditorHelpers, EachOriginalMenuActsOnlyOnItsOwnKeyAndOnlyOnRightClick)
{
    // Two ORIGINAL keys, as with two plug-in instances open: each reports to its own menu.
    Bench bench;
    OriginalMenu firstMenu, secondMenu;
    int firstCalls = 0, secondCalls = 0;
    bench.key.addMouseListener (&firstMenu, false);
    bench.send (bench.key, right); // no callback yet: nothing
    firstMenu.onRightClick = [&firstCalls] (const juce::MouseEvent&) { ++firstCalls; };
    secondMenu.onRightClick = [&secondCalls] (const juce::MouseEvent&) { ++secondCalls; };
    bench.otherKey.addMouseListener (&secondMenu, false);

    bench.send (bench.key, right);
    bench.send (bench.key, left);
    bench.send (bench.otherKey, right);
    bench.send (bench.otherKey, right);
    bench.key.removeMouseListener (&firstMenu);
    bench.otherKey.removeMouseListener (&secondMenu);

    EXPECT_EQ (firstCalls, 1);
    EXPECT_EQ (secondCalls, 2);
}
