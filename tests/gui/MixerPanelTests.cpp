// Guards the mixer on a real panel: controls placed away from where the painting and the
// clicks expect them, a fader drag that writes only at the end or pushes more or fewer than
// one undo step, a main view that does not follow, a double-click that lands on the wrong
// default, a held fader moved out from under the hand, strip names read wrongly, a meter
// source that the main view's master meter steals peaks from, and the picture: the
// selected strip's outline and the hot, normal and muted meter bars.
#include "panels/MixerLayout.h"
#include "panels/MixerTexts.h"
#include "tests/PaintProbes.h"
#include "tests/gui/PanelPointer.h"
#include "tests/support/TestAudioFiles.h"

#include <gtest/gtest.h>

using namespace quav;
using quav::test::EditorHarness;
using quav::test::PanelPointer;

namespace
{
// The mixer's top-left corner in panel coordinates. The layout test checks the same 18 and 416
// against the real bounds, and the picture test repeats them as plain numbers, so all of these
// change together.
constexpr juce::Point<int> kMixerOrigin { 18, 416 };

// Opens the editor on a fresh processor, opens the mixer through its button and counts the mixer's
// change notifications. The members depend on their order: the harness takes the processor and the
// editor comes from the harness, so the harness also goes before the processor it uses.
struct MixerOnPanel
{
    QUAVAudioProcessor p;
    EditorHarness h { p };
    QUAVAudioProcessorEditor& e = h.editor();
    QuavMixer* mixer = nullptr;
    int changes = 0;

    MixerOnPanel()
    {
        e.applySkin (0); // DARK
        e.armHistory();
        h.click (e.mixerButton);
        mixer = e.mixer.get();
        // The handler already in place is kept and called after the count, so the tests can count
        // notifications without cutting off whatever that handler does.
        auto wired = mixer->onChanged;
        mixer->onChanged = [this, wired]
        {
            ++changes;
            if (wired)
                wired();
        };
        h.pump (10);
    }

    juce::Point<int> centreOf (juce::Component& c) { return e.getLocalArea (&c, c.getLocalBounds()).getCentre(); }
    // Turns a point of the mixer into a panel point: (5, 12) becomes (23, 428).
    juce::Point<int> inMixer (int x, int y) const { return kMixerOrigin + juce::Point<int> (x, y); }
};
} // namespace

TEST (MixerPanel, StripsSitInTheStandardLayout)
{
    MixerOnPanel m;
    ASSERT_NE (m.mixer, nullptr);
    EXPECT_EQ (m.mixer->getBounds(), juce::Rectangle<int> (18, 416, m.e.getWidth() - 36, 376));
    for (const auto& s : m.mixer->strips)
    {
        EXPECT_EQ (s.level.getY(), 48);
        EXPECT_EQ (s.level.getHeight(), 194);
        EXPECT_EQ (s.pan.getY(), 248);
        EXPECT_EQ (s.sendEcho.getY(), 272);
        EXPECT_EQ (s.sendEcho.getHeight(), 38);
        EXPECT_EQ (s.sendSpace.getY(), 272);
        EXPECT_EQ (s.mute.getY(), 330);
        EXPECT_EQ (s.solo.getY(), 330);
        EXPECT_EQ (s.mute.getButtonText(), "M");
        EXPECT_EQ (s.solo.getButtonText(), "S");
        EXPECT_TRUE (s.level.isVisible());
    }
    EXPECT_EQ (m.mixer->masterLevel.getHeight(), 190);
    EXPECT_EQ (m.mixer->strips[0].sendEcho.getTooltip(), "SEND ECHO: how much of this track goes to the shared tape echo");
}

TEST (MixerPanel, FaderDragWritesEveryMoveAndEndsInOneUndoStep)
{
    MixerOnPanel m;
    auto& fader = m.mixer->strips[2].level;
    PanelPointer mouse (m.h);
    // Taken after the fixture has opened the mixer, so only steps pushed by the drag count.
    const auto undoBefore = m.e.undoHistory.size();
    const auto start = m.centreOf (fader);
    mouse.press (start);
    std::vector<float> written;
    for (int step = 1; step <= 5; ++step)
    {
        // Each move is measured from the start, not from the move before, so the pointer ends 70
        // pixels up after five moves of 14. Up is a smaller y, hence the minus.
        mouse.drag (start.translated (0, -14 * step));
        // Read while the button is still down: a fader that wrote only on release would fail here
        // on the first move.
        const float value = m.p.volume[2].load();
        EXPECT_NEAR (value, fader.getValue(), 1.0e-6) << "written on move " << step;
        EXPECT_EQ (m.e.statusLabel.getText(), "MIXER  |  T3 LEVEL " + mixer::levelText (fader.getValue()));
        if (! written.empty())
        {
            EXPECT_GT (value, written.back()) << "the fader rises as it is dragged up";
        }
        written.push_back (value);
        EXPECT_EQ (m.changes, 0) << "no change notification while the fader is held";
    }
    mouse.release();
    EXPECT_EQ (m.changes, 1);
    EXPECT_EQ (m.e.undoHistory.size(), undoBefore + 1);
    const auto& mainFader = m.e.volumeSliders[2];
    // The main view's fader has an interval of its own and may round the value by up to half of
    // it; the extra 1.0e-6 allows for float rounding.
    EXPECT_NEAR (mainFader.getValue(), m.p.volume[2].load(), mainFader.getInterval() / 2 + 1.0e-6) << "the main view follows";

    // The release's deferred snapshot finds nothing new: still one step.
    m.h.advance (300);
    m.h.tick();
    EXPECT_EQ (m.e.undoHistory.size(), undoBefore + 1);
}

TEST (MixerPanel, DoubleClickReturnsEachControlToItsDefault)
{
    MixerOnPanel m;
    auto& s = m.mixer->strips[6];
    struct Case
    {
        juce::Slider& control;
        // Reads the processor and not the slider, anew at each call, so one case can check the
        // value both before and after the double-click.
        std::function<float()> stored;
        // The two differ in every case, so a double-click that does nothing cannot pass.
        double start, expected;
    };
    const Case cases[] = {
        { s.level, [&] { return m.p.volume[6].load(); }, 0.2, 1.0 },
        { s.pan, [&] { return m.p.pan[6].load(); }, 0.6, 0.0 },
        { s.sendEcho, [&] { return m.p.getTrackParam (6, tpSendEcho); }, 0.7, 0.0 },
        { s.sendSpace, [&] { return m.p.getTrackParam (6, tpSendSpace); }, 0.4, 0.0 },
        { m.mixer->masterLevel, [&] { return m.p.getGlobalParam (gpMasterVolume); }, 0.3, 1.0 },
    };
    PanelPointer mouse (m.h);
    for (const auto& c : cases)
    {
        // The synchronous notification runs the slider's listeners before the call returns, so the
        // stored value can be checked on the next line.
        c.control.setValue (c.start, juce::sendNotificationSync);
        ASSERT_NEAR (c.stored(), c.start, 1.0e-3);
        // Counted after the set-up write, so a notification from that write cannot pass for one
        // from the double-click.
        const int before = m.changes;
        mouse.doubleClick (m.centreOf (c.control));
        EXPECT_NEAR (c.stored(), c.expected, 1.0e-6) << c.control.getTextFromValue (c.expected);
        EXPECT_GT (m.changes, before) << "a double-click return ends with a change notification";
    }
}

TEST (MixerPanel, MuteAndSoloKeysWriteAtOnceAndMirrorIntoTheMainView)
{
    MixerOnPanel m;
    const auto undoBefore = m.e.undoHistory.size();
    m.h.click (m.mixer->strips[1].mute);
    EXPECT_TRUE (m.p.mute[1].load());
    EXPECT_TRUE (m.e.muteButtons[1].getToggleState());
    // The lit state is looked for under buttonColourId, with the same colour the picture test
    // expects of a hot meter bar.
    EXPECT_EQ (m.mixer->strips[1].mute.findColour (juce::TextButton::buttonColourId), juce::Colour (0xffe55c2b));
    m.h.click (m.mixer->strips[9].solo);
    EXPECT_TRUE (m.p.solo[9].load());
    EXPECT_TRUE (m.e.soloButtons[9].getToggleState());
    // Each key gives one notification and one undo step at its click, two of each in all.
    EXPECT_EQ (m.changes, 2);
    EXPECT_EQ (m.e.undoHistory.size(), undoBefore + 2);
}

TEST (MixerPanel, HeldFaderIsLeftAloneUntilLetGo)
{
    MixerOnPanel m;
    auto& fader = m.mixer->strips[4].level;
    PanelPointer mouse (m.h);
    mouse.press (m.centreOf (fader));
    // Read after the press, as the press itself may move the value.
    const double held = fader.getValue();
    m.p.setTrackParam (4, tpVolume, 0.3f);
    // Track 5 is the control: unless its fader moves to 0.4, an unchanged held fader would only
    // mean that no sync ran.
    m.p.setTrackParam (5, tpVolume, 0.4f);
    for (int tick = 0; tick < 6; ++tick)
        m.mixer->timerCallback();
    EXPECT_DOUBLE_EQ (fader.getValue(), held) << "the sixth tick's sync skips the held fader";
    EXPECT_NEAR (m.mixer->strips[5].level.getValue(), 0.4, 1.0e-6) << "and follows the others";
    mouse.release();
    for (int tick = 0; tick < 6; ++tick)
        m.mixer->timerCallback();
    // The value set during the hold survives: had the release written the held value back to the
    // processor, the fader would not come to 0.3.
    EXPECT_NEAR (fader.getValue(), 0.3, 1.0e-6);
}

TEST (MixerPanel, StripNamesComeFromTheSampleOrTheRole)
{
    MixerOnPanel m;
    quav::test::TempFolder folder;
    // Dropping only the extension of the first name would give KICK.01, while the strip must read
    // KICK.
    const auto kick = folder.file ("kick.01.wav"), snare = folder.file ("snare.wav");
    ASSERT_TRUE (quav::test::writeAudioFile (kick, 1, 48000.0, 480, quav::test::sine (200.0, 48000.0)));
    ASSERT_TRUE (quav::test::writeAudioFile (snare, 1, 48000.0, 480, quav::test::sine (300.0, 48000.0)));
    ASSERT_TRUE (m.p.loadTrackSample (0, kick.getFullPathName()));
    ASSERT_TRUE (m.p.loadTrackSample (3, snare.getFullPathName()));
    m.p.setTrackRole (1, "Bass line");
    m.p.setTrackRole (3, "ignored while a sample names it");
    struct Case
    {
        int track;
        const char* name;
    };
    // Names from samples are in capitals, while a role is shown as it was typed. Track 3 has both
    // and the sample wins. An index that is no track, such as -1, must give EMPTY as well.
    const Case cases[] = { { 0, "KICK" }, { 1, "Bass line" }, { 2, "EMPTY" }, { 3, "SNARE" }, { 16, "EMPTY" }, { -1, "EMPTY" } };
    for (const auto& c : cases)
        EXPECT_EQ (m.mixer->getTrackName (c.track), c.name) << c.track;
}

TEST (MixerPanel, MainMeterAndMixerBothSeeEveryMasterPeak)
{
    MixerOnPanel m;
    auto& p = m.p;
    p.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> hit (1, 4800);
    for (int i = 0; i < hit.getNumSamples(); ++i)
        hit.setSample (0, i, 0.8f * std::sin (0.05f * (float)i));
    {
        const juce::ScopedLock lock (p.sampleLock);
        p.trackSamples[0].audio = std::move (hit);
        p.trackSamples[0].sampleRate = 48000.0;
    }
    // Every step of the track is on, so the short render meets a hit wherever it falls in the
    // pattern.
    for (int s = 0; s < kNumSteps; ++s)
        p.pattern[(size_t)stepIndex (0, s)].store (true);
    p.setPlaying (true);
    juce::AudioBuffer<float> buffer (std::max (2, p.getTotalNumOutputChannels()), 512);
    juce::MidiBuffer midi;
    const auto render = [&]
    {
        // Eight blocks of 512 samples are 4096 samples, about 85 ms at 48 kHz.
        for (int block = 0; block < 8; ++block)
        {
            // The buffer is input as well as output, so the last block's sound would otherwise be
            // fed back in. The MIDI buffer is emptied after each block for the same reason.
            buffer.clear();
            p.processBlock (buffer, midi);
            midi.clear();
        }
    };

    // Whichever reads first, the other still sees the peak of the same blocks.
    render();
    ASSERT_GT (p.masterPeakL.load(), 0.0f) << "the pattern sounds";
    m.h.tick();
    m.mixer->timerCallback();
    EXPECT_GT (m.e.outputMeter[0], 0.0f);
    EXPECT_GT (m.mixer->masterMeterL, 0.0f);
    EXPECT_GT (m.mixer->masterMeterR, 0.0f);
    EXPECT_GT (m.mixer->strips[0].meter, 0.0f);

    // Both meters go back to zero so that the first round's values cannot pass for new ones; then
    // the mixer reads before the main view, the reverse of the first round.
    m.mixer->masterMeterL = m.e.outputMeter[0] = 0.0f;
    render();
    m.mixer->timerCallback();
    m.h.tick();
    EXPECT_GT (m.mixer->masterMeterL, 0.0f);
    EXPECT_GT (m.e.outputMeter[0], 0.0f);
    p.setPlaying (false);
    p.releaseResources();
}

TEST (MixerPanel, PictureShowsSelectedOutlineAndMeterColours)
{
    MixerOnPanel m;
    PanelPointer mouse (m.h);
    const int width = m.mixer->getWidth(), height = m.mixer->getHeight();
    const auto column = [&] (int t) { return mixer::columnAt (t, width); };

    // Track 4 selected by its name band.
    mouse.click (m.inMixer (column (3).x + 5, 12));
    EXPECT_EQ (m.e.selectedTrack, 3);

    // The meters are stepped by hand: the panel's own timer would let them fall meanwhile.
    m.mixer->stopTimer();
    m.p.mute[7].store (true);
    m.p.trackPeak[5].store (1.5f); // +3.5 dB: above 0.9 of the meter
    // Tracks 6 and 7 get the same peak, about -6 dB, so the mute alone accounts for their
    // different colours.
    m.p.trackPeak[6].store (0.5f);
    m.p.trackPeak[7].store (0.5f);
    m.mixer->timerCallback();
    // These two checks put the bars on either side of 0.9 before any colour is compared.
    ASSERT_GT (m.mixer->strips[5].meter, 0.9f);
    ASSERT_LT (m.mixer->strips[6].meter, 0.9f);
    m.mixer->repaint();
    // A repaint only marks the area as dirty; the message loop has to run for the painting to
    // happen.
    m.h.pump (30);
    const auto image = m.h.windowImage();
    EXPECT_TRUE (quav::test::saveScreenshotIfAsked ("QUAV_MIXER_SCREENSHOT", image));

    // A line one pixel wide and 150 high down the left edge of a column. More than 140 matching
    // pixels are asked for, which leaves a little room for blending.
    const auto edge = [&] (int t) { return juce::Rectangle<int> (18 + column (t).x, 416 + 60, 1, 150); };
    const juce::Colour lime (0xffc8db45), hot (0xffe55c2b);
    EXPECT_GT (quav::test::pixelsNear (image, edge (3), lime, 40), 140) << "the selected strip's outline";
    EXPECT_EQ (quav::test::pixelsNear (image, edge (2), lime, 40), 0);

    const auto barProbe = [&] (int t)
    {
        const auto meter = mixer::trackMeter (t, width, height).translated (18, 416);
        // A band 30 pixels high that ends 10 above the meter's bottom, low enough for a bar at
        // half level to fill it.
        return juce::Rectangle<int> (meter.getX(), meter.getBottom() - 40, meter.getWidth(), 30);
    };
    // A meter 8 pixels wide would give 240 pixels, of which more than 216 must match.
    const int probeSize = barProbe (5).getWidth() * 30;
    EXPECT_GT (quav::test::pixelsNear (image, barProbe (5), hot, 12), probeSize * 9 / 10) << "a hot bar";
    EXPECT_GT (quav::test::pixelsNear (image, barProbe (6), lime, 12), probeSize * 9 / 10) << "a normal bar";
    EXPECT_EQ (quav::test::pixelsNear (image, barProbe (7), lime, 12), 0) << "a muted bar is faint";
    // Lime at 0x59 of 255, about 35 percent, over the dark ground: roughly red 83, green 90, blue
    // 36. Finding it shows that the muted bar is drawn faintly and not left out, which the absence
    // of full lime alone would not.
    const auto faint = juce::Colour (0xff151513).interpolatedWith (lime, 0x59 / 255.0f);
    EXPECT_GT (quav::test::pixelsNear (image, barProbe (7), faint, 12), probeSize * 9 / 10);
}
