/*
 * Polls the desktop's mouse sources afresh on each call and keeps no state.
 */
#include "editor/shell/MouseState.h"

namespace quav::mouse
{
bool mainButtonHeld()
{
    const auto& sources = juce::Desktop::getInstance().getMouseSources();
    for (const auto& source : sources)
        if (source.isMouse())
            return source.isDragging();
    // With no sources this gives false before element 0 is read.
    return ! sources.isEmpty() && sources.getReference (0).isDragging();
}

bool holds (const juce::Component& control)
{
    for (const auto& source : juce::Desktop::getInstance().getMouseSources())
    {
        if (! source.isDragging())
            continue;
        const auto* under = source.getComponentUnderMouse();
        // isParentOf matches children at any depth but not the control itself, hence the equality
        // test.
        if (under == &control || (under != nullptr && control.isParentOf (under)))
            return true;
    }
    return false;
}
} // namespace quav::mouse
