// Guards ORIGINAL and RANDOM MIX on a real panel: the key that must jump to the ORIGINAL and
// back to the very mix it left, the status texts the slider and key write, a right-click
// that must open the menu and never toggle, the menu's two choices, MUTATE keeping an
// ORIGINAL, and controls that must vanish within one tick when a whole state is loaded or
// a roll is undone (their kept states no longer match the instrument).
#include "tests/gui/EditorHarness.h"

#include "processor/ParamTables.h"
#include "random/RandomMixSnapshot.h"

#include <gtest/gtest.h>

using namespace quav;
using quav::test::EditorHarness;

namespace
{
constexpr int kTrack = 0;

// A roll of the selected track's sound and steps with a fixed generator.
void roll (QUAVAudioProcessorEditor& e, float amount = 1.0f)
{
    e.makeRollRandom = [] { return juce::Random (1234); };
    RandomParts parts;
    parts.rollFilter = parts.rollAmp = parts.rollSends = parts.rollPan = parts.rollSteps = true;
    e.rollRandom (false, parts, false, amount);
}

juce::String status (QUAVAudioProcessorEditor& e)
{
    return e.statusLabel.getText();
}

bool controlsShown (QUAVAudioProcessorEditor& e)
{
    return e.originalKey.isVisible() && e.randomMixSlider.isVisible();
}
} // namespace

TEST (EditorRandomMix, TheFirstRollKeepsTheStateBeforeItAndShowsTheControlsAtFull)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    EXPECT_FALSE (controlsShown (e));
    const float volumeBefore = p.getTrackParam (kTrack, tpVolume);
    roll (e);
    ASSERT_NE (e.randomMixSnapshots[0], nullptr);
    EXPECT_FLOAT_EQ (e.randomMixSnapshots[0]->tracks[kTrack].params[tpVolume], volumeBefore);
    EXPECT_TRUE (controlsShown (e));
    EXPECT_DOUBLE_EQ (e.randomMixSlider.getValue(), 100.0);
    EXPECT_EQ (e.originalKey.getButtonText(), "ORIGINAL");
}

TEST (EditorRandomMix, TheOriginalKeyJumpsThereAndBackToTheMixItLeft)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.armHistory();
    roll (e);
    e.randomMixSlider.setValue (37.0, juce::sendNotificationSync);
    const auto at37 = p.getTrackParam (kTrack, tpCutoff);

    h.click (e.originalKey);
    EXPECT_FLOAT_EQ (e.randomMix, 0.0f);
    EXPECT_EQ (status (e), "RANDOM MIX  |  ORIGINAL");
    EXPECT_EQ (e.originalKey.getButtonText(), "RANDOM");
    EXPECT_EQ (e.originalKey.findColour (juce::TextButton::textColourOffId), juce::Colours::black);
    EXPECT_FLOAT_EQ (p.getTrackParam (kTrack, tpCutoff), e.randomMixSnapshots[0]->tracks[kTrack].params[tpCutoff]);

    h.click (e.originalKey);
    EXPECT_NEAR (e.randomMix, 0.37f, 1.0e-6f);
    EXPECT_EQ (status (e), "RANDOM MIX  |  BACK TO RANDOM 37%");
    EXPECT_EQ (e.originalKey.getButtonText(), "ORIGINAL");
    EXPECT_NEAR (p.getTrackParam (kTrack, tpCutoff), at37, std::abs (at37) * 1.0e-5f);
    EXPECT_EQ (e.undoHistory.size(), 3u) << "the roll and each key click are one undo step each";
}

TEST (EditorRandomMix, TheSliderWritesBothSidesShareAndNoUndoStep)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.armHistory();
    roll (e);
    const auto steps = e.undoHistory.size();
    e.randomMixSlider.setValue (63.4, juce::sendNotificationSync);
    EXPECT_EQ (status (e), "RANDOM MIX  |  ORIGINAL 37%  /  RANDOM 63%");
    EXPECT_NEAR (e.randomMix, 0.634f, 1.0e-6f);
    EXPECT_EQ (e.undoHistory.size(), steps) << "a move is not a step; the drag's end is";

    // Dragged to 0: the key then returns to the last mix it stored, 100 % before any click.
    e.randomMixSlider.setValue (0.0, juce::sendNotificationSync);
    EXPECT_EQ (e.originalKey.getButtonText(), "RANDOM");
    h.click (e.originalKey);
    EXPECT_FLOAT_EQ (e.randomMix, 1.0f);
}

TEST (EditorRandomMix, ARightClickOnTheKeyOpensTheMenuAndNeverToggles)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    roll (e);
    e.randomMixSlider.setValue (50.0, juce::sendNotificationSync);
    // The menu's window exists as soon as the press is handled; asked before the loop turns,
    // as the menu's own timer closes it at its first tick while the test window lacks the
    // focus, and a loaded machine can reach that tick within any turn of the loop.
    h.clickOnly (e.originalKey, true);
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus()) << "the menu opened";
    ASSERT_TRUE (quav::test::postedMessagesRan()); // the dismissed menu's answer has run
    EXPECT_FLOAT_EQ (e.randomMix, 0.5f);
    h.click (e.originalKey);
    EXPECT_FLOAT_EQ (e.randomMix, 0.0f) << "the next left click toggles again";
}

TEST (EditorRandomMix, TheMenuMakesANewOriginalOrForgetsIt)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    roll (e);
    e.randomMixSlider.setValue (20.0, juce::sendNotificationSync);
    const float heard = p.getTrackParam (kTrack, tpCutoff);

    e.applyOriginalMenuChoice (1);
    EXPECT_EQ (status (e), "RANDOM MIX  |  WHAT YOU HEAR IS THE NEW ORIGINAL");
    EXPECT_FLOAT_EQ (e.randomMix, 1.0f);
    EXPECT_DOUBLE_EQ (e.randomMixSlider.getValue(), 100.0);
    e.randomMixSlider.setValue (0.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (p.getTrackParam (kTrack, tpCutoff), heard) << "both ends are what was heard";

    e.applyOriginalMenuChoice (2);
    EXPECT_EQ (status (e), "RANDOM MIX  |  OFF");
    EXPECT_FALSE (controlsShown (e));
    EXPECT_EQ (e.randomMixSnapshots[0], nullptr);
}

TEST (EditorRandomMix, AWholeStateLoadOrAnUndoOfTheRollHidesTheControlsWithinOneTick)
{
    for (const bool byUndo : { false, true })
    {
        QUAVAudioProcessor p;
        EditorHarness h (p);
        auto& e = h.editor();
        e.armHistory();
        juce::MemoryBlock state;
        p.getStateInformation (state);
        roll (e);
        ASSERT_TRUE (controlsShown (e));
        if (byUndo)
            e.undoStep();
        else
            p.setStateInformation (state.getData(), (int)state.getSize());
        h.tick();
        EXPECT_FALSE (controlsShown (e)) << (byUndo ? "undo" : "load");
        EXPECT_EQ (e.randomMixSnapshots[0], nullptr);
    }
}

TEST (EditorRandomMix, MutateKeepsTheStateBeforeItAsTheOriginal)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.mutateTicks[0].setToggleState (true, juce::dontSendNotification);
    e.mutateButton.onClick();
    EXPECT_NE (e.randomMixSnapshots[0], nullptr);
    EXPECT_TRUE (controlsShown (e));
    EXPECT_FLOAT_EQ (e.randomMix, 1.0f);
}

TEST (EditorRandomMix, TheBackPanelHidesTheControlsWhileAnOriginalIsKept)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    roll (e);
    e.backPanelShown = true;
    e.refreshRandomMixControls();
    EXPECT_FALSE (controlsShown (e));
    e.backPanelShown = false;
    e.refreshRandomMixControls();
    EXPECT_TRUE (controlsShown (e));
}
