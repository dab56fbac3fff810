// Guards pinned folders: a folder pinned twice, or not pinned because a stored entry
// differs only in letter case (on this system that is another folder), the wrong message,
// a removal that leaves exact copies behind or takes case variants with it, and the
// + FOLDER key's menu offering a folder that is gone.
#include "tests/gui/BrowserHarness.h"

#include <gtest/gtest.h>

using namespace quav;
using namespace quav::browser;
using quav::test::BrowserHarness;

namespace
{
// Walks every place but keeps the pinned ones only, in list order, so a test can compare the whole
// result at once.
juce::StringArray pinnedLabels (const QuavBrowser& b)
{
    juce::StringArray labels;
    for (const auto& place : b.places)
        if (place.pinned)
            labels.add (place.label);
    return labels;
}

// Returns an index into all places, pinned or not, because the caller turns it into a row position
// on screen. The match is on the folder and not the label, since Loops and LOOPS both show as
// LOOPS. With exact copies the first one wins; -1 means there is none.
int placeRow (const QuavBrowser& b, const juce::File& folder)
{
    for (size_t i = 0; i < b.places.size(); ++i)
        if (b.places[i].pinned && b.places[i].folder == folder)
            return (int)i;
    return -1;
}
} // namespace

TEST (BrowserPins, PinningIsExactAndSaysWhatHappened)
{
    BrowserHarness h;
    auto& b = h.browser();
    b.realActions = true;
    const auto loops = h.home().getChildFile ("Loops");
    const auto upper = h.home().getChildFile ("LOOPS");
    ASSERT_TRUE (loops.createDirectory());
    ASSERT_TRUE (upper.createDirectory());

    // The steps share one browser and must run in this order, as each builds on what the earlier
    // ones stored: 1, 1, 2, 2. The third is the critical one: a comparison that ignored case would
    // answer ALREADY and leave the count at 1.
    const struct
    {
        juce::File folder;
        const char* status;
        int stored;
    } steps[] = {
        { loops, "ADDED ON THE LEFT: LOOPS", 1 },
        { loops, "ALREADY ON THE LEFT: LOOPS", 1 },
        { upper, "ADDED ON THE LEFT: LOOPS", 2 },
        { upper, "ALREADY ON THE LEFT: LOOPS", 2 },
    };
    for (const auto& s : steps)
    {
        b.pinFolder (s.folder);
        EXPECT_EQ (b.statusText, s.status) << s.folder.getFullPathName();
        EXPECT_EQ (h.storedFolders.size(), s.stored) << s.folder.getFullPathName();
    }
    // The stored paths keep their own letter case and the order of pinning; only the label is in
    // capitals.
    EXPECT_EQ (h.storedFolders, juce::StringArray (loops.getFullPathName(), upper.getFullPathName()));
    EXPECT_EQ (pinnedLabels (b), juce::StringArray ({ "LOOPS", "LOOPS" }));

    // A folder that does not exist is not pinned and says nothing.
    b.statusText.clear();
    // The status was emptied first because the last step left its ALREADY text there, which would
    // hide whether this call wrote anything.
    b.pinFolder (h.home().getChildFile ("gone"));
    EXPECT_EQ (h.storedFolders.size(), 2);
    EXPECT_TRUE (b.statusText.isEmpty());
}

TEST (BrowserPins, RemovingAPlaceRemovesEveryExactCopy)
{
    BrowserHarness h;
    auto& b = h.browser();
    const auto loops = h.home().getChildFile ("Loops");
    const auto upper = h.home().getChildFile ("LOOPS");
    const auto other = h.home().getChildFile ("Other");
    for (const auto& f : { loops, upper, other })
        ASSERT_TRUE (f.createDirectory());
    // Written straight into the store, since pinFolder refuses a second copy. Loops is at
    // positions 0 and 2, with its case variant between them.
    h.storedFolders = { loops.getFullPathName(), upper.getFullPathName(), loops.getFullPathName(),
                        other.getFullPathName() };
    b.buildPlaces();
    const int row = placeRow (b, loops);
    ASSERT_GE (row, 0);
    const auto folderBefore = b.currentFolder;

    // Aims at the middle of the row, which holds as long as the list is not scrolled. The last
    // argument makes it the click that opens the menu.
    h.clickAt ({ b.placesList.getBounds().getCentreX(),
                 b.placesList.getY() + row * b.placesList.getRowHeight() + b.placesList.getRowHeight() / 2 },
               true);
    ASSERT_TRUE (static_cast<bool> (b.chooseMenuItem));
    EXPECT_EQ (b.lastMenuTexts(), juce::StringArray ("Remove LOOPS from the list (the folder stays on disk)"));
    // Asking for the menu must not also open the folder that was clicked.
    EXPECT_EQ (b.currentFolder, folderBefore);
    b.chooseMenuItem (1);

    // One removal takes out both copies of Loops, and the two others keep their order.
    EXPECT_EQ (h.storedFolders, juce::StringArray (upper.getFullPathName(), other.getFullPathName()));
    EXPECT_TRUE (loops.isDirectory());
    EXPECT_EQ (placeRow (b, loops), -1);
    EXPECT_GE (placeRow (b, upper), 0);
}

TEST (BrowserPins, TheFolderKeyOffersTheShownFolderWhileItExists)
{
    BrowserHarness h;
    auto& b = h.browser();
    b.realActions = true;
    const auto drums = h.library().getChildFile ("Drums");
    ASSERT_TRUE (drums.createDirectory());
    b.openFolder (drums);

    h.click (b.addFolderKey);
    ASSERT_TRUE (static_cast<bool> (b.chooseMenuItem));
    EXPECT_EQ (b.lastMenuTexts(), juce::StringArray ({ "ADD THIS FOLDER  (DRUMS)", "CHOOSE A FOLDER..." }));
    juce::PopupMenu::MenuItemIterator it (b.lastMenu);
    ASSERT_TRUE (it.next());
    EXPECT_TRUE (it.getItem().isEnabled);
    b.chooseMenuItem (1);
    EXPECT_EQ (h.storedFolders, juce::StringArray (drums.getFullPathName()));
    EXPECT_EQ (b.statusText, "ADDED ON THE LEFT: DRUMS");
    EXPECT_GE (placeRow (b, drums), 0);

    // The folder is deleted while the browser still shows it. The key is clicked again so that the
    // menu is built from the disk as it is now, with its first item greyed out.
    ASSERT_TRUE (drums.deleteRecursively());
    h.click (b.addFolderKey);
    juce::PopupMenu::MenuItemIterator gone (b.lastMenu);
    ASSERT_TRUE (gone.next());
    EXPECT_FALSE (gone.getItem().isEnabled);
    // 0 is what a JUCE popup menu reports when it is dismissed, so nothing may be stored.
    b.chooseMenuItem (0);
    EXPECT_EQ (h.storedFolders.size(), 1);
}
