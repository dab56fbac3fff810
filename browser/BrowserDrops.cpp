/*
 * Moves files and folders between the browser, its pool, kit pads and places, and the system. A
 * drag out becomes text through DragTextWriter; a drag over the browser is turned into a target by
 * kitPadAt and poolDropSlotAt, which the move handlers use for highlights and the drop handlers
 * for the action. On a drop the kit pads are tried first, then the places, then the pool.
 * dropKitPad, dragOver and the two hover start times last between moves, so the exit and drop
 * handlers have to reset them.
 */
#include "browser/QuavBrowser.h"

#include "browser/DragText.h"
#include "browser/FolderAudioFiles.h"
#include "editor/shell/EditorClock.h"
#include "processor/PluginProcessor.h"

// Drags into and out of the browser: the text the file list's rows carry, the targets
// (pool slots and the POOL key, kit pads, the places column), their highlights, the hold
// on the KITS or POOL key that opens that mode under an internal drag, and drops from the
// system. Message thread only.

using namespace quav::browser;

namespace
{
constexpr int kHoverPollMs = 100;
constexpr juce::uint32 kHoverFace = 0xffe55c2b;
constexpr juce::uint32 kLit = 0xffc8db45;
constexpr juce::uint32 kKeyFace = 0xff2d2c28;

// Keeps absolute paths whether or not anything exists there, and drops relative ones, which
// juce::File does not accept.
juce::Array<juce::File> existingOrNamed (const juce::StringArray& paths)
{
    juce::Array<juce::File> files;
    for (const auto& path : paths)
        if (juce::File::isAbsolutePath (path))
            files.add (juce::File (path));
    return files;
}

juce::File fileOf (const juce::String& path)
{
    return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}
} // namespace

juce::var QuavBrowser::getDragSourceDescription (const juce::SparseSet<int>& rowsToDescribe)
{
    quav::drag::DragTextWriter writer;
    for (int i = 0; i < rowsToDescribe.size(); ++i)
    {
        const int index = rowsToDescribe[i];
        if (index < 0 || index >= getNumRows())
            continue;
        const auto& row = rows[(size_t)index];
        if (row.isFolder)
        {
            // Folders go into the text in SAMPLES mode only; in the other modes a folder row adds
            // nothing to the drag.
            if (mode == modeSamples && row.file.isDirectory())
                writer.addFolder (row.file.getFullPathName());
        }
        else if (row.file != juce::File() && row.file.existsAsFile())
        {
            writer.addFile (row.file.getFullPathName());
        }
    }
    if (writer.numLeftOut() > 0)
    {
        statusText = "DRAG " + juce::String (writer.numLines()) + (writer.numLines() == 1 ? " ITEM" : " ITEMS") +
                     quav::drag::leftOutNote (writer.numLeftOut());
        repaint();
    }
    return writer.description();
}

// Gives -1 for no pool target, 0 for the free slots and 1 or more for a particular slot. The
// visible pool column is tried before the file list, which counts as the pool in POOL mode only.
int QuavBrowser::poolDropSlotAt (juce::Point<int> point) const
{
    if (poolKey.getBounds().contains (point))
        return 0;
    const juce::ListBox* list = nullptr;
    if (poolList.isVisible() && poolList.getBounds().contains (point))
        list = &poolList;
    else if (mode == modePool && fileList.getBounds().contains (point))
        list = &fileList;
    if (list == nullptr)
        return -1;
    const auto local = point - list->getPosition();
    const int row = list->getRowContainingPosition (local.x, local.y);
    const int rowCount = list->getModel() != nullptr ? list->getModel()->getNumRows() : 0;
    // Row 4 is slot 5. A point below the last row, or on a row past the last slot, means the free
    // slots.
    return row >= 0 && row < rowCount && row < quav::kNumPoolSlots ? row + 1 : 0;
}

void QuavBrowser::setPoolDropHighlight (int slot)
{
    // Comes before the early return below, so the highlight follows the drag from slot to slot
    // although dragOver stays true. The key's colour changes only when the drag enters or leaves a
    // pool target.
    if (slot > 0)
    {
        // A highlight under a drag, not a choice: AUTO does not hear the rows passed over.
        const juce::ScopedValueSetter<bool> quiet (reselecting, true);
        auto& list = poolList.isVisible() ? poolList : fileList;
        list.selectRow (slot - 1, true, true);
    }
    const bool hovering = slot >= 0;
    if (hovering == dragOver)
        return;
    dragOver = hovering;
    const auto face = hovering ? kHoverFace : (mode == modePool ? kLit : kKeyFace);
    poolKey.setColour (juce::TextButton::buttonColourId, skinned (face));
    repaint();
}

bool QuavBrowser::isInterestedInDragSource (const SourceDetails& details)
{
    // A drag of folders alone has no file paths, so the folder prefix is looked for as well.
    return ! quav::drag::parseFileDragDescription (details.description).isEmpty() ||
           details.description.toString().contains (quav::drag::kFolderPrefix);
}

void QuavBrowser::itemDragMove (const SourceDetails& details)
{
    const auto point = details.localPosition;
    if (const int pad = kitPadAt (point); pad != dropKitPad)
    {
        dropKitPad = pad;
        repaintPreviewArea();
    }
    if (kitsKey.getBounds().contains (point) && mode != modeKits)
    {
        // 0.0 means not hovering. The time is taken once on entry, since a new time at each move
        // would start the hold again whenever the mouse stirs.
        if (kitsKeyHoverStart == 0.0)
        {
            kitsKeyHoverStart = quav::editorNowMs();
            startTimer (kHoverPollMs);
        }
        // Going on would reach the stopTimer below and end the hold on the KITS key.
        return;
    }
    kitsKeyHoverStart = 0.0;
    if (poolKey.getBounds().contains (point) && mode != modePool && ! poolList.isVisible())
    {
        if (poolKeyHoverStart == 0.0)
        {
            poolKeyHoverStart = quav::editorNowMs();
            startTimer (kHoverPollMs);
        }
    }
    else
    {
        poolKeyHoverStart = 0.0;
        stopTimer();
    }
    setPoolDropHighlight (poolDropSlotAt (point));
}

void QuavBrowser::itemDragExit (const SourceDetails&)
{
    dropKitPad = -1;
    stopTimer();
    kitsKeyHoverStart = 0.0;
    poolKeyHoverStart = 0.0;
    dragOver = false;
    applyMode();
}

void QuavBrowser::itemDropped (const SourceDetails& details)
{
    // The hold is ended first, so that the timer cannot open a mode once the drop is done.
    stopTimer();
    kitsKeyHoverStart = 0.0;
    poolKeyHoverStart = 0.0;
    dragOver = false;
    const auto point = details.localPosition;
    const auto paths = quav::drag::parseFileDragDescription (details.description);
    const auto folders = quav::drag::parseFolderDragDescription (details.description);

    if (const int pad = kitPadAt (point); pad >= 0)
    {
        dropKitPad = -1;
        // A pad holds one sample, so only the first file is used; folders in the same drag are
        // handed on to fill the kit.
        if (! paths.isEmpty())
            dropOnKitPad (fileOf (paths[0]), pad);
        for (const auto& folder : folders)
            fillKitFromFolder (fileOf (folder));
        repaint();
        return;
    }
    if (placesList.getBounds().contains (point))
    {
        for (const auto& folder : folders)
            pinFolder (fileOf (folder));
        applyMode();
        return;
    }
    if (const int slot = poolDropSlotAt (point); slot >= 0)
        addFilesToPool (existingOrNamed (paths), slot);
    applyMode();
}

bool QuavBrowser::isInterestedInFileDrag (const juce::StringArray& files)
{
    // One usable path is enough to accept the drag. The unsuitable ones among the rest are sorted
    // out in filesDropped.
    for (const auto& path : files)
        if ((juce::File::isAbsolutePath (path) && juce::File (path).isDirectory()) ||
            hasAudioExtension (juce::File::createFileWithoutCheckingPath (path)))
            return true;
    return false;
}

void QuavBrowser::fileDragMove (const juce::StringArray&, int x, int y)
{
    const juce::Point<int> point { x, y };
    if (const int pad = kitPadAt (point); pad != dropKitPad)
    {
        dropKitPad = pad;
        repaintPreviewArea();
    }
    setPoolDropHighlight (poolDropSlotAt (point));
}

void QuavBrowser::fileDragExit (const juce::StringArray&)
{
    dropKitPad = -1;
    // Has to run while dragOver still holds its old value: cleared first, the call would see no
    // change and leave the POOL key in its hover colour.
    setPoolDropHighlight (-1);
    dragOver = false;
    repaint();
}

void QuavBrowser::filesDropped (const juce::StringArray& files, int x, int y)
{
    dragOver = false;
    const juce::Point<int> point { x, y };
    const auto dropped = existingOrNamed (files);

    if (const int pad = kitPadAt (point); pad >= 0)
    {
        dropKitPad = -1;
        // Only the first item decides. A folder in front fills the kit; otherwise the first audio
        // file goes on the pad and the rest are ignored.
        if (! dropped.isEmpty() && dropped[0].isDirectory())
        {
            fillKitFromFolder (dropped[0]);
        }
        else
        {
            for (const auto& file : dropped)
                if (hasAudioExtension (file))
                {
                    dropOnKitPad (file, pad);
                    break;
                }
        }
        repaint();
        return;
    }
    if (placesList.getBounds().contains (point))
    {
        for (const auto& file : dropped)
            if (file.isDirectory())
                pinFolder (file);
        return;
    }

    juce::Array<juce::File> audio;
    for (const auto& file : dropped)
    {
        // A folder is replaced by its audio files at its place in the drop, so the order of the
        // items is kept.
        if (file.isDirectory())
            audio.addArray (folderAudioFiles (file));
        else if (hasAudioExtension (file))
            audio.add (file);
    }
    // Away from the pool the first audio file alone is loaded: of three files dropped on the
    // preview area, two are passed over.
    if (const int slot = poolDropSlotAt (point); slot >= 0)
        addFilesToPool (audio, slot);
    else if (! audio.isEmpty() && onLoadSample)
        onLoadSample (audio[0]);
    applyMode();
}
