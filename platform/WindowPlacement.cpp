#include "platform/WindowPlacement.h"

#include "platform/DesktopWorkArea.h"

namespace quav::platform
{
namespace
{
// The frame the window manager draws around the window, as far as it has told (a bare X
// server has no window manager and no frame). The framework asks the manager only for
// windows with the system's title bar; the manager may frame ours too.
juce::BorderSize<int> managerFrame (const juce::Component& window)
{
    if (const auto frame = windowManagerFrame (window))
        return *frame;
    if (auto* peer = window.getPeer())
        if (const auto frame = peer->getFrameSizeIfPresent())
            return *frame;
    return {};
}

// The position on one axis that puts [start, start + length) inside [low, high), or its
// start at `low` when it is longer than that.
int keptInside (int start, int length, int low, int high)
{
    return juce::jlimit (low, juce::jmax (low, high - length), start);
}
} // namespace

juce::Rectangle<int> outerWindowArea (const juce::Component& window)
{
    return managerFrame (window).addedTo (window.getScreenBounds());
}

bool keepInsideWorkArea (juce::Component& window)
{
    if (! window.isOnDesktop())
        return false;
    const auto outer = outerWindowArea (window);
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (outer);
    if (display == nullptr)
        return false;
    const auto area = usableArea (*display);
    const int x = keptInside (outer.getX(), outer.getWidth(), area.getX(), area.getRight());
    const int y = keptInside (outer.getY(), outer.getHeight(), area.getY(), area.getBottom());
    if (x == outer.getX() && y == outer.getY())
        return false;
    window.setTopLeftPosition (window.getPosition() + juce::Point<int> (x - outer.getX(), y - outer.getY()));
    return true;
}

juce::BorderSize<int> frameAround (const juce::Component& inner)
{
    auto* top = inner.getTopLevelComponent();
    // The inner component's area in its window, its own transform (the zoom) included.
    const auto placed = top->getLocalArea (&inner, inner.getLocalBounds());
    const juce::BorderSize<int> window (placed.getY(), placed.getX(), top->getHeight() - placed.getBottom(),
                                        top->getWidth() - placed.getRight());
    return window.addedTo (managerFrame (*top));
}
} // namespace quav::platform
