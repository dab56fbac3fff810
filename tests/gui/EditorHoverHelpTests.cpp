// Guards the INFO box on a real panel, driven by the mouse entering and leaving controls: a
// knob named for the wrong track, the MIDI link and silenced-target notes in the wrong
// order, a step key's lock count, a button renamed from its tooltip's head, the idea card,
// and the two time gates (gone 150 ms after leaving, stepping aside after 3 s at rest until
// a button is held).
#include "tests/gui/EditorHarness.h"
#include "tests/gui/MouseHover.h"

#include "processor/ParamTables.h"
#include "random/HoverHelp.h"

#include <gtest/gtest.h>

using namespace quav;
using quav::test::EditorHarness;

using quav::test::hover;

namespace
{
// The mouse leaves the window altogether.
void leaveWindow (EditorHarness& h)
{
    h.peer().handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, { -50.0f, -50.0f }, juce::ModifierKeys(),
                               juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                               juce::Time::getMillisecondCounter());
    h.pump (5);
}
} // namespace

TEST (EditorHoverHelp, ATrackKnobShowsItsRowTrackValueAndNotes)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.selectTrack (2);
    e.currentPage = pageFilter;
    e.showPage();
    p.filterOn[2].store (false);
    e.cutoffSlider.setTooltip ({});
    e.cutoffSlider.getProperties().set ("quavMidiLink", "CH 1 CC 74");
    hover (h, e.cutoffSlider);
    auto& box = e.infoPanel;
    EXPECT_TRUE (box.isVisible());
    EXPECT_EQ (box.title, "CUTOFF  |  T3");
    EXPECT_EQ (box.value, e.cutoffSlider.getTextFromValue (e.cutoffSlider.getValue()));
    EXPECT_EQ (box.body,
               "MIDI: CH 1 CC 74.  NOT HEARD NOW: FILTER OFF.  " + hoverhelp::getKnobInfoRow ("CUTOFF", "FILTER"));
    EXPECT_EQ (box.hints, hoverhelp::kTrackKnobHints);
    EXPECT_EQ (box.getBounds(), e.signalLabel.getBounds());

    // A fader registered for its own track names that track, whichever is selected.
    hover (h, e.volumeSliders[6]);
    EXPECT_EQ (box.title, "VOLUME  |  T7");
}

TEST (EditorHoverHelp, StepKeysCountTheirLocks)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    auto& key = e.stepKeys[2];
    for (const auto& [count, prefix] :
         { std::pair { 1, "1 LOCK on this step.  " }, std::pair { 3, "3 LOCKS on this step.  " } })
    {
        key.getProperties().set ("quavLockCount", count);
        hover (h, key);
        EXPECT_EQ (e.infoPanel.title, "STEP " + key.getButtonText().trim());
        EXPECT_EQ (e.infoPanel.body, prefix + key.getTooltip());
        EXPECT_EQ (e.infoPanel.value, key.getToggleState() ? "ON" : "OFF");
        EXPECT_EQ (e.infoPanel.hints, hoverhelp::kStepKeyHints);
        hover (h, e.ideaLabel); // a change of control, so the next hover describes afresh
    }
}

TEST (EditorHoverHelp, AToggleNamedByItsTooltipHeadAndTheIdeaCard)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    juce::TextButton freeze ("ON");
    freeze.setTooltip ("FREEZE: hold the reverb's tail forever (a pad from the room).");
    freeze.setClickingTogglesState (true);
    e.addAndMakeVisible (freeze);
    // Over the signal summary, which lets the mouse through, as the INFO box does.
    freeze.setBounds (e.signalLabel.getX() + 10, e.signalLabel.getY() + 10, 60, 20);
    hover (h, freeze);
    EXPECT_EQ (e.infoPanel.title, "FREEZE");
    EXPECT_EQ (e.infoPanel.value, "OFF");
    EXPECT_EQ (e.infoPanel.hints, "CLICK  switch on / off");

    hover (h, e.ideaLabel);
    EXPECT_EQ (e.infoPanel.title, "IDEA CARD");
    EXPECT_EQ (e.infoPanel.value, "IDEA  |  LEAVE A GAP.");
    EXPECT_EQ (e.infoPanel.hints, "CLICK  new idea\nSHIFT+CLICK  previous");
    e.removeChildComponent (&freeze);
}

TEST (EditorHoverHelp, TheBoxGoes150MsAfterLeavingAndStepsAsideAfter3sAtRest)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    hover (h, e.volumeSliders[0]);
    ASSERT_TRUE (e.infoPanel.isVisible());
    leaveWindow (h);
    h.advance (150);
    h.tick();
    EXPECT_TRUE (e.infoPanel.isVisible()) << "150 ms is not yet more than 150 ms";
    h.advance (1);
    h.tick();
    EXPECT_FALSE (e.infoPanel.isVisible());

    hover (h, e.volumeSliders[1]);
    ASSERT_TRUE (e.infoPanel.isVisible());
    h.advance (3000);
    h.tick();
    EXPECT_TRUE (e.infoPanel.isVisible());
    h.advance (1);
    h.tick();
    EXPECT_FALSE (e.infoPanel.isVisible()) << "a resting mouse lets the summary show again";
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    h.tick();
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
    EXPECT_TRUE (e.infoPanel.isVisible()) << "a held button brings it back";
}

TEST (EditorHoverHelp, TheAssistantSwitchHidesTheBox)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    hover (h, e.volumeSliders[0]);
    ASSERT_TRUE (e.infoPanel.isVisible());
    e.assistantInfo = false;
    h.tick();
    EXPECT_FALSE (e.infoPanel.isVisible());
}
