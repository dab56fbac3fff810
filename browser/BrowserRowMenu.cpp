/*
 * Opens the menu that suits the clicked row and carries out the choice once the user has made it.
 * showRowMenu branches on folder or file, and both branches go through presentMenu, which returns
 * at once and delivers an item number later. That number is the only link between a menu and its
 * action, so the numbers given to addItem and those tested in the callbacks must be changed
 * together. Zero means the menu was dismissed.
 */
#include "browser/QuavBrowser.h"

#include "browser/SampleTypeColours.h"
#include "platform/RevealFiles.h"

// The right-click menus of the file list: one for folders (pin, open, show) and one for
// files (type, star, pool, show). Their results act on copies taken when the menu opened,
// so a rebuild of the list while a menu is open does not change what they act on.

using namespace quav::browser;

namespace
{
// Sample types use this number plus their index, so 2003 is type 3 and 2000 itself is LET QUAV
// DECIDE. It must stay above the plain action numbers, because applyFileMenuResult tests for this
// range first.
constexpr int kTypeItemBase = 2000;
} // namespace

void QuavBrowser::presentMenu (juce::PopupMenu menu, std::function<void (int)> onResult)
{
    menu.showMenuAsync (juce::PopupMenu::Options().withMousePosition(), std::move (onResult));
}

void QuavBrowser::showRowMenu (int row)
{
    if (row < 0 || row >= getNumRows())
        return;
    const auto entry = rows[static_cast<size_t> (row)];
    if (entry.isFolder)
        showFolderMenu (entry.file);
    else
        showFileMenu (row);
}

void QuavBrowser::showFolderMenu (const juce::File& folder)
{
    juce::PopupMenu menu;
    menu.addSectionHeader (folder.getFileName().toUpperCase());
    menu.addItem (1, "ADD TO THE LEFT  (a place to jump to)");
    menu.addItem (2, "OPEN");
    menu.addItem (3, "SHOW IN FILES");
    juce::Component::SafePointer<QuavBrowser> safe (this);
    presentMenu (menu,
                 [safe, folder] (int result)
                 {
                     if (safe == nullptr || result == 0)
                         return;
                     if (result == 1)
                         safe->pinFolder (folder);
                     else if (result == 2)
                         safe->openFolder (folder);
                     else if (result == 3)
                         safe->revealFile (folder);
                 });
}

// The row must be valid on entry; showRowMenu has checked it.
void QuavBrowser::showFileMenu (int row)
{
    const auto clicked = rows[static_cast<size_t> (row)].file;
    // An empty pool slot, or a file that went away since the list was built, has no menu.
    if (clicked == juce::File() || ! clicked.existsAsFile())
        return;
    // A click outside the selection makes the clicked row the only selected one. A click inside it
    // keeps the selection, so the menu then covers all the selected files.
    if (! fileList.isRowSelected (row))
        fileList.selectRow (row, false, true);

    // Folders, empty entries and files no longer on disk are skipped, so the count in the menu's
    // header can be smaller than the number of selected rows.
    juce::Array<juce::File> files;
    for (int i = 0; i < fileList.getNumSelectedRows(); ++i)
    {
        const int index = fileList.getSelectedRow (i);
        if (index < 0 || index >= getNumRows())
            continue;
        const auto& selected = rows[static_cast<size_t> (index)];
        if (! selected.isFolder && selected.file != juce::File() && selected.file.existsAsFile())
            files.add (selected.file);
    }

    // With several files selected, the ticks and the star wording still describe the clicked file
    // alone.
    const auto info = library->getType (clicked.getFullPathName());
    const bool byUser = info.source == quav::TypeSource::user;
    juce::PopupMenu types;
    types.addItem (kTypeItemBase, "LET QUAV DECIDE", true, ! byUser);
    types.addSeparator();
    // Starts at 1 because index 0 is already taken by LET QUAV DECIDE.
    for (int k = 1; k < quav::kNumSampleTypes; ++k)
    {
        juce::PopupMenu::Item item (quav::sampleTypeNames[(size_t)k]);
        item.itemID = kTypeItemBase + k;
        item.colour = juce::Colour (quav::sampleTypeColour (k));
        item.isTicked = byUser && static_cast<int> (info.type) == k;
        types.addItem (item);
    }

    juce::PopupMenu menu;
    menu.addSectionHeader (files.size() > 1 ? juce::String (files.size()) + " SAMPLES"
                                            : clicked.getFileNameWithoutExtension().toUpperCase());
    menu.addSubMenu ("TYPE", types);
    menu.addItem (1, juce::String::charToString (0x2605) + (info.favourite ? "  UNSTAR  (F)" : "  STAR  (F)"));
    if (mode == modeSamples)
        menu.addItem (2, "ADD TO THE POOL");
    menu.addItem (3, "SHOW IN FILES");

    juce::Component::SafePointer<QuavBrowser> safe (this);
    presentMenu (menu,
                 [safe, files, clicked] (int result)
                 {
                     if (safe != nullptr && result != 0)
                         safe->applyFileMenuResult (result, files, clicked);
                 });
}

// Types and the pool apply to the whole of files, while SHOW IN FILES opens only the clicked one.
void QuavBrowser::applyFileMenuResult (int result, const juce::Array<juce::File>& files, const juce::File& clicked)
{
    if (result >= kTypeItemBase)
    {
        // Taking the base off gives back the index: 2003 becomes 3, and LET QUAV DECIDE arrives as
        // 0.
        const auto type = quav::sampleTypeFromInt (result - kTypeItemBase);
        for (const auto& file : files)
            library->setUserType (file.getFullPathName(), type);
    }
    else if (result == 1)
    {
        toggleStarOfSelection();
    }
    else if (result == 2)
    {
        // A first slot of 0 lets the processor reuse or pick a slot for each file instead of
        // filling upwards from a given one.
        addFilesToPool (files, 0);
    }
    else if (result == 3)
    {
        revealFile (clicked);
    }
    fileList.repaint();
}

void QuavBrowser::revealFile (const juce::File& file)
{
    quav::platform::revealInFileManager (file);
}
