// Guards what the panel shows of the instrument's state, read from the window's pixels and
// its controls after real clicks and refresh ticks: a pad that does not flash when its
// track starts a voice, a POOL bar that reads a bare number, a FILTER key that looks the
// same on and off, a CPU meter whose figures run past their box or over each other, an
// empty insert slot whose switch reads ON, and a signal summary that still describes the
// pattern a project load replaced.
#include "look/Skins.h"
#include "tests/PaintProbes.h"
#include "tests/gui/EditorHarness.h"
#include "tests/gui/MenuPick.h"
#include "tests/gui/PanelPointer.h"
#include "tests/support/TestAudioFiles.h"

#include <gtest/gtest.h>

using namespace quav;
using quav::test::centreOf;
using quav::test::channelDistance;
using quav::test::EditorHarness;
using quav::test::hex;
using quav::test::PlayingPattern;

namespace
{
// Inside a key's face, left of its centred caption, in panel pixels.
juce::Colour faceOf (const juce::Image& image, QUAVAudioProcessorEditor& e, juce::Component& key)
{
    const auto bounds = e.getLocalArea (&key, key.getLocalBounds());
    return image.getPixelAt (bounds.getX() + 5, bounds.getCentreY());
}

juce::Colour skinned (QUAVAudioProcessorEditor& e, juce::uint32 design)
{
    return e.lookAndFeel.skinColour (juce::Colour (design), false);
}
} // namespace

TEST (EditorPanelFeedback, PadsFlashPaleYellowAfterTheirTrackStartsAVoice)
{
    QUAVAudioProcessor p;
    PlayingPattern playing (p);
    EditorHarness h (p);
    auto& e = h.editor();
    e.applySkin (quav::skinDark);
    h.click (e.trackPads[2]);
    ASSERT_EQ (e.selectedTrack, 2);

    // Wait for the tick that sees a voice start of track 6 (every track plays together).
    ASSERT_TRUE (quav::test::waitUntil ("a tick that sees track 6 start a voice",
                                        [&]
                                        {
                                            h.tick();
                                            return e.hitFlashTicks[5] == 3; // this very tick saw the start
                                        }));
    h.pump (10);
    auto image = h.windowImage();
    const auto flash = skinned (e, 0xfff3ff9a);
    for (int t : { 5, 2 }) // an ordinary pad and the selected one
    {
        auto& pad = e.trackPads[(size_t)t];
        EXPECT_EQ (pad.findColour (juce::TextButton::buttonColourId), flash) << "pad " << t + 1;
        EXPECT_EQ (pad.findColour (juce::TextButton::textColourOffId), juce::Colours::black) << "pad " << t + 1;
        const auto face = faceOf (image, e, pad);
        EXPECT_LT (channelDistance (face, flash), 48) << "pad " << t + 1 << " shows " << hex (face);
    }

    // Stopped, the flash runs out within its ticks and each pad is back in its own colours.
    p.setPlaying (false);
    // A block the render thread was in the middle of may still start a voice: two whole
    // blocks after the stop start none.
    const int blocksAtStop = playing.blocksRendered();
    ASSERT_TRUE (WAIT_UNTIL (playing.blocksRendered() >= blocksAtStop + 2));
    h.tick (5);
    h.pump (10);
    image = h.windowImage();
    EXPECT_EQ (e.trackPads[5].findColour (juce::TextButton::buttonColourId), juce::Colour (0xff2a2a26));
    EXPECT_EQ (e.trackPads[2].findColour (juce::TextButton::buttonColourId), skinned (e, 0xffd9ff43));
    EXPECT_GT (channelDistance (faceOf (image, e, e.trackPads[5]), flash), 96);
    EXPECT_GT (channelDistance (faceOf (image, e, e.trackPads[2]), flash), 24);
}

TEST (EditorPanelFeedback, ThePoolBarReadsItsWordsFromTheStart)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    const auto boxText = [&e]
    {
        for (auto* child : e.poolKnob.getChildren())
            if (auto* box = dynamic_cast<juce::Label*> (child))
                return box->getText();
        return juce::String ("(no value box)");
    };
    ASSERT_TRUE (e.poolKnob.isShowing());
    EXPECT_EQ (boxText(), "POOL  HOME (OWN)") << "as the panel opens";
    // Another track that also plays its own sample: the value does not move, the words stay.
    h.click (e.trackPads[6]);
    EXPECT_EQ (boxText(), "POOL  HOME (OWN)") << "after a track change";
    h.click (e.trackPads[0]);
    EXPECT_EQ (boxText(), "POOL  HOME (OWN)");
}

TEST (EditorPanelFeedback, TheFilterKeyLightsWhileTheFilterIsOn)
{
    for (const int skin : { quav::skinNostalgia, quav::skinDark })
    {
        QUAVAudioProcessor p;
        EditorHarness h (p);
        auto& e = h.editor();
        e.applySkin (skin);
        h.click (e.pageTab (pageFilter));
        ASSERT_FALSE (p.filterOn[0].load());
        const auto lit = skinned (e, 0xffc8db45);
        const auto probe = [&]
        {
            h.pump (10);
            const auto bounds = e.getLocalArea (&e.filterButton, e.filterButton.getLocalBounds());
            return h.windowImage().getPixelAt (bounds.getX() + 6, bounds.getCentreY());
        };
        const auto off = probe();
        EXPECT_GT (channelDistance (off, lit), 80) << "skin " << skin << ": off shows " << hex (off);

        h.click (e.filterButton);
        ASSERT_TRUE (p.filterOn[0].load());
        const auto on = probe();
        EXPECT_LT (channelDistance (on, lit), 40) << "skin " << skin << ": on shows " << hex (on);

        h.click (e.filterButton);
        ASSERT_FALSE (p.filterOn[0].load());
        EXPECT_GT (channelDistance (probe(), lit), 80) << "skin " << skin;
    }
}

TEST (EditorPanelFeedback, TheCpuMeterKeepsItsFiguresInsideItsBoxApart)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.applySkin (quav::skinDark);
    e.statusLabel.setText ({}, juce::dontSendNotification);
    const juce::Rectangle<int> box (572, 21, 92, 22), text (572, 21, 92, 14);
    // The load figure is drawn in the alarm colour from 80 %, the peak figure in grey: the
    // columns that hold each ink must not meet, and neither may leave the box.
    const auto alarm = skinned (e, 0xffe0582a);
    for (const float load : { 336.4f, 12.5f, 1.3f })
    {
        p.cpuLoad.store (load);
        p.cpuPeak.store (load);
        h.tick();
        h.pump (10);
        const auto image = h.windowImage();
        int loadRight = -1, peakLeft = 10000;
        for (int x = text.getX(); x < text.getRight(); ++x)
            for (int y = text.getY(); y < text.getBottom(); ++y)
            {
                const auto c = image.getPixelAt (x, y);
                if (channelDistance (c, alarm) < 60)
                    loadRight = std::max (loadRight, x);
                // Grey: bright above the dark box, without the alarm colour's red cast.
                if (std::abs (c.getRed() - c.getGreen()) < 16 && c.getBrightness() > 0.35f)
                    peakLeft = std::min (peakLeft, x);
            }
        EXPECT_GE (loadRight, 0) << load << ": no load figure";
        EXPECT_LT (peakLeft, 10000) << load << ": no peak figure";
        EXPECT_LT (loadRight + 2, peakLeft) << load << ": the figures run into each other";
        EXPECT_LT (loadRight, box.getRight()) << load;
        // Nothing of the meter spills to the right of its box.
        for (int y = box.getY(); y < box.getBottom(); ++y)
            EXPECT_GT (channelDistance (image.getPixelAt (box.getRight() + 1, y), alarm), 60) << load;
    }
}

TEST (EditorPanelFeedback, AnEmptyEffectSlotsSwitchReadsOff)
{
    // The FX page's second insert and the MASTER page's second master FX: on a fresh
    // project both slots hold no effect while their stored switches are on.
    struct Case
    {
        EditorPage page;
        juce::TextButton& (*onKey) (QUAVAudioProcessorEditor&);
        juce::TextButton& (*typeKey) (QUAVAudioProcessorEditor&);
        int (*type) (QUAVAudioProcessor&);
        bool (*on) (QUAVAudioProcessor&);
    };
    const Case cases[] = {
        { pageFx, [] (QUAVAudioProcessorEditor& e) -> juce::TextButton& { return e.insertOnButtons[1]; },
          [] (QUAVAudioProcessorEditor& e) -> juce::TextButton& { return e.insertTypeButtons[1]; },
          [] (QUAVAudioProcessor& p) { return p.insert[1].load(); },
          [] (QUAVAudioProcessor& p) { return p.insertOn[1].load(); } },
        { pageMaster, [] (QUAVAudioProcessorEditor& e) -> juce::TextButton& { return e.masterFxOnKeys[1]; },
          [] (QUAVAudioProcessorEditor& e) -> juce::TextButton& { return e.masterFxTypeButtons[1]; },
          [] (QUAVAudioProcessor& p) { return p.getFxSettings().masterFxType[1]; },
          [] (QUAVAudioProcessor& p) { return p.getFxSettings().masterFxOn[1]; } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.page);
        QUAVAudioProcessor p;
        EditorHarness h (p);
        auto& e = h.editor();
        e.applySkin (quav::skinDark);
        h.click (e.pageTab (c.page));
        ASSERT_EQ (c.type (p), 0);
        ASSERT_TRUE (c.on (p));
        auto& sw = c.onKey (e);
        ASSERT_TRUE (sw.isShowing());
        EXPECT_EQ (c.typeKey (e).getButtonText(), "OFF");
        EXPECT_EQ (sw.getButtonText(), "OFF");
        EXPECT_EQ (sw.findColour (juce::TextButton::buttonColourId), skinned (e, 0xff2d2c28));

        // With an effect chosen the switch shows the slot's own state.
        const auto at = centreOf (e, c.typeKey (e));
        h.mouseDown (at);
        h.mouseUp (at);
        ASSERT_TRUE (quav::test::pickMenuItem ({ "DRIVE" }));
        h.pump (10);
        ASSERT_EQ (c.type (p), 1);
        EXPECT_EQ (sw.getButtonText(), "ON");
        EXPECT_EQ (sw.findColour (juce::TextButton::buttonColourId), skinned (e, 0xffc8db45));
        h.click (sw);
        EXPECT_FALSE (c.on (p));
        EXPECT_EQ (sw.getButtonText(), "OFF");
    }
}

TEST (EditorPanelFeedback, TheSignalSummaryDescribesALoadedProject)
{
    quav::test::TempFolder folder;
    const auto project = folder.file ("full.quavproj");
    {
        QUAVAudioProcessor source;
        for (int s = 0; s < 16; ++s)
            source.pattern[(size_t)stepIndex (0, s)].store (true);
        ASSERT_TRUE (source.saveProject (project));
    }
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.armHistory();
    ASSERT_TRUE (e.signalLabel.getText().contains ("EMPTY PATTERN."));

    quav::project::FileDialogDone answer;
    e.fileDialogHook = [&] (const quav::project::FileDialogRequest&, quav::project::FileDialogDone done)
    { answer = std::move (done); };
    e.openProjectChooser();
    ASSERT_TRUE ((bool)answer);
    answer (project);
    h.tick();
    ASSERT_TRUE (p.pattern[(size_t)stepIndex (0, 15)].load());
    EXPECT_FALSE (e.signalLabel.getText().contains ("EMPTY PATTERN.")) << e.signalLabel.getText();
    EXPECT_TRUE (e.signalLabel.getText().contains ("DENSITY    50%")) << e.signalLabel.getText();
}
