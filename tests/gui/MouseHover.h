#pragma once

#include "tests/gui/EditorHarness.h"

namespace quav::test
{
// The mouse moves (no button) to the middle of `target`, as the window system reports it.
inline void hover (EditorHarness& h, juce::Component& target)
{
    const auto screen = target.getScreenBounds().getCentre().toFloat();
    h.peer().handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, h.peer().globalToLocal (screen),
                               juce::ModifierKeys(), juce::MouseInputSource::defaultPressure,
                               juce::MouseInputSource::defaultOrientation, juce::Time::getMillisecondCounter());
    h.pump (5);
}
} // namespace quav::test
