// Guards the FX templates on a real panel: applying one from the menu (types, values, both
// slots on, engines, sends untouched, status, one undo step, the key's check mark), saving
// and deleting the user's own (names, status, no undo step), menu ids that would overlap
// past 200 templates, two panels that erase each other's templates, and a key refresh
// that reads the settings file on every tick.
#include "editor/UiSettings.h"
#include "processor/ParamTables.h"
#include "tests/gui/FxPageTestSupport.h"

#include <gtest/gtest.h>

using namespace quav;
using namespace quav::test;

namespace
{
const juce::String kCheck = juce::String::fromUTF8 ("\xe2\x9c\x93 ");

juce::String storedTemplates()
{
    return readUiSettings().fxUserTemplates;
}

juce::StringArray storedNames()
{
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
} // namespace

TEST (EditorFxTemplates, AFactoryTemplateFromTheMenuWritesTheSelectedTrack)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.armHistory();
    openPage (h, pageFx);
    e.selectTrack (1);
    p.insertOn[2].store (false);
    p.setTrackParam (1, tpSendEcho, 0.42f);
    p.moduleOn[1 * kTrackModules + 2].store (false);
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
    const float values[] = { 0.5f, 0.55f, 0.45f, 0.6f, 0.55f, 0.35f };
    for (int k = 0; k < 6; ++k)
        EXPECT_FLOAT_EQ (p.getTrackParam (1, tpFx1A + k), values[k]) << k;
    EXPECT_FLOAT_EQ (p.getTrackParam (1, tpSpacePre), 30.0f);
    EXPECT_FLOAT_EQ (p.getTrackParam (1, tpSpaceLow), -4.0f);
    EXPECT_FLOAT_EQ (p.getTrackParam (1, tpSpaceHigh), -6.0f);
    EXPECT_FLOAT_EQ (p.getTrackParam (1, tpSendEcho), 0.42f) << "sends are no part of a template";
    EXPECT_FALSE (p.moduleOn[1 * kTrackModules + 2].load());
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
    EXPECT_EQ (e.fxTemplatesKey.getButtonText(), kCheck + "CLEAN");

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
    e.applyFxTemplate (fx::makeFactoryFxTemplates()[0]); // WORN TAPE
    const auto steps = e.undoHistory.size();

    e.saveCurrentAsFxTemplate ("  Worn|Mine\n  ");
    EXPECT_EQ (e.statusLabel.getText(), "FX  |  SAVED TEMPLATE  WORNMINE  |  TEMPLATES > MY TEMPLATES");
    EXPECT_EQ (storedTemplates(), "WornMine|3,4|0.550,0.450,0.700,0.250,0.500,0.400|10.00,0.00,0.00");
    EXPECT_EQ (e.matchingFxTemplateName(), "WornMine") << "the user's own come first";

    // Through the menu and the name box, which offers the next free number.
    pressForMenu (h, e.fxTemplatesKey);
    ASSERT_TRUE (pickMenuItem ({ "SAVE CURRENT AS MY TEMPLATE..." }));
    h.pump (20);
    auto* box = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->getTextEditorContents ("name"), "MY FX 2");
    box->getTextEditor ("name")->setText ("WornMine");
    box->exitModalState (1);
    h.pump (20);
    EXPECT_EQ (storedNames(), juce::StringArray ({ "WornMine" })) << "the same name replaces, not adds";
    e.saveCurrentAsFxTemplate ("");
    EXPECT_EQ (storedNames(), juce::StringArray ({ "WornMine", "MY FX" }));
    e.saveCurrentAsFxTemplate ("WornMine");
    EXPECT_EQ (storedNames(), juce::StringArray ({ "MY FX", "WornMine" })) << "a replaced name moves to the end";
    EXPECT_EQ (e.undoHistory.size(), steps) << "saving changes no instrument state";

    pressForMenu (h, e.fxTemplatesKey);
    EXPECT_TRUE (menuItemTicked ("WORN TAPE")) << "the factory entry of equal settings is ticked too";
    ASSERT_TRUE (pickMenuItem ({ "DELETE ONE OF MINE", "MY FX" }));
    h.pump (10);
    EXPECT_EQ (e.statusLabel.getText(), "FX  |  DELETED TEMPLATE  MY FX");
    EXPECT_EQ (storedNames(), juce::StringArray ({ "WornMine" }));
    EXPECT_EQ (e.undoHistory.size(), steps);

    // A user template from the menu applies like a factory one.
    p.insert[0].store (0);
    pressForMenu (h, e.fxTemplatesKey);
    ASSERT_TRUE (pickMenuItem ({ "MY TEMPLATES", "WornMine" }));
    h.pump (10);
    EXPECT_EQ (p.insert[0].load(), 3);
    EXPECT_EQ (e.statusLabel.getText(), "FX  |  T1  |  TEMPLATE  WORNMINE  |  LOFI + CHORUS");
}

TEST (EditorFxTemplates, MoreThanTwoHundredTemplatesKeepApplyAndDeleteApart)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    std::vector<fx::FxTemplate> many;
    for (int i = 0; i < 250; ++i)
    {
        fx::FxTemplate t;
        t.name = "U" + juce::String (i);
        t.insert1 = 1 + i % 11;
        t.values[0] = (float)(i % 100) / 100.0f;
        many.push_back (t);
    }
    writeUiSetting (uiKeys::fxUserTemplates, fx::formatFxUserTemplates (many));
    auto& e = h.editor();
    openPage (h, pageFx);

    pressForMenu (h, e.fxTemplatesKey);
    ASSERT_TRUE (pickMenuItem ({ "DELETE ONE OF MINE", "U10" }));
    h.pump (10);
    EXPECT_EQ (p.insert[0].load(), 0) << "a delete applies nothing";
    auto names = storedNames();
    EXPECT_EQ (names.size(), 249);
    EXPECT_FALSE (names.contains ("U10"));
    EXPECT_TRUE (names.contains ("U210"));

    pressForMenu (h, e.fxTemplatesKey);
    ASSERT_TRUE (pickMenuItem ({ "MY TEMPLATES", "U230" }));
    h.pump (10);
    EXPECT_EQ (p.insert[0].load(), 1 + 230 % 11);
    EXPECT_FLOAT_EQ (p.getTrackParam (0, tpFx1A), 0.30f);
    EXPECT_EQ (storedNames().size(), 249) << "an apply deletes nothing";
}

TEST (EditorFxTemplates, TwoPanelsSavingInTurnKeepBothAndTheKeyReadsTheFileOnce)
{
    QUAVAudioProcessor first, second;
    EditorHarness h1 (first);
    EditorHarness h2 (second);
    auto& a = h1.editor();
    auto& b = h2.editor();
    openPage (h1, pageFx);
    // Both panels have read the (empty) list before either saves.
    EXPECT_EQ (a.matchingFxTemplateName(), "CLEAN  (both off)");
    EXPECT_EQ (b.matchingFxTemplateName(), "CLEAN  (both off)");

    a.saveCurrentAsFxTemplate ("FROM A");
    second.insert[0].store (2);
    b.saveCurrentAsFxTemplate ("FROM B");
    EXPECT_EQ (storedNames(), juce::StringArray ({ "FROM A", "FROM B" }));
    a.deleteFxUserTemplate (a.loadFxUserTemplates()[0]);
    EXPECT_EQ (storedNames(), juce::StringArray ({ "FROM B" })) << "A's delete keeps what B saved";

    // Another panel's save meanwhile is not read by the key's refresh...
    first.insert[0].store (5);
    fx::FxTemplate outside;
    outside.name = "OUTSIDE";
    outside.insert1 = 5;
    writeUiSetting (uiKeys::fxUserTemplates, storedTemplates() + "\n" + fx::formatFxUserTemplates ({ outside }));
    for (int round = 0; round < 3; ++round)
        tickKeyRefresh (h1);
    EXPECT_EQ (a.fxTemplatesKey.getButtonText(), "TEMPLATES") << "the list is read once, not on every refresh";
    EXPECT_EQ (a.matchingFxTemplateName(), "");

    // ...but a save reads the file again first and keeps it.
    first.insert[0].store (6);
    a.saveCurrentAsFxTemplate ("FROM A AGAIN");
    EXPECT_EQ (storedNames(), juce::StringArray ({ "FROM B", "OUTSIDE", "FROM A AGAIN" }));
    first.insert[0].store (5);
    tickKeyRefresh (h1);
    EXPECT_EQ (a.fxTemplatesKey.getButtonText(), kCheck + "OUTSIDE");
}
