// Guards the browser's PLAY key against a preview that ended by itself: the key must not
// go on reading STOP (and stopping nothing) once a short sample has played to its end.
#include "tests/gui/BrowserHarness.h"

#include "tests/support/TestAudioFiles.h"

#include <gtest/gtest.h>

using namespace quav;
using quav::test::BrowserHarness;

TEST (BrowserPreviewKey, TheKeyReadsPlayAgainWhenAShortSampleHasEnded)
{
    BrowserHarness h;
    auto& b = h.browser();
    b.realActions = true;
    const auto folder = h.library().getChildFile ("Short");
    const auto file = folder.getChildFile ("blip.wav");
    folder.createDirectory();
    ASSERT_TRUE (test::writeAudioFile (file, 1, 8000.0, 800, test::sine (440.0, 8000.0, 0.5f), 16)); // 0.1 s
    h.processor.prepareToPlay (48000.0, 512);
    b.openFolder (folder);
    ASSERT_TRUE (quav::test::postedMessagesRan());
    int row = -1;
    for (size_t i = 0; i < b.rows.size(); ++i)
        if (b.rows[i].file == file)
            row = (int)i;
    ASSERT_GE (row, 0);
    h.clickAt (h.rowCentre (row));
    if (b.playKey.getButtonText() != "STOP")
        h.click (b.playKey);
    ASSERT_EQ (b.playKey.getButtonText(), "STOP");
    ASSERT_TRUE (h.processor.previewArmed.load());

    // Still playing: the key keeps STOP while the render is inside the sample.
    juce::AudioBuffer<float> out (2, 512);
    juce::MidiBuffer midi;
    const auto render = [&] (int blocks)
    {
        for (int i = 0; i < blocks; ++i)
        {
            out.clear();
            h.processor.processBlock (out, midi);
        }
    };
    render (2);
    ASSERT_TRUE (quav::test::timersDueWithinRan (250)); // the key's 100 ms poll has looked
    EXPECT_EQ (b.playKey.getButtonText(), "STOP") << "the preview still sounds";

    // Played out (0.1 s is under ten blocks): the key offers PLAY again.
    render (20);
    ASSERT_FALSE (h.processor.previewArmed.load());
    EXPECT_TRUE (WAIT_UNTIL (b.playKey.getButtonText() == "PLAY")) << b.playKey.getButtonText();

    // And PLAY plays it again.
    h.click (b.playKey);
    EXPECT_EQ (b.playKey.getButtonText(), "STOP");
    EXPECT_TRUE (h.processor.previewArmed.load());
}
