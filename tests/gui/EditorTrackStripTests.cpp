// Guards the track strip used through the window: LENGTH keys that run past 1 or 64 or
// write a status line at an end, a new length that cuts into a running pattern or that the
// bar forgets before the pattern takes it, an ACCENT status with the wrong boost, a GAIN bar
// that leaves the SAMPLE page's GAIN knob behind or runs that knob's callback, SWING
// stored in percent, and a track number painted for a selection that is no track.
#include "tests/gui/EditorHarness.h"

#include <gtest/gtest.h>

using namespace quav;
using quav::test::EditorHarness;

namespace
{
// Drags a bar sideways from its centre by `pixels`.
void dragAcross (EditorHarness& h, juce::Component& bar, int pixels)
{
    auto& e = h.editor();
    const auto centre = e.getLocalArea (&bar, bar.getLocalBounds()).getCentre();
    h.mouseDown (centre);
    h.mouseDrag (centre.translated (pixels / 2, 0));
    h.mouseDrag (centre.translated (pixels, 0));
    h.mouseUp (centre.translated (pixels, 0));
    h.pump (5);
}

TEST (EditorTrackStrip, LengthKeysStepByOneAndStopAtTheEnds)
{
    const struct
    {
        int start;
        bool up;
        int length;
        const char* status;
    } cases[] = {
        { 64, true, 64, "EARLIER" },
        { 1, false, 1, "EARLIER" },
        { 16, true, 17, "TRACK 1  /  LENGTH 17" },
        { 16, false, 15, "TRACK 1  /  LENGTH 15" },
        { 63, true, 64, "TRACK 1  /  LENGTH 64" },
    };
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    for (const auto& c : cases)
    {
        p.setSequenceLength (0, c.start);
        e.refreshSamplePage();
        e.statusLabel.setText ("EARLIER", juce::dontSendNotification);
        h.click (c.up ? e.lengthUpButton : e.lengthDownButton);
        h.pump (30); // the keys notify the bar asynchronously
        EXPECT_EQ (p.sequenceLength[0].load(), c.length) << c.start;
        EXPECT_EQ (e.lengthSlider.getValue(), c.length) << c.start;
        EXPECT_EQ (e.statusLabel.getText(), c.status) << c.start;
    }
}

TEST (EditorTrackStrip, WhilePlayingANewLengthWaitsForTheNextPassAndStaysShown)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    ASSERT_EQ (p.sequenceLength[0].load(), 16);
    p.transportRunning.store (true);
    for (int i = 0; i < 4; ++i)
    {
        h.click (e.lengthDownButton);
        h.pump (30);
    }
    EXPECT_EQ (p.sequenceLength[0].load(), 16);
    EXPECT_EQ (p.pendingSequenceLength[0].load(), 12);
    EXPECT_EQ (e.statusLabel.getText(), "TRACK 1  /  LENGTH 12");

    // A refresh before the pattern takes the length keeps showing the one the user set.
    e.refreshSamplePage();
    EXPECT_EQ (e.lengthSlider.getValue(), 12.0);
    p.transportRunning.store (false);
}

TEST (EditorTrackStrip, AccentReportsItsBoostInDecibels)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    dragAcross (h, e.accentSlider, 400);
    EXPECT_EQ (e.accentSlider.getValue(), 100.0);
    EXPECT_FLOAT_EQ (p.accentLevel[0].load(), 1.0f);
    EXPECT_EQ (e.statusLabel.getText(), "TRACK 1  |  ACCENT LEVEL 100%  (7.2 dB)");

    const std::pair<double, const char*> cases[] = { { 0.0, "0%  (0.0 dB)" }, { 50.0, "50%  (4.3 dB)" } };
    for (const auto& [value, tail] : cases)
    {
        e.accentSlider.setValue (value, juce::sendNotificationSync);
        EXPECT_FLOAT_EQ (p.accentLevel[0].load(), (float)(value / 100.0));
        EXPECT_EQ (e.statusLabel.getText(), juce::String ("TRACK 1  |  ACCENT LEVEL ") + tail);
    }
}

TEST (EditorTrackStrip, GainBarMovesTheGainKnobWithoutItsCallback)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    h.click (e.trackPads[1]);
    e.statusLabel.setText ("EARLIER", juce::dontSendNotification);
    dragAcross (h, e.gainBarSlider, 400);
    EXPECT_EQ (e.gainBarSlider.getValue(), 24.0);
    EXPECT_EQ (e.sampleGainSlider.getValue(), 24.0);
    EXPECT_FLOAT_EQ (p.sampleGainDb[1].load(), 24.0f);
    EXPECT_FLOAT_EQ (p.sampleGainDb[0].load(), 0.0f);
    EXPECT_EQ (e.statusLabel.getText(), "EARLIER");

    e.pitchBarSlider.setValue (-7.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (p.pitch[1].load(), -7.0f);
    EXPECT_EQ (e.statusLabel.getText(), "EARLIER");
}

TEST (EditorTrackStrip, SwingIsStoredAsAFraction)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    dragAcross (h, e.swingSlider, 400);
    EXPECT_EQ (e.swingSlider.getValue(), 100.0);
    EXPECT_FLOAT_EQ (p.swing[0].load(), 1.0f);
    EXPECT_EQ (e.statusLabel.getText(), "TRACK 1  |  SWING 100%");
    e.swingSlider.setValue (35.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (p.swing[0].load(), 0.35f);
}
} // namespace

TEST (EditorTrackStrip, NoTrackNumberIsPaintedForATrackOutOfRange)
{
    // A selection outside the sixteen tracks painted as "T0" or "T17"; the strip shows no
    // number then, and the number of a real track still shows.
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    const juce::Rectangle<int> number (30, 420, 26, 22);
    const auto ground = e.lookAndFeel.skinColour (juce::Colour (0xff262626), false);
    const auto inkIn = [&] (int track)
    {
        e.selectedTrack = track;
        e.repaint();
        h.pump (10);
        const auto image = h.windowImage();
        int ink = 0;
        for (int y = number.getY(); y < number.getBottom(); ++y)
            for (int x = number.getX(); x < number.getRight(); ++x)
                ink += image.getPixelAt (x, y) != ground ? 1 : 0;
        return ink;
    };
    for (int track : { -1, 16, 99 })
        EXPECT_EQ (inkIn (track), 0) << track;
    for (int track : { 0, 15 })
        EXPECT_GT (inkIn (track), 10) << track;
    e.selectedTrack = 0;
}
