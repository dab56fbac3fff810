/*
 * Shows the undo steps as a list and passes clicks on to the owner through callbacks. The list
 * asks this panel, as its model, for the row count and for the painting of each row, and both read
 * the callbacks afresh. Since nothing is cached, the owner calls refresh() after the history
 * changes, or the list and the keys go on showing the earlier state.
 */
#include "project/QuavHistoryPanel.h"

namespace
{
constexpr juce::uint32 kFace = 0xff1a1917, kOddRow = 0xff161514, kSelectedRow = 0xff2d2c28, kAccent = 0xffc8db45;
constexpr juce::uint32 kNumber = 0xff77756b, kLabel = 0xffefeee9, kDim = 0xff9e9c94;
constexpr int kMaxSteps = 50;

void drawLine (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area, juce::Justification j)
{
    g.drawText (text, area, j, true);
}
} // namespace

QuavHistoryPanel::QuavHistoryPanel()
{
    // The callback is tested at the click, not here, because the owner can only assign it once the
    // panel is constructed.
    undoButton.onClick = [this]
    {
        if (onUndo)
            onUndo();
    };
    redoButton.onClick = [this]
    {
        if (onRedo)
            onRedo();
    };
    closeButton.onClick = [this]
    {
        if (onClose)
            onClose();
    };
    addAndMakeVisible (list);
    addAndMakeVisible (undoButton);
    addAndMakeVisible (redoButton);
    addAndMakeVisible (closeButton);
}

QuavHistoryPanel::~QuavHistoryPanel()
{
    // Members are destroyed in reverse order, so the list outlives the callbacks declared after
    // it. Detaching it first keeps it from asking a half-destroyed model for rows.
    list.setModel (nullptr);
}

void QuavHistoryPanel::refresh()
{
    // updateContent() picks up a changed row count; the repaint is needed as well, since labels
    // and ages can change while the count stays the same.
    list.updateContent();
    list.repaint();
    undoButton.setEnabled (undoCount && undoCount() > 0);
    redoButton.setEnabled (redoCount && redoCount() > 0);
    repaint();
}

juce::String QuavHistoryPanel::ageText (juce::int64 seconds)
{
    // Whole units are rounded down: 60 gives "1 min ago", 3599 gives "59 min ago" and 7199 gives
    // "1 h ago". Negative values take this first branch.
    if (seconds <= 59)
        return juce::String (seconds) + " s ago";
    if (seconds > 3599)
        return juce::String (seconds / 3600) + " h ago";
    return juce::String (seconds / 60) + " min ago";
}

juce::String QuavHistoryPanel::infoLine (int undo, int redo)
{
    // kMaxSteps is only quoted in the text; nothing in this panel limits the history to it.
    auto line = juce::String (undo) + (undo == 1 ? " change" : " changes") + " you can go back (up to " +
                juce::String (kMaxSteps) + ")";
    if (redo >= 1)
        line << "  |  " << redo << " you can redo";
    return line + "  |  click one to go back to just before it";
}

int QuavHistoryPanel::getNumRows()
{
    return undoCount ? std::max (undoCount(), 0) : 0;
}

void QuavHistoryPanel::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    // The count is read again here, so a row that has left the history since the last refresh() is
    // not passed to labelForRow.
    if (! labelForRow || row < 0 || row >= getNumRows())
        return;
    g.fillAll (juce::Colour (selected ? kSelectedRow : (row % 2 == 0 ? kFace : kOddRow)));
    const auto left = juce::Justification::centredLeft;

    g.setFont (juce::Font (11.0f, juce::Font::bold));
    g.setColour (juce::Colour (row == 0 ? kAccent : kNumber));
    drawLine (g, juce::String (row + 1), { 8, 0, 26, height }, left);

    // A change touching many things has a long label: it wraps onto two lines in a smaller
    // size instead of losing its end.
    const auto label = labelForRow (row);
    // The label ends at width - 102, six pixels before the age column that starts at width - 96.
    const juce::Rectangle<int> labelArea (38, 0, width - 140, height);
    g.setColour (juce::Colour (kLabel));
    if (juce::Font (13.0f).getStringWidthFloat (label) <= (float)labelArea.getWidth())
    {
        g.setFont (juce::Font (13.0f));
        drawLine (g, label, labelArea, left);
    }
    else
    {
        g.setFont (juce::Font (11.0f));
        g.drawFittedText (label, labelArea.reduced (0, 2), left, 2, 0.85f);
    }

    const juce::int64 made = timeForRow ? timeForRow (row) : 0;
    const juce::int64 now = currentTimeMs ? currentTimeMs() : juce::Time::currentTimeMillis();
    // Truncated toward zero, as a clock set back gives a small negative age.
    const auto seconds = (juce::int64)((double)(now - made) * 0.001);
    g.setFont (juce::Font (11.0f));
    g.setColour (juce::Colour (kDim));
    drawLine (g, ageText (seconds), { width - 96, 0, 88, height }, juce::Justification::centredRight);
}

void QuavHistoryPanel::listBoxItemClicked (int row, const juce::MouseEvent&)
{
    // The list's row goes out unconverted, with 0 as the newest step; turning it into an undo step
    // is up to the callback.
    if (goBackToRow)
        goBackToRow (row);
}

void QuavHistoryPanel::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (kFace));
    g.setColour (juce::Colour (kAccent));
    g.fillRect (20, 16, 48, 3);
    g.setFont (juce::Font (22.0f, juce::Font::bold));
    g.setColour (juce::Colour (kLabel));
    drawLine (g, "HISTORY", { 20, 22, 300, 30 }, juce::Justification::centredLeft);
    g.setFont (juce::Font (11.0f));
    g.setColour (juce::Colour (kDim));
    drawLine (g, infoLine (undoCount ? undoCount() : 0, redoCount ? redoCount() : 0), { 20, 50, 520, 16 },
              juce::Justification::centredLeft);
}

void QuavHistoryPanel::resized()
{
    // The layout is fixed and does not follow the component's size. The list ends at y 416, 14
    // pixels above the keys.
    list.setBounds (20, 76, 520, 340);
    undoButton.setBounds (20, 430, 80, 28);
    redoButton.setBounds (106, 430, 80, 28);
    closeButton.setBounds (460, 430, 80, 28);
}
