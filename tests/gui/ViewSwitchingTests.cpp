// Guards the switching between the main view, the side panels and the back panel on a real
// panel: two side panels showing at once, a view key lit for a panel that is not in front
// (or none lit), Esc or K doing nothing or the wrong thing, the keyboard focus left in a
// hidden panel, the browser opening behind the turned-round instrument, a flip to the side
// already shown that animates anyway, overlays stacked in the wrong order, the signal
// summary or the INFO box left over a panel, and MIDI OUT keys captioned wrongly.
#include "look/Skins.h"
#include "processor/host/MidiOutProfiles.h"
#include "tests/PaintProbes.h"
#include "tests/gui/EditorHarness.h"
#include "tests/gui/WindowFocus.h"

#include <gtest/gtest.h>

using namespace quav;
using quav::test::EditorHarness;

namespace
{
enum class View
{
    main,
    browser,
    mixer,
    keys
};

enum class Act
{
    mainKey,
    mixerKey,
    browseKey,
    keysKey,
    escape,
    kLetter
};

const char* name (View v)
{
    static const char* names[] = { "main", "browser", "mixer", "keys" };
    return names[(int)v];
}

const char* name (Act a)
{
    static const char* names[] = { "MAIN", "MIXER", "BROWSE", "KEYS", "Esc", "K" };
    return names[(int)a];
}

bool shows (const juce::Component* c)
{
    return c != nullptr && c->isVisible();
}

struct Panel
{
    QUAVAudioProcessor p;
    EditorHarness h { p };
    QUAVAudioProcessorEditor& e = h.editor();

    Panel() { h.pump (10); }

    // Lets a flip's turn run out. It ends on the overlay's next timer call after its time is
    // up, which a loaded machine may deliver some message-loop turns later.
    void finishTurn()
    {
        h.advance (1000);
        EXPECT_TRUE (WAIT_UNTIL (! e.flipOverlay.isVisible()));
    }

    void act (Act a)
    {
        switch (a)
        {
            case Act::mainKey: h.click (e.mainButton); break;
            case Act::mixerKey: h.click (e.mixerButton); break;
            case Act::browseKey: h.click (e.browseButton); break;
            case Act::keysKey: h.click (e.keysButton); break;
            case Act::escape: h.pressKey (juce::KeyPress (juce::KeyPress::escapeKey)); break;
            case Act::kLetter: h.pressKey (juce::KeyPress ('k', juce::ModifierKeys(), 'k')); break;
        }
        h.pump (5);
    }

    // Opens a view as its key does; the keys sent next go where that view leaves the focus
    // (the mixer takes none, so the panel keeps it).
    void open (View v)
    {
        quav::test::giveKeyboardFocus (e);
        if (v == View::browser)
            act (Act::browseKey);
        else if (v == View::mixer)
            act (Act::mixerKey);
        else if (v == View::keys)
            act (Act::keysKey);
        if (auto* focused = juce::Component::getCurrentlyFocusedComponent())
            quav::test::giveKeyboardFocus (*focused);
    }

    View showing() const
    {
        if (shows (e.browser.get()))
            return View::browser;
        if (shows (e.mixer.get()))
            return View::mixer;
        return shows (e.playView.get()) ? View::keys : View::main;
    }

    int visibleSidePanels() const
    {
        return (int)shows (e.browser.get()) + (int)shows (e.mixer.get()) + (int)shows (e.playView.get()) +
               (int)shows (e.sampleInPanel.get());
    }

    int childIndex (juce::Component& c) const { return e.getIndexOfChildComponent (&c); }
};
} // namespace

TEST (ViewSwitching, EachStartViewAndKeyLeadsToOneViewWithItsKeyLitAndFocus)
{
    struct Case
    {
        View start;
        Act act;
        View result;
    };
    const Case cases[] = {
        { View::main, Act::mainKey, View::main },       { View::main, Act::mixerKey, View::mixer },
        { View::main, Act::browseKey, View::browser },  { View::main, Act::keysKey, View::keys },
        { View::main, Act::escape, View::main },        { View::main, Act::kLetter, View::keys },
        { View::browser, Act::mainKey, View::main },    { View::browser, Act::mixerKey, View::mixer },
        { View::browser, Act::browseKey, View::main },  { View::browser, Act::keysKey, View::keys },
        { View::browser, Act::escape, View::main },     { View::browser, Act::kLetter, View::keys },
        { View::mixer, Act::mainKey, View::main },
        { View::mixer, Act::mixerKey, View::main },     { View::mixer, Act::browseKey, View::browser },
        { View::mixer, Act::keysKey, View::keys },      { View::mixer, Act::escape, View::main },
        { View::mixer, Act::kLetter, View::keys },      { View::keys, Act::mainKey, View::main },
        { View::keys, Act::mixerKey, View::mixer },     { View::keys, Act::browseKey, View::browser },
        { View::keys, Act::keysKey, View::main },       { View::keys, Act::escape, View::main },
        { View::keys, Act::kLetter, View::main },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (name (c.start)) + " then " + name (c.act));
        Panel t;
        t.open (c.start);
        ASSERT_EQ (t.showing(), c.start);
        t.act (c.act);
        auto& e = t.e;
        EXPECT_EQ (t.showing(), c.result) << "now showing " << name (t.showing());
        EXPECT_LE (t.visibleSidePanels(), 1);
        EXPECT_EQ (e.mainButton.getToggleState(), c.result == View::main);
        EXPECT_EQ (e.mixerButton.getToggleState(), c.result == View::mixer);
        EXPECT_EQ (e.browseButton.getToggleState(), c.result == View::browser);
        EXPECT_EQ (e.keysButton.getToggleState(), c.result == View::keys);
        if (c.result == View::browser)
        {
            EXPECT_TRUE (e.browser->hasKeyboardFocus (true));
        }
        if (c.result == View::keys)
        {
            EXPECT_TRUE (e.playView->hasKeyboardFocus (true));
        }
        if (c.result == View::main && c.start != View::main)
        {
            // The panel or one of its own keys (which hand keys on to it), never a hidden panel.
            auto* focused = juce::Component::getCurrentlyFocusedComponent();
            ASSERT_NE (focused, nullptr);
            EXPECT_TRUE (focused == &e || (e.isParentOf (focused) && focused->isShowing()));
            EXPECT_FALSE (e.browser->isParentOf (focused));
        }
    }
}

TEST (ViewSwitching, MixerKeyTogglesTheSameMixer)
{
    Panel t;
    t.act (Act::mixerKey);
    auto* first = t.e.mixer.get();
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first->getBounds(), juce::Rectangle<int> (18, 416, t.e.getWidth() - 36, 376));
    EXPECT_TRUE (t.e.statusLabel.getText().startsWith ("MIXER  |  ALL 16 TRACKS + MASTER"));
    t.act (Act::mixerKey);
    EXPECT_EQ (t.showing(), View::main);
    EXPECT_TRUE (t.e.mainButton.getToggleState());
    t.act (Act::mixerKey);
    EXPECT_EQ (t.e.mixer.get(), first) << "a closed panel is hidden and reused, not rebuilt";
    EXPECT_EQ (t.showing(), View::mixer);
}

TEST (ViewSwitching, BrowseWhileFlippedTurnsToTheFrontFirst)
{
    Panel t;
    auto& e = t.e;
    t.h.click (e.trackPads[4]);
    t.h.click (e.flipButton);
    ASSERT_TRUE (e.backPanelShown);
    EXPECT_EQ (e.flipButton.getButtonText(), "FRONT");
    EXPECT_TRUE (e.flipButton.getToggleState());
    EXPECT_EQ (e.statusLabel.getText(), "BACK PANEL  |  ALL 16 TRACKS + MIDI  |  FRONT = turn back");

    t.finishTurn();
    ASSERT_FALSE (e.flipOverlay.isVisible()) << "the first turn has ended";

    t.act (Act::browseKey);
    EXPECT_FALSE (e.backPanelShown);
    EXPECT_FALSE (e.backPanel->isVisible());
    EXPECT_EQ (e.flipButton.getButtonText(), "FLIP");
    EXPECT_TRUE (e.flipOverlay.isVisible()) << "the turn to the front is animated";
    EXPECT_EQ (t.showing(), View::browser);
    EXPECT_EQ (e.statusLabel.getText(), "BROWSER  |  LOADS TO T5  |  CLICK A PAD TO CHANGE THE TARGET");

    // The mixer opened while turned round leaves the back panel where it is, under it.
    t.act (Act::mainKey);
    t.h.click (e.flipButton);
    t.act (Act::mixerKey);
    EXPECT_TRUE (e.backPanelShown);
    EXPECT_TRUE (e.backPanel->isVisible());
    EXPECT_GT (t.childIndex (*e.mixer), t.childIndex (*e.backPanel));
}

TEST (ViewSwitching, BrowserOpenedForAnotherTrackSelectsItFirst)
{
    Panel t;
    t.h.click (t.e.trackPads[1]);
    t.e.showBrowserView (true, 9);
    EXPECT_EQ (t.e.selectedTrack, 9);
    EXPECT_EQ (t.e.statusLabel.getText(), "BROWSER  |  LOADS TO T10  |  CLICK A PAD TO CHANGE THE TARGET");
}

TEST (ViewSwitching, FlipToTheSideAlreadyShownDoesNothing)
{
    Panel t;
    auto& e = t.e;
    e.statusLabel.setText ("BEFORE", juce::dontSendNotification);
    e.flipToBackPanel (false);
    EXPECT_FALSE (e.flipOverlay.isVisible());
    EXPECT_EQ (e.statusLabel.getText(), "BEFORE");

    e.flipToBackPanel (true);
    t.finishTurn();
    ASSERT_FALSE (e.flipOverlay.isVisible());
    e.statusLabel.setText ("BEFORE", juce::dontSendNotification);
    e.flipToBackPanel (true);
    EXPECT_FALSE (e.flipOverlay.isVisible());
    EXPECT_EQ (e.statusLabel.getText(), "BEFORE");
    EXPECT_TRUE (e.backPanel->isVisible());

    e.flipToBackPanel (false);
    EXPECT_EQ (e.statusLabel.getText(), "FRONT");
    EXPECT_FALSE (e.backPanel->isTimerRunning()) << "the back panel stops following the processor";
}

TEST (ViewSwitching, OverlaysStackInTheirFixedOrder)
{
    Panel t;
    auto& e = t.e;
    t.act (Act::keysKey);
    t.act (Act::mixerKey);
    e.flipToBackPanel (true);
    t.finishTurn();

    // Every panel shown at once (the view switches never do this) shows the order alone.
    e.browser->setVisible (true);
    e.playView->setVisible (true);
    e.mixer->setVisible (true);
    e.changeFlash.setVisible (true);
    e.raiseVisibleOverlays();
    const int back = t.childIndex (*e.backPanel), browser = t.childIndex (*e.browser);
    const int keys = t.childIndex (*e.playView), mixer = t.childIndex (*e.mixer), flash = t.childIndex (e.changeFlash);
    EXPECT_LT (back, browser);
    EXPECT_LT (browser, keys);
    EXPECT_LT (keys, mixer);
    EXPECT_LT (mixer, flash);
    EXPECT_EQ (flash, e.getNumChildComponents() - 1) << "the change flash covers everything";
    e.changeFlash.setVisible (false);
}

TEST (ViewSwitching, SignalSummaryAndInfoBoxHideOnMasterWhenFlippedAndUnderAPanel)
{
    Panel t;
    auto& e = t.e;
    ASSERT_TRUE (e.signalLabel.isVisible());

    t.h.click (e.pageTabs[(size_t)pageMaster]);
    EXPECT_FALSE (e.signalLabel.isVisible()) << "MASTER page";
    t.h.click (e.pageTabs[(size_t)pageSample]);
    EXPECT_TRUE (e.signalLabel.isVisible());

    e.flipToBackPanel (true);
    EXPECT_FALSE (e.signalLabel.isVisible()) << "flipped";
    EXPECT_FALSE (e.infoPanel.isVisible());
    e.flipToBackPanel (false);
    EXPECT_TRUE (e.signalLabel.isVisible());

    for (const auto open : { Act::mixerKey, Act::browseKey, Act::keysKey })
    {
        e.infoPanel.setVisible (true);
        t.act (open);
        EXPECT_FALSE (e.signalLabel.isVisible()) << name (open);
        EXPECT_FALSE (e.infoPanel.isVisible()) << name (open);
        t.act (Act::mainKey);
        EXPECT_TRUE (e.signalLabel.isVisible()) << "back from " << name (open);
    }
}

TEST (ViewSwitching, FlipCaptionsTheMidiOutKeys)
{
    Panel t;
    auto& p = t.p;
    constexpr int device = 2;
    const int deviceTracks = getMidiOutProfileTrackCount (device);
    ASSERT_GT (deviceTracks, 3);
    ASSERT_LT (deviceTracks, 16);
    p.midiOutDevice.store (device);
    struct Row
    {
        int track, channel, note;
        const char* channelText;
        const char* noteText;
        bool bright;
    };
    const Row rows[] = {
        { 0, 5, 0, "CH 5", "C-2", true },
        { 1, 0, 36, "AUTO 2", "C1", true },
        { 2, -1, 60, "OFF", "C3", false },
        { 3, 0, -1, "AUTO 4", "AUTO", true },
        { deviceTracks, 0, 61, "AUTO", "C#3", false },
        { 15, 16, 127, "CH 16", "G8", true },
    };
    for (const auto& r : rows)
    {
        p.midiCh[(size_t)r.track].store (r.channel);
        p.midiNote[(size_t)r.track].store (r.note);
    }
    t.h.click (t.e.flipButton);
    auto& panel = *t.e.backPanel;
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.track);
        const auto& channel = panel.channelButtons[(size_t)r.track];
        EXPECT_EQ (channel.getButtonText(), r.channelText);
        EXPECT_EQ (panel.noteButtons[(size_t)r.track].getButtonText(), r.noteText);
        EXPECT_EQ (channel.findColour (juce::TextButton::textColourOffId), r.bright ? panel.inkColour : panel.dimColour);
    }

    // With the device OFF nothing is bright, and AUTO no longer names a track.
    t.e.flipToBackPanel (false);
    p.midiOutDevice.store (0);
    t.e.flipToBackPanel (true);
    EXPECT_EQ (panel.channelButtons[0].getButtonText(), "CH 5");
    EXPECT_EQ (panel.channelButtons[1].getButtonText(), "AUTO");
    for (const auto& r : rows)
        EXPECT_EQ (panel.channelButtons[(size_t)r.track].findColour (juce::TextButton::textColourOffId), panel.dimColour);
}

TEST (ViewSwitching, BackPanelInkFollowsTheSkin)
{
    Panel t;
    auto& e = t.e;
    e.applySkin (0); // DARK
    e.flipToBackPanel (true);
    EXPECT_EQ (e.backPanel->inkColour, juce::Colour (0xffefeee9));

    // A skin switch while turned round recolours the back panel at once.
    for (int skin = 0; skin < getSkinCount(); ++skin)
    {
        e.applySkin (skin);
        const auto face = e.lookAndFeel.skinColour (juce::Colour (0xff1b1b19), true);
        const auto r = face.getRed() / 255.0, g = face.getGreen() / 255.0, b = face.getBlue() / 255.0;
        const bool light = std::sqrt (0.241 * r * r + 0.691 * g * g + 0.068 * b * b) > 0.45;
        EXPECT_EQ (e.backPanel->panelColour, face) << "skin " << skin;
        EXPECT_EQ (e.backPanel->inkColour, juce::Colour (light ? 0xff1a1917 : 0xffefeee9)) << "skin " << skin;
    }
}

TEST (ViewSwitching, MidFlipFrameSqueezesThePictureToTheMiddle)
{
    Panel t;
    auto& e = t.e;
    e.applySkin (0); // DARK
    t.h.pump (20);
    e.flipToBackPanel (true);
    const juce::Colour backdrop (0xff0d0e10);
    const int y = 88 + 300, w = e.getWidth();

    const auto backdropShare = [&] (int x0, int x1)
    {
        auto image = t.h.windowImage();
        int n = 0;
        for (int x = x0; x < x1; ++x)
            n += image.getPixelAt (x, y) == backdrop ? 1 : 0;
        return (float)n / (float)(x1 - x0);
    };

    // 80 ms in, the front picture is drawn half as wide, centred: the outer quarters show
    // the backdrop, the middle shows the picture.
    t.h.advance (80);
    e.flipOverlay.repaint();
    t.h.pump (20);
    EXPECT_GT (backdropShare (10, w / 4 - 10), 0.98f);
    EXPECT_GT (backdropShare (3 * w / 4 + 10, w - 10), 0.98f);
    EXPECT_LT (backdropShare (w / 2 - 100, w / 2 + 100), 0.5f);
    EXPECT_FLOAT_EQ (quav::editorparts::FlipOverlay::imageWidthAt (80.0, (float)w), 0.5f * (float)w);

    // At 160 ms only the thin line is left.
    t.h.advance (80);
    e.flipOverlay.repaint();
    t.h.pump (20);
    EXPECT_GT (backdropShare (10, w / 2 - 20), 0.98f);
    const bool saved = quav::test::saveScreenshotIfAsked ("QUAV_FLIP_SCREENSHOT", t.h.windowImage());
    EXPECT_TRUE (saved);

    // Past 330 ms the overlay hides itself and lets go of both pictures.
    // The overlay's own timer notices on its next real tick; a loaded machine (a sanitized
    // build running tests side by side) may take longer than one pump to get there.
    t.h.advance (200);
    EXPECT_TRUE (WAIT_UNTIL (! e.flipOverlay.isVisible()));
    EXPECT_FALSE (e.flipOverlay.fromImage.isValid());
    EXPECT_FALSE (e.flipOverlay.toImage.isValid());
}
