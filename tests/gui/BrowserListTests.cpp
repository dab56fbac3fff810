// Guards the list the browser shows: the pool's 64 rows whatever the search, the natural
// name order, untyped files after the typed ones in their name order, the typed view of a
// whole tree with its summary line, and a folder that went away.
#include "tests/gui/BrowserHarness.h"

#include "tests/support/TestAudioFiles.h"

#include <gtest/gtest.h>

using namespace quav;
using namespace quav::browser;
using quav::test::BrowserHarness;

namespace
{
// Fills folders or the project pool with small files, rebuilds the browser's list and compares its
// rows and its summary line with the expected text. The tests set the filter, search and sort
// members directly, which changes nothing on screen by itself, so a rebuildList call or a mode
// switch has to follow before the rows are read. This helper reduces the rows to file names in
// list order, so one comparison covers content and order together.
juce::StringArray rowNames (const QuavBrowser& b)
{
    juce::StringArray names;
    for (const auto& row : b.rows)
        names.add (row.file.getFileName());
    return names;
}
} // namespace

TEST (BrowserList, PoolListsAllSlotsWhateverTheSearch)
{
    BrowserHarness h;
    auto& b = h.browser();
    const auto wav = h.library().getChildFile ("bell.wav");
    ASSERT_TRUE (test::writeAudioFile (wav, 1, 44100.0, 4410, test::sine (440.0, 44100.0), 16));
    ASSERT_TRUE (h.processor.loadPoolSlot (3, wav.getFullPathName()));

    b.searchText = "nothing like it";
    b.typeFilter = 1;
    h.click (b.poolKey);
    // Stops the test on a wrong count, because the loop below indexes 64 rows without a check.
    ASSERT_EQ (b.rows.size(), 64u);
    for (int i = 0; i < 64; ++i)
    {
        EXPECT_EQ (b.rows[(size_t)i].poolSlot, i + 1);
        // Slots count from 1 and rows from 0, so slot 3 is row 2. An unused slot still has its
        // row, with an empty file.
        EXPECT_EQ (b.rows[(size_t)i].file, i == 2 ? wav : juce::File()) << i;
    }
    EXPECT_EQ (b.summaryLabel.getText(), "1 OF 64 SLOTS USED  |  SAVED WITH THE PROJECT");

    h.processor.clearPoolSlot (3);
    // The slot was cleared in the processor, so the list is rebuilt to count the used slots anew.
    b.rebuildList();
    EXPECT_EQ (b.summaryLabel.getText(), "0 OF 64 SLOTS USED  |  SAVED WITH THE PROJECT");
}

TEST (BrowserList, FolderRowsInNaturalOrderAndUntypedFilesLast)
{
    BrowserHarness h;
    auto& b = h.browser();
    const auto folder = h.library().getChildFile ("Mixed");
    ASSERT_TRUE (folder.getChildFile ("Sub").createDirectory());
    // Created out of order on purpose. A plain text comparison would put "snare 10" before "snare
    // 9" and "Kick 3" before "kick 2"; the list compares numbers by value and ignores case.
    for (const auto* name : { "snare 10.wav", "kick 2.wav", "zz b.wav", "Kick 3.wav", "snare 9.wav", "zz a.wav" })
        BrowserHarness::touch (folder.getChildFile (name));
    b.openFolder (folder);
    EXPECT_EQ (rowNames (b), juce::StringArray ({ "Sub", "kick 2.wav", "Kick 3.wav", "snare 9.wav", "snare 10.wav",
                                                  "zz a.wav", "zz b.wav" }));

    // By type: the typed files by type number, untyped ones after them in name order.
    b.library->setUserType (folder.getChildFile ("Kick 3.wav").getFullPathName(), SampleType::bass);
    // The user's type overrides the one taken from the name: Kick 3 now sorts as bass, after the
    // snares. Inside one type the natural name order still holds.
    b.sortByType = true;
    b.rebuildList();
    EXPECT_EQ (rowNames (b), juce::StringArray ({ "Sub", "kick 2.wav", "snare 9.wav", "snare 10.wav", "Kick 3.wav",
                                                  "zz a.wav", "zz b.wav" }));
    // Undoes the type set above, so the test leaves no mark on this path.
    b.library->setUserType (folder.getChildFile ("Kick 3.wav").getFullPathName(), SampleType::none);
}

TEST (BrowserList, TypedViewListsTheTreeWithItsSummary)
{
    BrowserHarness h;
    auto& b = h.browser();
    const auto root = h.music().getChildFile ("Drums");
    const auto kick =
        BrowserHarness::touch (root.getChildFile ("Acoustic").getChildFile ("Deep").getChildFile ("kick 1.wav"));
    BrowserHarness::touch (root.getChildFile ("kick 2.wav"));
    BrowserHarness::touch (root.getChildFile ("snare 1.wav"));
    b.openFolder (root);

    b.typeFilter = static_cast<int> (SampleType::kick);
    b.rebuildList();
    // Files from all depths form one flat list ordered by name. The subfolder Acoustic gets no row
    // of its own, and the snare is filtered out.
    EXPECT_EQ (rowNames (b), juce::StringArray ({ "kick 1.wav", "kick 2.wav" }));
    EXPECT_TRUE (b.summaryLabel.getText().startsWith ("2 KICK  |  ~/Tunes/Drums + SUBFOLDERS"))
        << b.summaryLabel.getText();
    // A file from a subfolder shows its path relative to the open folder before its name; one
    // directly in that folder shows the name alone.
    EXPECT_EQ (b.rowDisplayName (b.rows[0]), "Acoustic/Deep / kick 1");
    EXPECT_EQ (b.rowDisplayName (b.rows[1]), "kick 2");

    b.library->setFavourite (kick.getFullPathName(), true);
    b.starredOnly = true;
    b.rebuildList();
    EXPECT_EQ (rowNames (b), juce::StringArray ("kick 1.wav"));
    EXPECT_TRUE (b.summaryLabel.getText().startsWith ("1 KICK + STARRED  |  ")) << b.summaryLabel.getText();

    // With no type chosen, the star filter alone keeps the view on the whole tree, and the type
    // name drops out of the summary.
    b.typeFilter = 0;
    b.searchText = "zzz";
    b.rebuildList();
    EXPECT_TRUE (b.summaryLabel.getText().startsWith ("0 STARRED  |  ~/Tunes/Drums + SUBFOLDERS"))
        << b.summaryLabel.getText();
    b.library->setFavourite (kick.getFullPathName(), false);
}

TEST (BrowserList, DeletedFolderGivesAnEmptyListWithItsPath)
{
    BrowserHarness h;
    auto& b = h.browser();
    const auto folder = h.library().getChildFile ("Gone");
    BrowserHarness::touch (folder.getChildFile ("a.wav"));
    b.openFolder (folder);
    // Selects the row that is about to vanish, so the check for no selection below has something
    // to catch.
    b.fileList.selectRow (0);
    ASSERT_TRUE (folder.deleteRecursively());
    b.rebuildList();
    EXPECT_TRUE (b.rows.empty());
    EXPECT_EQ (b.summaryLabel.getText(), "~/Tunes/Trelk/QUAV/Gone");
    EXPECT_EQ (b.fileList.getNumSelectedRows(), 0);
    // The way up stays open, so the user can leave a folder that no longer exists.
    EXPECT_TRUE (b.upKey.isEnabled());
}
