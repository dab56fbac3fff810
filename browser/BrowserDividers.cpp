#include "browser/QuavBrowser.h"

// The three handles that resize the side columns. A drag changes the width live; the
// stored widths are written on release (not on every move) and at once after a
// double-click.

using namespace quav::browser;

namespace
{
constexpr juce::uint32 kActive = 0xffc8db45;
constexpr juce::uint32 kIdle = 0xff57564f;
} // namespace

QuavBrowser::Divider::Divider (QuavBrowser& browser, int columnIndex)
    : owner (browser)
    , column (columnIndex)
{
    setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);
    // The look follows the mouse over it.
    setRepaintsOnMouseActivity (true);
}

void QuavBrowser::Divider::mouseDown (const juce::MouseEvent&)
{
    dragStartWidth = owner.columnWidths[(size_t)column];
}

void QuavBrowser::Divider::mouseDrag (const juce::MouseEvent& e)
{
    const int dx = juce::roundToInt (e.position.x - e.mouseDownPosition.x);
    // Divider 0 sits on the right edge of its column, the others on the left edge of theirs.
    owner.columnWidths[(size_t)column] = column == 0 ? dragStartWidth + dx : dragStartWidth - dx;
    owner.applyColumnRules();
    owner.resized();
    owner.repaint();
}

void QuavBrowser::Divider::mouseUp (const juce::MouseEvent&)
{
    owner.saveColumnWidths();
}

void QuavBrowser::Divider::mouseDoubleClick (const juce::MouseEvent&)
{
    owner.columnWidths[(size_t)column] = kDefaultColumnWidths[(size_t)column];
    owner.applyColumnRules();
    owner.resized();
    owner.repaint();
    owner.saveColumnWidths();
}

void QuavBrowser::Divider::paint (juce::Graphics& g)
{
    bool active = false;
    for (const auto& source : juce::Desktop::getInstance().getMouseSources())
        if (source.getComponentUnderMouse() == this && (source.isDragging() || ! source.isTouch()))
            active = true;

    const float w = static_cast<float> (getWidth()), h = static_cast<float> (getHeight());
    g.setColour (owner.skinned (active ? kActive : kIdle, active ? 0xe6 : 0x80));
    if (active)
        g.fillRect (juce::Rectangle<float> (w / 2.0f - 1.0f, 0.0f, 2.0f, h));
    else
        g.fillRect (juce::Rectangle<float> (w / 2.0f - 0.5f, 0.0f, 1.0f, h));
    for (const float dy : { -7.0f, 0.0f, 7.0f })
        g.fillEllipse (w / 2.0f - 1.5f, h / 2.0f + dy - 1.5f, 3.0f, 3.0f);
}

void QuavBrowser::saveColumnWidths()
{
    if (saveBrowserColumns)
        saveBrowserColumns (columnWidthsText (columnWidths));
}
