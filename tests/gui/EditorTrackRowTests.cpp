// Guards the track rows, driven through the window: selecting a track that is not stored as
// the processor's track, that leaves another track's steps or a later step page on the
// keys, or that writes a status line; faders and M/S keys that write the selected track
// instead of their own; a pan status that disagrees with the fader's bubble; a control
// surface pad request that selects nothing, or selects a track outside 0..15.
#include "tests/gui/EditorHarness.h"

#include "editor/steps/StepKeyRules.h"

#include <gtest/gtest.h>

using namespace quav;
using quav::test::EditorHarness;

TEST (EditorTrackRows, SelectingTrackSixteenShowsItsStepsOnTheFirstPageWithoutAStatus)
{
    QUAVAudioProcessor p;
    p.pattern[(size_t)stepIndex (15, 2)].store (true);
    p.pattern[(size_t)stepIndex (15, 7)].store (true);
    p.sliceAddresses[(size_t)stepIndex (15, 0)].store (2);
    p.pitchLocks[(size_t)stepIndex (15, 4)].store (-5.0f);
    p.pattern[(size_t)stepIndex (0, 3)].store (true);
    EditorHarness h (p);
    auto& e = h.editor();
    ASSERT_TRUE (e.stepKeys[3].getToggleState());

    e.showStepPageKeys (2);
    e.statusLabel.setText ("BEFORE", juce::dontSendNotification);
    h.click (e.trackPads[15]);

    EXPECT_EQ (e.selectedTrack, 15);
    EXPECT_EQ (p.sequencerTrack.load(), 15);
    EXPECT_EQ (e.statusLabel.getText(), "BEFORE") << "selecting writes no status line";
    EXPECT_EQ (e.stepPage, 0);
    for (int s = 0; s < kNumSteps; ++s)
    {
        EXPECT_EQ (e.stepKeys[(size_t)s].isVisible(), s < 16) << "step " << s + 1;
        EXPECT_EQ (e.stepKeys[(size_t)s].getToggleState(), s == 2 || s == 7) << "step " << s + 1;
    }
    EXPECT_EQ (e.stepKeys[0].getButtonText(), "1 S3");
    EXPECT_EQ (e.stepKeys[4].getButtonText(), "5 -5");
    EXPECT_EQ (e.stepKeys[3].getButtonText(), "4");
}

TEST (EditorTrackRows, FadersAndKeysWriteTheirOwnTrackWhileAnotherIsSelected)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    h.click (e.trackPads[2]);
    ASSERT_EQ (e.selectedTrack, 2);

    h.click (e.muteButtons[9]);
    h.click (e.soloButtons[11]);
    EXPECT_TRUE (p.mute[9].load());
    EXPECT_TRUE (p.solo[11].load());
    EXPECT_FALSE (p.mute[2].load());
    EXPECT_FALSE (p.solo[2].load());
    h.click (e.muteButtons[9]);
    EXPECT_FALSE (p.mute[9].load()) << "the second click unmutes";

    // Press near the left end of track 10's level fader and drag past it: the level goes to 0.
    const auto level = e.getLocalArea (&e.volumeSliders[9], e.volumeSliders[9].getLocalBounds());
    h.mouseDown (level.getCentre());
    h.mouseDrag ({ level.getX() - 40, level.getCentreY() });
    h.mouseUp ({ level.getX() - 40, level.getCentreY() });
    EXPECT_FLOAT_EQ (p.volume[9].load(), 0.0f);
    EXPECT_FLOAT_EQ (p.volume[2].load(), 1.0f) << "the selected track keeps its level";

    // A press on the left quarter of track 10's pan bar pans it left; the status and the
    // bubble read the same text.
    auto& pan = e.panSliders[9];
    const auto area = e.getLocalArea (&pan, pan.getLocalBounds());
    const juce::Point<int> left (area.getX() + area.getWidth() / 4, area.getCentreY());
    h.mouseDown (left);
    h.mouseUp (left);
    const auto value = p.pan[9].load();
    EXPECT_LT (value, -0.1f);
    EXPECT_FLOAT_EQ (p.pan[2].load(), 0.0f);
    EXPECT_EQ (e.statusLabel.getText(), "TRACK 10  |  " + pan.getTextFromValue (pan.getValue()));
    EXPECT_TRUE (e.statusLabel.getText().startsWith ("TRACK 10  |  PAN L"));

    // Alt+click centres it again.
    h.click (pan, juce::ModifierKeys (juce::ModifierKeys::altModifier));
    EXPECT_FLOAT_EQ (p.pan[9].load(), 0.0f);
    EXPECT_EQ (e.statusLabel.getText(), "TRACK 10  |  PAN C");
}

TEST (EditorTrackRows, PanStatusAndBubbleShareOneText)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& pan = h.editor().panSliders[2];
    const std::pair<double, const char*> cases[] = {
        { -0.25, "TRACK 3  |  PAN L25" }, { 0.01, "TRACK 3  |  PAN R1" },  { -0.5, "TRACK 3  |  PAN L50" },
        { 0.0, "TRACK 3  |  PAN C" },     { 1.0, "TRACK 3  |  PAN R100" },
    };
    for (const auto& [value, status] : cases)
    {
        pan.setValue (value, juce::sendNotificationSync);
        EXPECT_EQ (h.editor().statusLabel.getText(), status);
        EXPECT_EQ ("TRACK 3  |  " + pan.getTextFromValue (value), status);
        EXPECT_FLOAT_EQ (p.pan[2].load(), (float)value);
    }
}

TEST (EditorTrackRows, ControlSurfacePadRequestSelectsItsTrackOnce)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();

    p.controllerSelectRequest.store (6);
    h.tick (2);
    EXPECT_EQ (e.selectedTrack, 6);
    EXPECT_EQ (p.sequencerTrack.load(), 6);
    EXPECT_EQ (p.controllerSelectRequest.load(), -1) << "the request is taken";

    p.controllerSelectRequest.store (16);
    h.tick (2);
    EXPECT_EQ (e.selectedTrack, 6) << "a track outside 0..15 selects nothing";
    EXPECT_EQ (p.controllerSelectRequest.load(), -1);
}
