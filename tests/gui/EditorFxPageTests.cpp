// Guards the FX page through the window: an insert type chosen for the wrong track, stored
// before its engine exists or recorded as no undo step (or as one when nothing changed); the
// insert and send switches losing the type, the knobs or the send amount; FX RANDOM leaving
// ECHO or SPACE in a slot, a slot off, values outside their ranges or taking more than one
// undo step; the knobs' value texts and double-click values; and SYNC not swapping the echo
// TIME knob for the division key.
#include "editor/sound/FxNames.h"
#include "editor/steps/PatternGenerators.h"
#include "processor/ParamTables.h"
#include "tests/gui/FxPageTestSupport.h"

#include <gtest/gtest.h>

using namespace quav;
using namespace quav::test;

namespace
{
// Type numbers as p.insert stores them; 0 is an empty slot.
constexpr int kChorus = 4, kEcho = 12, kSpace = 13, kLofi = 3, kDrive = 1;

// p.insert and p.insertOn are flat, with kInsertSlots entries per track, so slot 1 of track 3 is
// entry 3 * kInsertSlots + 1. Tracks and slots count from 0 here.
size_t slotIndex (int track, int slot)
{
    return (size_t)(track * kInsertSlots + slot);
}
} // namespace

TEST (EditorFxPage, InsertTypeMenuAppliesToTheTrackSelectedWhenTheAnswerComes)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.armHistory();
    openPage (h, pageFx);
    e.selectTrack (2);
    p.insert[slotIndex (2, 0)].store (kLofi);
    // The type was written straight into the processor, so the button's caption has to be
    // refreshed before it can be read.
    e.refreshFxInserts();
    ASSERT_TRUE (e.insertTypeButtons[0].isShowing());
    EXPECT_EQ (e.insertTypeButtons[0].getButtonText(), "LOFI");

    const auto steps = e.undoHistory.size();
    // A marker text: if it is still there after the choice, the menu wrote no status.
    e.statusLabel.setText ("BEFORE", juce::dontSendNotification);
    pressForMenu (h, e.insertTypeButtons[0]);
    EXPECT_TRUE (menuItemTicked ("LOFI")) << "the slot's type is ticked";
    EXPECT_FALSE (menuItemTicked ("DRIVE"));
    // The names sample the start, middle and end of the list without fixing its whole content.
    for (const char* name : { "OFF", "DRIVE", "FREQ SHIFT", "SPACE", "DJ FILTER" })
        EXPECT_NE (openMenuItem (name), nullptr) << name;
    // The user picks another track while the menu is open.
    e.selectTrack (5);
    // The slot must have no echo engine yet, or finding one after the choice would not show that
    // the choice made it.
    ASSERT_FALSE (p.insertSlot ((int)slotIndex (5, 0))->hasEchoEngine());
    ASSERT_TRUE (pickMenuItem ({ "ECHO" }));
    h.pump (10);
    EXPECT_EQ (p.insert[slotIndex (5, 0)].load(), kEcho);
    EXPECT_EQ (p.insert[slotIndex (2, 0)].load(), kLofi) << "the track the menu opened on keeps its type";
    EXPECT_TRUE (p.insertSlot ((int)slotIndex (5, 0))->hasEchoEngine()) << "the engine is made for the stored type";
    // The caption follows the track selected now, so it reads ECHO and not the LOFI of the track
    // the menu was opened on.
    EXPECT_EQ (e.insertTypeButtons[0].getButtonText(), "ECHO");
    EXPECT_EQ (e.undoHistory.size(), steps + 1) << "a menu choice is one undo step of its own";
    EXPECT_EQ (e.statusLabel.getText(), "BEFORE") << "the type menu writes no status line";

    // Choosing the type the slot has stores it again and records nothing.
    pressForMenu (h, e.insertTypeButtons[0]);
    // The tick is worked out when the menu opens, so it has to have moved to the type chosen last
    // time.
    EXPECT_TRUE (menuItemTicked ("ECHO"));
    ASSERT_TRUE (pickMenuItem ({ "ECHO" }));
    h.pump (10);
    EXPECT_EQ (p.insert[slotIndex (5, 0)].load(), kEcho);
    EXPECT_EQ (e.undoHistory.size(), steps + 1);

    // A dismissed menu changes nothing.
    pressForMenu (h, e.insertTypeButtons[1]);
    EXPECT_TRUE (closeMenus (h));
    EXPECT_EQ (p.insert[slotIndex (5, 1)].load(), 0);
    EXPECT_EQ (e.undoHistory.size(), steps + 1);

    // A single undo is enough only because the repeated choice and the dismissed menu recorded
    // nothing; an empty step in between would leave ECHO in the slot.
    e.undoStep();
    EXPECT_EQ (p.insert[slotIndex (5, 0)].load(), 0) << "undo takes the choice back";
}

TEST (EditorFxPage, InsertAndSendSwitchesKeepWhatTheyHoldAndAreOneUndoStepEach)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.armHistory();
    openPage (h, pageFx);
    e.selectTrack (3);
    p.insert[slotIndex (3, 1)].store (kChorus);
    // Uneven amounts, so a switch that resets a value to its default or swaps two of them can't
    // pass by chance.
    p.setTrackParam (3, tpFx2A, 0.21f);
    p.setTrackParam (3, tpFx2Mix, 0.64f);
    p.setTrackParam (3, tpSendEcho, 0.37f);
    p.setTrackParam (3, tpSendSpace, 0.52f);
    e.refreshFxInserts();

    // moduleOn holds kTrackModules flags per track, so 3 * kTrackModules is where track 3's begin;
    // offset 1 is the echo send and offset 2 the space send. insertOn is indexed by slot instead.
    const struct
    {
        juce::TextButton* key;
        std::atomic<bool>* flag;
        const char *off, *on;
    } cases[] = {
        { &e.insertOnButtons[1], &p.insertOn[slotIndex (3, 1)], "FX  |  INSERT 2  CHORUS  OFF",
          "FX  |  INSERT 2  CHORUS  ON" },
        { &e.sendEchoButton, &p.moduleOn[3 * kTrackModules + 1], "FX  |  SEND ECHO  OFF  (THE AMOUNT STAYS)",
          "FX  |  SEND ECHO  ON" },
        { &e.sendSpaceButton, &p.moduleOn[3 * kTrackModules + 2], "FX  |  SEND SPACE  OFF  (THE AMOUNT STAYS)",
          "FX  |  SEND SPACE  ON" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.on);
        ASSERT_TRUE (c.key->isShowing());
        ASSERT_TRUE (c.flag->load());
        const auto steps = e.undoHistory.size();
        // The switch must record its step at once, within the click. The tick further down covers
        // the later snapshot that comes from the mouse release.
        h.click (*c.key);
        EXPECT_FALSE (c.flag->load());
        EXPECT_EQ (e.statusLabel.getText(), c.off);
        EXPECT_EQ (e.undoHistory.size(), steps + 1);
        h.advance (300);
        h.tick();
        EXPECT_EQ (e.undoHistory.size(), steps + 1) << "the click's release adds no second step";
        h.click (*c.key);
        EXPECT_TRUE (c.flag->load());
        EXPECT_EQ (e.statusLabel.getText(), c.on);
        EXPECT_EQ (e.undoHistory.size(), steps + 2);

        // Checked after each switch has gone off and on again, and for all the values together, so
        // one switch that disturbs another's setting is caught as well.
        EXPECT_EQ (p.insert[slotIndex (3, 1)].load(), kChorus);
        EXPECT_FLOAT_EQ (p.getTrackParam (3, tpFx2A), 0.21f);
        EXPECT_FLOAT_EQ (p.getTrackParam (3, tpFx2Mix), 0.64f);
        EXPECT_FLOAT_EQ (p.getTrackParam (3, tpSendEcho), 0.37f);
        EXPECT_FLOAT_EQ (p.getTrackParam (3, tpSendSpace), 0.52f);
    }
}

TEST (EditorFxPage, RandomRollsBothInsertsWithinTheirRangesAsOneUndoStep)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.armHistory();
    openPage (h, pageFx);
    e.selectTrack (2);
    // Values FX RANDOM must leave alone: a send amount and a SPACE setting of the same track. They
    // are compared after all forty rolls.
    p.setTrackParam (2, tpSendEcho, 0.33f);
    p.setTrackParam (2, tpSpacePre, 77.0f);
    // Starts one slot switched off, so the check that both slots end on has something to prove.
    p.insertOn[slotIndex (2, 1)].store (false);

    bool sawOff = false, sawEffect = false;
    for (int seed = 1; seed <= 40; ++seed)
    {
        SCOPED_TRACE (seed);
        // The fixed seed makes each roll repeatable: a failure names its seed in the trace and can
        // be run again with the same result.
        gen::seedMutateRandom (seed);
        const auto steps = e.undoHistory.size();
        h.click (e.fxRandomButton);
        EXPECT_EQ (e.undoHistory.size(), steps + 1);
        for (int s = 0; s < 2; ++s)
        {
            const int type = p.insert[slotIndex (2, s)].load();
            // The type is 0 for an empty slot or up to 15. With ECHO (12) and SPACE (13) barred,
            // fourteen values remain.
            EXPECT_TRUE (type >= 0 && type <= 15);
            EXPECT_NE (type, kEcho);
            EXPECT_NE (type, kSpace);
            EXPECT_TRUE (p.insertOn[slotIndex (2, s)].load()) << "both slots end switched on";
            sawOff = sawOff || type == 0;
            sawEffect = sawEffect || type > 0;
            for (int k = 0; k < 2; ++k)
            {
                // Each slot owns three parameters in a row: A, B and mix. With s = 1 and k = 1 the
                // offset is 3 * 1 + 1 = 4, the B knob of the second insert. The margin of 1.0e-6
                // absorbs float rounding at the ends.
                const float v = p.getTrackParam (2, tpFx1A + 3 * s + k);
                EXPECT_TRUE (v >= 0.15f - 1.0e-6f && v <= 0.85f + 1.0e-6f) << v;
            }
            // The mix has a higher floor than A and B, 0.3 in place of 0.15, so it is checked
            // apart from them.
            const float mix = p.getTrackParam (2, tpFx1Mix + 3 * s);
            EXPECT_TRUE (mix >= 0.3f - 1.0e-6f && mix <= 0.85f + 1.0e-6f) << mix;
        }
        const auto base = slotIndex (2, 0);
        // Tracks count from 1 in texts, so the selected index 2 reads T3. The effect names come
        // from the buttons, which ties the status line to what the page shows; the check after it
        // ties the first button to the stored type.
        EXPECT_EQ (e.statusLabel.getText(), "FX  |  T3  |  RANDOM  |  " + e.insertTypeButtons[0].getButtonText() +
                                                " + " + e.insertTypeButtons[1].getButtonText() +
                                                "  |  LIKE IT? TEMPLATES > SAVE  |  UNDO TAKES IT BACK");
        EXPECT_EQ (e.insertTypeButtons[0].getButtonText(), quav::fxnames::effectTypeName (p.insert[base].load()));
    }
    EXPECT_TRUE (sawOff && sawEffect) << "forty rolls draw both an empty slot and an effect";
    EXPECT_FLOAT_EQ (p.getTrackParam (2, tpSendEcho), 0.33f) << "the sends are not rolled";
    EXPECT_FLOAT_EQ (p.getTrackParam (2, tpSpacePre), 77.0f);

    // The same seed rolls the same setup; one UNDO takes the whole roll back.
    const auto rolled = [&p]
    { return std::make_pair (p.insert[slotIndex (2, 0)].load(), p.getTrackParam (2, tpFx1A)); };
    // Holds what seed 40, the last of the loop, gave. Seeding with 40 again must bring back the
    // same type and A value, although the slots now start from another state.
    const auto last = rolled();
    gen::seedMutateRandom (40);
    h.click (e.fxRandomButton);
    EXPECT_EQ (rolled(), last);
    p.insert[slotIndex (2, 0)].store (kLofi);
    p.insert[slotIndex (2, 1)].store (kDrive);
    // 0.99 lies outside the 0.15 to 0.85 that a roll can give, so finding it again after the undo
    // can't be luck.
    p.setTrackParam (2, tpFx1A, 0.99f);
    // Records the state set by hand. Direct writes make no undo step, so without this the undo
    // below would go back to the state before them.
    e.pushHistory();
    // Read after the push, so the count below covers the roll alone.
    const auto steps = e.undoHistory.size();
    h.click (e.fxRandomButton);
    h.advance (300);
    h.tick();
    EXPECT_EQ (e.undoHistory.size(), steps + 1) << "the release's snapshot finds nothing more";
    e.undoStep();
    EXPECT_EQ (p.insert[slotIndex (2, 0)].load(), kLofi);
    EXPECT_EQ (p.insert[slotIndex (2, 1)].load(), kDrive);
    EXPECT_FLOAT_EQ (p.getTrackParam (2, tpFx1A), 0.99f);
}

TEST (EditorFxPage, ValueTextsOfTheEffectAndEqKnobs)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    // The unit and the number of decimals are chosen before rounding: 999.6 is below 1000 and so
    // reads "1000 Hz", and 9999 still gets two decimals as "10.00 kHz", while a cut at 10000 has
    // one. 0.04 dB rounds to zero and loses its plus sign.
    const struct
    {
        juce::Slider* knob;
        double value;
        const char* text;
    } cases[] = {
        { &e.trackSpaceKnobs[1], 0.04, "0.0 dB" },    { &e.trackSpaceKnobs[1], 0.1, "+0.1 dB" },
        { &e.trackSpaceKnobs[2], 3.0, "+3.0 dB" },    { &e.trackSpaceKnobs[2], -2.5, "-2.5 dB" },
        { &e.trackSpaceKnobs[1], -15.0, "-15.0 dB" }, { &e.trackSpaceKnobs[0], 10.4, "10 ms" },
        { &e.trackSpaceKnobs[0], 249.6, "250 ms" },   { &e.eqKnobs[0], 999.6, "1000 Hz" },
        { &e.eqKnobs[4], 9999.0, "10.00 kHz" },       { &e.eqKnobs[16], 10000.0, "10.0 kHz" },
        { &e.masterEqKnobs[14], 1000.0, "1.00 kHz" }, { &e.eqKnobs[8], 0.71, "Q 0.71" },
        { &e.echoKnobs[0], 350.4, "350 ms" },         { &e.busKnobs[4], -12.0, "-12 st" },
        { &e.insertKnobs[0][1], 0.456, "0.46" },      { &e.echoKnobs[1], 1.05, "1.05" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.knob->getTextFromValue (c.value), c.text) << c.value;
}

TEST (EditorFxPage, DoubleClickValuesAndTravel)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    // Knobs of a slot are usable only with an effect in it; the SPACE knobs only with SPACE.
    p.insert[0].store (kDrive);
    p.insert[1].store (kSpace);
    p.masterFxType[1].store (kDrive);
    auto fx = p.getFxSettings();
    // With SYNC on the echo TIME knob is hidden and its row would fail the isShowing() check, so
    // SYNC is switched off in a copy of the settings and stored back.
    fx.echoSync = false;
    p.setFxSettings (fx);
    // Each row has the page that shows the knob, a value to move it to, the value a reset must
    // return and a way to read what the processor stored. The values live in track parameters or
    // in the FX settings, hence a function. masterFx is flat with three values per slot: knob 2 of
    // slot 1 is 1 * 3 + 2 = 5.
    const struct
    {
        int page;
        juce::Slider* knob;
        double changed, returned;
        std::function<float()> stored;
    } cases[] = {
        { pageFx, &e.insertKnobs[0][2], 0.2, 1.0, [&p] { return p.getTrackParam (0, tpFx1Mix); } },
        { pageFx, &e.insertKnobs[0][0], 0.9, 0.5, [&p] { return p.getTrackParam (0, tpFx1A); } },
        { pageFx, &e.insertKnobs[1][1], 0.1, 0.5, [&p] { return p.getTrackParam (0, tpFx2B); } },
        { pageFx, &e.sendEchoKnob, 0.7, 0.0, [&p] { return p.getTrackParam (0, tpSendEcho); } },
        { pageFx, &e.sendSpaceKnob, 0.7, 0.0, [&p] { return p.getTrackParam (0, tpSendSpace); } },
        { pageFx, &e.trackSpaceKnobs[0], 120.0, 10.0, [&p] { return p.getTrackParam (0, tpSpacePre); } },
        { pageFx, &e.trackSpaceKnobs[2], 6.0, 0.0, [&p] { return p.getTrackParam (0, tpSpaceHigh); } },
        { pageMaster, &e.echoKnobs[0], 900.0, 350.0, [&p] { return p.getFxSettings().echoTimeMs; } },
        { pageMaster, &e.echoKnobs[1], 1.0, 0.4, [&p] { return p.getFxSettings().echoFeedback; } },
        { pageMaster, &e.spaceKnobs[4], 1.2, 0.8, [&p] { return p.getFxSettings().spaceLevel; } },
        { pageMaster, &e.busKnobs[2], 0.9, 0.5, [&p] { return p.getFxSettings().masterTilt; } },
        { pageMaster, &e.busKnobs[3], 1.8, 1.0, [&p] { return p.getFxSettings().masterVolume; } },
        { pageMaster, &e.busKnobs[4], 7.0, 0.0, [&p] { return p.getFxSettings().masterTranspose; } },
        { pageMaster, &e.masterFxKnobs[1][2], 0.9, 0.5, [&p] { return p.getFxSettings().masterFx[5]; } },
    };
    for (const auto& c : cases)
    {
        openPage (h, c.page);
        // The insert types were stored directly in the processor, and a slot's knobs become usable
        // only once the page has taken them in.
        e.refreshFxInserts();
        auto& knob = *c.knob;
        ASSERT_TRUE (knob.isShowing()) << c.returned;
        // The synchronous notification runs the knob's handler before setValue() returns, so the
        // stored value can be read on the next line.
        knob.setValue (c.changed, juce::sendNotificationSync);
        EXPECT_NEAR (c.stored(), c.changed, 1.0e-4);
        // Alt+click stands in for the double-click: a JUCE slider returns to its double-click
        // value on either one.
        h.click (knob, juce::ModifierKeys (juce::ModifierKeys::altModifier));
        EXPECT_NEAR (knob.getValue(), c.returned, 1.0e-6) << c.changed;
        // Looser than the knob's own check, because the processor keeps floats: 0.4 stored as a
        // float differs slightly from the double.
        EXPECT_NEAR (c.stored(), c.returned, 1.0e-5) << c.changed;
    }

    EXPECT_NEAR (e.echoKnobs[0].proportionOfLengthToValue (0.5), 300.0, 0.01) << "300 ms at mid travel";
    EXPECT_EQ (e.busKnobs[4].getInterval(), 1.0) << "TRANSPOSE moves in whole semitones";
    EXPECT_EQ (e.busKnobs[4].getMinimum(), -24.0);
    EXPECT_EQ (e.busKnobs[4].getMaximum(), 24.0);
    // The master effect knobs have no value text under them, while the insert knobs do, so the two
    // kinds can't share one setup.
    EXPECT_EQ (e.masterFxKnobs[0][0].getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_EQ (e.insertKnobs[0][0].getTextBoxPosition(), juce::Slider::TextBoxBelow);
}

TEST (EditorFxPage, SyncSwapsTheEchoTimeKnobForTheDivisionKey)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    openPage (h, pageMaster);
    // The test counts on SYNC being on in a new processor; both halves of the swap are measured
    // from there.
    ASSERT_TRUE (p.getFxSettings().echoSync);
    EXPECT_TRUE (e.echoDivisionButton.isVisible());
    EXPECT_FALSE (e.echoKnobs[0].isVisible());
    EXPECT_TRUE (e.echoSyncButton.getToggleState());

    h.click (e.echoSyncButton);
    EXPECT_FALSE (p.getFxSettings().echoSync);
    EXPECT_FALSE (e.echoSyncButton.getToggleState());
    // Knob and key are checked as a pair each time: exactly one of them may be visible, whichever
    // way SYNC stands.
    EXPECT_TRUE (e.echoKnobs[0].isVisible());
    EXPECT_FALSE (e.echoDivisionButton.isVisible());

    // The second click has to restore the first arrangement, which a one-way swap would not do.
    h.click (e.echoSyncButton);
    EXPECT_TRUE (p.getFxSettings().echoSync);
    EXPECT_FALSE (e.echoKnobs[0].isVisible());
    EXPECT_TRUE (e.echoDivisionButton.isVisible());

    // PING and FREEZE flip their own fields and nothing else.
    const auto before = p.getFxSettings();
    h.click (e.pingButton);
    h.click (e.freezeButton);
    // Built from the settings read before the clicks, with just two fields flipped. Comparing the
    // whole struct means that a change to any other setting, SYNC included, fails the test without
    // being named here.
    auto expected = before;
    expected.echoPingPong = ! before.echoPingPong;
    expected.spaceFreeze = ! before.spaceFreeze;
    EXPECT_TRUE (p.getFxSettings() == expected);
}
