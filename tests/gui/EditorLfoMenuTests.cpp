// Guards the LFO strip menus on a real panel: menus that offer the wrong ids, texts or ticks,
// a destination list that loses a recurring group heading, results that write the wrong
// field, a depth rule that overwrites a depth the user set, the POOL rule firing on an LFO
// the user already shaped, a dismissed menu that changes something, and menu results that
// merge into the next edit's undo step.
#include "tests/gui/EditorHarness.h"
#include "tests/gui/MenuPick.h"

#include <gtest/gtest.h>

using namespace quav;
using quav::test::EditorHarness;

namespace
{
constexpr int kTrack = 5;
// Passed as a plain int to lfoMenu and applyLfoMenuChoice, so the order here must match the
// editor's own numbering of its menus.
enum Kind
{
    shapeKind,
    triggerKind,
    divisionKind,
    followKind,
    destinationKind
};

struct Entry
{
    int id;
    juce::String text;
    bool ticked, header;
};

// Flattens a menu's top level into copies that outlive the menu, so a temporary menu can be passed
// in. Separators are dropped but section headings stay, so positions in the result count headings
// too.
std::vector<Entry> entriesOf (const juce::PopupMenu& menu)
{
    std::vector<Entry> entries;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator)
            continue;
        entries.push_back ({ item.itemID, item.text, item.isTicked, item.isSectionHeader });
    }
    return entries;
}

// Returns every ticked id, so comparing with a one-element list catches a second tick as well as a
// missing one.
std::vector<int> tickedIds (const juce::PopupMenu& menu)
{
    std::vector<int> ids;
    for (const auto& e : entriesOf (menu))
        if (e.ticked)
            ids.push_back (e.id);
    return ids;
}

// An editor on the MOD page with kTrack selected, whose first LFO starts from the given settings;
// without an argument it is a default LFO. The processor is declared first so that it outlives the
// editor.
struct ModPage
{
    QUAVAudioProcessor p;
    std::unique_ptr<EditorHarness> h;

    explicit ModPage (const LfoSettings& first = {})
    {
        // The settings go in before the editor is built and the history is armed after all set-up,
        // so steps() starts at 0 and counts only what a test does.
        p.setLfoSettings (kTrack, 0, first);
        h = std::make_unique<EditorHarness> (p);
        h->editor().selectTrack (kTrack);
        h->click (h->editor().pageTab (pageMod));
        h->editor().armHistory();
    }

    QUAVAudioProcessorEditor& e() { return h->editor(); }
    // Reads the processor, so a choice that reached only the strip or the editor's working copy
    // fails the checks.
    LfoSettings lfo (int i = 0) const { return p.getLfoSettings (kTrack, i); }
    size_t steps() { return e().undoHistory.size(); }

    // Clicks the key as a hand does and picks the item from the menu it opened.
    bool choose (juce::Component& key, const juce::String& item) { return quav::test::clickKeyAndPick (*h, key, item); }
};
} // namespace

// An item's id is its value plus one, because JUCE reports 0 for a menu closed without a choice.
// Division 12 is therefore ticked at id 13, "8 BAR".
TEST (EditorLfoMenu, ShapeTriggerAndDivisionMenusListTheirNamesAndTickTheCurrentValue)
{
    LfoSettings s;
    s.wave = waveExp;
    s.trig = trigHalf;
    s.division = 12;
    ModPage f (s);
    struct Case
    {
        int kind;
        std::vector<juce::String> texts;
        int tickedId;
    };
    const Case cases[] = {
        { shapeKind,
          { "TRI", "SINE", "SQUARE", "SAW", "RAMP", "EXP", "RANDOM", "DRIFT", "FOLLOW", "DESIGN", "DESIGN~" },
          6 },
        { triggerKind, { "FREE", "TRIG", "HOLD", "ONE", "HALF" }, 5 },
        { divisionKind,
          { "1/64", "1/32", "1/16T", "1/16", "1/8T", "1/8", "1/4T", "1/4", "1/2", "1 BAR", "2 BAR", "4 BAR", "8 BAR",
            "16 BAR" },
          13 },
    };
    for (const auto& c : cases)
    {
        const auto menu = f.e().lfoMenu (0, c.kind, 0);
        const auto entries = entriesOf (menu);
        ASSERT_EQ (entries.size(), c.texts.size()) << c.kind;
        // Ids must follow the listed order without gaps, since the id alone tells the editor which
        // value was picked.
        for (size_t i = 0; i < entries.size(); ++i)
        {
            EXPECT_EQ (entries[i].id, (int)i + 1) << c.kind;
            EXPECT_EQ (entries[i].text, c.texts[i]) << c.kind;
        }
        EXPECT_EQ (tickedIds (menu), std::vector<int> { c.tickedId }) << c.kind;
    }
}

// The id is the follower plus 2: SELF is -1 and gets id 1, track index 2 gets id 4 and reads
// "TRACK 3", and index 15 gets id 17, the last of SELF and sixteen tracks.
TEST (EditorLfoMenu, FollowSourceMenuTicksSelfOrTheFollowedTrack)
{
    for (const auto& [follower, ticked] : { std::pair { -1, 1 }, std::pair { 2, 4 }, std::pair { 15, 17 } })
    {
        LfoSettings s;
        s.follower = follower;
        ModPage f (s);
        const auto menu = f.e().lfoMenu (0, followKind, 0);
        const auto entries = entriesOf (menu);
        ASSERT_EQ (entries.size(), 17u);
        EXPECT_EQ (entries[0].text, "SELF");
        EXPECT_EQ (entries[3].id, 4);
        EXPECT_EQ (entries[3].text, "TRACK 3");
        EXPECT_EQ (entries[16].text, "TRACK 16");
        EXPECT_EQ (tickedIds (menu), std::vector<int> { ticked }) << follower;
    }
}

// Items keep the order of the parameter rows, so a group whose rows are not adjacent gets its
// heading again: MIX, GROOVE, GRAIN, FILTER and FX each appear twice among the 17 headings. An
// item's id is its row plus 2, with 1 for OFF.
TEST (EditorLfoMenu, DestinationMenuListsEveryRowUnderRecurringGroupHeadings)
{
    LfoSettings s;
    s.param[2] = tpSendSpace;
    ModPage f (s);

    const auto entries = entriesOf (f.e().lfoMenu (0, destinationKind, 2));
    std::vector<juce::String> headers;
    std::vector<int> ids;
    for (const auto& e : entries)
    {
        // Headings can't be chosen, so they are kept apart; the ids of the items must run from 1
        // to 64 straight across them.
        if (e.header)
            headers.push_back (e.text);
        else
            ids.push_back (e.id);
    }
    const std::vector<juce::String> expectedHeaders { "MIX",   "PITCH", "GROOVE", "FILTER", "AMP",    "GRAIN",
                                                      "QUAV",  "FX",    "SENDS",  "MIX",    "GROOVE", "GRAIN",
                                                      "SLICE", "EQ",    "FILTER", "FX",     "SAMPLE" };
    EXPECT_EQ (headers, expectedHeaders);
    ASSERT_EQ (ids.size(), 64u) << "OFF and the 63 rows";
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ (ids[i], (int)i + 1);
    EXPECT_EQ (entries[0].text, "OFF");
    EXPECT_EQ (entries[1].text, "MIX");
    EXPECT_EQ (entries[2].text, "VOLUME");
    EXPECT_EQ (entries.back().text, "START");
    EXPECT_EQ (entries.back().id, tpStart + 2);

    EXPECT_EQ (tickedIds (f.e().lfoMenu (0, destinationKind, 2)), std::vector<int> { tpSendSpace + 2 });
    EXPECT_EQ (tickedIds (f.e().lfoMenu (0, destinationKind, 1)), std::vector<int> { 1 }) << "an empty slot ticks OFF";
}

// Each choice goes through a real click on the key and its open menu, so this covers the way from
// key to menu to stored field, and the key's new text.
TEST (EditorLfoMenu, ChoicesFromTheKeysWriteTheirFieldAsOneUndoStepEach)
{
    ModPage f;
    auto& strip = f.e().lfoStrips[0];
    ASSERT_TRUE (f.choose (strip.waveKey, "SAW"));
    EXPECT_EQ (f.lfo().wave, (int)waveSaw);
    EXPECT_EQ (strip.waveKey.getButtonText(), "SAW") << "the strip shows the choice";
    EXPECT_EQ (f.steps(), 1u);

    ASSERT_TRUE (f.choose (strip.trigKey, "ONE"));
    EXPECT_EQ (f.lfo().trig, (int)trigOne);
    ASSERT_TRUE (f.choose (strip.divisionKey, "2 BAR"));
    EXPECT_EQ (f.lfo().division, 10);
    EXPECT_EQ (f.steps(), 3u);

    // FOLLOW has to be chosen first, because it brings up the follower key. Trigger and division
    // are picked before it, as the follower key takes the trigger key's place on the strip.
    ASSERT_TRUE (f.choose (strip.waveKey, "FOLLOW"));
    ASSERT_TRUE (strip.followKey.isShowing());
    ASSERT_TRUE (f.choose (strip.followKey, "TRACK 3"));
    EXPECT_EQ (f.lfo().follower, 2);
    ASSERT_TRUE (f.choose (strip.followKey, "SELF"));
    EXPECT_EQ (f.lfo().follower, -1);
    EXPECT_EQ (f.steps(), 6u);

    ASSERT_TRUE (f.choose (strip.followKey, "SELF"));
    EXPECT_EQ (f.steps(), 6u) << "choosing the current value again changed nothing and is no step";

    f.e().undoStep();
    EXPECT_EQ (f.lfo().follower, 2) << "undo took back exactly the last choice";
    EXPECT_EQ (f.lfo().wave, (int)waveFollow);
}

// Slot 0 starts at depth 0, where a new destination would have no effect, so it gets 0.25. Slot 1
// starts at -0.4 and keeps it, through PAN and through OFF. The depth written along with CUTOFF
// belongs to the same undo step, so three choices make three steps.
TEST (EditorLfoMenu, ADestinationOnDepthZeroGetsAQuarterAndAnyOtherDepthStays)
{
    LfoSettings s;
    s.wave = waveTri;
    s.depth = { 0.0f, -0.4f, 0.0f, 0.0f };
    ModPage f (s);
    auto& strip = f.e().lfoStrips[0];

    ASSERT_TRUE (f.choose (strip.destKeys[0], "CUTOFF"));
    ASSERT_TRUE (f.choose (strip.destKeys[1], "PAN"));
    auto l = f.lfo();
    EXPECT_EQ (l.param[0], (int)tpCutoff);
    EXPECT_FLOAT_EQ (l.depth[0], 0.25f);
    EXPECT_EQ (l.param[1], (int)tpPan);
    EXPECT_FLOAT_EQ (l.depth[1], -0.4f);
    EXPECT_EQ (strip.destKeys[0].getButtonText(), "CUTOFF");

    ASSERT_TRUE (f.choose (strip.destKeys[1], "OFF"));
    l = f.lfo();
    EXPECT_EQ (l.param[1], -1);
    EXPECT_FLOAT_EQ (l.depth[1], -0.4f) << "OFF keeps the depth";
    EXPECT_EQ (l.wave, (int)waveTri);
    EXPECT_EQ (f.steps(), 3u);
}

TEST (EditorLfoMenu, PoolOnADefaultLfoTurnsItRandomAtASixteenthAndOnAShapedOneOnlySetsTheDestination)
{
    // Each case after the first changes one field from its default, and that one change must be
    // enough to switch the POOL rule off.
    struct Case
    {
        const char* what;
        void (*shape) (LfoSettings&);
        bool rule;
    };
    const Case cases[] = {
        { "default", [] (LfoSettings&) {}, true },
        { "trig", [] (LfoSettings& s) { s.trig = trigRestart; }, false },
        { "wave", [] (LfoSettings& s) { s.wave = waveTri; }, false },
        { "free rate", [] (LfoSettings& s) { s.sync = false; }, false },
        { "division", [] (LfoSettings& s) { s.division = 5; }, false },
    };
    for (const auto& c : cases)
    {
        LfoSettings s;
        c.shape (s);
        // Set in every case, the default one included: a depth alone does not count as shaping the
        // LFO. As it isn't zero, the quarter-depth rule must leave it alone too.
        s.depth[3] = 0.6f;
        ModPage f (s);
        // A marker text, so the cases without the rule can show that no message was written.
        f.e().statusLabel.setText ("BEFORE", juce::dontSendNotification);
        ASSERT_TRUE (f.choose (f.e().lfoStrips[0].destKeys[3], "POOL")) << c.what;
        const auto l = f.lfo();
        EXPECT_EQ (l.param[3], (int)tpPool) << c.what;
        EXPECT_FLOAT_EQ (l.depth[3], 0.6f) << c.what;
        if (c.rule)
        {
            EXPECT_EQ (l.wave, (int)waveRandom);
            // Division 3 is the fourth entry of the division menu, "1/16", as the status text
            // says.
            EXPECT_EQ (l.division, 3);
            EXPECT_EQ (f.e().statusLabel.getText(), "LFO 1 -> POOL  |  WAVE RANDOM, 1/16: A NEW POOL SAMPLE EVERY HIT");
        }
        else
        {
            EXPECT_EQ (l.wave, s.wave) << c.what;
            EXPECT_EQ (l.division, s.division) << c.what;
            EXPECT_EQ (f.e().statusLabel.getText(), "BEFORE") << c.what;
        }
        // Destination, wave and division change together under the rule and still have to be taken
        // back by one undo.
        EXPECT_EQ (f.steps(), 1u) << c.what;
    }
}

TEST (EditorLfoMenu, DismissedOrForeignChoicesChangeNothing)
{
    LfoSettings s;
    s.param[0] = tpCutoff;
    s.depth[0] = 0.5f;
    ModPage f (s);
    const auto before = f.lfo();
    f.e().statusLabel.setText ("BEFORE", juce::dontSendNotification);

    auto& strip = f.e().lfoStrips[1];
    // These clicks use the second LFO, which starts on default settings, so a dismissed menu that
    // wrote its first item or a zero would show in the final comparison.
    for (auto* key : { &strip.waveKey, &strip.trigKey, &strip.divisionKey, &strip.destKeys[0] })
    {
        const auto centre = f.e().getLocalArea (key, key->getLocalBounds()).getCentre();
        f.h->mouseDown (centre);
        f.h->mouseUp (centre);
        // The return value is true only if a menu was open, so this also proves that the click
        // reached the key.
        EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus()) << "the key opens its menu";
        // The menu's result arrives through the message loop, so it is let through before the next
        // key is pressed.
        f.h->pump (20);
    }
    // Id 0 is a menu closed without a choice. The others lie just past the end of their lists,
    // such as 12 for eleven shapes or 65 for OFF and 63 rows, or below zero.
    for (const auto& [kind, id] :
         { std::pair { shapeKind, 0 }, std::pair { shapeKind, 12 }, std::pair { triggerKind, 6 },
           std::pair { followKind, 18 }, std::pair { destinationKind, 65 }, std::pair { destinationKind, -3 } })
        f.e().applyLfoMenuChoice (0, kind, 0, id);
    // Here the id is valid but slot 4 is not: an LFO has four destinations, 0 to 3, so writing it
    // would land outside the arrays.
    f.e().applyLfoMenuChoice (0, destinationKind, 4, 3);

    EXPECT_EQ (f.lfo(), before);
    EXPECT_EQ (f.lfo (1), LfoSettings());
    EXPECT_EQ (f.e().statusLabel.getText(), "BEFORE");
    EXPECT_EQ (f.steps(), 0u);
}

// The processor lives outside the inner block, so it can still be read after the harness and its
// editor are gone.
TEST (EditorLfoMenu, AResultAfterTheEditorClosedDoesNothing)
{
    QUAVAudioProcessor p;
    {
        EditorHarness h (p);
        h.click (h.editor().pageTab (pageMod));
        auto& key = h.editor().lfoStrips[0].waveKey;
        const auto centre = h.editor().getLocalArea (&key, key.getLocalBounds()).getCentre();
        h.mouseDown (centre);
        h.mouseUp (centre);
        // Makes sure the menu really is open when the block ends; otherwise the test would pass
        // without trying anything.
        ASSERT_NE (quav::test::openMenuItem ("SAW"), nullptr);
    }
    // The harness deleted the editor with its menu open; the menu's end reaches no editor.
    juce::PopupMenu::dismissAllActiveMenus();
    // Gives a pending menu callback time to run before the check, so a late write to the processor
    // would be seen.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (p.getLfoSettings (0, 0), LfoSettings());
}
