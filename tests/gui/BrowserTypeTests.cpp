// Guards the TYPE key and the stars: the menu's ids and order (TOM before PERC, LOOP before
// FX), a star toggle that must follow the first selected file, the delayed re-filter that
// must keep the selected file selected without playing it again, and sorting a folder into
// types: the refusals, the question, and the job behind its progress window.
#include "tests/gui/BrowserHarness.h"

#include "state/Folders.h"

#include <gtest/gtest.h>

using namespace quav;
using namespace quav::browser;
using quav::test::BrowserHarness;

namespace
{
// Checks the TYPE menu, the stars, the delayed refilter and the start of a sort by driving the
// browser and reading its rows, status line and library. Menus are read as plain copies of their
// items and answered through chooseMenuItem or applyTypeMenuResult with an id. Changes to the
// library reach the browser as posted messages, so tests that change a type run or wait for
// messages before they judge the result. Sorting goes in two steps: the menu choice sets
// sortQuestion and answerSort, and calling answerSort starts or declines the copying.
struct MenuItem
{
    int id;
    juce::String text;
    bool enabled, ticked;
};

// Flattens the menu's top level in display order, so that tests can check positions as well as
// ids.
std::vector<MenuItem> itemsOf (const juce::PopupMenu& menu)
{
    std::vector<MenuItem> items;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        // Headings and separators carry id 0 and cannot be chosen. Leaving them out keeps the
        // indices below on real choices; the DRUMS heading is therefore looked up in lastMenuTexts
        // instead.
        if (item.itemID != 0)
            items.push_back ({ item.itemID, item.text, item.isEnabled, item.isTicked });
    }
    return items;
}

// Joins the ids into one string, so that a failed comparison prints the whole order at once.
juce::String idsOf (const std::vector<MenuItem>& items)
{
    juce::StringArray ids;
    for (const auto& item : items)
        ids.add (juce::String (item.id));
    return ids.joinIntoString (",");
}

// The browser refilters a typed view this long after the library's first change.
constexpr double kRefilterDelayMs = 500.0;
} // namespace

TEST (BrowserTypeMenu, ListsTypesInGroupOrderAndChoosingOneFilters)
{
    BrowserHarness h;
    auto& b = h.browser();
    const auto folder = h.library().getChildFile ("Box");
    // The hat lies one level down: the plain view shows the folder "deep" in its place, while the
    // HAT view must find the file itself.
    BrowserHarness::touch (folder.getChildFile ("deep/hat 1.wav"));
    BrowserHarness::touch (folder.getChildFile ("kick 1.wav"));
    b.openFolder (folder);

    h.click (b.typeKey);
    ASSERT_TRUE (b.chooseMenuItem != nullptr);
    const auto items = itemsOf (b.lastMenu);
    // A type's id is 1000 plus its number, and 1000 alone is ALL TYPES. The order departs from the
    // numbers twice: 1007 (TOM) comes before 1006, and 1014 before 1013. Ids 1 to 3 are the
    // commands at the end.
    EXPECT_EQ (idsOf (items), "1000,1001,1002,1003,1004,1005,1007,1006,1008,1009,1010,1011,1012,1014,1013,1015,1,2,3");
    EXPECT_TRUE (items[0].ticked) << "ALL TYPES while no type is chosen";
    EXPECT_EQ (items[6].text, "TOM");
    EXPECT_EQ (items.back().text, "SORT THIS FOLDER INTO TYPES...  (copies)");
    EXPECT_TRUE (items.back().enabled);
    EXPECT_TRUE (b.lastMenuTexts().contains ("DRUMS"));

    b.chooseMenuItem (1004);
    EXPECT_EQ (b.typeFilter, static_cast<int> (SampleType::hat));
    EXPECT_EQ (b.typeKey.getButtonText(), "HAT");
    ASSERT_EQ (b.rows.size(), 1u) << "the typed view reaches into subfolders";
    EXPECT_EQ (b.rows[0].file.getFileName(), "hat 1.wav");

    h.click (b.typeKey);
    const auto again = itemsOf (b.lastMenu);
    EXPECT_TRUE (again[4].ticked);
    EXPECT_FALSE (again[0].ticked);
    b.chooseMenuItem (2);
    EXPECT_TRUE (b.sortByType);
    b.chooseMenuItem (0);
    EXPECT_TRUE (b.sortByType) << "a dismissed menu changes nothing";
    b.chooseMenuItem (1000);
    EXPECT_EQ (b.typeKey.getButtonText(), "ALL TYPES");
    EXPECT_EQ (b.rows.size(), 2u) << "back to the plain folder: a folder row and a file";
}

TEST (BrowserTypeMenu, SortingIsOfferedOnlyForAnExistingFolder)
{
    BrowserHarness h;
    auto& b = h.browser();
    // Set directly, to a folder that was never created, so that the menu is built for a path with
    // nothing behind it.
    b.currentFolder = h.home().getChildFile ("nowhere");
    b.showTypeMenu();
    EXPECT_FALSE (itemsOf (b.lastMenu).back().enabled);
}

TEST (BrowserStars, FollowTheFirstSelectedFile)
{
    BrowserHarness h;
    auto& b = h.browser();
    b.realActions = true;
    const auto folder = h.library().getChildFile ("Hits");
    juce::Array<juce::File> files;
    for (const auto* name : { "a.wav", "b.wav", "c.wav" })
        files.add (BrowserHarness::touch (folder.getChildFile (name)));
    b.openFolder (folder);
    // Only a.wav starts with a star. As the first selected file it decides for the whole
    // selection, so all three end unstarred; flipping each file by itself would have starred b.wav
    // and c.wav.
    b.library->setFavourite (files[0].getFullPathName(), true);

    b.fileList.selectRangeOfRows (0, 2);
    b.toggleStarOfSelection();
    for (const auto& file : files)
        EXPECT_FALSE (b.library->getType (file.getFullPathName()).favourite) << file.getFileName();
    EXPECT_EQ (b.statusText, "3 SAMPLES UNSTARRED");

    // Replaces the selection with b.wav alone, which the step above left unstarred, so this toggle
    // must star it.
    b.fileList.selectRow (1);
    b.toggleStarOfSelection();
    EXPECT_TRUE (b.library->getType (files[1].getFullPathName()).favourite);
    EXPECT_EQ (b.statusText, "1 SAMPLE STARRED");

    b.fileList.deselectAllRows();
    // A marker text: if it survives the toggle, no message was written.
    b.statusText = "before";
    b.toggleStarOfSelection();
    EXPECT_EQ (b.statusText, "before") << "nothing selected: no message";
}

// New types arrive one file at a time while the library listens: the typed view waits half
// a second, then is rebuilt once, keeping the selected file selected and unheard.
TEST (BrowserTypeUpdates, TheTypedViewRefiltersLaterAndKeepsTheSelectionQuiet)
{
    BrowserHarness h;
    auto& b = h.browser();
    const auto folder = h.library().getChildFile ("Box");
    for (const auto* name : { "kick a.wav", "kick b.wav", "snare one.wav", "snare two.wav" })
        BrowserHarness::touch (folder.getChildFile (name));
    b.openFolder (folder);
    b.chooseMenuItem = nullptr;
    b.showTypeMenu();
    // 1001 is the KICK filter: two of the four files match by name, and the two snares stay out
    // until their type is changed.
    b.chooseMenuItem (1001);
    ASSERT_EQ (b.rows.size(), 2u);
    b.fileList.selectRow (1);
    ASSERT_EQ (b.rows[1].file.getFileName(), "kick b.wav");
    // Forgets the audition that selecting kick b.wav may have caused, so that the list can be
    // checked for emptiness at the end.
    b.auditioned.clear();

    // Taken before the first change, so the time measured later is never shorter than the
    // browser's own wait. A reading under 500 ms therefore proves that the refilter was not yet
    // due.
    const auto firstChange = juce::Time::getMillisecondCounterHiRes();
    b.library->setUserType (folder.getChildFile ("snare one.wav").getFullPathName(), SampleType::kick);
    ASSERT_TRUE (quav::test::postedMessagesRan());
    b.library->setUserType (folder.getChildFile ("snare two.wav").getFullPathName(), SampleType::kick);
    ASSERT_TRUE (quav::test::postedMessagesRan());
    // Both changes have reached the browser; a machine slow enough to have taken half a second
    // for that may already have refiltered, which is right. What the browser shows is read
    // before the clock, so a refilter between the two is never taken for an early one.
    const bool pending = b.typeRefreshPending;
    const auto rowsShown = b.rows.size();
    if (juce::Time::getMillisecondCounterHiRes() - firstChange < kRefilterDelayMs)
    {
        EXPECT_TRUE (pending);
        EXPECT_EQ (rowsShown, 2u) << "not before half a second has passed";
    }

    // The two kicks plus the two retyped snares make four rows.
    ASSERT_TRUE (WAIT_UNTIL (b.rows.size() == 4u));
    EXPECT_FALSE (b.typeRefreshPending);
    ASSERT_EQ (b.fileList.getNumSelectedRows(), 1);
    // Compared by file name, because the added rows may move the file to another row number.
    EXPECT_EQ (b.rows[(size_t)b.fileList.getSelectedRow (0)].file.getFileName(), "kick b.wav");
    EXPECT_TRUE (b.auditioned.empty()) << "the reselected file is not heard again";
}

TEST (BrowserTypeUpdates, ThePreviewTypeLineFollowsTheLibrary)
{
    BrowserHarness h;
    auto& b = h.browser();
    const auto file = BrowserHarness::touch (h.library().getChildFile ("zz.wav"));
    // The preview is filled in by hand, so the test needs no playable sound: zz.wav only has to be
    // the file whose type changes.
    b.previewFile = file;
    b.previewInfo = juce::StringArray { "details", "TYPE  ..." };
    b.library->setUserType (file.getFullPathName(), SampleType::vox);
    EXPECT_TRUE (WAIT_UNTIL (b.previewInfo[1] == "TYPE  VOX  (SET BY YOU)")) << b.previewInfo[1];

    // Now the second line holds a message instead of a type, and a type change must not overwrite
    // it.
    b.previewInfo = juce::StringArray { "details", "(no sample found to play)" };
    b.library->setUserType (file.getFullPathName(), SampleType::pad);
    ASSERT_TRUE (quav::test::postedMessagesRan()); // the library's change message has been heard
    EXPECT_EQ (b.previewInfo[1], "(no sample found to play)");
}

//==============================================================================
TEST (BrowserSortIntoTypes, RefusesAnEmptyFolderAndTheSortedFolder)
{
    BrowserHarness h;
    auto& b = h.browser();
    const auto empty = h.library().getChildFile ("Empty");
    // Neither a bare subfolder nor a text file counts as a sample, so the search below this folder
    // finds none.
    empty.getChildFile ("only folders").createDirectory();
    BrowserHarness::touch (empty.getChildFile ("readme.txt"));
    b.openFolder (empty);
    b.applyTypeMenuResult (3);
    EXPECT_EQ (b.statusText, "NO SAMPLES IN THIS FOLDER");
    EXPECT_TRUE (b.sortQuestion.isEmpty());

    // A type folder inside Sorted, not Sorted itself, must be refused too. It holds a sample, so
    // the refusal cannot come from the check for an empty folder.
    const auto sortedKick = getUserLibraryFolder().getChildFile ("Sorted").getChildFile ("KICK");
    BrowserHarness::touch (sortedKick.getChildFile ("kick.wav"));
    b.openFolder (sortedKick);
    b.applyTypeMenuResult (3);
    EXPECT_EQ (b.statusText, "THIS IS ALREADY THE SORTED FOLDER");
    EXPECT_TRUE (b.sortQuestion.isEmpty());
}

TEST (BrowserSortIntoTypes, AsksThenCopiesAndShowsTheSortedFolder)
{
    BrowserHarness h;
    auto& b = h.browser();
    const auto folder = h.home().getChildFile ("Downloads");
    BrowserHarness::touch (folder.getChildFile ("kick 1.wav"), "k");
    BrowserHarness::touch (folder.getChildFile ("pack/hat 9.wav"), "h");
    b.openFolder (folder);
    b.applyTypeMenuResult (3);
    EXPECT_TRUE (b.sortQuestion.startsWith ("2 samples in Downloads (and its subfolders) are COPIED into\n~/"));
    ASSERT_TRUE (b.answerSort != nullptr);

    b.answerSort (false);
    // Lets posted messages run first, so that a job wrongly started by the refusal has a chance to
    // show itself.
    ASSERT_TRUE (quav::test::postedMessagesRan());
    const auto sorted = getUserLibraryFolder().getChildFile ("Sorted");
    EXPECT_FALSE (sorted.exists()) << "CANCEL copies nothing";

    // The same question can still be answered after a refusal, so the sort is not asked for again.
    b.answerSort (true);
    ASSERT_TRUE (WAIT_UNTIL (b.statusText.contains ("COPIED")));
    EXPECT_EQ (b.statusText, "2 COPIED INTO SORTED BY TYPE");
    EXPECT_TRUE (sorted.getChildFile ("KICK/kick 1.wav").existsAsFile());
    // The copy goes straight into its type's folder: the source's subfolder "pack" is not carried
    // over.
    EXPECT_TRUE (sorted.getChildFile ("HAT/hat 9.wav").existsAsFile());
    EXPECT_EQ (b.currentFolder, sorted);
    EXPECT_EQ (b.playKey.getButtonText(), "PLAY");
}
