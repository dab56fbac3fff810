// Guards the browser's target on a real panel: a click on another pad moves the loads to
// its track, and the browser's keys and status line must say so at once, not only after
// the next load. Everything goes through real clicks: a track's LOAD key, the pads, the
// browser's mode keys.
#include "browser/QuavBrowser.h"
#include "tests/gui/EditorHarness.h"

#include <gtest/gtest.h>

using quav::test::EditorHarness;

namespace
{
juce::String targetLine (int track)
{
    return "BROWSER  |  LOADS TO T" + juce::String (track) + "  |  CLICK A PAD TO CHANGE THE TARGET";
}
} // namespace

TEST (EditorBrowserTarget, AClickOnAnotherPadMovesTheKeysAndTheStatusLine)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    auto& b = *e.browser;

    h.click (e.padLoadButtons[2]);
    ASSERT_TRUE (b.isVisible()) << "LOAD under a pad opens the browser";
    ASSERT_EQ (e.selectedTrack, 2);
    EXPECT_EQ (b.loadKey.getButtonText(), "LOAD TO T3");
    EXPECT_EQ (e.statusLabel.getText(), targetLine (3));

    struct Case
    {
        juce::TextButton* modeKey; // null: the mode stays
        int pad;
        juce::TextButton* key;
        juce::String caption;
    };
    const Case cases[] = {
        { nullptr, 6, &b.loadKey, "LOAD TO T7" },
        { nullptr, 15, &b.loadKey, "LOAD TO T16" },
        { &b.poolKey, 11, &b.loadKey, "USE ON T12  (ITS POOL BAR)" },
        { &b.soundsKey, 0, &b.saveKey, "SAVE T1 AS A SOUND..." },
        { &b.soundsKey, 4, &b.loadKey, "LOAD TO T5" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.caption.toStdString());
        if (c.modeKey != nullptr)
            h.click (*c.modeKey);
        h.click (e.trackPads[(size_t)c.pad]);
        ASSERT_EQ (e.selectedTrack, c.pad);
        ASSERT_TRUE (b.isVisible()) << "a pad click keeps the browser open";
        EXPECT_EQ (c.key->getButtonText(), c.caption);
        EXPECT_EQ (e.statusLabel.getText(), targetLine (c.pad + 1));
    }

    // On the main view the browser's line is not written: selecting a track says nothing.
    h.click (e.mainButton);
    ASSERT_FALSE (b.isVisible());
    e.statusLabel.setText ("BEFORE", juce::dontSendNotification);
    h.click (e.trackPads[9]);
    EXPECT_EQ (e.statusLabel.getText(), "BEFORE");
    EXPECT_EQ (b.loadKey.getButtonText(), "LOAD TO T10") << "the hidden browser's keys follow too";
}
