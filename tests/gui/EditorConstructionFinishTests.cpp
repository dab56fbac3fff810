// Guards the end of building the panel: stored settings applied wrongly (skin, zoom,
// controller layout out of range), user skins registered twice by a second panel, the
// switch list in the wrong order or size, a right-click that flips or runs a switch, and a
// QUANTIZE choice landing on the wrong track or amount.
#include "editor/shell/UiSettings.h"
#include "look/Skins.h"
#include "tests/gui/EditorHarness.h"

#include <gtest/gtest.h>

using quav::test::EditorHarness;
using Editor = QUAVAudioProcessorEditor;

namespace
{
// Builds real panels over a new processor and reads back what construction left in both. The
// settings test writes the stored settings first and only then constructs its own editors; the
// other tests take the editor from EditorHarness, and where they need clicks they send mouse
// events and move the harness clock by hand. The list of user skins belongs to neither the editor
// nor the processor, so the settings test empties it before its cases and again after them.
void clearUserSkins()
{
    // Each pass removes the skin at the first user id, so the loop relies on the next skin moving
    // down to that id. An empty list is left alone.
    while (quav::userSkinCount() > 0)
        quav::removeUserSkin (quav::kFirstUserSkinId);
}
} // namespace

TEST (EditorConstructionFinish, StoredSettingsAreClampedAndApplied)
{
    QUAVAudioProcessor p;
    EditorHarness h (p); // gives the test a fresh settings folder
    clearUserSkins();
    // A line is a name and eleven values, with an optional photo name after them. TWO is the
    // second line kept and so gets id 15; BAD has too few values.
    const juce::String twoSkins = "ONE|1|2|3|4|5|6|7|8|9|a|b\nTWO|1|2|3|4|5|6|7|8|9|a|b|two.jpg\nBAD|1|2|3";

    struct Case
    {
        const char* what;
        juce::var skin, scale;
        juce::String layout;
        int skinShown;
        float scaleShown;
        int channel0, number0;
    };
    // Values out of range move to the nearest limit: skin 20 becomes 15, the last one, scale 0.25
    // becomes 0.5 and 3.0 becomes 2.0. In a layout, 0:200 becomes channel 1, number 120. A layout
    // with the wrong count of pieces is refused whole: the trailing comma makes a seventh, so the
    // first entry shows 1 and 5 instead of 2 and 10.
    const Case cases[] = {
        { "nothing stored", {}, {}, {}, quav::kDefaultSkinId, 1.0f, 1, 5 },
        { "past the last user skin", 20, 0.25, "2:10,3:20,4:30,5:40,6:50,7:60", 15, 0.5f, 2, 10 },
        { "negative skin", -3, 3.0, "0:200,3:20,4:30,5:40,6:50,7:60", quav::skinDark, 2.0f, 1, 120 },
        { "seven pieces", 1, 1.5, "2:10,3:20,4:30,5:40,6:50,7:60,", quav::skinOriginal, 1.5f, 1, 5 },
    };
    for (const auto& c : cases)
    {
        quav::updateUiSettings (
            [&] (juce::PropertySet& f)
            {
                f.clear();
                f.setValue (quav::uiKeys::userSkins, twoSkins);
                if (! c.skin.isVoid())
                    f.setValue (quav::uiKeys::skin, c.skin);
                if (! c.scale.isVoid())
                    f.setValue (quav::uiKeys::uiScale, c.scale);
                f.setValue (quav::uiKeys::controllerLayout, c.layout);
            });
        // Construction reads the settings, so they must be written by now. Each case builds
        // another editor while the skins of the case before are still registered, which is what
        // could double the count below.
        auto e = std::make_unique<Editor> (p);
        EXPECT_EQ (quav::userSkinCount(), 2) << c.what; // the 3-field line is skipped, none twice
        EXPECT_EQ (quav::getSkin (15).photo, "two.jpg") << c.what;
        EXPECT_EQ (e->lookAndFeel.skinIndex, c.skinShown) << c.what;
        EXPECT_FLOAT_EQ (e->uiScale, c.scaleShown) << c.what;
        EXPECT_EQ (p.controllerLayout[0].channel, c.channel0) << c.what;
        EXPECT_EQ (p.controllerLayout[0].firstNumber, c.number0) << c.what;
        EXPECT_EQ (p.controllerTemplate.load(), 1) << c.what;
        EXPECT_TRUE (e->assistantInfo) << c.what;
        EXPECT_EQ (e->tooltipWindow, nullptr) << c.what;
    }
    clearUserSkins();
}

TEST (EditorConstructionFinish, TheSwitchListHasEveryKeyOnceInOrder)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    // Sixteen tracks give 32 mute and solo entries, and the ids below add 23. The assert ends the
    // test before a shorter list is indexed past its end.
    ASSERT_EQ (e.switchTargets.size(), 55u);
    for (int t = 0; t < 16; ++t)
    {
        EXPECT_EQ (e.switchTargets[(size_t)(2 * t)].component, &e.muteButtons[(size_t)t]);
        EXPECT_EQ (e.switchTargets[(size_t)(2 * t)].switchId, 200);
        EXPECT_EQ (e.switchTargets[(size_t)(2 * t + 1)].component, &e.soloButtons[(size_t)t]);
        EXPECT_EQ (e.switchTargets[(size_t)(2 * t + 1)].track, t);
    }
    const int ids[] = { 202, 203, 204, 206, 207, 208, 209, 210, 211, 212, 213, 214,
                        215, 216, 217, 225, 226, 228, 220, 221, 222, 223, 224 };
    for (size_t i = 0; i < std::size (ids); ++i)
    {
        const auto& entry = e.switchTargets[32 + i];
        EXPECT_EQ (entry.switchId, ids[i]) << i;
        // These entries carry a negative number in place of a track: 217 is below 220 and has -1,
        // while 225, next in the list, has -2.
        EXPECT_EQ (entry.track, ids[i] < 220 ? -1 : -2) << i;
    }
    EXPECT_EQ (e.switchTargets[32 + 21].component, &e.playButton);
}

TEST (EditorConstructionFinish, TheClickAfterARightClickNeitherFlipsNorRunsTheKey)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    auto& mute = e.muteButtons[4];
    const auto centre = e.getLocalArea (&mute, mute.getLocalBounds()).getCentre();

    h.mouseDown (centre, true);
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus()) << "the right press opened the learn menu";
    // The release lands on the key that was pressed, which a button would normally take as a
    // click. Neither its toggle state nor the processor's flag may change.
    h.mouseUp (centre);
    h.pump();
    EXPECT_FALSE (mute.getToggleState());
    EXPECT_FALSE (p.mute[4].load());

    h.advance (2000.0);
    h.click (mute);
    EXPECT_TRUE (p.mute[4].load()) << "a click long after the right-click mutes";
}

TEST (EditorConstructionFinish, QuantizeChoicesGoToTheTrackOfTheMenu)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.armHistory();

    struct Case
    {
        int id;
        float track3, global;
    };
    // Ids 100 to 200 set the track's amount in percent, and those from 300 the global one: 150
    // gives 0.5 and 325 gives 0.25. Each row starts from what the last one left, so track 3 stays
    // at 1.0 through 325 and 300.
    const Case cases[] = { { 150, 0.5f, 0.0f }, { 200, 1.0f, 0.0f }, { 325, 1.0f, 0.25f },
                           { 300, 1.0f, 0.0f }, { 100, 0.0f, 0.0f }, { 0, 0.0f, 0.0f } };
    for (const auto& c : cases)
    {
        e.selectTrack (7); // selected since the menu opened: must not matter
        e.applyQuantizeChoice (3, c.id);
        EXPECT_FLOAT_EQ (p.trackQuantize[3].load(), c.track3) << c.id;
        EXPECT_FLOAT_EQ (p.trackQuantize[7].load(), 0.0f) << c.id;
        EXPECT_FLOAT_EQ (p.quantize.load(), c.global) << c.id;
    }

    // Track index 3 has two shifted steps and index 4 has one. Choice 1 must clear the two, report
    // them as T4, counted from 1, and leave the third at 0.1.
    p.microtiming[(size_t)quav::stepIndex (3, 5)].store (0.1f);
    p.microtiming[(size_t)quav::stepIndex (3, 9)].store (-0.05f);
    p.microtiming[(size_t)quav::stepIndex (4, 1)].store (0.1f);
    const auto stepsBefore = e.undoHistory.size();
    e.applyQuantizeChoice (3, 1);
    EXPECT_EQ (p.microtiming[(size_t)quav::stepIndex (3, 5)].load(), 0.0f);
    EXPECT_EQ (p.microtiming[(size_t)quav::stepIndex (4, 1)].load(), 0.1f);
    EXPECT_TRUE (e.statusLabel.getText().startsWith ("QUANTIZE APPLIED  |  2 STEPS ON THE GRID ON T4"));
    EXPECT_EQ (e.undoHistory.size(), stepsBefore + 1);
}

TEST (EditorConstructionFinish, KnobsReturnToTheirParametersDefaultAsShownOnTheKnob)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();

    // Knobs that show a narrower range of the same unit keep the true default (SIZE 80 ms,
    // A.RELEASE 10 ms, F.DECAY 200 ms, F.RELEASE 100 ms), not one mapped across the range.
    struct Case
    {
        const char* what;
        juce::Slider& knob;
        double expected;
    };
    const Case cases[] = {
        { "SIZE", e.grainSizeSlider, 80.0 },         { "A.RELEASE", e.ampReleaseSlider, 0.01 },
        { "F.DECAY", e.filterDecaySlider, 0.2 },     { "F.RELEASE", e.filterReleaseSlider, 0.1 },
        { "BPM keeps its own", e.bpmSlider, 120.0 }, { "RANDOM MIX", e.randomMixSlider, 100.0 },
    };
    for (const auto& c : cases)
    {
        EXPECT_TRUE (c.knob.isDoubleClickReturnEnabled()) << c.what;
        EXPECT_NEAR (c.knob.getDoubleClickReturnValue(), c.expected, 1.0e-6) << c.what;
    }
    // Every registered knob returns somewhere inside its own range.
    for (const auto& target : e.lockTargets)
    {
        const auto& k = *target.slider;
        EXPECT_TRUE (k.isDoubleClickReturnEnabled()) << target.param;
        EXPECT_GE (k.getDoubleClickReturnValue(), k.getMinimum()) << target.param;
        EXPECT_LE (k.getDoubleClickReturnValue(), k.getMaximum()) << target.param;
    }

    // Alt+click through the window returns the knob there.
    e.currentPage = quav::pageFilter;
    e.showPage();
    // 3.0 moves the knob off its default, or the return to 0.2 would prove nothing. The
    // synchronous notification runs the knob's listeners before the click.
    e.filterDecaySlider.setValue (3.0, juce::sendNotificationSync);
    ASSERT_TRUE (e.filterDecaySlider.isShowing());
    h.click (e.filterDecaySlider, juce::ModifierKeys (juce::ModifierKeys::altModifier));
    EXPECT_NEAR (e.filterDecaySlider.getValue(), 0.2, 1.0e-6);
    EXPECT_NEAR (p.getTrackParam (e.selectedTrack, quav::tpFilterDecay), 0.2, 1.0e-6);
}

TEST (EditorConstructionFinish, WhenTheMenuTookTheReleaseTheNextClickIsTheOneSwallowed)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    auto& solo = e.soloButtons[2];
    const auto centre = e.getLocalArea (&solo, solo.getLocalBounds()).getCentre();

    struct Case
    {
        double waitMs;
        bool soloed;
    };
    // Within the guard the first click does nothing; past it a click works at once.
    for (const auto& c : { Case { 900.0, false }, Case { 1600.0, true } })
    {
        p.solo[2].store (false);
        solo.setToggleState (false, juce::dontSendNotification);
        h.mouseDown (centre, true);
        EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
        h.mouseUp ({ 5, 5 }); // released away from the key: no click reached it
        h.pump();
        h.advance (c.waitMs);
        h.click (solo);
        EXPECT_EQ (p.solo[2].load(), c.soloed) << c.waitMs;
        EXPECT_EQ (solo.getToggleState(), c.soloed) << c.waitMs;
        // After a swallowed click this one turns solo on; after a working click it turns solo off
        // again. Both rows therefore expect the opposite of soloed.
        h.click (solo);
        EXPECT_EQ (p.solo[2].load(), ! c.soloed) << "the click after that always works, " << c.waitMs;
        h.advance (2000.0);
    }
}
