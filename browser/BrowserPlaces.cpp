#include "browser/QuavBrowser.h"

#include "state/Folders.h"

// The places column: the folders each mode offers to jump to, the user's pinned folders in
// SAMPLES and MAP, and the column's own list model.

using namespace quav::browser;

namespace
{
juce::File special (juce::File::SpecialLocationType type)
{
    return juce::File::getSpecialLocation (type);
}
} // namespace

void QuavBrowser::buildPlaces()
{
    places.clear();
    const auto libraryFolder = quav::getUserLibraryFolder();
    const auto factory = quav::getFactoryFolder();

    if (mode == modeSamples || mode == modeMap)
    {
        places.push_back ({ "QUAV LIBRARY", libraryFolder, false });
        if (factory.isDirectory())
            places.push_back ({ "FACTORY SOUNDS", factory, false });
        if (const auto sorted = libraryFolder.getChildFile ("Sorted"); sorted.isDirectory())
            places.push_back ({ "SORTED BY TYPE", sorted, false });
        // Listed whether or not they exist: a click on a missing one simply does nothing.
        places.push_back ({ "MUSIC", special (juce::File::userMusicDirectory), false });
        places.push_back ({ "DESKTOP", special (juce::File::userDesktopDirectory), false });
        places.push_back ({ "DOWNLOADS", special (juce::File::userHomeDirectory).getChildFile ("Downloads"), false });
        places.push_back ({ "DOCUMENTS", special (juce::File::userDocumentsDirectory), false });
        if (loadBrowserFolders)
        {
            // A pinned folder that is gone is left out but stays stored: a drive may come back.
            for (const auto& path : loadBrowserFolders())
            {
                if (! juce::File::isAbsolutePath (path))
                    continue;
                const juce::File folder (path);
                if (folder.isDirectory())
                    places.push_back ({ folder.getFileName().toUpperCase(), folder, true });
            }
        }
    }
    else if (mode == modeSounds)
    {
        places.push_back ({ "MY SOUNDS", libraryFolder.getChildFile ("Sounds"), false });
    }
    else if (mode == modeKits)
    {
        places.push_back ({ "MY KITS", libraryFolder.getChildFile ("Kits"), false });
        if (factory.isDirectory())
            places.push_back ({ "FACTORY KITS", factory, false });
    }
    else
    {
        places.push_back ({ "PROJECT POOL", juce::File(), false });
    }

    placesList.updateContent();
    placesList.repaint();
}

int QuavBrowser::PlacesModel::getNumRows()
{
    return static_cast<int> (owner.places.size());
}

void QuavBrowser::PlacesModel::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    if (row < 0 || row >= getNumRows())
        return;
    if (selected)
    {
        g.setColour (owner.skinned (0xffe55c2b, 0x33));
        g.fillAll();
    }
    g.setFont (juce::Font (11.0f, juce::Font::bold));
    g.setColour (owner.skinned (selected ? 0xfff0efec : 0xffbab8ae));
    g.drawText (owner.places[(size_t)row].label, 10, 0, width - 14, height, juce::Justification::centredLeft, true);
}

void QuavBrowser::PlacesModel::listBoxItemClicked (int row, const juce::MouseEvent& e)
{
    if (row < 0 || row >= getNumRows())
        return;
    const auto place = owner.places[(size_t)row];
    // A pinned place's right-click offers its removal and opens nothing.
    if (e.mods.isPopupMenu() && place.pinned)
    {
        owner.showUnpinMenu (place);
        return;
    }
    owner.openFolder (place.folder);
}
