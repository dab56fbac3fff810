// Guards the browser's layout, dividers and keys: columns that do not give way in the
// stated order on a narrow panel, dividers that pass a column's limits or save on every
// move, stored widths read from a malformed text, and keys consumed that should reach the
// panel (or the reverse).
#include "tests/gui/BrowserHarness.h"
#include "tests/gui/WindowFocus.h"

#include <gtest/gtest.h>

using namespace quav;
using namespace quav::browser;
using quav::test::BrowserHarness;
using quav::test::giveKeyboardFocus;

// Drives a browser built inside a test harness with mouse and key input, then reads the browser's
// own members to see where its columns ended up and what a key did. The three entries of
// columnWidths stand for the places, pool and right columns, and the file list takes what they
// leave. Requests the browser sends out are recorded as text in h.calls, so a test clears that log
// before the step it judges. Most cases build a new harness, so no width or folder carries over
// from the case before.
TEST (BrowserLayout, NarrowBrowsersSqueezeThePoolColumnFirst)
{
    struct Case
    {
        int width;
        int places, pool, right, list;
    };
    // In each row the four widths add up to the browser's width less 44 for gaps: 190 + 194 + 404
    // + 268 = 1056 = 1100 - 44. At 1100 the pool column has shrunk from 250 to 194 while its
    // neighbours keep 190 and 404; at 800 those two have given way as well, to 120 and 300.
    const Case cases[] = { { 1364, 190, 250, 404, 476 }, { 1100, 190, 194, 404, 268 }, { 800, 120, 170, 300, 166 } };
    for (const auto& c : cases)
    {
        BrowserHarness h (c.width);
        auto& b = h.browser();
        EXPECT_EQ (b.placesList.getWidth(), c.places) << c.width;
        EXPECT_EQ (b.poolList.getWidth(), c.pool) << c.width;
        // The right column is checked through its stored width here and through the left edge of
        // loadKey below: at 1100 the key starts at 1100 - 404 = 696.
        EXPECT_EQ (b.columnWidths[2], c.right) << c.width;
        EXPECT_EQ (b.fileList.getWidth(), c.list) << c.width;
        // The pool column's divider straddles the list's right edge.
        EXPECT_EQ (b.dividers[1].getX(), b.fileList.getRight() - 1) << c.width;
        EXPECT_EQ (b.loadKey.getX(), c.width - c.right) << c.width;
    }

    // Without the pool column the list reaches the right column's divider.
    BrowserHarness h (1100);
    // SOUNDS mode has no pool column, so at the same 1100 the list runs from 190 + 24 = 214 to
    // 1100 - 404 - 12 = 684.
    h.click (h.browser().soundsKey);
    EXPECT_EQ (h.browser().fileList.getRight(), h.browser().columnWidths[0] + 24 + h.browser().fileList.getWidth());
    EXPECT_EQ (h.browser().fileList.getRight(), 1100 - h.browser().columnWidths[2] - 12);
}

TEST (BrowserLayout, DividerDragsStopAtTheLimitsAndSaveOnRelease)
{
    BrowserHarness h;
    auto& b = h.browser();
    // Looks the position up on every call, because a divider moves when its column changes width.
    const auto grip = [&] (int i) { return b.dividers[(size_t)i].getBounds().getCentre(); };

    // Taken once before the press. Both drag positions are offsets from this point, not from each
    // other: 60 gives 190 + 60 = 250, while 200 would give 390 and stops at 340.
    const auto start = grip (0);
    h.mouseDown (start);
    h.mouseDrag (start + juce::Point<int> (60, 0));
    EXPECT_EQ (b.columnWidths[0], 250);
    EXPECT_EQ (b.placesList.getWidth(), 250);
    h.mouseDrag (start + juce::Point<int> (200, 0));
    EXPECT_EQ (b.columnWidths[0], 340);
    // The width has already changed twice on screen, yet nothing may be sent out for saving until
    // the button is released.
    EXPECT_TRUE (h.calls.isEmpty());
    h.mouseUp (start + juce::Point<int> (200, 0));
    EXPECT_EQ (h.calls, juce::StringArray ("columns 340,250,404"));

    h.calls.clear();
    const auto right = grip (2);
    h.mouseDown (right);
    // Moving this divider to the right narrows the right column: 404 - 400 = 4, which is held at
    // 300.
    h.mouseDrag (right + juce::Point<int> (400, 0));
    h.mouseUp (right + juce::Point<int> (400, 0));
    EXPECT_EQ (h.calls, juce::StringArray ("columns 340,250,300"));

    h.calls.clear();
    // A double click puts one column back to its default and leaves the others: 340 becomes 190
    // first, then 300 becomes 404. Only the last recorded call is compared, so the test accepts
    // more than one save along the way.
    h.doubleClickAt (grip (0));
    h.doubleClickAt (grip (2));
    EXPECT_EQ (h.calls.strings.getLast(), "columns 190,250,404");
    h.calls.clear();
    // The pool column is at its default of 250 already. The log was just cleared, so the match
    // proves that this double click saves too, even with no width changed.
    h.doubleClickAt (grip (1));
    EXPECT_EQ (h.calls.strings.getLast(), "columns 190,250,404");
}

TEST (BrowserLayout, StoredWidthsAreReadOnceAndMalformedOnesClamped)
{
    struct Case
    {
        const char* stored;
        ColumnWidths expected;
    };
    // Two numbers instead of three discard the whole text and leave the defaults. With three
    // fields each is taken by itself: "abc" ends up at the lower limit of 120 while 300 and 400
    // are kept.
    const Case cases[] = { { "200,300", { 190, 250, 404 } },
                           { "abc,300,400", { 120, 300, 400 } },
                           { "330,200,500", { 330, 200, 500 } } };
    for (const auto& c : cases)
    {
        BrowserHarness h;
        auto& b = h.browser();
        h.storedColumns = c.stored;
        b.applyMode();
        EXPECT_EQ (b.columnWidths, c.expected) << c.stored;
        EXPECT_TRUE (b.columnsRestored);
        // 333 appears in none of the expected widths, so a second read of the stored text would
        // show up in the comparison below.
        h.storedColumns = "333,333,333";
        b.applyMode();
        EXPECT_EQ (b.columnWidths, c.expected) << "read again after " << c.stored;
    }
}

TEST (BrowserLayout, KeysTakenOnlyWithoutModifiersAndWhereTheyWork)
{
    BrowserHarness h;
    auto& b = h.browser();
    const auto folder = h.library().getChildFile ("Keys");
    // Creates the folder Inner as well. Folders are listed before files, so row 0 is Inner and row
    // 1 is a.wav, the rows that the cases select.
    BrowserHarness::touch (folder.getChildFile ("Inner").getChildFile ("x.wav"));
    BrowserHarness::touch (folder.getChildFile ("a.wav"));

    using KP = juce::KeyPress;
    const auto shift = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);
    const auto ctrl = juce::ModifierKeys (juce::ModifierKeys::ctrlModifier);
    struct Case
    {
        const char* name;
        int mode;
        int selectRow; // -1: none
        KP key;
        bool consumed;
        const char* effect; // "close", "star", "up", "open", "hear" or ""
    };
    // The capital F case carries no shift modifier, as with caps lock, and must work; the same
    // character with shift held must be passed on. The modifier decides, not the letter's case.
    const Case cases[] = {
        { "escape closes", modeSamples, -1, KP (KP::escapeKey), true, "close" },
        { "shift+escape is not ours", modeSamples, -1, KP (KP::escapeKey, shift, 0), false, "" },
        { "space plays the selection", modeSamples, 1, KP (KP::spaceKey), true, "hear" },
        { "F stars in SAMPLES", modeSamples, 1, KP ('f', {}, 'f'), true, "star" },
        { "capital F too", modeSamples, 1, KP ('F', {}, 'F'), true, "star" },
        { "shift+F is not ours", modeSamples, 1, KP ('F', shift, 'F'), false, "" },
        { "F in SOUNDS is not ours", modeSounds, -1, KP ('f', {}, 'f'), false, "" },
        { "F in KITS is not ours", modeKits, -1, KP ('f', {}, 'f'), false, "" },
        { "F in POOL is not ours", modePool, -1, KP ('f', {}, 'f'), false, "" },
        { "backspace goes up", modeSamples, -1, KP (KP::backspaceKey), true, "up" },
        { "left goes up", modeSamples, -1, KP (KP::leftKey), true, "up" },
        { "ctrl+left is not ours", modeSamples, -1, KP (KP::leftKey, ctrl, 0), false, "" },
        { "right opens a folder row", modeSamples, 0, KP (KP::rightKey), true, "open" },
        { "right on a file is taken and does nothing", modeSamples, 1, KP (KP::rightKey), true, "" },
        { "other keys are not ours", modeSamples, -1, KP ('x', {}, 'x'), false, "" },
    };
    // Indexed by the mode number, so the order here has to follow the mode constants.
    juce::TextButton* tabs[] = { &b.samplesKey, &b.soundsKey, &b.kitsKey, &b.poolKey, &b.mapKey };
    for (const auto& c : cases)
    {
        h.click (*tabs[c.mode]);
        if (c.mode == modeSamples)
            b.openFolder (folder);
        b.autoKey.setToggleState (false, juce::dontSendNotification);
        if (c.selectRow >= 0)
            b.fileList.selectRow (c.selectRow);
        // Cleared after the setup, since the tab click and the row selection must not count as
        // effects of the key.
        h.calls.clear();
        b.auditioned.clear();
        b.starToggles = 0;
        const auto shownBefore = b.currentFolder;

        // A key press reaches the browser only while it has the keyboard focus, so without it the
        // case would prove nothing.
        ASSERT_TRUE (quav::test::giveKeyboardFocus (b));
        EXPECT_EQ (h.pressKey (c.key), c.consumed) << c.name;

        const juce::String effect (c.effect);
        // Every effect is checked in every case, so a key that does its own work and something
        // else besides fails too.
        EXPECT_EQ (h.calls.contains ("close"), effect == "close") << c.name;
        EXPECT_EQ (b.starToggles, effect == "star" ? 1 : 0) << c.name;
        EXPECT_EQ (b.auditioned.size(), effect == "hear" ? 1u : 0u) << c.name;
        if (c.mode == modeSamples)
        {
            // From Keys, "up" leads to the library folder and "open" to Keys/Inner. For any other
            // effect the folder must stay as it was.
            const auto expected = effect == "up"     ? shownBefore.getParentDirectory()
                                  : effect == "open" ? folder.getChildFile ("Inner")
                                                     : shownBefore;
            EXPECT_EQ (b.currentFolder, expected) << c.name;
        }
    }
}
