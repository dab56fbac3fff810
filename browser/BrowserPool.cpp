#include "browser/QuavBrowser.h"

#include "browser/BrowserHearing.h"
#include "browser/DragText.h"
#include "processor/PluginProcessor.h"

#include <algorithm>

// Filling and emptying the project's pool from the browser: the one operation every add
// goes through, the pool keys, and the side pool column's clicks, menu and drags. The pool
// lives in the processor; the browser reads it at every paint and click.

using namespace quav::browser;

namespace
{
juce::String slotText (int slot)
{
    return juce::String (slot).paddedLeft ('0', 2);
}

juce::String samplesText (int count, const char* tail)
{
    return juce::String (count) + (count == 1 ? " SAMPLE" : " SAMPLES") + tail;
}

// The counts every pool message ends with: files with no slot left, and files that could
// not be decoded (which are not a question of room).
juce::String poolShortfall (int notFitted, int unreadable)
{
    juce::String text;
    if (notFitted > 0)
        text << "  |  " << notFitted << " DID NOT FIT";
    if (unreadable > 0)
        text << "  |  " << unreadable << " COULD NOT BE READ";
    return text;
}

juce::File slotFile (const QUAVAudioProcessor& processor, int slot)
{
    const auto sample = processor.getPoolSample (slot);
    if (sample == nullptr || ! juce::File::isAbsolutePath (sample->path))
        return {};
    return juce::File (sample->path);
}
} // namespace

int QuavBrowser::addFilesToPool (const juce::Array<juce::File>& files, int firstSlot)
{
    int added = 0, notFitted = 0, unreadable = 0;
    int slot = std::clamp (firstSlot, 0, quav::kNumPoolSlots);
    for (const auto& file : files)
    {
        if (! hasAudioExtension (file))
            continue;
        const auto path = file.getFullPathName();
        if (slot == 0)
        {
            if (processor.getOrLoadPoolSlot (path) > 0)
                ++added;
            // A refusal with a free slot left means the file itself could not be decoded.
            else if (processor.countUsedPoolSlots() >= quav::kNumPoolSlots)
                ++notFitted;
            else
                ++unreadable;
        }
        else if (slot > quav::kNumPoolSlots)
        {
            ++notFitted;
        }
        else
        {
            if (processor.loadPoolSlot (slot, path))
                ++added;
            else
                ++unreadable;
            ++slot;
        }
    }

    statusText = samplesText (added, " INTO THE POOL") + poolShortfall (notFitted, unreadable);
    if (onPoolChanged)
        onPoolChanged();
    poolList.updateContent();
    poolList.repaint();
    if (mode == modePool)
    {
        rebuildList();
        if (mode == modePool)
            summaryLabel.setText (statusText + "  |  " + juce::String (processor.countUsedPoolSlots()) + " OF 64 USED",
                                  juce::dontSendNotification);
    }
    repaint();
    return added;
}

void QuavBrowser::addFolderToPool()
{
    int inPool = 0, notFitted = 0, unreadable = 0;
    for (const auto& row : rows)
    {
        if (row.isFolder || ! hasAudioExtension (row.file))
            continue;
        if (processor.getOrLoadPoolSlot (row.file.getFullPathName()) > 0)
            ++inPool;
        else if (processor.countUsedPoolSlots() >= quav::kNumPoolSlots)
            ++notFitted;
        else
            ++unreadable;
    }
    statusText = juce::String (inPool) + " SAMPLES IN THE POOL" + poolShortfall (notFitted, unreadable);
    if (onPoolChanged)
        onPoolChanged();
    poolList.updateContent();
    repaint();
}

void QuavBrowser::removePoolSlot (int slot)
{
    quav::browser::stopHearing (*this);
    playKey.setButtonText ("PLAY");
    processor.clearPoolSlot (slot);
    if (onPoolChanged)
        onPoolChanged();
}

void QuavBrowser::clearPool()
{
    quav::browser::stopHearing (*this);
    playKey.setButtonText ("PLAY");
    for (int slot = 1; slot <= quav::kNumPoolSlots; ++slot)
        processor.clearPoolSlot (slot);
    if (onPoolChanged)
        onPoolChanged();
    rebuildList();
    poolList.updateContent();
    poolList.repaint();
}

void QuavBrowser::followReplacedState()
{
    statusText.clear();
    poolList.deselectAllRows();
    // In POOL mode the list is the pool: its rows are read again, none of them lit.
    if (mode == modePool)
    {
        fileList.deselectAllRows();
        rebuildList();
    }
    // A preview of the pool that went (a pool row's file, which the list does not show as
    // a file of its folder) goes too; one of the folder shown stays with its lit row.
    const bool listShowsPreview =
        mode != modePool &&
        std::any_of (rows.begin(), rows.end(), [this] (const Row& row) { return row.file == previewFile; });
    if (previewFile != juce::File() && ! listShowsPreview)
    {
        quav::browser::stopHearing (*this);
        playKey.setButtonText ("PLAY");
        forgetPreview();
    }
    poolList.updateContent();
    poolList.repaint();
    repaint();
}

//==============================================================================
void QuavBrowser::PoolSideModel::listBoxItemClicked (int row, const juce::MouseEvent& e)
{
    if (row < 0 || row >= quav::kNumPoolSlots)
        return;
    const int slot = row + 1;
    const auto file = slotFile (owner.processor, slot);
    if (! e.mods.isPopupMenu())
    {
        if (file != juce::File() && file.existsAsFile())
            owner.audition (file);
        return;
    }
    if (owner.processor.getPoolSample (slot) == nullptr)
        return;
    juce::PopupMenu menu;
    menu.addItem (1, "Use POOL " + slotText (slot) + " on the target track");
    menu.addItem (2, "Remove from the pool");
    juce::Component::SafePointer<QuavBrowser> safe (&owner);
    owner.presentMenu (menu,
                       [safe, slot] (int result)
                       {
                           if (safe == nullptr)
                               return;
                           if (result == 1 && safe->onUsePoolSlot)
                               safe->onUsePoolSlot (slot);
                           if (result != 2)
                               return;
                           safe->removePoolSlot (slot);
                           safe->poolList.updateContent();
                           safe->poolList.repaint();
                           safe->repaint();
                       });
}

void QuavBrowser::PoolSideModel::listBoxItemDoubleClicked (int row, const juce::MouseEvent&)
{
    const auto file = slotFile (owner.processor, row + 1);
    if (row >= 0 && row < quav::kNumPoolSlots && file != juce::File() && file.existsAsFile() && owner.onUsePoolSlot)
        owner.onUsePoolSlot (row + 1);
}

juce::var QuavBrowser::PoolSideModel::getDragSourceDescription (const juce::SparseSet<int>& rowsToDescribe)
{
    quav::drag::DragTextWriter writer;
    for (int i = 0; i < rowsToDescribe.size(); ++i)
    {
        const int row = rowsToDescribe[i];
        if (row < 0 || row >= quav::kNumPoolSlots)
            continue;
        if (const auto file = slotFile (owner.processor, row + 1); file != juce::File() && file.existsAsFile())
            writer.addFile (file.getFullPathName());
    }
    if (writer.numLeftOut() > 0)
    {
        owner.statusText = "DRAG POOL SAMPLES" + quav::drag::leftOutNote (writer.numLeftOut());
        owner.repaint();
    }
    return writer.description();
}
