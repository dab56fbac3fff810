#pragma once

#include "tests/gui/EditorHarness.h"

namespace quav::test
{
// The mouse moves (no button) to the middle of `target`, as the window system reports it.
// The window system's own pointer may report a move meanwhile (a window of a test running
// beside this one on the same display is shown or closed under it): the move is sent again
// until the mouse is over the target.
inline void hover (EditorHarness& h, juce::Component& target)
{
    const auto screen = target.getScreenBounds().getCentre().toFloat();
    EXPECT_TRUE (waitUntil (
        "the mouse to rest over the target",
        [&]
        {
            h.peer().handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, h.peer().globalToLocal (screen),
                                       juce::ModifierKeys(), juce::MouseInputSource::defaultPressure,
                                       juce::MouseInputSource::defaultOrientation, juce::Time::getMillisecondCounter());
            auto* under = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();
            return under == &target || target.isParentOf (under);
        }));
    h.pump (5);
}
} // namespace quav::test
