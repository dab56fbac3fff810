// Guards teaching the control surface: a row filled from the wrong message, a fader still
// moving that fills the following rows with itself, a note taken as a controller, a
// cancelled teach that changes the layout, and a stored layout text other than six
// "channel:controller" tokens.
#include "editor/shell/UiSettings.h"
#include "tests/gui/EditorHarness.h"

#include <gtest/gtest.h>

using quav::test::EditorHarness;

namespace
{
// Wraps one message in a buffer at sample 0 and hands it straight to the MIDI input, with no audio
// block around it.
void send (QUAVAudioProcessor& p, const juce::MidiMessage& m)
{
    juce::MidiBuffer midi;
    midi.addEvent (m, 0);
    p.processMidiInput (midi);
}

// Channels count from 1 here, as JUCE's controllerEvent expects.
void moveController (QUAVAudioProcessor& p, int channel, int number, int value)
{
    send (p, juce::MidiMessage::controllerEvent (channel, number, value));
}
} // namespace

TEST (EditorTeach, ASteadilyMovingFaderFillsOneRowAndSkipsKeepTheRest)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.startControllerTeach();
    ASSERT_TRUE (e.teachBox.isVisible());
    EXPECT_TRUE (p.teachArmed.load());
    EXPECT_EQ (e.teachBox.title, "TEACH QUAV YOUR LAUNCH CONTROL  |  1 / 6");
    EXPECT_EQ (e.teachBox.heading, "Move FADER 1");

    // Ten messages, 10 to 55 in steps of 5, with a tick after each. The first fills row 0; the
    // other nine reach a teach that is waiting for row 1 and must not fill it.
    for (int value = 10; value < 60; value += 5)
    {
        moveController (p, 3, 77, value);
        h.tick();
    }
    EXPECT_EQ (e.teachStep, 1) << "the moving fader filled only its own row";
    EXPECT_EQ (e.teachBox.heading, "Turn the TOP knob above fader 1");
    // The fader was taught on channel 3, so a 1 here shows that the old layout is still in force.
    EXPECT_EQ (p.controllerLayout[0].channel, 1) << "nothing is stored before the teach ends";

    // Skips rows 1 to 5. The last skip ends the teach, which the panel marks with a teachStep of
    // -1.
    for (int row = 1; row < 6; ++row)
        h.click (e.teachBox.skipKey);
    EXPECT_EQ (e.teachStep, -1);
    EXPECT_FALSE (e.teachBox.isVisible());
    EXPECT_FALSE (p.teachArmed.load());
    EXPECT_EQ (p.controllerLayout[0], (quav::ControllerRowLayout { 3, 77 }));
    EXPECT_EQ (p.controllerLayout[1], (quav::ControllerRowLayout { 1, 13 }));
    // Row 0 carries the taught pair and the five skipped rows their earlier ones, in row order.
    EXPECT_EQ (quav::readUiSettings().controllerLayout, "3:77,1:13,1:21,1:29,1:37,1:45");
    // A row is stored by its first controller and covers eight faders: 77 to 77 + 7 = 84.
    EXPECT_EQ (e.statusLabel.getText(), "TEACH  |  DONE  |  FADERS CH 3 CC 77-84  |  TEMPLATE MIX");
    // The table index counts channels from 0, so channel 3 is passed as 2.
    EXPECT_NE (p.controllerMap[(size_t)quav::midiTableIndex (2, 77)].load(), 0) << "the map follows the new layout";
}

TEST (EditorTeach, SixControlsFillSixRowsAndANoteIsRefused)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    p.buildControllerMap (0); // a surface switched off comes on as MIX after a teach
    e.startControllerTeach();

    // Sent while the teach waits for its first row. It must be named in the box and leave that row
    // open.
    send (p, juce::MidiMessage::noteOn (1, 40, 0.8f));
    h.tick();
    EXPECT_EQ (e.teachStep, 0) << "a note does not fill a row";
    EXPECT_TRUE (e.teachBox.body.contains ("NOTE (40)"));
    EXPECT_TRUE (p.teachArmed.load()) << "the same row waits for a controller again";

    // Each row gets its own channel, 2 to 7, and its own number, so a pair that lands in the wrong
    // row shows up.
    const int numbers[] = { 30, 40, 50, 60, 70, 80 };
    for (int row = 0; row < 6; ++row)
    {
        moveController (p, row + 2, numbers[row], 64);
        h.tick();
    }
    EXPECT_EQ (e.teachStep, -1);
    for (int row = 0; row < 6; ++row)
        EXPECT_EQ (p.controllerLayout[(size_t)row], (quav::ControllerRowLayout { row + 2, numbers[row] })) << row;
    EXPECT_EQ (quav::readUiSettings().controllerLayout, "2:30,3:40,4:50,5:60,6:70,7:80");
    EXPECT_EQ (p.controllerTemplate.load(), 1);
    EXPECT_EQ (quav::readUiSettings().controllerTemplate, 1);

    // The stored text is read back unchanged by the next panel.
    EXPECT_EQ (quav::parseControllerLayout (quav::readUiSettings().controllerLayout), p.controllerLayout);
}

TEST (EditorTeach, CancelKeepsTheLayoutAndTheSettings)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    // Both copies are taken before the teach starts, to compare with once it is cancelled.
    const auto before = p.controllerLayout;
    const auto storedBefore = quav::readUiSettings();
    e.startControllerTeach();
    // Two different controllers fill two rows, so the cancel has something to throw away.
    moveController (p, 5, 21, 1);
    h.tick();
    moveController (p, 5, 22, 1);
    h.tick();
    ASSERT_EQ (e.teachStep, 2);
    h.click (e.teachBox.cancelKey);
    EXPECT_EQ (e.teachStep, -1);
    EXPECT_FALSE (p.teachArmed.load());
    EXPECT_EQ (p.controllerLayout, before);
    // Compares the whole settings, so a cancel that wrote another value, such as the template,
    // fails as well.
    EXPECT_EQ (quav::readUiSettings(), storedBefore);
    EXPECT_EQ (e.statusLabel.getText(), "TEACH  |  CANCELLED  |  THE LAYOUT STAYS AS IT WAS");
}
