// Guards the RANDOM dock on a real panel: choices read back wrongly from the settings file
// (a stored AMOUNT beyond 100, an empty chip list, unknown ids, a value of another shape),
// quick keys that tick the wrong chips, Return and Escape acting with modifiers held, a
// THIS TRACK caption that lags the selection, and the RANDOM key that must toggle the dock.
// The open dock is also painted in DARK and probed.
#include "tests/gui/EditorHarness.h"

#include "editor/shell/UiSettings.h"
#include "look/Skins.h"
#include "tests/PaintProbes.h"
#include "tests/gui/WindowFocus.h"

#include <gtest/gtest.h>

using namespace quav;
using quav::test::EditorHarness;

namespace
{
juce::String ticked (QuavRandomDock& dock)
{
    juce::StringArray ids;
    for (auto& chip : dock.chips)
        if (chip.getToggleState())
            ids.add (chip.getButtonText());
    return ids.joinIntoString (" ");
}

juce::String storedDock()
{
    juce::PropertiesFile file (uiSettingsFile(), uiSettingsOptions());
    return file.getValue ("randomDock");
}

const char* const kStartChips = "FILTER AMP FX SENDS EQ PAN STEPS";
} // namespace

TEST (EditorRandomDock, StoredChoicesAreReadOnlyFromThreeFields)
{
    struct Case
    {
        const char* stored;
        bool allTracks;
        double amount;
        const char* chips;
    };
    const Case cases[] = {
        { "", false, 60.0, kStartChips },
        { "1|150|MASTER", true, 100.0, "MASTER" },
        { "0|30|", false, 30.0, kStartChips },              // no chip named: the start chips
        { "1|-5|LFO BOGUS PITCH", true, 0.0, "LFO PITCH" }, // unknown ids are ignored
        { "0|45|BOGUS", false, 45.0, "" },                  // names no chip at all: none ticked
        { "0|45|filter", false, 45.0, "" },                 // ids are case-sensitive
        { "1|20", false, 60.0, kStartChips },               // two fields: nothing read
        { "1|20|FX|PAN", false, 60.0, kStartChips },        // four fields: nothing read
        { "x|7x|EQ", false, 7.0, "EQ" },                    // leading digits only
    };
    for (const auto& c : cases)
    {
        QUAVAudioProcessor p;
        EditorHarness h (p);
        writeUiSetting ("randomDock", c.stored);
        auto& e = h.editor();
        e.showRandomPanel (false);
        auto& dock = *e.randomDockPanel;
        EXPECT_EQ (dock.allTracks, c.allTracks) << c.stored;
        EXPECT_DOUBLE_EQ (dock.amountSlider.getValue(), c.amount) << c.stored;
        EXPECT_EQ (ticked (dock), c.chips) << c.stored;
        EXPECT_EQ (dock.rollKey.isEnabled(), juce::String (c.chips).isNotEmpty()) << c.stored;
    }
}

TEST (EditorRandomDock, ClosingStoresTheChoicesAndAnEmptyListBringsTheStartChipsBack)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.showRandomPanel (true);
    EXPECT_EQ (e.statusLabel.getText(), "RANDOM  |  TICK WHAT CHANGES, THEN ROLL (ENTER)  |  EVERY CHANGE LIGHTS UP  "
                                        "|  UNDO OR ORIGINAL TAKES IT BACK");
    auto& dock = *e.randomDockPanel;
    for (auto& chip : dock.chips)
        if (chip.getToggleState())
            h.click (chip);
    EXPECT_FALSE (dock.rollKey.isEnabled());
    h.click (dock.closeKey);
    EXPECT_FALSE (dock.isVisible());
    EXPECT_EQ (storedDock(), "1|60|");

    // A dock built afresh (as in the next editor) reads it back.
    e.randomDockPanel.reset();
    e.showRandomPanel (false);
    EXPECT_EQ (ticked (*e.randomDockPanel), kStartChips);
    EXPECT_TRUE (e.randomDockPanel->allTracks);
}

TEST (EditorRandomDock, QuickKeysTickTheirGroupsExactly)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.showRandomPanel (false);
    auto& dock = *e.randomDockPanel;
    h.click (dock.soundKey);
    EXPECT_EQ (ticked (dock), "FILTER AMP FX SENDS GRAIN EQ PAN");
    h.click (dock.patternKey);
    EXPECT_EQ (ticked (dock), "STEPS TOOLS LOCKS SLICES");
    h.click (dock.everythingKey);
    EXPECT_EQ (ticked (dock), "FILTER AMP FX SENDS GRAIN EQ PAN LFO PITCH STEPS TOOLS LOCKS SLICES MASTER");
    h.click (dock.allTracksKey);
    EXPECT_TRUE (dock.allTracks);
    EXPECT_TRUE (dock.allTracksKey.getToggleState());
    EXPECT_FALSE (dock.thisTrackKey.getToggleState());
}

TEST (EditorRandomDock, ReturnRollsAndEscapeClosesOnlyWithoutModifiers)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.showRandomPanel (false);
    auto& dock = *e.randomDockPanel;
    int rolls = 0;
    dock.onRoll = [&rolls] (bool, const RandomParts&, bool, float) { ++rolls; };
    const auto press = [&] (int code, juce::ModifierKeys mods)
    {
        quav::test::giveKeyboardFocus (dock);
        return h.pressKey (juce::KeyPress (code, mods, 0));
    };
    for (const auto mods :
         { juce::ModifierKeys::shiftModifier, juce::ModifierKeys::ctrlModifier, juce::ModifierKeys::altModifier })
    {
        press (juce::KeyPress::returnKey, juce::ModifierKeys (mods));
        press (juce::KeyPress::escapeKey, juce::ModifierKeys (mods));
    }
    EXPECT_EQ (rolls, 0);
    EXPECT_TRUE (dock.isVisible());
    EXPECT_TRUE (press (juce::KeyPress::returnKey, {}));
    EXPECT_EQ (rolls, 1);
    EXPECT_TRUE (press (juce::KeyPress::escapeKey, {}));
    EXPECT_FALSE (dock.isVisible());
}

TEST (EditorRandomDock, ThisTrackFollowsTheSelectionWithinOneTick)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.showRandomPanel (false);
    EXPECT_EQ (e.randomDockPanel->thisTrackKey.getButtonText(), "THIS TRACK  T1");
    e.selectTrack (5);
    h.tick();
    EXPECT_EQ (e.randomDockPanel->thisTrackKey.getButtonText(), "THIS TRACK  T6");
}

TEST (EditorRandomDock, TheRandomKeyTogglesAndTheMenuFormSwitchesToAllTracks)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    h.click (e.randomIconKey);
    ASSERT_NE (e.randomDockPanel, nullptr);
    EXPECT_TRUE (e.randomDockPanel->isVisible());
    EXPECT_TRUE (e.randomIconKey.getToggleState());
    EXPECT_EQ (e.randomDockPanel->getBounds(), juce::Rectangle<int> (18, e.getHeight() - 96, e.getWidth() - 36, 84));
    e.showRandomPanel (true);
    EXPECT_TRUE (e.randomDockPanel->isVisible()) << "the menu's form keeps it open";
    EXPECT_TRUE (e.randomDockPanel->allTracks);
    h.click (e.randomIconKey);
    EXPECT_FALSE (e.randomDockPanel->isVisible());
    EXPECT_FALSE (e.randomIconKey.getToggleState());
}

TEST (EditorRandomDock, TheOpenDockShowsRollAndATickedChipInDark)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.applySkin (quav::skinDark);
    e.showRandomPanel (false);
    auto& dock = *e.randomDockPanel;
    e.repaint();
    h.pump (30);
    const auto image = h.windowImage();
    quav::test::saveScreenshotIfAsked ("QUAV_RANDOM_DOCK_SHOT", image);
    const auto inEditor = [&] (juce::Component& c) { return e.getLocalArea (&c, c.getLocalBounds()).reduced (4); };
    const auto roll = inEditor (dock.rollKey);
    EXPECT_GT (quav::test::pixelsNear (image, roll, juce::Colour (0xffe55c2b), 30),
               roll.getWidth() * roll.getHeight() / 5)
        << "ROLL's orange face";
    const auto filter = inEditor (dock.chips[0]);
    EXPECT_GT (quav::test::pixelsNear (image, filter, juce::Colour (0xffc8db45), 30),
               filter.getWidth() * filter.getHeight() / 3)
        << "a ticked chip is lit";
    const auto grain = inEditor (dock.chips[4]);
    EXPECT_EQ (quav::test::pixelsNear (image, grain, juce::Colour (0xffc8db45), 30), 0) << "an unticked chip is not";
}

// Esc after a click on the panel: the clicked pad or step key holds the focus, not the dock,
// and the key still has to close the dock. With the dock closed Esc keeps its old work.
TEST (EditorRandomDock, EscapeClosesTheDockWhereverTheFocusIs)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    const auto escape = [&h] { return h.pressKey (juce::KeyPress (juce::KeyPress::escapeKey)); };
    // Keys go where the click left the focus; the dock must not be holding it.
    const auto clickAndKeepFocus = [&] (juce::Component& target)
    {
        h.click (target);
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        ASSERT_NE (focused, nullptr);
        ASSERT_FALSE (e.randomDockPanel->hasKeyboardFocus (true)) << "the click left the focus in the dock";
        quav::test::giveKeyboardFocus (*focused);
    };

    struct Case
    {
        const char* what;
        juce::Component* target;
    };
    const Case cases[] = {
        { "track pad 3", &e.trackPads[2] },
        { "step key 5", &e.stepKeys[4] },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        h.click (e.randomIconKey);
        ASSERT_NE (e.randomDockPanel, nullptr);
        ASSERT_TRUE (e.randomDockPanel->isVisible());
        clickAndKeepFocus (*c.target);
        EXPECT_TRUE (escape());
        EXPECT_FALSE (e.randomDockPanel->isVisible());
        EXPECT_FALSE (e.randomIconKey.getToggleState());
    }
    EXPECT_TRUE (p.pattern[(size_t)stepIndex (2, 4)].load()) << "the step key's click did its own work";

    // Closed dock on the main view: Esc is not the panel's, it goes on to the host.
    quav::test::giveKeyboardFocus (e);
    EXPECT_FALSE (escape());
    EXPECT_FALSE (e.randomDockPanel->isVisible());

    // Over a side view the dock goes first, then the view.
    h.click (e.mixerButton);
    ASSERT_TRUE (e.mixer != nullptr && e.mixer->isVisible());
    h.click (e.randomIconKey);
    ASSERT_TRUE (e.randomDockPanel->isVisible());
    quav::test::giveKeyboardFocus (e);
    EXPECT_TRUE (escape());
    EXPECT_FALSE (e.randomDockPanel->isVisible());
    EXPECT_TRUE (e.mixer->isVisible());
    EXPECT_TRUE (escape());
    EXPECT_FALSE (e.mixer->isVisible());
}
