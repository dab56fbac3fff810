#include "browser/QuavBrowser.h"

#include "processor/PluginProcessor.h"

// Filling the file list from scratch for the mode and folder: the pool's 64 slots, a
// folder's entries, or the typed view of every matching sample below a folder. Every call
// reads the disk (or the pool) again; nothing is cached between calls.

using namespace quav::browser;

bool QuavBrowser::typedViewShown() const
{
    return mode == modeSamples && currentFolder.isDirectory() && (typeFilter != 0 || starredOnly);
}

void QuavBrowser::rebuildList()
{
    rows.clear();
    if (mode == modePool)
    {
        rebuildPoolRows();
        return;
    }

    if (typedViewShown())
    {
        const auto wanted = quav::sampleTypeFromInt (typeFilter);
        rows = listTypedRows (currentFolder, searchText, kTypedViewCap,
                              [this, wanted] (const juce::File& file)
                              {
                                  const auto info = library->getType (file.getFullPathName());
                                  return (! starredOnly || info.favourite) &&
                                         (wanted == quav::SampleType::none || info.type == wanted);
                              });

        juce::String filter;
        if (typeFilter != 0)
            filter = juce::String (quav::sampleTypeName (wanted)) + (starredOnly ? " + STARRED" : "");
        else
            filter = "STARRED";
        auto summary = juce::String (static_cast<int> (rows.size())) + " " + filter + "  |  " +
                       shortenHomePath (currentFolder.getFullPathName()) + " + SUBFOLDERS";
        if (const int waiting = library->getWaitingCount(); waiting > 0)
            summary << "  |  LISTENING TO " << waiting << " MORE...";
        summaryLabel.setText (summary, juce::dontSendNotification);
        upKey.setEnabled (hasParentFolder (currentFolder));
        // The selection stays: the list box drops selected rows past the new end itself.
        fileList.updateContent();
        fileList.repaint();
        repaint();
        return;
    }

    if (currentFolder.isDirectory())
    {
        std::function<int (const juce::File&)> sortKey;
        if (mode == modeSamples && sortByType)
            sortKey = [this] (const juce::File& file)
            { return typeSortKey (library->getType (file.getFullPathName()).type); };
        rows = listFolderRows (currentFolder, mode, searchText, sortKey);
    }
    finishFolderListing();
}

void QuavBrowser::finishFolderListing()
{
    summaryLabel.setText (shortenHomePath (currentFolder.getFullPathName()), juce::dontSendNotification);
    upKey.setEnabled (hasParentFolder (currentFolder));
    fileList.updateContent();
    fileList.deselectAllRows();
    relightShownKit();
    fileList.repaint();
    repaint();
}

void QuavBrowser::rebuildPoolRows()
{
    rows.reserve (quav::kNumPoolSlots);
    for (int slot = 1; slot <= quav::kNumPoolSlots; ++slot)
    {
        const auto sample = processor.getPoolSample (slot);
        const auto path = sample != nullptr ? sample->path : juce::String();
        rows.push_back ({ juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File(), false, slot });
    }
    summaryLabel.setText (juce::String (processor.countUsedPoolSlots()) +
                              " OF 64 SLOTS USED  |  SAVED WITH THE PROJECT",
                          juce::dontSendNotification);
    fileList.updateContent();
    fileList.repaint();
    repaint();
}
