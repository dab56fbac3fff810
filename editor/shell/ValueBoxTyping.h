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
// Starts watching every value box below `panel`. `valueTyped` runs once a typed value has
// been taken by its slider (after the slider's own value callback).
void watch (juce::Component& panel, std::function<void()> valueTyped);

// Before the panel's children go: a box that closes in the teardown calls nothing.
void stopWatching (juce::Component& panel);
} // namespace quav::valueboxes
