// Guards the FX templates on a real panel: applying one from the menu (types, values, both
// slots on, engines, sends untouched, status, one undo step, the key's check mark), saving
// and deleting the user's own (names, status, no undo step), menu ids that would overlap
// past 200 templates, a save or delete that erases another panel's templates, and a key
// refresh that reads the settings file on every tick.
#include "editor/shell/UiSettings.h"
#include "processor/ParamTables.h"
#include "tests/gui/FxPageTestSupport.h"

#include <gtest/gtest.h>

using namespace quav;
using namespace quav::test;

namespace
{
// The UTF-8 bytes of a check mark and a space. The key shows this prefix before the name of the
// template in use, so comparing its text checks the mark and the name together.
const juce::String kCheck = juce::String::fromUTF8 ("\xe2\x9c\x93 ");

juce::String storedTemplates()
{
    // Goes through readUiSettings() on each call instead of asking the panel, so the tests compare
    // what was stored and not what the panel holds in memory.
    return readUiSettings().fxUserTemplates;
}

juce::StringArray storedNames()
{
    // Keeps the stored order, which the tests rely on: comparing with a StringArray also checks
    // where a saved name ends up.
    juce::StringArray names;
    for (const auto& t : fx::parseFxUserTemplates (storedTemplates()))
        names.add (t.name);
    return names;
}

// Eight ticks: the template key is refreshed on every eighth.
void tickKeyRefresh (EditorHarness& h)
{
    h.tick (8);
}

// Chooses an item (or a sub-menu's item) of the TEMPLATES menu.
void chooseTemplateItem (EditorHarness& h, const std::vector<juce::String>& path)
{
    pressForMenu (h, h.editor().fxTemplatesKey);
    // A failed ASSERT returns from this helper only, so the calling test still runs on. The path
    // needs at least one entry, because the failure message reads its last one.
    ASSERT_TRUE (pickMenuItem (path)) << path.back();
    h.pump (10);
}

// SAVE CURRENT AS MY TEMPLATE... with a typed name; returns the name the box offered.
juce::String saveThroughTheBox (EditorHarness& h, const juce::String& typed)
{
    chooseTemplateItem (h, { "SAVE CURRENT AS MY TEMPLATE..." });
    h.pump (10);
    // The cast gives null both when nothing is modal and when the modal component is no
    // AlertWindow. The text returned then matches no expected name, so a test that compares the
    // result fails there without touching a null box.
    auto* box = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
    if (box == nullptr)
        return "(no name box)";
    // The offered name has to be read before setText overwrites it. After exitModalState the box
    // is not used again, since JUCE delivers the modal result later, during the pump, and the box
    // may be gone by then.
    const auto offered = box->getTextEditorContents ("name");
    box->getTextEditor ("name")->setText (typed);
    box->exitModalState (1);
    h.pump (20);
    return offered;
}
} // namespace

TEST (EditorFxTemplates, AFactoryTemplateFromTheMenuWritesTheSelectedTrack)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.armHistory();
    openPage (h, pageFx);
    e.selectTrack (1);
    // Entries 2 and 3 of insert and insertOn are the two slots of track index 1. One is switched
    // off so that the template has something to turn on; the echo send and the module switch get
    // unusual values that must come through unchanged.
    p.insertOn[2].store (false);
    p.setTrackParam (1, tpSendEcho, 0.42f);
    p.moduleOn[1 * kTrackModules + 2].store (false);
    // Counted after the direct stores above, so the later difference of one belongs to the
    // template alone.
    const auto steps = e.undoHistory.size();

    pressForMenu (h, e.fxTemplatesKey);
    auto* none = openMenuItem ("MY TEMPLATES  (none yet)");
    ASSERT_NE (none, nullptr);
    EXPECT_FALSE (pickMenuItem ({ "MY TEMPLATES  (none yet)" })) << "shown disabled";
    EXPECT_EQ (openMenuItem ("DELETE ONE OF MINE"), nullptr);
    EXPECT_TRUE (menuItemTicked ("CLEAN  (both off)")) << "a fresh track has both slots OFF";
    ASSERT_TRUE (pickMenuItem ({ "FOG SPACE" }));
    h.pump (10);

    EXPECT_EQ (p.insert[2].load(), 12);
    EXPECT_EQ (p.insert[3].load(), 13);
    EXPECT_TRUE (p.insertOn[2].load() && p.insertOn[3].load());
    EXPECT_TRUE (p.insertSlot (2)->hasEchoEngine());
    EXPECT_TRUE (p.insertSlot (3)->hasSpaceEngine());
    // The six values lie in consecutive parameters starting at tpFx1A, which is why the loop can
    // add k to it.
    const float values[] = { 0.5f, 0.55f, 0.45f, 0.6f, 0.55f, 0.35f };
    for (int k = 0; k < 6; ++k)
        EXPECT_FLOAT_EQ (p.getTrackParam (1, tpFx1A + k), values[k]) << k;
    EXPECT_FLOAT_EQ (p.getTrackParam (1, tpSpacePre), 30.0f);
    EXPECT_FLOAT_EQ (p.getTrackParam (1, tpSpaceLow), -4.0f);
    EXPECT_FLOAT_EQ (p.getTrackParam (1, tpSpaceHigh), -6.0f);
    EXPECT_FLOAT_EQ (p.getTrackParam (1, tpSendEcho), 0.42f) << "sends are no part of a template";
    EXPECT_FALSE (p.moduleOn[1 * kTrackModules + 2].load());
    // Tracks count from one in the status line, so track index 1 reads T2.
    EXPECT_EQ (e.statusLabel.getText(), "FX  |  T2  |  TEMPLATE  FOG SPACE  |  ECHO + SPACE");
    EXPECT_EQ (e.undoHistory.size(), steps + 1);
    EXPECT_TRUE (e.trackSpaceKnobs[0].isVisible()) << "a SPACE slot shows the SPACE knobs";
    tickKeyRefresh (h);
    EXPECT_EQ (e.fxTemplatesKey.getButtonText(), kCheck + "FOG SPACE");

    pressForMenu (h, e.fxTemplatesKey);
    EXPECT_TRUE (menuItemTicked ("FOG SPACE"));
    ASSERT_TRUE (pickMenuItem ({ "CLEAN  (both off)" }));
    h.pump (10);
    EXPECT_EQ (e.statusLabel.getText(), "FX  |  T2  |  TEMPLATE  CLEAN  (BOTH OFF)  |  OFF + OFF");
    EXPECT_TRUE (p.insertOn[2].load() && p.insertOn[3].load()) << "both on even with OFF types";
    tickKeyRefresh (h);
    // The key leaves out the bracketed part of the name, while the status line above shows it in
    // full and in capitals.
    EXPECT_EQ (e.fxTemplatesKey.getButtonText(), kCheck + "CLEAN");

    // CLEAN was the last step, so a single undo must lead back to the types of FOG SPACE, 12 and
    // 13, and not to the fresh track's empty slots.
    e.undoStep();
    EXPECT_EQ (p.insert[2].load(), 12) << "one undo takes the template back";
    EXPECT_EQ (p.insert[3].load(), 13);

    // A change of any value makes it the user's own setup again.
    p.setTrackParam (1, tpFx1B, 0.9f);
    tickKeyRefresh (h);
    EXPECT_EQ (e.fxTemplatesKey.getButtonText(), "TEMPLATES");
}

TEST (EditorFxTemplates, SavingNamesTheSetupAndDeletingRemovesOnlyThatOne)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.armHistory();
    openPage (h, pageFx);
    chooseTemplateItem (h, { "WORN TAPE" });
    // Taken after WORN TAPE was applied, which is a step itself; the saves and the delete below
    // must leave this count as it is.
    const auto steps = e.undoHistory.size();

    // The bar separates the fields of a stored template, so it is dropped from the typed name, and
    // the outer spaces are trimmed: "  Worn|Mine  " becomes "WornMine".
    EXPECT_EQ (saveThroughTheBox (h, "  Worn|Mine  "), "MY FX 1");
    EXPECT_EQ (e.statusLabel.getText(), "FX  |  SAVED TEMPLATE  WORNMINE  |  TEMPLATES > MY TEMPLATES");
    // The stored fields are the name, the two insert types, six values with three decimals and
    // three more with two. Types 3 and 4 are the LOFI and CHORUS that the status line names at the
    // end of this test.
    EXPECT_EQ (storedTemplates(), "WornMine|3,4|0.550,0.450,0.700,0.250,0.500,0.400|10.00,0.00,0.00");
    tickKeyRefresh (h);
    EXPECT_EQ (e.fxTemplatesKey.getButtonText(), kCheck + "WornMine") << "the user's own come first";

    // One template is stored, so the number offered is 2, although none of the stored names is MY
    // FX 1.
    EXPECT_EQ (saveThroughTheBox (h, "WornMine"), "MY FX 2") << "the box offers the next number";
    EXPECT_EQ (storedNames(), juce::StringArray ({ "WornMine" })) << "the same name replaces, not adds";
    // A name of spaces only is empty once trimmed and falls back to MY FX, without a number.
    saveThroughTheBox (h, " ");
    EXPECT_EQ (storedNames(), juce::StringArray ({ "WornMine", "MY FX" }));
    saveThroughTheBox (h, "WornMine");
    EXPECT_EQ (storedNames(), juce::StringArray ({ "MY FX", "WornMine" })) << "a replaced name moves to the end";
    EXPECT_EQ (e.undoHistory.size(), steps) << "saving changes no instrument state";

    pressForMenu (h, e.fxTemplatesKey);
    EXPECT_FALSE (menuItemTicked ("WORN TAPE")) << "the user's own of equal settings is the one in use";
    ASSERT_TRUE (pickMenuItem ({ "DELETE ONE OF MINE", "MY FX" }));
    h.pump (10);
    EXPECT_EQ (e.statusLabel.getText(), "FX  |  DELETED TEMPLATE  MY FX");
    EXPECT_EQ (storedNames(), juce::StringArray ({ "WornMine" }));
    EXPECT_EQ (e.undoHistory.size(), steps);

    // A user template from the menu applies like a factory one.
    p.insert[0].store (0);
    // The first slot was set to 0 just before, since it already held type 3 and applying the
    // template would otherwise change nothing that the check could see.
    chooseTemplateItem (h, { "MY TEMPLATES", "WornMine" });
    EXPECT_EQ (p.insert[0].load(), 3);
    EXPECT_EQ (e.statusLabel.getText(), "FX  |  T1  |  TEMPLATE  WORNMINE  |  LOFI + CHORUS");
}

// The pairs to watch lie 200 apart: deleting U10 must not act as applying U210, and applying U230
// must not act as deleting U30.
TEST (EditorFxTemplates, MoreThanTwoHundredTemplatesKeepApplyAndDeleteApart)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    std::vector<fx::FxTemplate> many;
    for (int i = 0; i < 250; ++i)
    {
        fx::FxTemplate t;
        t.name = "U" + juce::String (i);
        // Types run from 1 to 11 and are never 0, so a template applied by mistake shows in
        // insert[0]. U230 gets 1 + 230 % 11 = 11 and the first value 30 / 100 = 0.30.
        t.insert1 = 1 + i % 11;
        t.values[0] = (float)(i % 100) / 100.0f;
        many.push_back (t);
    }
    writeUiSetting (uiKeys::fxUserTemplates, fx::formatFxUserTemplates (many));
    openPage (h, pageFx);

    chooseTemplateItem (h, { "DELETE ONE OF MINE", "U10" });
    EXPECT_EQ (p.insert[0].load(), 0) << "a delete applies nothing";
    auto names = storedNames();
    EXPECT_EQ (names.size(), 249);
    EXPECT_FALSE (names.contains ("U10"));
    EXPECT_TRUE (names.contains ("U210"));

    chooseTemplateItem (h, { "MY TEMPLATES", "U230" });
    EXPECT_EQ (p.insert[0].load(), 1 + 230 % 11);
    EXPECT_FLOAT_EQ (p.getTrackParam (0, tpFx1A), 0.30f);
    EXPECT_EQ (storedNames().size(), 249) << "an apply deletes nothing";
}

TEST (EditorFxTemplates, AnotherPanelsTemplatesSurviveSavesAndDeletesAndTheKeyReadsTheFileOnce)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    openPage (h, pageFx);
    // Makes the panel read the list while it is still empty, so that everything the other panel
    // stores later is news to it.
    tickKeyRefresh (h);
    EXPECT_EQ (e.fxTemplatesKey.getButtonText(), kCheck + "CLEAN") << "the (empty) list has been read";

    // Another instance of the instrument saves into the same settings file meanwhile.
    const auto otherPanelSaves = [] (const juce::String& name, int type)
    {
        fx::FxTemplate t;
        t.name = name;
        t.insert1 = type;
        // Adds to the stored list directly and tells the panel nothing, just as a second instance
        // would.
        auto list = fx::parseFxUserTemplates (storedTemplates());
        list.push_back (t);
        writeUiSetting (uiKeys::fxUserTemplates, fx::formatFxUserTemplates (list));
    };

    saveThroughTheBox (h, "FROM A");
    otherPanelSaves ("FROM B", 2);
    EXPECT_EQ (storedNames(), juce::StringArray ({ "FROM A", "FROM B" }));
    // FROM B was stored after this panel's own save. A delete that wrote back the list as that
    // save left it would lose FROM B.
    chooseTemplateItem (h, { "DELETE ONE OF MINE", "FROM A" });
    EXPECT_EQ (storedNames(), juce::StringArray ({ "FROM B" })) << "this panel's delete keeps what the other saved";

    // The key's refresh does not read the file again...
    p.insert[0].store (5);
    // Type 5 in the first slot matches OUTSIDE, so the key would show that name if one of the
    // three refreshes read the file.
    otherPanelSaves ("OUTSIDE", 5);
    for (int round = 0; round < 3; ++round)
        tickKeyRefresh (h);
    EXPECT_EQ (e.fxTemplatesKey.getButtonText(), "TEMPLATES") << "the list is read once, not on every refresh";

    // ...but a save reads it first and keeps what it holds.
    p.insert[0].store (6);
    // Saved with type 6 so that the new template differs from OUTSIDE. With type 5 both would
    // match the track, and the last check could not tell which one the key found.
    saveThroughTheBox (h, "FROM A AGAIN");
    EXPECT_EQ (storedNames(), juce::StringArray ({ "FROM B", "OUTSIDE", "FROM A AGAIN" }));
    // Back to the settings of OUTSIDE: the key can name it now, because the save has brought the
    // stored list into the panel.
    p.insert[0].store (5);
    tickKeyRefresh (h);
    EXPECT_EQ (e.fxTemplatesKey.getButtonText(), kCheck + "OUTSIDE");
}
