// Guards the rows of the file list: a right-click that loses a multiple selection or keeps
// a stale one, a type set on only one of the selected files, menu items offered where they
// do not work, Enter in POOL mode on the wrong slot, double-clicks on folders, AUTO, and
// the reveal that must reach the file manager as one argument vector.
#include "tests/gui/BrowserHarness.h"
#include "tests/gui/WindowFocus.h"

#include "platform/RevealFiles.h"

#include <gtest/gtest.h>

using namespace quav;
using namespace quav::browser;
using quav::test::BrowserHarness;
using quav::test::giveKeyboardFocus;

namespace
{
// Exercises the file list by clicking rows by number, then reads what the browser recorded:
// auditioned, pooled and pinned files, load calls, menu texts and stored types. A right-click
// leaves a chooseMenuItem callback behind, and the test answers the menu by calling it with an
// item id, 0 standing for a dismissed menu. This fixture gives the tests that need a mixed folder
// one subfolder and three samples. Rows count from 0 in the order Inner, one, three, two.
struct ThreeFiles
{
    explicit ThreeFiles (BrowserHarness& h)
        : folder (h.library().getChildFile ("Hits"))
    {
        // The array keeps creation order while the list sorts by name: files[1] is two.wav, which
        // sits in row 3.
        for (const auto* name : { "one.wav", "two.wav", "three.wav" })
            files.add (BrowserHarness::touch (folder.getChildFile (name)));
        folder.getChildFile ("Inner").createDirectory();
        // Opened last, so that the listing is built with the subfolder and the three samples
        // already on disk.
        h.browser().openFolder (folder);
    }
    juce::File folder;
    juce::Array<juce::File> files;
};
} // namespace

TEST (BrowserRows, RightClickInsideASelectionTypesEverySelectedFile)
{
    BrowserHarness h;
    auto& b = h.browser();
    ThreeFiles fixture (h);
    // Rows: Inner, one, three, two.
    b.fileList.selectRangeOfRows (1, 3);

    // Row 2 is three.wav, inside the selected rows 1 to 3, so the click must leave the selection
    // whole.
    h.clickAt (h.rowCentre (2), true);
    EXPECT_EQ (b.fileList.getNumSelectedRows(), 3);
    ASSERT_TRUE (b.chooseMenuItem != nullptr);
    const auto texts = b.lastMenuTexts();
    EXPECT_EQ (texts[0], "3 SAMPLES");
    EXPECT_TRUE (texts.contains ("LET QUAV DECIDE"));
    EXPECT_TRUE (texts.contains ("ADD TO THE POOL"));
    EXPECT_TRUE (texts.contains ("SHOW IN FILES"));

    // Type ids start at 2000: the type's number is added to it, and 2000 alone hands the choice
    // back to the library.
    b.chooseMenuItem (2000 + static_cast<int> (SampleType::snare));
    for (const auto& file : fixture.files)
    {
        const auto info = b.library->getType (file.getFullPathName());
        EXPECT_EQ (info.type, SampleType::snare) << file.getFileName();
        EXPECT_EQ (info.source, TypeSource::user) << file.getFileName();
    }

    // LET QUAV DECIDE gives every one back to the library.
    h.clickAt (h.rowCentre (1), true);
    b.chooseMenuItem (2000);
    for (const auto& file : fixture.files)
        EXPECT_NE (b.library->getType (file.getFullPathName()).source, TypeSource::user) << file.getFileName();
}

TEST (BrowserRows, RightClickOutsideTheSelectionSelectsThatFileAlone)
{
    BrowserHarness h;
    auto& b = h.browser();
    ThreeFiles fixture (h);
    b.fileList.selectRangeOfRows (1, 2);
    // Drops whatever selecting rows 1 and 2 recorded, so that the check below sees the
    // right-click's own audition.
    b.auditioned.clear();

    h.clickAt (h.rowCentre (3), true);
    EXPECT_EQ (b.fileList.getNumSelectedRows(), 1);
    EXPECT_TRUE (b.fileList.isRowSelected (3));
    EXPECT_EQ (b.auditioned, std::vector<juce::File> { fixture.folder.getChildFile ("two.wav") });
    EXPECT_EQ (b.lastMenuTexts()[0], "TWO");

    // Id 2 adds to the pool. The one call must carry one file, with nothing left from the earlier
    // selection of one.wav and three.wav.
    b.chooseMenuItem (2);
    ASSERT_EQ (b.pooled.size(), 1u);
    EXPECT_EQ (b.pooled[0], juce::Array<juce::File> { fixture.folder.getChildFile ("two.wav") });
}

TEST (BrowserRows, MenusOfferWhatTheModeAndRowCanDo)
{
    BrowserHarness h;
    auto& b = h.browser();
    BrowserHarness::touch (h.library().getChildFile ("Sounds").getChildFile ("pad.quavsound"));
    h.click (b.soundsKey);
    h.clickAt (h.rowCentre (0), true);
    ASSERT_TRUE (b.chooseMenuItem != nullptr);
    EXPECT_FALSE (b.lastMenuTexts().contains ("ADD TO THE POOL"));

    // A file deleted after the list was built, and an empty pool slot, get no menu.
    b.chooseMenuItem = nullptr;
    // The list is not rebuilt here, so row 0 still names the deleted file when it is clicked.
    ASSERT_TRUE (h.library().getChildFile ("Sounds").getChildFile ("pad.quavsound").deleteFile());
    h.clickAt (h.rowCentre (0), true);
    EXPECT_TRUE (b.chooseMenuItem == nullptr);
    h.click (b.poolKey);
    h.clickAt (h.rowCentre (0), true);
    EXPECT_TRUE (b.chooseMenuItem == nullptr);
}

TEST (BrowserRows, RevealHandsTheFolderToTheOpenerAsOneArgument)
{
    BrowserHarness h;
    auto& b = h.browser();
    ThreeFiles fixture (h);
    std::vector<juce::StringArray> launched;
    // Takes the place of the real launch, so no file manager opens; returning true reports
    // success. Declared after the vector it writes to, it is destroyed first.
    platform::ScopedRevealLauncher recorder (
        [&] (const juce::StringArray& arguments)
        {
            launched.push_back (arguments);
            return true;
        });

    h.clickAt (h.rowCentre (1), true);
    b.chooseMenuItem (3);
    h.pump (500);
    h.clickAt (h.rowCentre (0), true);
    EXPECT_EQ (b.lastMenuTexts(),
               juce::StringArray ({ "INNER", "ADD TO THE LEFT  (a place to jump to)", "OPEN", "SHOW IN FILES" }));
    b.chooseMenuItem (3);
    ASSERT_EQ (launched.size(), 2u);
    // The bar marks where one argument ends: the path must be a single argument after the
    // program's name. A file reveals its containing folder, a folder reveals itself.
    EXPECT_EQ (launched[0].joinIntoString ("|"), "xdg-open|" + fixture.folder.getFullPathName());
    EXPECT_EQ (launched[1].joinIntoString ("|"), "xdg-open|" + fixture.folder.getChildFile ("Inner").getFullPathName());

    // Apart by more than a double-click's time, so each right-click only opens its menu.
    h.pump (500);
    h.clickAt (h.rowCentre (0), true);
    b.chooseMenuItem (1);
    EXPECT_EQ (b.pinned, std::vector<juce::File> { fixture.folder.getChildFile ("Inner") });
    b.chooseMenuItem (0);
    EXPECT_EQ (b.currentFolder, fixture.folder);
    b.chooseMenuItem (2);
    EXPECT_EQ (b.currentFolder, fixture.folder.getChildFile ("Inner"));
}

TEST (BrowserRows, EnterAndDoubleClickByRowKindAndMode)
{
    BrowserHarness h;
    auto& b = h.browser();
    ThreeFiles fixture (h);

    h.doubleClickAt (h.rowCentre (2));
    EXPECT_EQ (h.calls, juce::StringArray ("sample " + fixture.folder.getChildFile ("three.wav").getFullPathName()));
    h.doubleClickAt (h.rowCentre (0));
    EXPECT_EQ (b.currentFolder, fixture.folder.getChildFile ("Inner"));

    h.calls.clear();
    h.click (b.poolKey);
    b.fileList.selectRow (9);
    // The last argument keeps row 9 selected, so rows 4 and 9 are both selected when Enter comes.
    // The expected "use 5" is row 4 counted from one.
    b.fileList.selectRow (4, false, false);
    ASSERT_TRUE (quav::test::giveKeyboardFocus (b.fileList));
    EXPECT_TRUE (h.pressKey (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (h.calls, juce::StringArray ("use 5"));
}

TEST (BrowserRows, AutoHearsNewlySelectedFilesOnly)
{
    BrowserHarness h;
    auto& b = h.browser();
    ThreeFiles fixture (h);
    b.auditioned.clear();
    // Row 0 is the folder Inner: selecting it must add nothing, so one.wav from the next click
    // stands alone in the list.
    h.clickAt (h.rowCentre (0));
    h.clickAt (h.rowCentre (1));
    EXPECT_EQ (b.auditioned, std::vector<juce::File> { fixture.folder.getChildFile ("one.wav") });

    h.click (b.autoKey);
    EXPECT_FALSE (b.autoKey.getToggleState());
    h.clickAt (h.rowCentre (2));
    // Still the one.wav entry from before: with AUTO off, selecting three.wav adds no second one.
    EXPECT_EQ (b.auditioned.size(), 1u);
}
