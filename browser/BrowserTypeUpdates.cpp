/*
 * Stars the selected samples and keeps the visible types in step with the library. A change
 * message repaints the lists at once, since rows ask for their types while painting, and rewrites
 * the preview's TYPE line. Rebuilding a filtered list is put off by a timer, with
 * typeRefreshPending holding it to one outstanding rebuild.
 */
#include "browser/QuavBrowser.h"

#include "browser/SampleTypes.h"

#include <algorithm>

// Stars, and following the sample library: the preview's TYPE line and the typed view,
// which is rebuilt at most twice a second while the library listens.

using namespace quav::browser;

namespace
{
constexpr int kRefilterDelayMs = 500;
} // namespace

void QuavBrowser::toggleStarOfSelection()
{
    if (mode != modeSamples)
        return;
    juce::Array<juce::File> files;
    std::vector<int> selected;
    for (int i = 0; i < fileList.getNumSelectedRows(); ++i)
        selected.push_back (fileList.getSelectedRow (i));
    // In row order, the topmost selected sample comes first in files, and its mark decides the
    // direction for the whole group.
    std::sort (selected.begin(), selected.end());
    for (const int index : selected)
        if (index >= 0 && index < getNumRows() && ! rows[(size_t)index].isFolder)
            files.add (rows[(size_t)index].file);
    if (files.isEmpty())
        return;

    // Every file ends with the opposite of the first one's mark.
    const bool was = library->getType (files.getFirst().getFullPathName()).favourite;
    for (const auto& file : files)
        library->setFavourite (file.getFullPathName(), ! was);
    statusText =
        juce::String (files.size()) + (files.size() == 1 ? " SAMPLE " : " SAMPLES ") + (was ? "UNSTARRED" : "STARRED");
    fileList.repaint();
    repaint();
}

void QuavBrowser::changeListenerCallback (juce::ChangeBroadcaster*)
{
    fileList.repaint();
    poolList.repaint();

    // Only a last line that already starts with TYPE is overwritten, so other preview text stays
    // intact.
    if (previewFile != juce::File() && previewFile.existsAsFile() && ! previewInfo.isEmpty() &&
        previewInfo[previewInfo.size() - 1].startsWith ("TYPE"))
    {
        const auto info = library->getType (previewFile.getFullPathName());
        if (info.type != quav::SampleType::none)
        {
            // The clamp keeps the source within indexes 0 to 3 of the name table.
            previewInfo.set (previewInfo.size() - 1,
                             juce::String ("TYPE  ") + quav::sampleTypeName (info.type) + "  (" +
                                 quav::typeSourceNames[(size_t)std::clamp (static_cast<int> (info.source), 0, 3)] +
                                 ")");
            // Repaints just the top of the right-hand column: at width 900 with a 300 column, x
            // runs from 600 to 888 and y from 40 to at most 190.
            const int left = std::max (0, getWidth() - columnWidths[2]);
            const juce::Rectangle<int> area (left, 40, getWidth() - 12 - left, std::min (getHeight(), 190) - 40);
            if (! area.isEmpty())
                repaint (area);
        }
    }

    // Changes that arrive while a rebuild is pending need none of their own, as that rebuild will
    // read the library's newer state.
    if (mode != modeSamples || (typeFilter == 0 && ! starredOnly) || typeRefreshPending)
        return;
    typeRefreshPending = true;
    juce::Component::SafePointer<QuavBrowser> safe (this);
    juce::Timer::callAfterDelay (kRefilterDelayMs,
                                 [safe]
                                 {
                                     if (safe != nullptr)
                                         safe->refilterTypedView();
                                 });
}

void QuavBrowser::refilterTypedView()
{
    // Cleared before the early return; otherwise a mode change during the delay would block every
    // later refresh.
    typeRefreshPending = false;
    if (mode != modeSamples || (typeFilter == 0 && ! starredOnly))
        return;
    // The file is remembered, not its row number, because the rebuild can move or drop the row.
    juce::File remembered;
    if (fileList.getNumSelectedRows() > 0)
    {
        const int index = fileList.getSelectedRow (0);
        if (index >= 0 && index < getNumRows())
            remembered = rows[(size_t)index].file;
    }
    rebuildList();
    if (remembered == juce::File())
        return;
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].file.getFullPathName().equalsIgnoreCase (remembered.getFullPathName()))
        {
            // Selected by program: the file was heard already.
            const juce::ScopedValueSetter<bool> quiet (reselecting, true);
            // selectRow calls selectedRowsChanged before it returns, and that does nothing while
            // reselecting is set. The first true keeps the list from scrolling.
            fileList.selectRow (static_cast<int> (i), true, true);
        }
}
