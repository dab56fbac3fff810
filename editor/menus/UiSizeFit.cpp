#include "editor/menus/UiSizeFit.h"

#include "editor/menus/MainMenuModel.h"
#include "platform/WindowPlacement.h"

#include <algorithm>
#include <cmath>

namespace quav::mainmenu
{
namespace
{
// The host scales a fit is computed for. A host's scale is its display's (1 to 4 in
// practice); one far outside is held at the edge of this range, so the sizes computed from
// it stay far inside an int.
constexpr double kLeastHostScale = 0.1, kMostHostScale = 10.0;
// The largest scale a window is measured at: 2 x the largest host scale, with room.
constexpr float kMostAppliedScale = 64.0f;

double usableHostScale (float hostScale)
{
    // No scale (0 or less, or not a number) counts as 1.
    if (! (hostScale > 0.0f))
        return 1.0;
    return juce::jlimit (kLeastHostScale, kMostHostScale, (double)hostScale);
}

// A row that says something in the menu's header style, as wide as its whole text: the
// framework sizes a header row by the regular menu font but draws it in the bold one, which
// squeezes a long text.
class NoticeRow : public juce::PopupMenu::CustomComponent
{
public:
    explicit NoticeRow (const juce::String& text)
        : juce::PopupMenu::CustomComponent (false)
    {
        setName (text);
    }

    void paint (juce::Graphics& g) override
    {
        getLookAndFeel().drawPopupMenuSectionHeaderWithOptions (g, getLocalBounds(), getName(),
                                                                juce::PopupMenu::Options());
    }

    void getIdealSize (int& width, int& height) override
    {
        auto& look = getLookAndFeel();
        look.getIdealPopupMenuItemSize (getName(), false, -1, width, height);
        height += height / 2;
        // A header's text starts 12 px in and keeps 4 px at its end.
        const auto text = look.getPopupMenuFont().boldened().getStringWidthFloat (getName());
        width = std::max (width, (int)std::ceil (text) + 24);
    }
};

// The size a window of this frame leaves for the panel in `room`; negative when the frame
// alone does not fit. In double: neither side nor frame can overflow it.
double roomFor (int side, int frameBefore, int frameAfter)
{
    return (double)side - (double)frameBefore - (double)frameAfter;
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
        const double w = roomFor (room.getWidth(), frame.getLeft(), frame.getRight());
        const double h = roomFor (room.getHeight(), frame.getTop(), frame.getBottom());
        const double fit = std::min (w / 1400.0, h / 900.0);
        // In steps of 5 %, from the smallest zoom (10 steps) to the largest (40). A hair over
        // the floor keeps an exact fit (20.0 computed as 19.999...) on its step; a step that
        // whole pixels make a pixel too large is one step too large.
        const double floorSteps = std::floor (20.0 * fit / scale + 1.0e-9);
        int steps = (int)juce::jlimit (10.0, 40.0, floorSteps);
        while (steps > 10 && ! uiSizeFits ((float)(steps / 20.0 * scale), room, frame))
            --steps;
        zoom = steps / 20.0;
    }
    return (float)juce::jlimit (0.5, 2.0, zoom);
}

bool uiSizeFits (float appliedScale, juce::Rectangle<int> usable, juce::BorderSize<int> frame)
{
    if (! (appliedScale > 0.0f) || appliedScale > kMostAppliedScale)
        return false;
    // The window's size as the framework makes it: the scaled panel in the whole pixels that
    // hold it, and the frame.
    const auto panel = juce::Rectangle<float> (1400.0f, 900.0f)
                           .transformedBy (juce::AffineTransform::scale (appliedScale))
                           .getSmallestIntegerContainer();
    return panel.getWidth() <= roomFor (usable.getWidth(), frame.getLeft(), frame.getRight()) &&
           panel.getHeight() <= roomFor (usable.getHeight(), frame.getTop(), frame.getBottom());
}

juce::String uiSizeTooLarge (float zoom, float hostScale, std::optional<juce::Rectangle<int>> usable,
                             juce::BorderSize<int> frame)
{
    if (! usable || uiSizeFits (zoom * (float)usableHostScale (hostScale), *usable, frame))
        return {};
    const float fit = uiSizeZoomInWindow (idFitToScreen, usable, hostScale, frame);
    juce::String text ("TOO LARGE FOR THIS SCREEN");
    if (fit < zoom)
        text << "  |  FIT TO THIS SCREEN GIVES " << zoomPercent (fit) << "%";
    return text;
}

juce::String uiSizeStatus (float zoom, float hostScale, std::optional<juce::Rectangle<int>> usable,
                           juce::BorderSize<int> frame)
{
    auto text = "UI SIZE  |  " + juce::String (zoomPercent (zoom)) + "%";
    if (const auto tooLarge = uiSizeTooLarge (zoom, hostScale, usable, frame); tooLarge.isNotEmpty())
        text << "  |  " << tooLarge;
    return text;
}

juce::BorderSize<int> panelWindowFrame (const juce::Component& panel)
{
    const auto frame = quav::platform::frameAround (panel);
    return frame.isEmpty() ? kUnmeasuredWindowFrame : frame;
}

void sayInUiSizeItems (juce::PopupMenu& mainMenu, const juce::String& tooLarge)
{
    if (tooLarge.isEmpty())
        return;
    // The UI size items are the sub-menu that holds "Fit to this screen".
    for (juce::PopupMenu::MenuItemIterator top (mainMenu); top.next();)
    {
        auto& item = top.getItem();
        if (item.subMenu == nullptr)
            continue;
        bool holdsFit = false;
        for (juce::PopupMenu::MenuItemIterator sub (*item.subMenu); sub.next();)
            holdsFit = holdsFit || sub.getItem().itemID == idFitToScreen;
        if (! holdsFit)
            continue;
        juce::PopupMenu said;
        for (juce::PopupMenu::MenuItemIterator sub (*item.subMenu); sub.next();)
        {
            // One row per field: the sub-menu opens beside the main menu, which at the
            // sizes this is said at leaves it little of the screen's width.
            if (sub.getItem().itemID == idFitToScreen)
                for (const auto& field : juce::StringArray::fromTokens (tooLarge, "|", {}))
                {
                    juce::PopupMenu::Item row (field.trim());
                    row.itemID = idInformOnly;
                    row.isEnabled = false;
                    row.customComponent = new NoticeRow (row.text);
                    said.addItem (std::move (row));
                }
            said.addItem (sub.getItem());
        }
        item.subMenu = std::make_unique<juce::PopupMenu> (std::move (said));
        return;
    }
}
} // namespace quav::mainmenu
