// Guards the CHOKE, LIVE IN, POOL and pool pick keys and the captions that follow the
// selected track: LIVE IN switching on without an input (or refusing to switch off), the
// wrong shell's advice, a choke menu that lists the wrong tracks, the empty-pool remark on
// FIXED or missing on CYCLE, and captions that keep an earlier track's setting.
#include "tests/gui/EditorHarness.h"

#include "editor/shell/UiSettings.h"

#include <gtest/gtest.h>

using namespace quav;
using quav::test::EditorHarness;
using quav::test::makeProcessorAs;

namespace
{
// The refusal lines are compared whole with the status label, so a change of wording in the panel
// has to be made here as well. Which one is expected depends on the wrapper type given to the
// processor.
constexpr const char* kStandaloneAdvice =
    "LIVE IN  |  NO INPUT: OPTIONS (TOP LEFT) > AUDIO/MIDI SETTINGS > CHOOSE AN INPUT";
constexpr const char* kPluginAdvice = "LIVE IN  |  NO INPUT: ROUTE A DAW TRACK INTO QUAV'S SIDECHAIN / AUDIO INPUT";
} // namespace

// Runs one sequence in both shells: a click from OFF is refused, a click from THRU is refused, a
// click from GATE ends in OFF. After a refusal the stored mode of track 1 must be the one it had
// before the click.
TEST (EditorSourceKeys, LiveInWithoutAnInputGivesEachShellsAdviceAndStillSwitchesOff)
{
    struct Case
    {
        juce::AudioProcessor::WrapperType shell;
        const char* advice;
    };
    const Case cases[] = {
        { juce::AudioProcessor::wrapperType_Standalone, kStandaloneAdvice },
        { juce::AudioProcessor::wrapperType_VST3, kPluginAdvice },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.advice);
        auto p = makeProcessorAs (c.shell);
        // The two shells lose their input in different ways. The standalone asks the counter,
        // replaced here to report no channels, while the plug-in has its first input bus disabled.
        if (c.shell == juce::AudioProcessor::wrapperType_Standalone)
            p->deviceInputCounter = [] { return 0; }; // the device manager has no input open
        else
            ASSERT_TRUE (p->getBus (true, 0)->enable (false)); // no side chain routed
        // Both ways must end at zero channels, otherwise the clicks below would step through the
        // modes and the refusals would not be tested.
        ASSERT_EQ (p->liveInputChannelCount(), 0);

        EditorHarness h (*p);
        auto& e = h.editor();
        h.click (e.liveInButton);
        EXPECT_EQ (e.statusLabel.getText(), c.advice);
        EXPECT_EQ (e.liveInButton.getButtonText(), "LIVE IN: OFF");
        EXPECT_EQ (p->liveMode[0].load(), 0);

        // THRU refused on to GATE stays THRU; GATE always goes back to OFF.
        p->setTrackLiveMode (0, 1);
        // The mode was set on the processor and not through the key, so the key is brought up to
        // date by hand before it is clicked.
        e.refreshLiveInButton();
        h.click (e.liveInButton);
        EXPECT_EQ (p->liveMode[0].load(), 1);
        EXPECT_EQ (e.statusLabel.getText(), c.advice);
        // Mode 2 is GATE. The step from it leads to 0, which needs no input, so it is the one
        // click here that must succeed with zero channels.
        p->setTrackLiveMode (0, 2);
        h.click (e.liveInButton);
        EXPECT_EQ (p->liveMode[0].load(), 0);
        EXPECT_EQ (e.liveInButton.getButtonText(), "LIVE IN: OFF");
        EXPECT_EQ (e.statusLabel.getText(), "TRACK 1  |  LIVE IN OFF  |  THE TRACK PLAYS ITS SAMPLE AGAIN");
    }
}

// With two channels reported nothing is refused, so three clicks take the mode from 0 through 1
// and 2 back to 0. Each click must also leave exactly one undo step.
TEST (EditorSourceKeys, LiveInWithAnInputRunsOffThruGate)
{
    auto p = makeProcessorAs (juce::AudioProcessor::wrapperType_Standalone);
    p->deviceInputCounter = [] { return 2; };
    EditorHarness h (*p);
    auto& e = h.editor();
    e.armHistory();
    const char* captions[] = { "LIVE IN: THRU", "LIVE IN: GATE", "LIVE IN: OFF" };
    for (const auto* caption : captions)
    {
        // The size is read before every click, so a click that records nothing, or records twice,
        // fails under its own caption.
        const auto steps = e.undoHistory.size();
        h.click (e.liveInButton);
        EXPECT_EQ (e.liveInButton.getButtonText(), caption);
        EXPECT_EQ (e.undoHistory.size(), steps + 1);
    }
    EXPECT_EQ (p->liveMode[0].load(), 0);
}

// Track 3 is in no group while tracks 1 and 5 share group 2 and track 8 is alone in group 3. The
// menu has to name those members, and the choices must reach the processor, the key, the status
// line and the undo history.
TEST (EditorSourceKeys, ChokeMenuNamesTheOtherMembersAndAChoiceJoinsTheGroup)
{
    QUAVAudioProcessor p;
    p.choke[0].store (2);
    p.choke[4].store (2);
    p.choke[7].store (3);
    EditorHarness h (p);
    auto& e = h.editor();
    // Array indices start at 0 and names at 1: pad 2 is TRACK 3, and choke[4] appears in the menu
    // as T5.
    h.click (e.trackPads[2]);
    e.armHistory();

    std::vector<juce::String> texts;
    const auto menu = e.chokeMenu();
    // Separators and section headers carry item ID 0 in JUCE, so only the entries that can be
    // chosen are collected.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().itemID != 0)
            texts.push_back (it.getItem().text);
    const std::vector<juce::String> expected { "NONE  -  this track cuts nothing", "GROUP 1", "GROUP 2  -  with T1, T5",
                                               "GROUP 3  -  with T8", "GROUP 4" };
    EXPECT_EQ (texts, expected);

    // Choices are menu IDs, one above the group number, because ID 1 is NONE. Choice 3 therefore
    // stores group 2, and choice 1 stores 0.
    e.applyChokeChoice (3);
    EXPECT_EQ (p.choke[2].load(), 2);
    EXPECT_EQ (e.chokeKey.getButtonText(), "CHOKE 2");
    EXPECT_EQ (e.statusLabel.getText(), "TRACK 3  |  CHOKE GROUP 2  |  A HIT HERE CUTS THE OTHERS IN GROUP 2");
    EXPECT_EQ (e.undoHistory.size(), 1u);

    e.applyChokeChoice (1);
    EXPECT_EQ (p.choke[2].load(), 0);
    EXPECT_EQ (e.chokeKey.getButtonText(), "CHOKE");
    EXPECT_EQ (e.statusLabel.getText(), "TRACK 3  |  CHOKE OFF");
    e.applyChokeChoice (1);
    EXPECT_EQ (e.statusLabel.getText(), "TRACK 3  |  CHOKE OFF") << "also when it was in no group";
}

// Three clicks take the mode from FIXED (0) through CYCLE (1) and RANDOM (2) back to FIXED. The
// pool stays empty throughout, so the missing remark on the last line comes from the mode and not
// from a filled pool.
TEST (EditorSourceKeys, PoolPickRemarksOnAnEmptyPoolOnlyForCycleAndRandom)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.armHistory();
    const char* expected[] = {
        "TRACK 1  |  POOL CYCLE: THE NEXT POOL SAMPLE EVERY HIT  |  THE POOL IS EMPTY: BROWSE > POOL TO FILL IT",
        "TRACK 1  |  POOL RANDOM: A RANDOM POOL SAMPLE EVERY HIT  |  THE POOL IS EMPTY: BROWSE > POOL TO FILL IT",
        "TRACK 1  |  POOL FIXED: THE POOL CONTROL PICKS",
    };
    const char* captions[] = { "CYCLE", "RANDOM", "FIXED" };
    for (int i = 0; i < 3; ++i)
    {
        h.click (e.poolPickKey);
        EXPECT_EQ (e.statusLabel.getText(), expected[i]);
        EXPECT_EQ (e.poolPickKey.getButtonText(), captions[i]);
        // The key moves on before the check, so pass 0 expects mode 1 and pass 2 expects (2 + 1) %
        // 3 = 0.
        EXPECT_EQ (p.poolMode[0].load(), (i + 1) % 3);
        EXPECT_EQ (e.undoHistory.size(), (size_t)i + 1);
    }
}

// Slider value 0 means the track's own sample and higher values name a pool slot. Value 7 must
// come back as slot 7 once the stored track parameter is decoded by poolSlotOf.
TEST (EditorSourceKeys, PoolSliderNamesTheSlotAndStoresIt)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    EXPECT_EQ (e.poolKnob.getTextFromValue (0.0), "POOL  HOME (OWN)");
    // The synchronous notification runs the slider's listeners before setValue returns, so the
    // parameter and the status line can be read at once.
    e.poolKnob.setValue (7.0, juce::sendNotificationSync);
    EXPECT_EQ (quav::poolSlotOf (p.getTrackParam (0, quav::tpPool)), 7);
    EXPECT_EQ (e.statusLabel.getText(),
               "TRACK 1  |  POOL 07  (EMPTY = HOME)  |  THE POOL IS EMPTY: BROWSE > POOL TO FILL IT");
}

// Gives track 4 settings that differ from those of track 1, then selects it and goes back. The
// return matters as much as the way there, since it shows a caption or colour that was set but not
// cleared.
TEST (EditorSourceKeys, CaptionsFollowTheSelectedTrack)
{
    QUAVAudioProcessor p;
    p.choke[3].store (3);
    p.poolMode[3].store (2);
    p.liveMode[3].store (1);
    // The shared quantize is 25% and track 4 has 50% of its own. Track 1 must show the shared
    // value, and track 4 its own in place of it.
    p.quantize.store (0.25f);
    p.trackQuantize[3].store (0.5f);
    EditorHarness h (p);
    auto& e = h.editor();
    EXPECT_EQ (e.chokeKey.getButtonText(), "CHOKE");
    EXPECT_EQ (e.quantKey.getButtonText(), "QUANT 25%");

    h.click (e.trackPads[3]);
    EXPECT_EQ (e.chokeKey.getButtonText(), "CHOKE 3");
    // Expected colours pass through the same skinColour call as the panel's look and feel, so the
    // test does not depend on the raw value being shown unchanged.
    EXPECT_EQ (e.chokeKey.findColour (juce::TextButton::buttonColourId),
               e.lookAndFeel.skinColour (juce::Colour (0xffe55c2b), false));
    EXPECT_EQ (e.poolPickKey.getButtonText(), "RANDOM");
    EXPECT_EQ (e.poolPickKey.findColour (juce::TextButton::textColourOffId), juce::Colours::black);
    EXPECT_EQ (e.liveInButton.getButtonText(), "LIVE IN: THRU");
    EXPECT_EQ (e.quantKey.getButtonText(), "QUANT 50%");

    h.click (e.trackPads[0]);
    EXPECT_EQ (e.chokeKey.getButtonText(), "CHOKE");
    EXPECT_EQ (e.poolPickKey.getButtonText(), "FIXED");
    // Back on FIXED the key must drop its lit background too, not just its caption.
    EXPECT_EQ (e.poolPickKey.findColour (juce::TextButton::buttonColourId),
               e.lookAndFeel.skinColour (juce::Colour (0xff2d2c28), false));
    EXPECT_EQ (e.quantKey.getButtonText(), "QUANT 25%");
}

// Uses a bare button outside the panel, so the caption and colours can come from styleOnOffKey
// alone.
TEST (EditorSourceKeys, OnOffStylingShowsTheState)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    juce::TextButton key;
    e.styleOnOffKey (key, true);
    EXPECT_EQ (key.getButtonText(), "ON");
    EXPECT_EQ (key.findColour (juce::TextButton::buttonColourId),
               e.lookAndFeel.skinColour (juce::Colour (0xffc8db45), false));
    EXPECT_EQ (key.findColour (juce::TextButton::textColourOffId), juce::Colours::black);
    // The same button is styled again, so OFF has to replace what ON left on it, the black text
    // included.
    e.styleOnOffKey (key, false);
    EXPECT_EQ (key.getButtonText(), "OFF");
    EXPECT_EQ (key.findColour (juce::TextButton::textColourOffId),
               e.lookAndFeel.skinColour (juce::Colour (0xffe6e4dd), false));
}
