// Guards filling and emptying the pool from the browser: counts that mix up files with no
// room and files that cannot be read, explicit slots that do not advance or do not
// replace, a file already pooled that is loaded twice, the always-plural folder message,
// and the side pool column's clicks, menu, double-click and drag text.
#include "tests/gui/BrowserHarness.h"

#include "tests/support/TestAudioFiles.h"

#include <gtest/gtest.h>

using namespace quav;
using namespace quav::browser;
using quav::test::BrowserHarness;

namespace
{
// Writes a mono tone of 0.1 s by default (800 frames at 8 kHz), making the folder first. A failure
// is only an EXPECT because ASSERT cannot be used in a function that returns a value.
juce::File writeTone (const juce::File& file, int frames = 800)
{
    file.getParentDirectory().createDirectory();
    EXPECT_TRUE (test::writeAudioFile (file, 1, 8000.0, frames, test::sine (110.0, 8000.0), 16));
    return file;
}

// Gives an empty string for an empty slot, so slots can be compared without a null check. Slots
// count from 1.
juce::String slotPath (QUAVAudioProcessor& p, int slot)
{
    const auto sample = p.getPoolSample (slot);
    return sample == nullptr ? juce::String() : sample->path;
}

// Rows count from 0 and slots from 1, so row 2 is slot 3. The point is right only while the list
// is not scrolled.
juce::Point<int> poolRowCentre (QuavBrowser& b, int row)
{
    const auto list = b.poolList.getBounds();
    return { list.getCentreX(), list.getY() + row * b.poolList.getRowHeight() + b.poolList.getRowHeight() / 2 };
}

// Four readable samples, one file that has a sample's extension but no audio in it, and one text
// file. Building it also switches on realActions in the harness's browser, so it has to exist
// before the actions under test.
struct PoolFiles
{
    explicit PoolFiles (BrowserHarness& h)
        : folder (h.library().getChildFile ("Pool"))
    {
        for (const auto* name : { "a.wav", "b.wav", "c.wav", "d.wav" })
            good.add (writeTone (folder.getChildFile (name)));
        corrupt = BrowserHarness::touch (folder.getChildFile ("corrupt.wav"), "not audio at all");
        text = BrowserHarness::touch (folder.getChildFile ("notes.txt"), "hello");
        h.browser().realActions = true;
    }
    juce::File folder;
    juce::Array<juce::File> good;
    juce::File corrupt, text;
};
} // namespace

TEST (BrowserPool, AddingCountsFilesThatFitAndFilesThatCannotBeRead)
{
    BrowserHarness h;
    auto& b = h.browser();
    PoolFiles f (h);
    const auto& g = f.good;

    // Slot 0 means that no first slot is asked for, so files go into free slots.
    EXPECT_EQ (b.addFilesToPool ({ g[0] }, 0), 1);
    EXPECT_EQ (b.statusText, "1 SAMPLE INTO THE POOL");
    EXPECT_TRUE (h.calls.contains ("poolChanged"));

    // Already in the pool: counted, not loaded again.
    const auto first = h.processor.getPoolSample (1);
    // The text file appears in neither count. The result of 2 is the file already in slot 1 plus
    // the new one in slot 2.
    EXPECT_EQ (b.addFilesToPool ({ g[0], f.text, g[1], f.corrupt }, 0), 2);
    EXPECT_EQ (b.statusText, "2 SAMPLES INTO THE POOL  |  1 COULD NOT BE READ");
    // Compares the sample itself and not its path, because loading the same file again would leave
    // the path unchanged.
    EXPECT_EQ (h.processor.getPoolSample (1), first);
    EXPECT_EQ (slotPath (h.processor, 2), g[1].getFullPathName());
    EXPECT_EQ (h.processor.countUsedPoolSlots(), 2);

    // A full pool: no room is not a reading problem.
    for (int slot = 3; slot <= kNumPoolSlots; ++slot)
        ASSERT_TRUE (h.processor.loadPoolSlot (slot, g[2].getFullPathName()));
    // With no slot left, the corrupt file counts as not fitting as well, so the message says 2 and
    // has no reading part.
    EXPECT_EQ (b.addFilesToPool ({ g[3], f.corrupt }, 0), 0);
    EXPECT_EQ (b.statusText, "0 SAMPLES INTO THE POOL  |  2 DID NOT FIT");
}

TEST (BrowserPool, AFirstSlotIsFilledOnwardsReplacingWhatIsThere)
{
    // The pool ends at slot 64, so three files from 63 fill 63 and 64 and the third is left over.
    // An unreadable file still uses up its slot: from 10, the corrupt one leaves the old sample in
    // 11 and the next file goes to 12.
    const struct
    {
        const char* name;
        int slot;
        std::vector<int> files; // indexes into good, -1 for the corrupt file
        const char* status;
        std::map<int, int> expect; // slot -> good index (-2: the old sample stays)
    } cases[] = {
        { "three on 63", 63, { 0, 1, 2 }, "2 SAMPLES INTO THE POOL  |  1 DID NOT FIT", { { 63, 0 }, { 64, 1 } } },
        { "four on 62",
          62,
          { 0, 1, 2, 3 },
          "3 SAMPLES INTO THE POOL  |  1 DID NOT FIT",
          { { 62, 0 }, { 63, 1 }, { 64, 2 } } },
        { "unreadable in the middle",
          10,
          { 0, -1, 1 },
          "2 SAMPLES INTO THE POOL  |  1 COULD NOT BE READ",
          { { 10, 0 }, { 11, -2 }, { 12, 1 } } },
        { "one on 1", 1, { 3 }, "1 SAMPLE INTO THE POOL", { { 1, 3 }, { 2, -2 } } },
    };
    for (const auto& c : cases)
    {
        BrowserHarness h;
        auto& b = h.browser();
        PoolFiles f (h);
        const auto old = writeTone (f.folder.getChildFile ("old.wav"));
        // Every slot is taken beforehand, so a file can only get in by replacing, and an untouched
        // slot is recognised by the old path.
        for (int slot = 1; slot <= kNumPoolSlots; ++slot)
            ASSERT_TRUE (h.processor.loadPoolSlot (slot, old.getFullPathName()));
        juce::Array<juce::File> files;
        for (const int i : c.files)
            files.add (i < 0 ? f.corrupt : f.good[i]);

        b.addFilesToPool (files, c.slot);
        EXPECT_EQ (b.statusText, c.status) << c.name;
        for (const auto& [slot, index] : c.expect)
            EXPECT_EQ (slotPath (h.processor, slot),
                       index < 0 ? old.getFullPathName() : f.good[index].getFullPathName())
                << c.name << " slot " << slot;
    }
}

TEST (BrowserPool, AddFolderToPoolIsAlwaysPlural)
{
    BrowserHarness h;
    auto& b = h.browser();
    const auto one = h.library().getChildFile ("One");
    writeTone (one.getChildFile ("only.wav"));
    b.realActions = true;
    b.openFolder (one);
    h.click (b.addFolderToPoolKey);
    // This message differs from that of addFilesToPool, which says 1 SAMPLE for a single file.
    EXPECT_EQ (b.statusText, "1 SAMPLES IN THE POOL");
    EXPECT_EQ (h.processor.countUsedPoolSlots(), 1);

    BrowserHarness::touch (one.getChildFile ("broken.wav"), "nope");
    writeTone (one.getChildFile ("second.wav"));
    // Opened again after the new files are written, so that the folder is read with them in it.
    // The 2 counts only.wav, pooled before, and second.wav.
    b.openFolder (one);
    h.click (b.addFolderToPoolKey);
    EXPECT_EQ (b.statusText, "2 SAMPLES IN THE POOL  |  1 COULD NOT BE READ");
}

TEST (BrowserPool, PoolRowsAreHeardUsedRemovedAndDragged)
{
    BrowserHarness h;
    auto& b = h.browser();
    PoolFiles f (h);
    ASSERT_TRUE (b.poolList.isVisible());
    // Slots 1 and 3 are filled and 2 is left empty, so row 1 is an empty row between two used
    // ones.
    ASSERT_TRUE (h.processor.loadPoolSlot (1, f.good[0].getFullPathName()));
    ASSERT_TRUE (h.processor.loadPoolSlot (3, f.good[2].getFullPathName()));
    b.poolList.updateContent();

    h.clickAt (poolRowCentre (b, 0));
    EXPECT_EQ (b.auditioned.back(), f.good[0]);
    EXPECT_EQ (b.playKey.getButtonText(), "STOP");

    // An empty slot: no sound, no menu.
    const auto heard = b.auditioned.size();
    h.clickAt (poolRowCentre (b, 1));
    EXPECT_EQ (b.auditioned.size(), heard);
    h.clickAt (poolRowCentre (b, 1), true);
    // This works only because no menu has been opened earlier in the test, so the callback is
    // still unset. Keep it ahead of the first menu that does open.
    EXPECT_FALSE (static_cast<bool> (b.chooseMenuItem));

    h.doubleClickAt (poolRowCentre (b, 2));
    EXPECT_TRUE (h.calls.contains ("use 3"));

    h.clickAt (poolRowCentre (b, 2), true);
    ASSERT_TRUE (static_cast<bool> (b.chooseMenuItem));
    EXPECT_EQ (b.lastMenuTexts(), juce::StringArray ({ "Use POOL 03 on the target track", "Remove from the pool" }));
    // Drops the "use 3" left by the double-click, so the next check sees the menu's own call and
    // nothing else.
    h.calls.clear();
    b.chooseMenuItem (1);
    EXPECT_EQ (h.calls, juce::StringArray ("use 3"));
    b.chooseMenuItem (2);
    EXPECT_EQ (h.processor.getPoolSample (3), nullptr);
    EXPECT_TRUE (h.calls.contains ("poolChanged"));
    EXPECT_EQ (b.playKey.getButtonText(), "PLAY");

    juce::SparseSet<int> rows;
    // The end of the range is exclusive: rows 0 to 2, or slots 1 to 3. Only slot 1 holds a sample
    // by now, and empty slots add no line to the drag text.
    rows.addRange ({ 0, 3 });
    EXPECT_EQ (b.poolSideModel.getDragSourceDescription (rows).toString(), "quavfile:" + f.good[0].getFullPathName());
    ASSERT_TRUE (h.processor.loadPoolSlot (2, f.good[1].getFullPathName()));
    EXPECT_EQ (b.poolSideModel.getDragSourceDescription (rows).toString(),
               "quavfile:" + f.good[0].getFullPathName() + "\nquavfile:" + f.good[1].getFullPathName());
    // Slot 2 still holds its sample but the file is gone from disk, and slot 3 is empty. Nothing
    // is left to drag, and a void description keeps a JUCE list from starting one.
    f.good[1].deleteFile();
    rows.clear();
    rows.addRange ({ 1, 2 });
    EXPECT_TRUE (b.poolSideModel.getDragSourceDescription (rows).isVoid());
}

TEST (BrowserPool, RemoveAndClearInPoolMode)
{
    BrowserHarness h;
    auto& b = h.browser();
    PoolFiles f (h);
    for (int slot = 1; slot <= 4; ++slot)
        ASSERT_TRUE (h.processor.loadPoolSlot (slot, f.good[slot - 1].getFullPathName()));
    h.click (b.poolKey);
    // In pool mode the main list shows the slots, so row 2 is slot 3.
    b.fileList.selectRow (2);
    h.calls.clear();
    h.click (b.removeFromPoolKey);
    EXPECT_EQ (h.processor.getPoolSample (3), nullptr);
    EXPECT_EQ (h.processor.countUsedPoolSlots(), 3);
    // The selection stays on the emptied row and does not jump or spread.
    EXPECT_EQ (b.fileList.getSelectedRow (0), 2);
    EXPECT_EQ (b.fileList.getNumSelectedRows(), 1);
    EXPECT_TRUE (h.calls.contains ("poolChanged"));

    b.clearPool();
    EXPECT_EQ (h.processor.countUsedPoolSlots(), 0);
    // The rows remain after clearing, each slot's row merely losing its file; reading row 0 relies
    // on that.
    EXPECT_EQ (b.rows[0].file, juce::File());
}
