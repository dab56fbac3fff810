/*
 * Builds the menu, shows it without blocking and applies the choice to the selected track. Both
 * choices change the slice data under sampleLock, then share the same refreshes and a single
 * history push, which the early returns skip. Removing a slice also moves pitches and step
 * addresses, because both refer to slices by index.
 */
#include "editor/PluginEditor.h"

#include "processor/PluginProcessor.h"

// The slice marker's right-click menu: remove a slice (it merges into the one before it,
// and the steps that played it play that one), or put every slice back to the even grid or
// the automatic map. Each result is one undo step of its own.

namespace
{
enum SliceMenuId
{
    // Starts at 1 because JUCE reports 0 when a menu is dismissed without a choice.
    removeSlice = 1,
    resetSlices
};
} // namespace

juce::PopupMenu QUAVAudioProcessorEditor::sliceMenu (int marker) const
{
    juce::PopupMenu menu;
    menu.addSectionHeader ("SLICE " + juce::String (marker + 1));
    // The first slice has none before it, so its item is disabled. Marker 3 is titled slice 4 and
    // merges into slice 3.
    menu.addItem (removeSlice, "Remove this slice (merges into slice " + juce::String (marker == 0 ? 1 : marker) + ")",
                  marker != 0);
    menu.addItem (resetSlices, "Reset all slices (even grid / auto map)",
                  trackSelected() && audioProcessor.hasEditedSlices (selectedTrack));
    return menu;
}

void QUAVAudioProcessorEditor::showSliceMenu (int marker)
{
    // The menu returns its result later, when the editor may be gone; the SafePointer is null by
    // then.
    juce::Component::SafePointer<QUAVAudioProcessorEditor> editor (this);
    sliceMenu (marker).showMenuAsync (juce::PopupMenu::Options().withMousePosition(),
                                      [editor, marker] (int id)
                                      {
                                          if (editor != nullptr && id > 0)
                                              editor->applySliceMenuChoice (marker, id);
                                      });
}

void QUAVAudioProcessorEditor::applySliceMenuChoice (int m, int id)
{
    const int r = selectedTrack;
    if (! trackSelected() || (id != removeSlice && id != resetSlices))
        return;
    auto& p = audioProcessor;
    if (id == resetSlices)
    {
        if (! p.hasEditedSlices (r))
            return;
        const juce::ScopedLock lock (p.sampleLock);
        auto& ts = p.trackSamples[(size_t)r];
        ts.sliceEdits.clear();
        // Only free mode falls back to the grid, any other mode is kept.
        if (ts.sliceMode == quav::sliceFree)
            ts.sliceMode = quav::sliceGrid;
        p.rebuildSlices (r, false);
    }
    else
    {
        // Stays -1 unless a start was really erased, so pitches and steps are never shifted for a
        // removal that did not happen.
        int count = -1;
        {
            const juce::ScopedLock lock (p.sampleLock);
            auto& ts = p.trackSamples[(size_t)r];
            if (m >= 1 && ts.sliceMap && (size_t)m < ts.sliceStarts.size())
            {
                p.convertToFreeSlices (r);
                auto& starts = ts.sliceStarts;
                // Checked again after the conversion, since erasing past the end would be
                // undefined.
                if ((size_t)m < starts.size())
                {
                    starts.erase (starts.begin() + m);
                    // sliceFree leaves out the first start. One start at least survives the erase,
                    // because m is 1 or more and was inside the list, so begin() + 1 is valid.
                    ts.sliceFree.assign (starts.begin() + 1, starts.end());
                    p.rebuildSlices (r, false);
                    count = (int)ts.sliceStarts.size();
                }
            }
        }
        if (count < 0)
            return;
        const auto base = (size_t)(r * quav::kMaxSlices);
        // Closes the gap in the pitches: removing index 2 moves entry 3 to 2, 4 to 3 and so on,
        // and the last entry becomes 0.
        for (int j = m; j < quav::kMaxSlices - 1; ++j)
            p.slicePitch[base + (size_t)j].store (p.slicePitch[base + (size_t)j + 1].load());
        p.slicePitch[base + quav::kMaxSlices - 1].store (0.0f);
        for (int step = 0; step < quav::kNumSteps; ++step)
        {
            auto& address = p.sliceAddresses[(size_t)quav::stepIndex (r, step)];
            // With index 2 removed, address 2 becomes 1, the slice it merged into, 3 becomes 2,
            // and 0 and 1 stay.
            if (const int a = address.load(); a >= m)
                address.store (a - 1);
        }
        showStatusLine ("FREE SLICES  |  SLICE " + juce::String (m + 1) + " REMOVED  |  " + juce::String (count) +
                        " SLICES");
    }
    refreshWaveformOverview();
    refreshSlicerPage();
    refreshStepTooltips();
    showStepStates();
    pushHistory();
    repaint();
}
