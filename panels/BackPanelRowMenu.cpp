/*
 * Copies, pastes, doubles and clears whole rows from a context menu, and hands a pattern to the
 * DAW as a MIDI file. The menu is built for one row and answers later with an id, which
 * applyRowMenuChoice carries out. The clipboard is the step records together with their length and
 * source row; a negative source means it is empty. Exporting is separate: it builds the clip,
 * writes it to disk and then starts a file drag.
 */
#include "panels/QuavBackPanel.h"

#include "panels/MidiClip.h"
#include "processor/PluginProcessor.h"

#include <optional>

// The row menu with its one-row clipboard, and the MIDI clip drag-out.

namespace
{
// The ids start at 1 because a closed menu returns 0. applyRowMenuChoice checks them as a range
// and treats whatever is left as rowClear, so a new choice needs a branch of its own and a place
// inside the range.
enum RowChoice
{
    rowCopy = 1,
    rowPaste = 2,
    rowDouble = 3,
    rowClear = 4
};
// Twice 32 is 64, the full grid; a longer row has no room for its second half.
constexpr int kMaxDoubledLength = 32;
} // namespace

juce::PopupMenu QuavBackPanel::rowMenu (int row) const
{
    const int length = trackLength (row);
    const juce::String t (row + 1);
    juce::PopupMenu menu;
    menu.addSectionHeader ("T" + t + "  |  ROW");
    menu.addItem (rowCopy, "COPY ROW  (steps, locks, LENGTH " + juce::String (length) + ")");
    menu.addItem (rowPaste,
                  clipboardSource < 0 ? juce::String ("PASTE ROW")
                                      : "PASTE ROW  (from T" + juce::String (clipboardSource + 1) + ")",
                  clipboardSource >= 0);
    menu.addItem (rowDouble,
                  "DOUBLE  (1-" + juce::String (length) + " again after it: LENGTH " + juce::String (2 * length) + ")",
                  length <= kMaxDoubledLength);
    menu.addSeparator();
    menu.addItem (rowClear, "CLEAR ROW  (steps and what is on them)");
    return menu;
}

void QuavBackPanel::showRowMenu (int row)
{
    rowMenu (row).showMenuAsync (juce::PopupMenu::Options().withMousePosition(),
                                 [safe = juce::WeakReference<QuavBackPanel> (this), row] (int id)
                                 {
                                     if (safe != nullptr)
                                         safe->applyRowMenuChoice (row, id);
                                 });
}

void QuavBackPanel::applyRowMenuChoice (int row, int id)
{
    // Also ends a menu closed without a choice, whose id is 0.
    if (! quav::validTrack (row) || id < rowCopy || id > rowClear)
        return;
    const int length = trackLength (row);
    const juce::String t (row + 1);
    juce::String text;
    // A row is read or written whole: a scene the render recalls meanwhile comes before or
    // after it, never between two of its steps.
    std::optional<QUAVAudioProcessor::LiveTracksHold> hold (std::in_place, processor);
    if (id == rowCopy)
    {
        // Takes all 64 steps, including those past the length, so a pasted row shows them again
        // when its LENGTH is drawn out.
        for (int s = 0; s < 64; ++s)
            rowClipboard[(size_t)s] = quav::readStepRecord (processor, row, s);
        clipboardLength = length;
        clipboardSource = row;
        text = "COPIED T" + t + "  |  right-click another row > PASTE ROW";
    }
    else if (id == rowPaste)
    {
        // The menu greys out these cases, but the method checks again for itself. An early return
        // releases the hold through its destructor.
        if (clipboardSource < 0)
            return;
        for (int s = 0; s < 64; ++s)
            quav::writeStepRecord (processor, row, s, rowClipboard[(size_t)s]);
        setLength (row, juce::jlimit (1, 64, clipboardLength));
        text = "PASTED T" + juce::String (clipboardSource + 1) + " ONTO T" + t;
    }
    else if (id == rowDouble)
    {
        if (length > kMaxDoubledLength)
            return;
        // Source steps 0..length - 1 and target steps from length on never overlap: at length 16,
        // step 0 goes to 16 and step 15 to 31. Steps from twice the length on stay as they are.
        for (int s = 0; s < length; ++s)
            quav::writeStepRecord (processor, row, length + s, quav::readStepRecord (processor, row, s));
        setLength (row, 2 * length);
        text = "T" + t + " DOUBLED  |  LENGTH " + juce::String (2 * length);
    }
    else
    {
        // Writes default records to all 64 steps and leaves the row's LENGTH alone.
        for (int s = 0; s < 64; ++s)
            quav::writeStepRecord (processor, row, s, quav::StepRecord {});
        text = "T" + t + " CLEARED";
    }
    // The hold covers only the reading and writing of steps; it ends before the repaint and the
    // notifications so that they do not run under it.
    hold.reset();
    repaint();
    changedNow();
    status ("BACK PANEL  |  " + text + "  |  UNDO TAKES IT BACK");
}

void QuavBackPanel::exportMidiClip (int source)
{
    namespace clip = quav::midiclip;
    const auto bytes = clip::buildMidiClip (processor, source);
    const auto name = clip::clipName (processor, source);
    const auto written = clip::writeClipFile (clip::clipFolder(), name, bytes);
    // The drag passes on a file, not bytes, so without a written file there is nothing to drag.
    if (! written.ok)
    {
        status ("MIDI CLIP  |  COULD NOT WRITE " + written.file.getFullPathName());
        return;
    }
    status ("MIDI  |  " + name.toUpperCase() + "  |  DROP IT ON A MIDI TRACK IN THE DAW");
    // With no drag handler set, the clip is still written and the status line shown.
    if (startFileDrag)
        startFileDrag (written.file);
}
