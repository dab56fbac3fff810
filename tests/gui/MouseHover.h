#pragma once

#include "tests/gui/EditorHarness.h"

namespace quav::test
{
// The mouse moves (no button) to the middle of `target`, as the window system reports it.
// The window system's own pointer may report a move meanwhile (a window of a test running
// beside this one on the same display is shown or closed under it): the move is sent again
// until the mouse is over the target, a few times at most.
inline void hover (EditorHarness& h, juce::Component& target)
{
    const auto screen = target.getScreenBounds().getCentre().toFloat();
    for (int attempt = 0; attempt < 10; ++attempt)
    {
        h.peer().handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, h.peer().globalToLocal (screen),
                                   juce::ModifierKeys(), juce::MouseInputSource::defaultPressure,
                                   juce::MouseInputSource::defaultOrientation, juce::Time::getMillisecondCounter());
        h.pump (5);
        auto* under = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();
        if (under == &target || target.isParentOf (under))
            return;
    }
}
} // namespace quav::test
