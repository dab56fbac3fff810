#include "editor/menus/UiSizeFit.h"

#include "editor/menus/MainMenuModel.h"

#include <algorithm>
#include <cmath>

namespace quav::mainmenu
{
namespace
{
double usableHostScale (float hostScale)
{
    return hostScale > 0.0f && std::isfinite (hostScale) ? hostScale : 1.0;
}
} // namespace

float uiSizeZoomInWindow (int id, std::optional<juce::Rectangle<int>> usable, float hostScale,
                          juce::BorderSize<int> frame)
{
    double zoom = 1.0;
    if (id >= idFirstUiSize && id < idFirstUiSize + (int)std::size (kUiSizeSteps))
    {
        zoom = kUiSizeSteps[id - idFirstUiSize] / 100.0;
    }
    else if (id == idFitToScreen)
    {
        const double scale = usableHostScale (hostScale);
        const auto room = usable.value_or (juce::Rectangle<int> (1400, 900));
        const double w = room.getWidth() - frame.getLeftAndRight();
        const double h = room.getHeight() - frame.getTopAndBottom();
        const double fit = std::min (w / 1400.0, h / 900.0);
        // In steps of 5 %. A hair over the floor keeps an exact fit (20.0 computed as
        // 19.999...) on its step; a step that whole pixels make a pixel too large is one
        // step too large.
        int steps = (int)std::floor (20.0 * fit / scale + 1.0e-9);
        while (steps > 10 && ! uiSizeFits ((float)(steps / 20.0 * scale), room, frame))
            --steps;
        zoom = steps / 20.0;
    }
    return (float)juce::jlimit (0.5, 2.0, zoom);
}

bool uiSizeFits (float appliedScale, juce::Rectangle<int> usable, juce::BorderSize<int> frame)
{
    // The window's size as the framework makes it: the scaled panel in the whole pixels that
    // hold it, and the frame.
    const auto panel = juce::Rectangle<float> (1400.0f, 900.0f)
                           .transformedBy (juce::AffineTransform::scale (appliedScale))
                           .getSmallestIntegerContainer();
    return panel.getWidth() + frame.getLeftAndRight() <= usable.getWidth() &&
           panel.getHeight() + frame.getTopAndBottom() <= usable.getHeight();
}

juce::String uiSizeStatus (float zoom, float hostScale, std::optional<juce::Rectangle<int>> usable,
                           juce::BorderSize<int> frame)
{
    auto text = "UI SIZE  |  " + juce::String (zoomPercent (zoom)) + "%";
    if (! usable || uiSizeFits (zoom * (float)usableHostScale (hostScale), *usable, frame))
        return text;
    const float fit = uiSizeZoomInWindow (idFitToScreen, usable, hostScale, frame);
    text << "  |  TOO LARGE FOR THIS SCREEN";
    if (fit < zoom)
        text << "  |  FIT TO THIS SCREEN GIVES " << zoomPercent (fit) << "%";
    return text;
}
} // namespace quav::mainmenu
