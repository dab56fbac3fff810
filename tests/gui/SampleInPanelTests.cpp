// Guards the SAMPLE IN panel on a real editor: keys that light, grey out or write the
// processor wrongly, keys of the host (shift+space) taken or REC keys (space, r, ctrl+R)
// missed, meters that rise or fall at the wrong rate, the ON SOUND threshold line drawn in
// the wrong place, and takes that go astray: onto the track selected later instead of the
// armed one, lost when the panel is rebuilt or when REC is pressed over a finished take,
// reported as a pool slot of -1, or sliced after a load that failed; a take whose file
// cannot be written thrown away (or thrown away by the next REC) instead of kept; a take
// thrown away by a restart of the engine before the panel looked.
#include "panels/QuavSampleIn.h"
#include "tests/PaintProbes.h"
#include "tests/gui/EditorHarness.h"

#include <gtest/gtest.h>

using namespace quav;
using quav::test::EditorHarness;

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;

// Input that every block of the render captures: a steady tone loud enough to be typed.
void feedInput (QUAVAudioProcessor& p)
{
    for (int i = 0; i < kBlock; ++i)
    {
        const float v = 0.4f * std::sin (2.0f * juce::MathConstants<float>::pi * 220.0f * (float)i / (float)kRate);
        p.inputScratch.setSample (0, i, v);
        p.inputScratch.setSample (1, i, v);
    }
    p.inputSamplesCaptured = kBlock;
}

void renderUntilReady (QUAVAudioProcessor& p)
{
    juce::AudioBuffer<float> main (2, kBlock);
    for (int b = 0; b < 2000 && p.recordState.load() != recordComplete; ++b)
    {
        feedInput (p);
        main.clear();
        p.runSampleIn (main, kBlock);
    }
}

struct PanelRig
{
    QUAVAudioProcessor p;
    std::unique_ptr<EditorHarness> h;
    QuavSampleIn* panel = nullptr;

    explicit PanelRig (int inputs = 2)
    {
        p.prepareToPlay (kRate, kBlock);
        p.mainChannelCount = 2;
        p.deviceInputCounter = [inputs] { return inputs; };
        open();
    }

    // A fresh editor with the panel shown by its key; the panel's own timer is stopped, the
    // test ticks it.
    void open()
    {
        h = std::make_unique<EditorHarness> (p);
        editor().applySkin (0);
        editor().armHistory();
        h->click (editor().sampleInButton);
        panel = editor().sampleInPanel.get();
        if (panel != nullptr)
        {
            panel->stopTimer();
            panel->clock = [] { return juce::Time (2024, 4, 1, 21, 7, 45, 0, true); };
        }
        h->pump (10);
    }

    void close()
    {
        panel = nullptr;
        h.reset();
    }

    QUAVAudioProcessorEditor& editor() { return h->editor(); }
    void selectTrack (int t) { h->click (editor().trackPads[(size_t)t]); }
    juce::String status() { return editor().statusLabel.getText(); }
};

bool lit (const juce::Button& b)
{
    return b.getToggleState();
}
} // namespace

TEST (SampleInPanel, OpensWithItsDefaultsAndKeysInPlace)
{
    PanelRig r;
    ASSERT_NE (r.panel, nullptr);
    auto& s = *r.panel;
    const int w = r.editor().getWidth();
    EXPECT_EQ (s.getBounds(), juce::Rectangle<int> (18, 416, w - 36, 376));
    EXPECT_TRUE (s.isVisible());
    EXPECT_TRUE (r.editor().sampleInButton.getToggleState());

    struct Key
    {
        juce::Component& c;
        juce::Rectangle<int> at;
        bool on;
    };
    const Key keys[] {
        { s.inputKey, { 110, 46, 90, 26 }, true },        { s.resampleKey, { 204, 46, 90, 26 }, false },
        { s.monitorKey, { 310, 46, 96, 26 }, false },     { s.nowKey, { 110, 80, 90, 26 }, false },
        { s.nextBarKey, { 204, 80, 104, 26 }, true },     { s.onSoundKey, { 312, 80, 104, 26 }, false },
        { s.lengthKeys[0], { 110, 114, 90, 26 }, false }, { s.lengthKeys[2], { 298, 114, 90, 26 }, true },
        { s.lengthKeys[4], { 486, 114, 90, 26 }, false }, { s.trackKey, { 110, 148, 104, 26 }, true },
        { s.poolKey, { 218, 148, 80, 26 }, false },       { s.sliceKey, { 310, 148, 110, 26 }, false },
        { s.plusPoolKey, { 424, 148, 96, 26 }, true },    { s.recKey, { s.getWidth() - 330, 114, 300, 60 }, false },
    };
    for (const auto& k : keys)
    {
        EXPECT_EQ (k.c.getBounds(), k.at) << k.c.getName();
        EXPECT_EQ (lit (dynamic_cast<juce::Button&> (k.c)), k.on) << dynamic_cast<juce::Button&> (k.c).getButtonText();
    }
    EXPECT_FALSE (s.thresholdSlider.isVisible());
    EXPECT_EQ (s.thresholdSlider.getTextFromValue (-36.0), "THRESHOLD -36 dB");
    EXPECT_EQ (s.trackKey.getButtonText(), "TRACK " + juce::String (r.editor().selectedTrack + 1));
    EXPECT_EQ (s.recKey.getButtonText(), "REC");
    EXPECT_EQ (s.lengthKeys[3].getTooltip(), "4 BARS: stops by itself after 4 BARS in the tempo - a loop that fits");
}

TEST (SampleInPanel, KeysFollowTheirRules)
{
    PanelRig r;
    auto& s = *r.panel;
    auto& p = r.p;

    r.h->click (s.monitorKey);
    EXPECT_TRUE (s.monitor);
    EXPECT_TRUE (p.recordMonitor.load()) << "MONITOR is heard at once";

    r.h->click (s.resampleKey);
    EXPECT_EQ (s.source, 1);
    EXPECT_TRUE (p.recordResample.load());
    EXPECT_FALSE (s.monitor);
    EXPECT_FALSE (p.recordMonitor.load());
    EXPECT_FALSE (s.monitorKey.isEnabled());
    r.h->click (s.inputKey);
    EXPECT_FALSE (p.recordResample.load());
    EXPECT_FALSE (lit (s.monitorKey)) << "INPUT again leaves MONITOR off";
    EXPECT_TRUE (s.monitorKey.isEnabled());

    r.h->click (s.poolKey);
    EXPECT_TRUE (s.toPool);
    EXPECT_FALSE (s.sliceKey.isEnabled());
    EXPECT_FALSE (s.plusPoolKey.isEnabled());
    EXPECT_TRUE (lit (s.plusPoolKey));
    EXPECT_FALSE (lit (s.trackKey));
    r.h->click (s.trackKey);
    EXPECT_TRUE (s.sliceKey.isEnabled());

    r.h->click (s.onSoundKey);
    EXPECT_TRUE (s.thresholdSlider.isVisible());
    r.h->click (s.lengthKeys[4]);
    EXPECT_EQ (s.bars, 8);
    EXPECT_TRUE (lit (s.lengthKeys[4]));
    EXPECT_FALSE (lit (s.lengthKeys[2]));

    // Hiding the panel silences MONITOR; showing it again brings it back.
    r.h->click (s.monitorKey);
    ASSERT_TRUE (p.recordMonitor.load());
    r.editor().showSampleIn (false);
    EXPECT_FALSE (p.recordMonitor.load());
    EXPECT_TRUE (s.monitor);
    r.editor().showSampleIn (true);
    EXPECT_TRUE (p.recordMonitor.load());
}

TEST (SampleInPanel, RecKeysAreSpaceAndRButNotTheHostsModifiedSpaces)
{
    struct Case
    {
        const char* name;
        juce::KeyPress key;
        bool taken;
    };
    const Case cases[] {
        { "space", juce::KeyPress (juce::KeyPress::spaceKey), true },
        { "r", juce::KeyPress ('r', {}, 'r'), true },
        { "R", juce::KeyPress ('R', juce::ModifierKeys::shiftModifier, 'R'), true },
        { "ctrl+R", juce::KeyPress ('R', juce::ModifierKeys::ctrlModifier, 0), true },
        { "shift+space", juce::KeyPress (juce::KeyPress::spaceKey, juce::ModifierKeys::shiftModifier, ' '), false },
        { "ctrl+space", juce::KeyPress (juce::KeyPress::spaceKey, juce::ModifierKeys::ctrlModifier, ' '), false },
        { "alt+space", juce::KeyPress (juce::KeyPress::spaceKey, juce::ModifierKeys::altModifier, ' '), false },
    };
    PanelRig r;
    for (const auto& c : cases)
    {
        r.p.recordState = recordIdle;
        EXPECT_EQ (r.panel->keyPressed (c.key), c.taken) << c.name;
        EXPECT_EQ (r.p.recordState.load(), c.taken ? recordArmed : recordIdle) << c.name;
    }
    // Through the window: space arms a wait for the bar, a second one cancels it.
    r.p.recordState = recordIdle;
    r.panel->grabKeyboardFocus();
    r.h->pump (10);
    EXPECT_TRUE (r.h->pressKey (juce::KeyPress (juce::KeyPress::spaceKey)));
    EXPECT_EQ (r.p.recordState.load(), recordArmed);
    EXPECT_EQ (r.status(), "SAMPLE IN  |  STARTS ON THE NEXT BAR (PRESS PLAY IF STOPPED)");
    EXPECT_EQ (r.panel->recKey.getButtonText(), "WAITING FOR THE BAR...");
    EXPECT_TRUE (r.h->pressKey (juce::KeyPress (juce::KeyPress::spaceKey)));
    EXPECT_EQ (r.p.recordState.load(), recordIdle);
    EXPECT_EQ (r.panel->recKey.getButtonText(), "REC");
}

TEST (SampleInPanel, RecWithoutAnInputSaysWhereToFindOne)
{
    struct Case
    {
        juce::AudioProcessor::WrapperType shell;
        const char* expect;
    };
    const Case cases[] {
        { juce::AudioProcessor::wrapperType_Standalone,
          "SAMPLE IN  |  NO INPUT: OPTIONS (TOP LEFT) > AUDIO/MIDI SETTINGS > CHOOSE AN INPUT" },
        { juce::AudioProcessor::wrapperType_VST3,
          "SAMPLE IN  |  NO INPUT: ROUTE A DAW TRACK INTO QUAV'S SIDECHAIN / AUDIO INPUT" },
    };
    for (const auto& c : cases)
    {
        PanelRig r (0);
        r.panel->isStandalone = c.shell == juce::AudioProcessor::wrapperType_Standalone;
        r.h->click (r.panel->recKey);
        EXPECT_EQ (r.status(), c.expect);
        EXPECT_EQ (r.p.recordState.load(), recordIdle);
        // Resampling needs no input.
        r.h->click (r.panel->resampleKey);
        r.h->click (r.panel->nowKey);
        r.h->click (r.panel->recKey);
        EXPECT_EQ (r.status(), "SAMPLE IN  |  RECORDING");
        EXPECT_EQ (r.p.recordState.load(), recordArmed);
    }
}

TEST (SampleInPanel, MetersRiseAndFallByTheTick)
{
    PanelRig r;
    auto& s = *r.panel;
    r.p.inputPeakL = 1.0f;
    r.p.inputPeakR = 0.001f; // −60 dB: no bar
    s.timerCallback();
    EXPECT_FLOAT_EQ (s.levelLeft, 1.0f);
    EXPECT_FLOAT_EQ (s.holdLeft, 1.0f);
    EXPECT_FLOAT_EQ (s.levelRight, 0.0f);
    EXPECT_FLOAT_EQ (r.p.inputPeakL.load(), 0.0f) << "the peak is taken";
    for (int tick = 1; tick <= 10; ++tick)
    {
        s.timerCallback();
        EXPECT_NEAR (s.levelLeft, std::pow (0.85f, (float)tick), 1e-5f) << tick;
        EXPECT_NEAR (s.holdLeft, 1.0f - 0.008f * (float)tick, 1e-5f) << tick;
    }
    r.p.inputPeakR = 0.5f; // −6 dB
    s.timerCallback();
    EXPECT_NEAR (s.levelRight, (20.0f * std::log10 (0.5f) + 60.0f) / 60.0f, 1e-5f);
}

TEST (SampleInPanel, PictureShowsTheHotBarAndTheThresholdLine)
{
    PanelRig r;
    auto& s = *r.panel;
    r.h->click (s.onSoundKey);
    s.thresholdSlider.setValue (-6.0, juce::sendNotificationSync);
    EXPECT_EQ (s.thresholdDb, -6.0f);
    r.p.inputPeakL = 1.0f; // a full-scale hit fills the left bar in the hot colour
    s.timerCallback();
    r.h->pump (30);

    const auto image = r.h->windowImage();
    quav::test::saveScreenshotIfAsked ("QUAV_SAMPLEIN_SHOT", image);
    const auto origin = s.getBounds().getPosition();
    const int x0 = s.getWidth() - 330;
    auto colourFor = [&] (juce::uint32 design) { return s.colourFor ? s.colourFor (design) : juce::Colour (design); };
    auto at = [&] (int x, int y) { return image.getPixelAt (origin.x + x, origin.y + y); };

    const auto orange = colourFor (0xffe55c2b);
    const auto back = colourFor (0xff151513);
    // The line at x0 + 270, two pixels wide, over both meters (y 44..87).
    for (int y : { 45, 60, 75, 86 })
        for (int dx : { 270, 271 })
            EXPECT_LE (quav::test::channelDistance (at (x0 + dx, y), orange), 8)
                << "line pixel " << dx << "," << y << " " << quav::test::hex (at (x0 + dx, y));
    // Beside it on the right meter: the empty meter, not the line.
    EXPECT_LE (quav::test::channelDistance (at (x0 + 266, 76), back), 8) << quav::test::hex (at (x0 + 266, 76));
    EXPECT_LE (quav::test::channelDistance (at (x0 + 274, 76), back), 8) << quav::test::hex (at (x0 + 274, 76));
    // The left bar, full, in the hot colour.
    EXPECT_LE (quav::test::channelDistance (at (x0 + 100, 55), orange), 8) << quav::test::hex (at (x0 + 100, 55));

    // At −60 dB the line moves to x0.
    s.thresholdSlider.setValue (-60.0, juce::sendNotificationSync);
    r.p.inputPeakL = 0.0f;
    for (int t = 0; t < 80; ++t)
        s.timerCallback();
    r.h->pump (30);
    const auto low = r.h->windowImage();
    EXPECT_LE (quav::test::channelDistance (low.getPixelAt (origin.x + x0, origin.y + 76), orange), 8);
    EXPECT_LE (quav::test::channelDistance (low.getPixelAt (origin.x + x0 + 270, origin.y + 76), back), 8);
}

TEST (SampleInPanel, ATakeGoesOntoTheArmedTrackWithOneUndoStep)
{
    PanelRig r;
    auto& s = *r.panel;
    r.selectTrack (2);
    r.h->click (s.nowKey);
    r.h->click (s.lengthKeys[1]); // 1 BAR: 2 s at the standing 120 BPM
    r.h->click (s.recKey);
    ASSERT_EQ (r.p.recordState.load(), recordArmed);
    EXPECT_EQ (r.status(), "SAMPLE IN  |  RECORDING");
    renderUntilReady (r.p);
    ASSERT_EQ (r.p.recordState.load(), recordComplete);

    r.selectTrack (6); // chosen while the take finished: not where it goes
    const auto undoBefore = r.editor().undoHistory.size();
    s.timerCallback();
    EXPECT_EQ (r.p.recordState.load(), recordIdle);
    ASSERT_TRUE (s.lastTake.isNotEmpty());
    EXPECT_TRUE (s.lastTake.endsWith ("  |  2.00 s")) << s.lastTake;
    const auto name = s.lastTake.upToFirstOccurrenceOf ("  |  ", false, false);
    EXPECT_TRUE (name.startsWith ("REC T3 ")) << name;
    const auto path = r.p.getTrackSamplePath (2);
    EXPECT_TRUE (juce::File (path).isAChildOf (QuavSampleIn::recordingsFolder())) << path;
    EXPECT_EQ (juce::File (path).getFileNameWithoutExtension(), name);
    EXPECT_TRUE (r.p.getTrackSamplePath (6).isEmpty());
    EXPECT_EQ (r.status(), "SAMPLE IN  |  " + name.toUpperCase() + " -> T3  |  + POOL 1  |  UNDO = THE OLD SAMPLE");
    EXPECT_GT (r.editor().undoHistory.size(), undoBefore);

    // The take line names it, with the Linux undo key.
    r.h->pump (20);
    EXPECT_EQ (s.recKey.getButtonText(), "REC");

    // Undo puts the old (empty) track back.
    r.editor().undoStep();
    r.editor().undoStep();
    EXPECT_TRUE (r.p.getTrackSamplePath (2).isEmpty());
}

TEST (SampleInPanel, ARebuiltPanelFilesTheTakeWhereItWasArmed)
{
    PanelRig r;
    r.selectTrack (4);
    auto& s = *r.panel;
    r.h->click (s.nowKey);
    r.h->click (s.lengthKeys[1]);
    r.h->click (s.sliceKey);
    r.h->click (s.plusPoolKey); // off: not into the pool
    r.h->click (s.recKey);
    juce::AudioBuffer<float> main (2, kBlock);
    feedInput (r.p);
    r.p.runSampleIn (main, kBlock);
    ASSERT_EQ (r.p.recordState.load(), recordRecording);

    // The editor goes while recording; the take runs on to its end.
    r.close();
    EXPECT_EQ (r.p.recordState.load(), recordRecording) << "a recording is not stopped by the panel going";
    renderUntilReady (r.p);
    ASSERT_EQ (r.p.recordState.load(), recordComplete);

    // A new editor with its own defaults (track key on the selected track, SLICE off,
    // + POOL on) files it as it was armed.
    r.open();
    ASSERT_NE (r.panel, nullptr);
    r.selectTrack (9);
    r.panel->timerCallback();
    ASSERT_TRUE (r.panel->lastTake.startsWith ("REC T5 ")) << r.panel->lastTake;
    EXPECT_FALSE (r.p.getTrackSamplePath (4).isEmpty());
    EXPECT_TRUE (r.p.getTrackSamplePath (9).isEmpty());
    EXPECT_TRUE (r.p.trackSamples[4].sliceMap);
    EXPECT_EQ (r.p.trackSamples[4].sliceCount, 16);
    EXPECT_EQ (r.p.countUsedPoolSlots(), 0);
    EXPECT_TRUE (r.status().contains ("-> T5  |  16 SLICES  |  UNDO = THE OLD SAMPLE")) << r.status();
}

TEST (SampleInPanel, RecOverAFinishedTakeFilesItFirst)
{
    PanelRig r;
    auto& s = *r.panel;
    r.selectTrack (1);
    r.h->click (s.nowKey);
    r.h->click (s.lengthKeys[1]);
    r.h->click (s.recKey);
    renderUntilReady (r.p);
    ASSERT_EQ (r.p.recordState.load(), recordComplete);

    r.h->click (s.recKey); // before the timer has run
    EXPECT_EQ (r.p.recordState.load(), recordArmed) << "a new take is armed";
    EXPECT_TRUE (s.lastTake.startsWith ("REC T2 ")) << "the finished one was filed first";
    EXPECT_FALSE (r.p.getTrackSamplePath (1).isEmpty());
}

TEST (SampleInPanel, ATakeThatCannotBeWrittenIsKeptUntilItCanBe)
{
    PanelRig r; // its harness gives the test a home folder of its own
    auto& s = *r.panel;
    // Where the recordings folder should be there is a file: no take can be written.
    const auto recordings = QuavSampleIn::recordingsFolder();
    ASSERT_TRUE (recordings.isAChildOf (juce::File::getSpecialLocation (juce::File::tempDirectory)))
        << "only a test home is touched: " << recordings.getFullPathName();
    recordings.deleteRecursively();
    recordings.getParentDirectory().createDirectory();
    ASSERT_TRUE (recordings.replaceWithText ("in the way"));

    r.selectTrack (3);
    r.h->click (s.nowKey);
    r.h->click (s.lengthKeys[1]);
    r.h->click (s.recKey);
    renderUntilReady (r.p);
    ASSERT_EQ (r.p.recordState.load(), recordComplete);
    s.timerCallback();
    EXPECT_TRUE (r.status().startsWith ("SAMPLE IN  |  COULD NOT WRITE ")) << r.status();
    EXPECT_TRUE (r.status().endsWith ("  |  THE TAKE IS KEPT, REC TRIES AGAIN")) << r.status();
    EXPECT_EQ (r.p.keptTakeCount.load(), 1);
    EXPECT_TRUE (r.p.getTrackSamplePath (3).isEmpty());
    s.timerCallback(); // no retry (and no new line) on every tick
    EXPECT_EQ (r.p.keptTakeCount.load(), 1);

    // REC still cannot write it: it stays kept, and the new take records beside it.
    r.h->click (s.recKey);
    EXPECT_EQ (r.p.keptTakeCount.load(), 1);
    EXPECT_EQ (r.p.recordState.load(), recordArmed);
    renderUntilReady (r.p);
    ASSERT_EQ (r.p.recordState.load(), recordComplete);

    // The way is free again: the next REC files both, the older first.
    ASSERT_TRUE (recordings.deleteFile());
    r.h->click (s.recKey);
    EXPECT_EQ (r.p.keptTakeCount.load(), 1) << "the second take was set aside when REC armed a third";
    EXPECT_FALSE (r.p.getTrackSamplePath (3).isEmpty()) << "the first take was filed onto its track";
    r.h->click (s.recKey); // stops the third take's wait
    s.timerCallback();
    EXPECT_EQ (r.p.keptTakeCount.load(), 0);
    EXPECT_EQ (recordings.findChildFiles (juce::File::findFiles, true, "REC T4 *.wav").size(), 2);
}

TEST (SampleInPanel, AFinishedTakeSurvivesARestartOfTheEngine)
{
    PanelRig r;
    auto& s = *r.panel;
    r.selectTrack (7);
    r.h->click (s.nowKey);
    r.h->click (s.lengthKeys[1]);
    r.h->click (s.recKey);
    renderUntilReady (r.p);
    ASSERT_EQ (r.p.recordState.load(), recordComplete);

    // The host restarts the engine (a new block size, then a new rate) before the timer ran.
    r.p.prepareToPlay (kRate, 256);
    r.p.prepareToPlay (44100.0, kBlock);
    s.timerCallback();
    ASSERT_TRUE (s.lastTake.startsWith ("REC T8 ")) << s.lastTake;
    EXPECT_TRUE (s.lastTake.endsWith ("  |  2.00 s")) << s.lastTake;
    EXPECT_FALSE (r.p.getTrackSamplePath (7).isEmpty());
}

TEST (SampleInPanel, FailedLoadsAreReportedAndNeverSliced)
{
    PanelRig r;
    const auto folder = QuavSampleIn::recordingsFolder();
    folder.createDirectory();
    const auto bad = folder.getChildFile ("REC T3 2024-05-01 21-07-45.wav");
    ASSERT_TRUE (bad.replaceWithText ("not a sound"));

    r.editor().fileSampleInTake (bad, 2, true, false, false);
    EXPECT_FALSE (r.status().contains ("-1")) << r.status();
    EXPECT_EQ (r.status(), "SAMPLE IN  |  REC T3 2024-05-01 21-07-45  |  POOL COULD NOT LOAD IT");

    const int slicesBefore = r.p.getSliceCount (2);
    r.editor().fileSampleInTake (bad, 2, false, true, true);
    EXPECT_EQ (r.status(),
               "SAMPLE IN  |  REC T3 2024-05-01 21-07-45  |  COULD NOT LOAD ONTO T3  |  POOL COULD NOT LOAD IT");
    EXPECT_TRUE (r.p.getTrackSamplePath (2).isEmpty());
    EXPECT_EQ (r.p.getSliceCount (2), slicesBefore);
    EXPECT_FALSE (r.p.trackSamples[2].sliceMap);
}

TEST (SampleInPanel, OtherViewsHideItAndItsKeyGoesOut)
{
    PanelRig r;
    auto& e = r.editor();
    ASSERT_TRUE (r.panel->isVisible());
    r.h->click (e.mixerButton);
    EXPECT_FALSE (r.panel->isVisible());
    EXPECT_FALSE (e.sampleInButton.getToggleState());
    EXPECT_TRUE (e.mixer != nullptr && e.mixer->isVisible());

    e.showSampleIn (true);
    EXPECT_TRUE (r.panel->isVisible());
    EXPECT_FALSE (e.mixer->isVisible());
    EXPECT_EQ (e.sampleInPanel.get(), r.panel) << "one panel per editor";
    EXPECT_TRUE (e.sampleInButton.getToggleState());

    e.closeOverlay();
    EXPECT_FALSE (r.panel->isVisible());
    EXPECT_FALSE (e.sampleInButton.getToggleState());
    EXPECT_TRUE (e.mainButton.getToggleState());
}

TEST (SampleInPanel, RecSaysHowTheTakeWillStart)
{
    struct Case
    {
        int key; // 0 NOW, 1 NEXT BAR, 2 ON SOUND
        const char* status;
        const char* caption; // of the REC key while waiting (NOW starts in the next block)
    };
    const Case cases[] {
        { 0, "SAMPLE IN  |  RECORDING", "WAITING FOR SOUND..." },
        { 1, "SAMPLE IN  |  STARTS ON THE NEXT BAR (PRESS PLAY IF STOPPED)", "WAITING FOR THE BAR..." },
        { 2, "SAMPLE IN  |  STARTS WHEN THE INPUT PASSES -36 dB", "WAITING FOR SOUND..." },
    };
    for (const auto& c : cases)
    {
        PanelRig r;
        auto& s = *r.panel;
        juce::TextButton* keys[] { &s.nowKey, &s.nextBarKey, &s.onSoundKey };
        r.h->click (*keys[c.key]);
        r.h->click (s.recKey);
        EXPECT_EQ (r.status(), c.status);
        EXPECT_EQ (s.recKey.getButtonText(), c.caption);
        EXPECT_EQ (r.p.recordStartMode.load(), c.key);
        EXPECT_FLOAT_EQ (r.p.recordThresholdDb.load(), -36.0f);
        // The threshold moved while waiting does not reach the armed take.
        s.thresholdSlider.setValue (-12.0, juce::sendNotificationSync);
        EXPECT_FLOAT_EQ (r.p.recordThresholdDb.load(), -36.0f);
        // A recording shows its seconds.
        if (c.key == 0)
        {
            juce::AudioBuffer<float> main (2, kBlock);
            for (int b = 0; b < 100; ++b)
            {
                feedInput (r.p);
                r.p.runSampleIn (main, kBlock);
            }
            s.timerCallback();
            EXPECT_EQ (s.recKey.getButtonText(), "STOP  1.1 s"); // 51200 frames at 48 kHz
        }
    }
}
