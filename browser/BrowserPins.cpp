/*
 * Edits the stored list of pinned folders and refreshes the places column from it. Each change
 * loads the whole list, alters it and saves it back before buildPlaces reads it again, so that
 * order must hold. The menus and the folder dialog answer later, possibly after the browser is
 * gone, which is why their callbacks hold a SafePointer and test it first.
 */
#include "browser/QuavBrowser.h"

// Folders pinned to the places column. The list lives only in the settings file (through
// the editor's two callbacks); paths compare exactly, letter case included, because on
// this system two names that differ in case are two folders.

using namespace quav::browser;

void QuavBrowser::pinFolder (const juce::File& folder)
{
    // Both callbacks are needed for a change, and calling an empty std::function would throw.
    if (! folder.isDirectory() || ! loadBrowserFolders || ! saveBrowserFolders)
        return;
    auto stored = loadBrowserFolders();
    const auto path = folder.getFullPathName();
    const bool already = stored.contains (path, false);
    if (! already)
        stored.add (path);
    saveBrowserFolders (stored);

    // buildPlaces loads the list again, so a new folder appears only if it was saved first. The
    // selection is restored after the rows have been refilled.
    buildPlaces();
    reselectPlaces();
    statusText = (already ? "ALREADY ON THE LEFT: " : "ADDED ON THE LEFT: ") + folder.getFileName().toUpperCase();
    repaint();
}

void QuavBrowser::showAddFolderMenu()
{
    juce::PopupMenu menu;
    // The item is greyed out when currentFolder is not an existing folder.
    menu.addItem (1, "ADD THIS FOLDER  (" + currentFolder.getFileName().toUpperCase() + ")",
                  currentFolder.isDirectory());
    menu.addItem (2, "CHOOSE A FOLDER...");
    juce::Component::SafePointer<QuavBrowser> safe (this);
    presentMenu (menu,
                 [safe] (int result)
                 {
                     if (safe == nullptr)
                         return;
                     if (result == 1)
                         safe->pinFolder (safe->currentFolder);
                     else if (result == 2)
                         safe->chooseFolderToPin();
                 });
}

void QuavBrowser::chooseFolderToPin()
{
    // The dialog is held in a member because it has to outlive this function, which returns while
    // the dialog is still open.
    folderChooser = std::make_unique<quav::platform::FileDialog> ("Add a folder to the QUAV browser", currentFolder, "",
                                                                  juce::FileBrowserComponent::openMode |
                                                                      juce::FileBrowserComponent::canSelectDirectories);
    juce::Component::SafePointer<QuavBrowser> safe (this);
    folderChooser->launch (
        [safe] (const juce::File& folder)
        {
            if (safe == nullptr || ! folder.isDirectory())
                return;
            safe->pinFolder (folder);
            safe->openFolder (folder);
        },
        this);
}

void QuavBrowser::showUnpinMenu (const Place& place)
{
    juce::PopupMenu menu;
    menu.addItem (1, "Remove " + place.label + " from the list (the folder stays on disk)");
    juce::Component::SafePointer<QuavBrowser> safe (this);
    // The folder is copied because place is only a reference, and the menu answers after this
    // function has returned.
    const auto folder = place.folder;
    presentMenu (menu,
                 [safe, folder] (int result)
                 {
                     if (safe != nullptr && result == 1)
                         safe->unpinFolder (folder);
                 });
}

void QuavBrowser::unpinFolder (const juce::File& folder)
{
    if (! loadBrowserFolders || ! saveBrowserFolders)
        return;
    auto stored = loadBrowserFolders();
    // removeString takes out every exact match, so a path stored twice goes in one step; a path
    // that is not stored leaves the list as it was.
    stored.removeString (folder.getFullPathName(), false);
    saveBrowserFolders (stored);
    buildPlaces();
}
