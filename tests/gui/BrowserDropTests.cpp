// Guards drags into and out of the browser: rows that describe the wrong files or smuggle
// lines in through names with line breaks, pool targets found under the wrong point, a
// system drag that switches the mode (only drags inside the instrument may), a hold shorter
// than 0.6 s that switches anyway, folders dropped from the system that are not expanded in
// name order, and folders dropped on the places column that are not pinned.
#include "tests/gui/BrowserHarness.h"

#include "editor/shell/EditorClock.h"

#include <gtest/gtest.h>

using namespace quav;
using namespace quav::browser;
using quav::test::BrowserHarness;

namespace
{
juce::Point<int> centreOf (QuavBrowser& b, juce::Component& c)
{
    return b.getLocalArea (&c, c.getLocalBounds()).getCentre();
}

juce::Point<int> rowOfList (juce::ListBox& list, int row)
{
    return { list.getBounds().getCentreX(), list.getY() + row * list.getRowHeight() + list.getRowHeight() / 2 };
}

juce::DragAndDropTarget::SourceDetails internalDrag (const juce::String& text, juce::Point<int> at)
{
    return { text, nullptr, at };
}
} // namespace

TEST (BrowserDrops, RowsDescribeTheirFilesAndFoldersInRowOrder)
{
    BrowserHarness h;
    auto& b = h.browser();
    const auto folder = h.library().getChildFile ("Mixed");
    const auto a = BrowserHarness::touch (folder.getChildFile ("a.wav"));
    const auto c = BrowserHarness::touch (folder.getChildFile ("c.wav"));
    const auto bad = BrowserHarness::touch (folder.getChildFile ("b\nquavfile:evil.wav"));
    const auto sub = folder.getChildFile ("Sub");
    ASSERT_TRUE (sub.createDirectory());
    b.openFolder (folder);
    ASSERT_EQ (b.rows.size(), 4u);
    int badRow = -1;
    juce::String expected;
    for (size_t i = 0; i < b.rows.size(); ++i)
    {
        const auto& row = b.rows[i];
        if (row.file == bad)
            badRow = (int)i;
        else
            expected << (expected.isEmpty() ? "" : "\n") << (row.isFolder ? "quavfolder:" : "quavfile:")
                     << row.file.getFullPathName();
    }
    ASSERT_GE (badRow, 0);
    ASSERT_EQ (b.rows[0].file, sub);

    juce::SparseSet<int> all;
    all.addRange ({ 0, 4 });
    EXPECT_EQ (b.getDragSourceDescription (all).toString(), expected);
    EXPECT_TRUE (expected.contains (a.getFullPathName()) && expected.contains (c.getFullPathName()));
    EXPECT_EQ (b.statusText, "DRAG 3 ITEMS  |  1 NAMES WITH LINE BREAKS LEFT OUT");

    // Only the bad one: no drag at all.
    juce::SparseSet<int> onlyBad;
    onlyBad.addRange ({ badRow, badRow + 1 });
    EXPECT_TRUE (b.getDragSourceDescription (onlyBad).isVoid());

    // Outside SAMPLES a folder row gives no line.
    b.mode = modeSounds;
    juce::SparseSet<int> folderAndFile;
    folderAndFile.addRange ({ 0, 1 });
    for (size_t i = 0; i < b.rows.size(); ++i)
        if (b.rows[i].file == a)
            folderAndFile.addRange ({ (int)i, (int)i + 1 });
    EXPECT_EQ (b.getDragSourceDescription (folderAndFile).toString(), "quavfile:" + a.getFullPathName());
}

TEST (BrowserDrops, PoolTargetsUnderThePoint)
{
    BrowserHarness h (1364, 1600);
    auto& b = h.browser();
    ASSERT_TRUE (b.poolList.isVisible());
    ASSERT_GT (b.poolList.getHeight(), 64 * b.poolList.getRowHeight());
    const struct
    {
        const char* name;
        juce::Point<int> at;
        int slot;
    } cases[] = {
        { "POOL key", centreOf (b, b.poolKey), 0 },
        { "pool row 0", rowOfList (b.poolList, 0), 1 },
        { "pool row 9", rowOfList (b.poolList, 9), 10 },
        { "pool row 63", rowOfList (b.poolList, 63), 64 },
        { "below the last slot", rowOfList (b.poolList, 66), 0 },
        { "the file list outside POOL", rowOfList (b.fileList, 0), -1 },
        { "the places", rowOfList (b.placesList, 0), -1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (b.poolDropSlotAt (c.at), c.slot) << c.name;

    h.click (b.poolKey);
    EXPECT_EQ (b.poolDropSlotAt (rowOfList (b.fileList, 4)), 5);
    EXPECT_EQ (b.poolDropSlotAt (rowOfList (b.fileList, 70)), 0);
}

TEST (BrowserDrops, HoldingAnInternalDragOnKitsOrPoolSwitchesAfterTheHold)
{
    const struct
    {
        const char* name;
        bool kits;
        double held;
        bool switches;
    } cases[] = {
        { "kits 0.7 s", true, 700.0, true },
        { "kits 0.5 s", true, 500.0, false },
        { "pool 0.7 s", false, 700.0, true },
        { "pool 0.5 s", false, 500.0, false },
    };
    for (const auto& c : cases)
    {
        double now = 5000.0;
        ScopedEditorClock clock ([&now] { return now; });
        BrowserHarness h;
        auto& b = h.browser();
        h.click (b.soundsKey); // no pool column, so the POOL key is a way into POOL
        auto& key = c.kits ? b.kitsKey : b.poolKey;
        const auto drag = internalDrag ("quavfile:/x/a.wav", centreOf (b, key));
        b.itemDragMove (drag);
        EXPECT_TRUE (b.isTimerRunning()) << c.name;
        now += c.held;
        b.itemDragMove (drag); // resting: the wait keeps its start
        b.timerCallback();
        const int expected = c.switches ? (c.kits ? modeKits : modePool) : modeSounds;
        EXPECT_EQ (b.mode, expected) << c.name;

        // Moving on ends the wait.
        b.itemDragMove (internalDrag ("quavfile:/x/a.wav", rowOfList (b.fileList, 1)));
        now += 1000.0;
        b.timerCallback();
        EXPECT_EQ (b.mode, expected) << c.name;
    }
}

TEST (BrowserDrops, ASystemDragNeverSwitchesTheMode)
{
    double now = 5000.0;
    ScopedEditorClock clock ([&now] { return now; });
    BrowserHarness h;
    auto& b = h.browser();
    const auto at = centreOf (b, b.kitsKey);
    b.fileDragMove ({ "/x/a.wav" }, at.x, at.y);
    EXPECT_FALSE (b.isTimerRunning());
    now += 2000.0;
    b.timerCallback();
    b.fileDragMove ({ "/x/a.wav" }, at.x, at.y);
    EXPECT_EQ (b.mode, modeSamples);

    // Over the POOL key the key lights, and goes back to its face when the drag leaves.
    const auto pool = centreOf (b, b.poolKey);
    b.fileDragMove ({ "/x/a.wav" }, pool.x, pool.y);
    EXPECT_TRUE (b.dragOver);
    EXPECT_EQ (b.poolKey.findColour (juce::TextButton::buttonColourId), juce::Colour (0xffe55c2b));
    b.fileDragExit ({ "/x/a.wav" });
    EXPECT_FALSE (b.dragOver);
    EXPECT_EQ (b.poolKey.findColour (juce::TextButton::buttonColourId), juce::Colour (0xff2d2c28));
}

TEST (BrowserDrops, SystemFoldersExpandToTheirSortedAudioFiles)
{
    BrowserHarness h;
    auto& b = h.browser();
    const auto folder = h.home().getChildFile ("Drop");
    for (const auto* name : { "c.WAV", "b.wav", "A.aif", "notes.txt", ".hidden.wav", "Inner/deep.wav" })
        BrowserHarness::touch (folder.getChildFile (name));
    const auto loose = BrowserHarness::touch (h.home().getChildFile ("loose.flac"));
    const auto pool = centreOf (b, b.poolKey);

    b.filesDropped ({ loose.getFullPathName(), folder.getFullPathName(), "/x/readme.md" }, pool.x, pool.y);
    ASSERT_EQ (b.pooled.size(), 1u);
    EXPECT_EQ (b.pooledSlots[0], 0);
    EXPECT_EQ (b.pooled[0], juce::Array<juce::File> ({ loose, folder.getChildFile ("A.aif"),
                                                       folder.getChildFile ("b.wav"), folder.getChildFile ("c.WAV") }));
    EXPECT_FALSE (b.dragOver);

    // On the file list in SAMPLES mode the first audio file loads onto the target track.
    h.calls.clear();
    const auto list = rowOfList (b.fileList, 0);
    b.filesDropped ({ "/x/readme.md", folder.getFullPathName() }, list.x, list.y);
    EXPECT_EQ (h.calls, juce::StringArray ("sample " + folder.getChildFile ("A.aif").getFullPathName()));
    EXPECT_EQ (b.pooled.size(), 1u);

    EXPECT_TRUE (b.isInterestedInFileDrag ({ "/x/readme.md", folder.getFullPathName() }));
    EXPECT_TRUE (b.isInterestedInFileDrag ({ "/x/Loud.OGG" }));
    EXPECT_FALSE (b.isInterestedInFileDrag ({ "/x/readme.md", "/x/missing-folder" }));
}

TEST (BrowserDrops, InternalDropsOnThePoolAndThePlaces)
{
    BrowserHarness h;
    auto& b = h.browser();
    b.realActions = true;
    const auto loops = h.home().getChildFile ("Loops");
    ASSERT_TRUE (loops.createDirectory());

    EXPECT_TRUE (b.isInterestedInDragSource (internalDrag ("quavfolder:" + loops.getFullPathName(), {})));
    EXPECT_TRUE (b.isInterestedInDragSource (internalDrag ("quavfile:", {})));
    EXPECT_FALSE (b.isInterestedInDragSource (internalDrag ("quavslice:3", {})));
    EXPECT_FALSE (b.isInterestedInDragSource (internalDrag ("QUAVFOLDER:/x", {})));

    // A folder line on the places pins it; file lines there are ignored.
    b.itemDropped (
        internalDrag ("quavfile:/x/a.wav\nquavfolder:" + loops.getFullPathName(), rowOfList (b.placesList, 0)));
    EXPECT_EQ (h.storedFolders, juce::StringArray (loops.getFullPathName()));
    EXPECT_TRUE (b.pooled.empty());

    // A folder line on the POOL key carries no files: nothing goes in.
    b.itemDropped (internalDrag ("quavfolder:" + loops.getFullPathName(), centreOf (b, b.poolKey)));
    ASSERT_EQ (b.pooled.size(), 1u);
    EXPECT_TRUE (b.pooled[0].isEmpty());
    EXPECT_EQ (b.statusText, "0 SAMPLES INTO THE POOL");

    // On a pool row the files start at that slot.
    b.itemDropped (internalDrag ("quavfile:/x/a.wav\nquavfile:/x/b.wav", rowOfList (b.poolList, 6)));
    ASSERT_EQ (b.pooledSlots.size(), 2u);
    EXPECT_EQ (b.pooledSlots[1], 7);
    EXPECT_EQ (b.pooled[1], juce::Array<juce::File> ({ juce::File ("/x/a.wav"), juce::File ("/x/b.wav") }));
    EXPECT_FALSE (b.dragOver);
}

TEST (BrowserDrops, ADragOverPoolRowsHighlightsThemWithoutHearingThem)
{
    BrowserHarness h;
    auto& b = h.browser();
    h.click (b.poolKey);
    b.auditioned.clear();
    const auto drag = internalDrag ("quavfile:/x/a.wav", rowOfList (b.fileList, 3));
    b.itemDragMove (drag);
    EXPECT_TRUE (b.dragOver);
    EXPECT_EQ (b.fileList.getSelectedRow (0), 3);
    EXPECT_EQ (b.fileList.getNumSelectedRows(), 1);
    EXPECT_TRUE (b.auditioned.empty());
    EXPECT_EQ (b.poolKey.findColour (juce::TextButton::buttonColourId), juce::Colour (0xffe55c2b));

    b.itemDragExit (drag);
    EXPECT_FALSE (b.dragOver);
    EXPECT_EQ (b.poolKey.findColour (juce::TextButton::buttonColourId), juce::Colour (0xffc8db45));
}
