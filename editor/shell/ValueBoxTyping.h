#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Typing into a value box: the box under a knob, a fader or the tempo bar that a click opens
// for typing. Return, Escape or a click elsewhere closes it and gives the keyboard back to
// the panel, and a value taken from it is reported at once. The box is the slider's own
// label, which the slider makes anew whenever the look changes; so one listener watches the
// panel's nested mouse events and gives each label its hooks when a press reaches it.
// Message thread.
namespace quav::valueboxes
{
// Runs when text typed into `knob`'s box is taken: `take` makes the slider read it and run
// its own value callback (when the value changed), so the watcher can see what that
// callback did and act after it.
using TypedValueTaker = std::function<void (juce::Slider& knob, const std::function<void()>& take)>;

// Starts watching every value box below `panel`; `valueTyped` wraps each typed value's take.
void watch (juce::Component& panel, TypedValueTaker valueTyped);

// Before the panel's children go: a box that closes in the teardown calls nothing.
void stopWatching (juce::Component& panel);
} // namespace quav::valueboxes
