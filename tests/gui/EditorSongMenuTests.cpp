// Guards the song part menu on a real panel, opened by a click on a chip and chosen from
// on screen: choices that edit the wrong part, append with the wrong length, move parts the
// wrong way, offer what cannot be done (moving the first part left, a 65th part), leave the
// list in the editor only, are not exactly one undo step each, or change anything when the
// menu is dismissed.
#include "editor/scenes/SceneStripGeometry.h"
#include "tests/gui/EditorHarness.h"
#include "tests/gui/MenuPick.h"
#include "tests/gui/PanelPointer.h"

#include <gtest/gtest.h>

using namespace quav;
using quav::test::EditorHarness;
using quav::test::PanelPointer;
using quav::test::pickMenuItem;

namespace
{
using Mods = juce::ModifierKeys;

// The slot is counted from the left of the visible strip and not from the start of the song; with
// the strip scrolled by 60, slot 4 is list position 64.
juce::Point<int> chip (int slot)
{
    return scenestrip::chipBounds (slot).getCentre();
}

// Scenes are 0-based, so 0 is SCENE A and 3 is SCENE D. Without the third argument the part does
// not morph.
SongEntry part (int scene, int cycles, bool morph = false)
{
    return { scene, cycles, morph };
}

// A, B and C for 4, 12 and 2 cycles; scenes A, B and D are saved; the panel is on C.
struct ThreeParts
{
    ThreeParts()
    {
        for (const int s : { 0, 1, 3 })
            p.storeScene (s);
        // These two values feed the case that makes the list from the saved scenes, which expects
        // B for 6 cycles without a morph, while A keeps the untouched values of arc 0. D is saved
        // too but is not expected in that list, since C before it is empty.
        p.arcLength[1].store (6);
        p.arcType[1].store (0);
    }
    // Puts back the list, the selected scene and the scroll, so each case starts alike whatever
    // the one before it did. It records no undo step itself.
    void reset (QUAVAudioProcessorEditor& e)
    {
        p.setSongEntries ({ part (0, 4), part (1, 12), part (2, 2) });
        e.selectedScene = 2;
        e.songScroll = 0;
    }
    QUAVAudioProcessor p;
};

// Tells whether a menu was open, and pumps the message loop so the dismissal has been dealt with
// before the test goes on.
bool closeMenus (EditorHarness& h)
{
    const bool wasOpen = juce::PopupMenu::dismissAllActiveMenus();
    h.pump (20);
    return wasOpen;
}
} // namespace

TEST (EditorSongMenu, ChoicesFromAChipsMenuEditTheListAsOneUndoStepEach)
{
    // The three parts fill slots 0 to 2, so the chip for adding is the next one.
    const auto addChip = 3;
    const juce::String length = "Length  (wheel over the chip: +/- 1)";
    // The path names the submenu first and the item last. Parts added at the end are expected with
    // 2 cycles, the length of the last part in the list.
    const struct
    {
        int slot;
        bool rightButton;
        std::vector<juce::String> path;
        std::vector<SongEntry> expected;
    } cases[] = {
        { 1, true, { "Scene", "SCENE D" }, { part (0, 4), part (3, 12), part (2, 2) } },
        { 0, false, { length, "8 cycles" }, { part (0, 8), part (1, 12), part (2, 2) } },
        { 2,
          false,
          { "MORPH into the next part  (the steps blend over the length)" },
          { part (0, 4), part (1, 12), part (2, 2, true) } },
        { 1, false, { "Move left" }, { part (1, 12), part (0, 4), part (2, 2) } },
        { 1, true, { "Move right" }, { part (0, 4), part (2, 2), part (1, 12) } },
        { 1, false, { "Duplicate" }, { part (0, 4), part (1, 12), part (1, 12), part (2, 2) } },
        { 0, false, { "Remove" }, { part (1, 12), part (2, 2) } },
        { addChip,
          false,
          { "Add Scene ...", "SCENE F   (empty)" },
          { part (0, 4), part (1, 12), part (2, 2), part (5, 2) } },
        { addChip,
          true,
          { "Add Scene C  (the one you are on)" },
          { part (0, 4), part (1, 12), part (2, 2), part (2, 2) } },
        { addChip,
          false,
          { "Make the list from the saved Scenes in order (A > B > C ...)" },
          { part (0, 1, true), part (1, 6) } },
        { addChip, false, { "Clear the whole list" }, {} },
    };

    ThreeParts f;
    EditorHarness h (f.p);
    auto& e = h.editor();
    e.armHistory();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.path.back().toStdString());
        f.reset (e);
        // The reset is recorded before the steps are counted, so it cannot be mixed into the step
        // that the choice makes.
        e.pushHistory();
        const auto stepsBefore = e.undoHistory.size();

        PanelPointer mouse (h);
        // The chip's menu must open for either button. It opens on the press, so the item is
        // picked while the button is still down and the release follows afterwards.
        mouse.press (chip (c.slot), Mods (c.rightButton ? Mods::rightButtonModifier : 0));
        ASSERT_TRUE (pickMenuItem (c.path)) << "the chip's menu offers the item";
        mouse.release();
        h.pump (20);
        EXPECT_EQ (f.p.getSongEntries(), c.expected);
        const int count = (int)c.expected.size();
        // One part reads PART and any other count reads PARTS, so the cleared list must say 0
        // PARTS.
        EXPECT_EQ (e.statusLabel.getText(), "SONG  |  " + juce::String (count) + (count == 1 ? " PART" : " PARTS"));
        EXPECT_EQ (e.undoHistory.size(), stepsBefore + 1);

        // The release's own snapshot finds nothing more to record.
        h.advance (300.0);
        h.tick();
        EXPECT_EQ (e.undoHistory.size(), stepsBefore + 1);
        e.undoStep();
        EXPECT_EQ (f.p.getSongEntries().size(), 3u) << "undo brings the old list back";
    }
}

TEST (EditorSongMenu, ItemsThatCannotBeDoneAreNotOffered)
{
    ThreeParts f;
    EditorHarness h (f.p);
    auto& e = h.editor();
    f.reset (e);
    PanelPointer mouse (h);

    mouse.press (chip (0));
    EXPECT_FALSE (pickMenuItem ({ "Move left" })) << "the first part has no left";
    // Closing has to report an open menu. Otherwise the item could seem to be missing merely
    // because no menu had opened.
    EXPECT_TRUE (closeMenus (h));
    mouse.release();
    mouse.press (chip (2));
    EXPECT_FALSE (pickMenuItem ({ "Move right" })) << "the last part has no right";
    EXPECT_TRUE (closeMenus (h));
    mouse.release();
    EXPECT_EQ (f.p.getSongEntries().size(), 3u);

    // With 64 parts nothing more is added: no duplicate, and the slot after the last part
    // (scrolled to the end) is no add chip.
    f.p.setSongEntries (std::vector<SongEntry> (64, part (0, 1)));
    mouse.press (chip (0));
    EXPECT_FALSE (pickMenuItem ({ "Duplicate" }));
    EXPECT_TRUE (closeMenus (h));
    mouse.release();
    // Scrolled by 60, slot 4 stands for position 64, the one after the last of the 64 parts.
    e.songScroll = 60;
    mouse.press (chip (4));
    EXPECT_FALSE (closeMenus (h)) << "no menu past the 64th part";
    mouse.release();
    EXPECT_EQ (f.p.getSongEntries().size(), 64u);
}

TEST (EditorSongMenu, ADismissedMenuChangesNothing)
{
    ThreeParts f;
    EditorHarness h (f.p);
    auto& e = h.editor();
    f.reset (e);
    e.armHistory();
    const auto stepsBefore = e.undoHistory.size();
    // A marker text: if the dismissed menu wrote any status at all, even an unchanged part count,
    // it would be replaced.
    e.statusLabel.setText ("BEFORE", juce::dontSendNotification);

    PanelPointer mouse (h);
    mouse.press (chip (1), Mods (Mods::rightButtonModifier));
    EXPECT_TRUE (closeMenus (h));
    mouse.release();
    EXPECT_EQ (f.p.getSongEntries(), (std::vector<SongEntry> { part (0, 4), part (1, 12), part (2, 2) }));
    EXPECT_EQ (e.statusLabel.getText(), "BEFORE");
    EXPECT_EQ (e.undoHistory.size(), stepsBefore);
}

TEST (EditorSongMenu, TheMenuShowsThePartAndWhatIsTicked)
{
    ThreeParts f;
    EditorHarness h (f.p);
    auto& e = h.editor();
    f.reset (e);
    // Set after the reset, because the reset stores the parts without morph; this gives the second
    // part's menu a MORPH item with a tick.
    f.p.songMorph[1].store (true);

    juce::StringArray texts, ticked;
    // A std::function lets the lambda call itself for submenus. Items are added in menu order with
    // a submenu's right after its parent, so texts[0] is the top heading and the ticked list has a
    // fixed order.
    const std::function<void (const juce::PopupMenu&)> walk = [&] (const juce::PopupMenu& menu)
    {
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            texts.add (item.text);
            if (item.isTicked)
                ticked.add (item.text);
            if (item.subMenu != nullptr)
                walk (*item.subMenu);
        }
    };
    walk (e.songEntryMenu (1));
    // Entry 1 is shown as part 2, because the heading counts from 1 while the list counts from 0.
    EXPECT_EQ (texts[0], "SONG PART 2  |  SCENE B  |  12 CYCLES");
    EXPECT_TRUE (texts.contains ("SCENE C   (empty)"));
    EXPECT_TRUE (texts.contains ("SCENE D"));
    // The whole list is compared, so a tick on any other scene or length would fail here as well.
    EXPECT_EQ (ticked, juce::StringArray (
                           { "SCENE B", "12 cycles", "MORPH into the next part  (the steps blend over the length)" }));

    // The walk only appends, so the texts of the previous menu have to be cleared first.
    texts.clear();
    ticked.clear();
    // Entry 3 is one past the last of the three parts, so this is the menu for adding.
    walk (e.songEntryMenu (3));
    EXPECT_EQ (texts[0], "SONG  |  ADD A PART AT THE END");
    EXPECT_TRUE (ticked.isEmpty());
    EXPECT_TRUE (texts.contains ("Add Scene C  (the one you are on)"));

    // -1 stands for no selected scene. With the list emptied as well, entry 0 becomes the slot for
    // adding.
    e.selectedScene = -1;
    f.p.setSongEntries ({});
    texts.clear();
    walk (e.songEntryMenu (0));
    EXPECT_FALSE (texts.contains ("Clear the whole list")) << "nothing to clear";
    EXPECT_FALSE (texts.contains ("Add Scene C  (the one you are on)")) << "the panel is on no scene";
}

TEST (EditorSongMenu, AnEditWhileTheSongRunsSaysWhenItIsHeard)
{
    ThreeParts f;
    EditorHarness h (f.p);
    auto& e = h.editor();
    f.reset (e);
    // Only the editor's flag is set; the status text can be tested without playing anything.
    e.songRunning = true;
    // Scene choices are numbered from 100, so 100 + 4 is scene index 4, SCENE E. Entry 3 is the
    // slot after the last part, so the scene is appended, with 2 cycles like the part before it.
    e.applySongEntryChoice (3, 100 + 4);
    EXPECT_EQ (e.statusLabel.getText(), "SONG  |  4 PARTS  |  CHANGES PLAY FROM THE NEXT PART ON");
    EXPECT_EQ (f.p.getSongEntries().back(), part (4, 2));
}
