// Guards PLAY, REC, FILL and the tempo bar, clicked through the window: PLAY that starts the
// own clock while the host drives the transport, a start that does not restart from the
// top, a FILL that stays on after a plain press or goes off while latched, a tempo bar that
// the plug-in can move, and a tempo outside 30..300.
#include "tests/gui/EditorHarness.h"

#include <gtest/gtest.h>

using namespace quav;
using quav::test::EditorHarness;

// Drives an editor with simulated mouse input and checks both ends of each control: the flags or
// tempo held by the processor, and the text, colour or status line on the panel. The tests declare
// the processor before the harness that takes it, so the harness is destroyed first. Host state is
// written straight into the processor, and refresh ticks run before the panel is read.
TEST (EditorTransportKeys, PlayStartsFromTheTopAndStopsButOnlyReportsWhileTheHostDrives)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();

    h.click (e.playButton);
    EXPECT_TRUE (p.playing.load());
    EXPECT_TRUE (p.resetOnStart.load()) << "starting from a stop restarts the pattern";
    EXPECT_EQ (e.playButton.getButtonText(), "STOP");
    // Cleared by hand so that the check after the second click can tell whether stopping set the
    // flag again; otherwise it would still hold the value from the start.
    p.resetOnStart.store (false);
    h.click (e.playButton);
    EXPECT_FALSE (p.playing.load());
    EXPECT_FALSE (p.resetOnStart.load()) << "stopping asks for no restart";
    EXPECT_EQ (e.playButton.getButtonText(), "PLAY");

    p.hostDrivesTransport.store (true);
    p.transportRunning.store (true);
    h.tick (2);
    EXPECT_EQ (e.playButton.getButtonText(), "DAW");
    h.click (e.playButton);
    EXPECT_EQ (e.statusLabel.getText(), "TRANSPORT  |  FOLLOWING THE DAW");
    // The refused click must leave both flags as they were: playing has been false since the stop
    // above, and resetOnStart since it was cleared.
    EXPECT_FALSE (p.playing.load());
    EXPECT_FALSE (p.resetOnStart.load());

    p.hostDrivesTransport.store (false);
    p.transportRunning.store (false);
    h.tick (2);
    EXPECT_EQ (e.playButton.getButtonText(), "PLAY");
}

TEST (EditorTransportKeys, RecordKeyFlipsRecordingAndLightsUp)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    // The idle colour is read from the button itself, so the test holds whatever colour the panel
    // gives it.
    const auto idle = e.recButton.findColour (juce::TextButton::buttonColourId);
    h.click (e.recButton);
    EXPECT_TRUE (p.recording.load());
    EXPECT_NE (e.recButton.findColour (juce::TextButton::buttonColourId), idle);
    EXPECT_EQ (e.recButton.findColour (juce::TextButton::textColourOffId), juce::Colours::black);
    h.click (e.recButton);
    EXPECT_FALSE (p.recording.load());
    EXPECT_EQ (e.recButton.findColour (juce::TextButton::buttonColourId), idle);
}

TEST (EditorTransportKeys, FillPlaysWhileHeldAndShiftClickLatchesUntilTheNextClick)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    // The harness takes mouse positions in the editor's coordinates, so the button's own bounds
    // are converted first.
    const auto centre = e.getLocalArea (&e.fillButton, e.fillButton.getLocalBounds()).getCentre();

    // No message loop between press and check: on a shared test display another window
    // appearing can send the panel a real release.
    h.mouseDown (centre);
    EXPECT_TRUE (p.fillActive.load()) << "held";
    h.mouseUp (centre);
    h.pump (5);
    EXPECT_FALSE (p.fillActive.load()) << "released";
    EXPECT_EQ (e.fillButton.getButtonText(), "FILL");

    h.click (e.fillButton, juce::ModifierKeys (juce::ModifierKeys::shiftModifier));
    EXPECT_TRUE (p.fillActive.load());
    EXPECT_TRUE (e.fillLatched);
    EXPECT_EQ (e.fillButton.getButtonText(), "FILL ON");
    EXPECT_EQ (e.statusLabel.getText(), "FILL  |  ON  |  CLICK FILL AGAIN TO STOP");

    // The same plain press and release as at the top, but starting from the latch: fillActive must
    // stay true through the press and drop only after the release.
    h.mouseDown (centre);
    EXPECT_TRUE (p.fillActive.load()) << "a press does not end the latch";
    h.mouseUp (centre);
    h.pump (5);
    EXPECT_FALSE (p.fillActive.load()) << "the plain click releases it";
    EXPECT_FALSE (e.fillLatched);
    EXPECT_EQ (e.fillButton.getButtonText(), "FILL");
    EXPECT_EQ (e.statusLabel.getText(), "FILL  |  OFF");
}

TEST (EditorTransportKeys, TempoBarMovesOnlyInTheStandaloneProgramWithin30To300)
{
    {
        auto plugin = quav::test::makeProcessorAs (juce::AudioProcessor::wrapperType_VST3);
        EditorHarness h (*plugin);
        EXPECT_FALSE (h.editor().bpmSlider.isEnabled());
        plugin->currentBpm.store (97.0);
        h.tick (2);
        EXPECT_DOUBLE_EQ (h.editor().bpmSlider.getValue(), 97.0) << "the plug-in shows the host's tempo";
        // The 97 went only to the display: the standalone tempo keeps its 120, so following the
        // host does not overwrite it.
        EXPECT_DOUBLE_EQ (plugin->standaloneBpm.load(), 120.0);
    }

    auto standalone = quav::test::makeProcessorAs (juce::AudioProcessor::wrapperType_Standalone);
    EditorHarness h (*standalone);
    auto& bar = h.editor().bpmSlider;
    ASSERT_TRUE (bar.isEnabled());
    EXPECT_DOUBLE_EQ (bar.getValue(), 120.0);

    const auto area = h.editor().getLocalArea (&bar, bar.getLocalBounds());
    h.mouseDown (area.getCentre());
    // Far beyond the bar's right end, so the value must stop at the upper limit of 300. The button
    // is still down when the tempo is read.
    h.mouseDrag ({ area.getCentreX() + 2000, area.getCentreY() });
    EXPECT_DOUBLE_EQ (standalone->standaloneBpm.load(), 300.0) << "written while dragging";
    h.mouseDrag ({ area.getCentreX() - 4000, area.getCentreY() });
    h.mouseUp ({ area.getCentreX() - 4000, area.getCentreY() });
    EXPECT_DOUBLE_EQ (standalone->standaloneBpm.load(), 30.0);

    // The synchronous notification runs the slider's callback before setValue returns, so the
    // tempo can be read on the next line without pumping messages.
    bar.setValue (87.0, juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ (standalone->standaloneBpm.load(), 87.0);
}
