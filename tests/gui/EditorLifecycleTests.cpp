// Guards opening and closing the panel: an editor that asserts, leaks or leaves a dangling
// listener when it is built and torn down while the processor plays, an editor that
// changes the instrument's state just by opening, and a first open that shows anything but
// the fresh panel.
#include "pages/XyPadLines.h"
#include "tests/gui/EditorHarness.h"
#include "tests/gui/WindowFocus.h"

#include <gtest/gtest.h>

using namespace quav;
using quav::test::EditorHarness;
using quav::test::PlayingPattern;
using quav::test::giveKeyboardFocus;

TEST (EditorLifecycle, TwentyOpenPaintCloseCyclesWhileAPatternPlaysLeaveTheStateAlone)
{
    QUAVAudioProcessor p;
    PlayingPattern playing (p);
    // The one thing a panel writes on opening: an empty XY pads text gets the seventeen
    // pads' defaults. It starts here with them, so any other change still shows.
    xy::PadRecords pads;
    for (int pad = 0; pad < kXyPadCount; ++pad)
        pads[(size_t)pad] = xy::makeDefaultXyPad (pad);
    p.setXyPadsText (xy::formatXyPadsText (pads, {}));
    juce::MemoryBlock before;
    p.getStateInformation (before);

    for (int cycle = 0; cycle < 20; ++cycle)
    {
        EditorHarness h (p);
        const auto image = h.windowImage();
        ASSERT_EQ (image.getWidth(), 1400);
        ASSERT_EQ (image.getHeight(), 900);
        h.click (h.editor().ideaLabel);
        h.pump (10);
    }

    EXPECT_GT (playing.blocksRendered(), 20);
    juce::MemoryBlock after;
    p.getStateInformation (after);
    EXPECT_TRUE (before == after) << "opening and closing the panel changed the state blob";
}

TEST (EditorLifecycle, FirstOpenShowsTheFreshHeader)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();

    EXPECT_EQ (e.getWidth(), 1400);
    EXPECT_EQ (e.getHeight(), 900);
    EXPECT_FALSE (e.isResizable());
    EXPECT_EQ (&e.getLookAndFeel(), &e.lookAndFeel);
    EXPECT_EQ (e.titleLabel.getText(), "QUAV");
    EXPECT_EQ (e.ideaLabel.getText(), "IDEA  |  LEAVE A GAP.");
    EXPECT_TRUE (e.ideaLabel.isShowing());
    // The first refresh reports the selected track: track 1, empty, and the program's version.
    EXPECT_EQ (e.statusLabel.getText(), "TRACK 1  |  DROP SAMPLE  |  v0.0.252");
    EXPECT_FALSE (e.applyButton.isVisible()) << "idea 0 has no action, so no APPLY key";
    EXPECT_TRUE (e.applyButton.getParentComponent() == &e);
    EXPECT_TRUE (e.signalLabel.isShowing());
    EXPECT_TRUE (e.signalLabel.getText().startsWith ("QUAV / SIGNAL\n\nEMPTY PATTERN."));
    EXPECT_FALSE (e.infoPanel.isVisible());
    EXPECT_EQ (e.selectedTrack, 0);
    EXPECT_EQ (e.currentPage, pageSample);
    EXPECT_TRUE (e.undoHistory.empty());
    EXPECT_FALSE (e.stepClipboardFull || e.pageClipboardFull || e.patternClipboardFull);
    EXPECT_EQ (e.padClipboard, nullptr);
}

TEST (EditorLifecycle, ClicksOnTheSignalSummaryAndInfoBoxPassThrough)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.infoPanel.setVisible (true);
    const auto centre = e.signalLabel.getBounds().getCentre();
    auto* hit = e.getComponentAt (centre);
    EXPECT_NE (hit, &e.signalLabel);
    EXPECT_NE (hit, &e.infoPanel);
}

TEST (EditorLifecycle, HoverAnywhereReachesTheInfoWatcherAndLeavingReportsNone)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    std::vector<juce::Component*> reports;
    e.infoWatcher.onHover = [&reports] (juce::Component* c) { reports.push_back (c); };

    // Move over the idea card, then away to an empty spot of the panel.
    const auto over = e.ideaLabel.getBounds().getCentre().toFloat();
    h.peer().handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, over, {}, 0.0f, 0.0f, juce::Time::currentTimeMillis());
    h.peer().handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, {10.0f, 880.0f}, {}, 0.0f, 0.0f,
                               juce::Time::currentTimeMillis());
    h.pump (5);

    const auto entered = std::find (reports.begin(), reports.end(), &e.ideaLabel);
    ASSERT_NE (entered, reports.end()) << "entering the idea card was not reported";
    ASSERT_NE (entered + 1, reports.end()) << "leaving the idea card was not reported";
    EXPECT_EQ (*(entered + 1), nullptr);
}

TEST (EditorLifecycle, KeysSentThroughTheWindowReachThePanelAfterTheSignalSummaryComesForward)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();

    struct Recorder : juce::KeyListener
    {
        bool keyPressed (const juce::KeyPress& key, juce::Component*) override
        {
            keys.add (key);
            return true;
        }
        juce::Array<juce::KeyPress> keys;
    } recorder;
    e.addKeyListener (&recorder);
    // The key handling makes the panel focusable; the test does it here.
    e.setWantsKeyboardFocus (true);
    ASSERT_TRUE (quav::test::giveKeyboardFocus (e));
    e.resized(); // brings the signal summary and the INFO box forward
    h.pressKey (juce::KeyPress ('a'));
    e.removeKeyListener (&recorder);

    EXPECT_TRUE (e.hasKeyboardFocus (false));
    EXPECT_FALSE (e.signalLabel.hasKeyboardFocus (true));
    ASSERT_EQ (recorder.keys.size(), 1);
    EXPECT_EQ (recorder.keys[0].getKeyCode(), 'a');
}
