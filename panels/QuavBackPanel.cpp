/*
 * Turns mouse gestures into edits of the processor's step fields and keeps the play position on
 * screen. mouseDown decides what a press means and records it in dragOutSource, lengthDragRow or
 * paintRow; mouseDrag carries on with whichever is set, and mouseUp clears all three. Edits on the
 * way just raise changed, which mouseUp turns into a single onChanged. The timer compares each
 * track's step with the last one seen and repaints the rows that differ.
 */
#include "panels/QuavBackPanel.h"

#include "processor/PluginProcessor.h"

// Construction, mouse gestures and the play-position timer of the back panel.

using namespace quav::backpanel;

QuavBackPanel::QuavBackPanel (QUAVAudioProcessor& p)
    : processor (p)
{
    // -2 is neither a step nor the -1 used for a stopped transport, so the first timer tick
    // repaints every row.
    lastPlayStep.fill (-2);
    // The false argument lets the drop target copy the file but not move it away.
    startFileDrag = [] (const juce::File& file)
    { juce::DragAndDropContainer::performExternalDragDropOfFiles ({ file.getFullPathName() }, false); };

    deviceButton.setTooltip (
        "MIDI OUT device: QUAV plays this Elektron box (each track's notes, locks and knob moves).");
    deviceButton.onClick = [this] { showDeviceMenu(); };
    addAndMakeVisible (deviceButton);
    for (int t = 0; t < 16; ++t)
    {
        const juce::String n (t + 1);
        auto& channel = channelButtons[(size_t)t];
        channel.setTooltip ("Track " + n +
                            " MIDI channel: AUTO = the device's own (track N on channel N), 1-16, or OFF (sends "
                            "nothing).");
        channel.onClick = [this, t] { showChannelMenu (t); };
        addAndMakeVisible (channel);
        auto& note = noteButtons[(size_t)t];
        note.setTooltip ("Track " + n + " MIDI note: AUTO = the device's own, or a fixed note (step pitch is added).");
        note.onClick = [this, t] { showNoteMenu (t); };
        addAndMakeVisible (note);
    }
}

QuavBackPanel::~QuavBackPanel() = default;

void QuavBackPanel::resized()
{
    const int a = geometry().keyPitch();
    deviceButton.setBounds (40, 626, 236, 26);
    for (int t = 0; t < 16; ++t)
    {
        channelButtons[(size_t)t].setBounds (326 + t * a, 546, a - 4, 22);
        noteButtons[(size_t)t].setBounds (326 + t * a, 596, a - 4, 22);
    }
}

void QuavBackPanel::status (const juce::String& text)
{
    if (showStatus)
        showStatus (text);
}

void QuavBackPanel::changedNow()
{
    if (onChanged)
        onChanged();
}

// Clamped to 1..64 because callers use it as a position on a grid of 64 steps.
int QuavBackPanel::trackLength (int track) const
{
    return juce::jlimit (1, 64, processor.sequenceLength[(size_t)track].load());
}

void QuavBackPanel::setLength (int track, int length)
{
    processor.setSequenceLength (track, length);
}

void QuavBackPanel::mouseMove (const juce::MouseEvent& e)
{
    const auto g = geometry();
    const auto p = e.getPosition();
    const int row = g.rowAt (p);
    // The length edge is tested first, here and in mouseDown, so the cursor shown agrees with what
    // a press would do.
    if (row >= 0 && g.onLengthEdge (p, trackLength (row)))
        setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);
    else if (g.onDragOutKey (p) || (row >= 0 && p.x < kNameColumnRight))
        setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    else
        setMouseCursor (juce::MouseCursor::NormalCursor);
}

void QuavBackPanel::mouseDown (const juce::MouseEvent& e)
{
    // -2 means no drag-out, -1 all tracks as one clip, and 0 or more the row to export.
    dragOutSource = -2;
    const auto g = geometry();
    const auto p = e.getPosition();
    const bool right = e.mods.isPopupMenu();
    if (g.onDragOutKey (p) && ! right)
    {
        dragOutSource = -1;
        status ("BACK PANEL  |  DRAG INTO THE DAW: ALL 16 TRACKS AS ONE MIDI CLIP (T1 = C1 .. T16 = D#2, FOR A DRUM "
                "RACK)");
        return;
    }
    const int row = g.rowAt (p);
    if (row < 0)
        return;
    if (right)
    {
        showRowMenu (row);
        return;
    }
    // Has to come before the grid test, or grabbing the edge could toggle the step under it. The
    // press alone changes nothing; the length moves in mouseDrag.
    if (g.onLengthEdge (p, trackLength (row)))
    {
        lengthDragRow = row;
        return;
    }
    if (p.x < kGridLeft)
    {
        if (p.x >= kMuteLeft && p.x <= kMuteRight)
        {
            auto& mute = processor.mute[(size_t)row];
            mute.store (! mute.load());
            changed = true;
        }
        else
        {
            // The same press selects the row and arms its export, which starts once the pointer
            // has moved far enough. Selecting is no edit, so changed stays as it is.
            selectedRow = row;
            dragOutSource = row;
            if (onSelectTrack)
                onSelectTrack (row);
        }
        repaint();
        return;
    }
    if (g.onGrid (p))
        clickOnGrid (e, row, g.stepAt (p.x));
}

void QuavBackPanel::clickOnGrid (const juce::MouseEvent& e, int row, int step)
{
    const auto i = (size_t)quav::stepIndex (row, step);
    const auto where = "BACK PANEL  |  T" + juce::String (row + 1) + "  STEP " + juce::String (step + 1);
    // Alt is tested before Shift, and Shift before Command. Alt returns before changed is set,
    // since listening is not an edit.
    if (e.mods.isAltDown())
    {
        processor.pendingStepAudition.store (quav::stepIndex (row, step));
        status (where + "  |  PREVIEW");
        return;
    }
    if (e.mods.isShiftDown())
    {
        if (onStepShiftClick)
            onStepShiftClick (row, step);
        selectedRow = row;
    }
    else if (e.mods.isCommandDown())
    {
        const bool wasAccented = processor.accents[i].load();
        processor.accents[i].store (! wasAccented);
        // An accent on a silent step switches the step on too; taking the accent away leaves the
        // step on.
        if (! wasAccented && ! processor.pattern[i].load())
            processor.pattern[i].store (true);
        status (where + (wasAccented ? "  NO ACCENT" : "  ACCENT"));
    }
    else
    {
        paintRow = row;
        // The first step's new value becomes the brush: pressing on an empty step makes the whole
        // stroke set steps, pressing on a filled one makes it clear them. Accent and Shift clicks
        // leave paintRow at -1, so dragging on from them paints nothing.
        paintValue = ! processor.pattern[i].load();
        processor.pattern[i].store (paintValue);
    }
    changed = true;
    repaint();
}

void QuavBackPanel::mouseDrag (const juce::MouseEvent& e)
{
    if (dragOutSource >= -1 && juce::roundToInt (e.getDistanceFromDragStart()) >= 7)
    {
        const int source = dragOutSource;
        dragOutSource = -2; // one gesture exports once
        exportMidiClip (source);
        return;
    }
    const auto g = geometry();
    const auto p = e.getPosition();
    if (lengthDragRow >= 0)
    {
        const int current = trackLength (lengthDragRow);
        // Nothing is stored or announced until the pointer reaches another length.
        const int n = g.lengthAt (p.x, current);
        if (n == current)
            return;
        setLength (lengthDragRow, n);
        changed = true;
        status ("BACK PANEL  |  T" + juce::String (lengthDragRow + 1) + "  LENGTH " + juce::String (n));
        repaint();
        return;
    }
    if (paintRow >= 0 && g.onGrid (p))
    {
        // The row comes from the pointer, not from paintRow, which lets one stroke cross rows;
        // paintRow merely says that a stroke is under way.
        const auto i = (size_t)quav::stepIndex (g.rowAt (p), g.stepAt (p.x));
        if (processor.pattern[i].load() != paintValue)
        {
            processor.pattern[i].store (paintValue);
            changed = true;
            repaint();
        }
    }
}

void QuavBackPanel::mouseUp (const juce::MouseEvent&)
{
    paintRow = -1;
    lengthDragRow = -1;
    dragOutSource = -2;
    if (changed)
    {
        // Lowered before the callback, so the next gesture starts clean whatever onChanged does.
        changed = false;
        changedNow();
    }
}

void QuavBackPanel::timerCallback()
{
    const bool running = processor.transportRunning.load();
    for (int t = 0; t < 16; ++t)
    {
        // Stopping turns the step into -1, which differs from the last step played, so each such
        // row is repainted once more and then left alone.
        const int step = running ? processor.currentStepPerTrack[(size_t)t].load() : -1;
        if (step == lastPlayStep[(size_t)t])
            continue;
        lastPlayStep[(size_t)t] = step;
        repaint (juce::Rectangle<int> (24, kRowTop + kRowPitch * t, getWidth() - 48, kRowPitch)
                     .getIntersection (getLocalBounds()));
    }
}
