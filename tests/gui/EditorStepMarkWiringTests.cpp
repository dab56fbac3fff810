// Guards that the step marks, the pads and the track keys follow the edits and refreshes
// that change them: a write-mode click whose key keeps stale marks (or loses the write's own
// help text), a track selection that leaves the old track's marks, pad colours or option
// keys, a length change the eighth tick does not show, a recorded lock the next tick does
// not mark, and a refresh of all views that skips pads, marks or filter keys.
#include "tests/gui/EditorHarness.h"

#include <gtest/gtest.h>

using quav::test::EditorHarness;

namespace
{
juce::var prop (juce::Component& c, const char* name)
{
    return c.getProperties()[name];
}

TEST (EditorStepMarks, FirstOpenShowsTheSelectedPadAndTrackLine)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    EXPECT_EQ (e.trackPads[0].findColour (juce::TextButton::buttonColourId),
               e.lookAndFeel.skinColour (juce::Colour (0xffd9ff43), false));
    EXPECT_EQ (e.trackPads[1].findColour (juce::TextButton::buttonColourId).getARGB(), 0xff2a2a26u);
    EXPECT_EQ (e.trackPads[5].getButtonText(), "T6  EMPTY");
}

TEST (EditorStepMarks, WriteModeClickRefreshesTheMarksAndKeepsItsOwnHelp)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.ratchWriteMode.active = true;
    e.ratchWriteMode.value = 3;
    h.click (e.stepKeys[8]);
    EXPECT_EQ ((int)prop (e.stepKeys[8], "quavRatchet"), 3);
    EXPECT_EQ (e.stepKeys[8].getTooltip(), "Step 9 Ratchet x3");

    e.ratchWriteMode.active = false;
    e.probWriteMode.active = true;
    e.probWriteMode.value = 0.25f;
    h.click (e.stepKeys[2]);
    EXPECT_DOUBLE_EQ ((double)prop (e.stepKeys[2], "quavProbability"), 0.25);
    EXPECT_EQ (e.stepKeys[2].getTooltip(), "Step 3 Probability 25%");
}

TEST (EditorStepMarks, SelectingATrackShowsItsMarksPadAndKeysWithoutAStatusLine)
{
    QUAVAudioProcessor p;
    ASSERT_TRUE (p.setStepLock (6, 4, quav::tpCutoff, 1000.0f));
    p.sequenceLength[6].store (8);
    p.loop[6].store (true);
    {
        const juce::ScopedLock lock (p.sampleLock);
        p.missingSamplePath[6] = "/nowhere/Gone.wav";
    }
    EditorHarness h (p);
    auto& e = h.editor();
    e.statusLabel.setText ("BEFORE", juce::dontSendNotification);

    h.click (e.trackPads[6]);
    ASSERT_EQ (e.selectedTrack, 6);
    EXPECT_EQ (e.statusLabel.getText(), "BEFORE");
    EXPECT_EQ ((int)prop (e.stepKeys[4], "quavLockCount"), 1);
    EXPECT_EQ (e.stepKeys[4].getTooltip(), "STEP 5 LOCKS:  CUTOFF 1000.00");
    EXPECT_TRUE ((bool)prop (e.stepKeys[8], "quavOutsideLength"));
    EXPECT_FALSE ((bool)prop (e.stepKeys[7], "quavOutsideLength"));
    EXPECT_EQ (e.trackPads[6].findColour (juce::TextButton::buttonColourId),
               e.lookAndFeel.skinColour (juce::Colour (0xffd9ff43), false));
    EXPECT_EQ (e.trackPads[0].findColour (juce::TextButton::buttonColourId).getARGB(), 0xff2a2a26u);
    EXPECT_TRUE (e.loopButton.getToggleState());
    EXPECT_TRUE (e.findButton.isEnabled());

    h.click (e.trackPads[0]);
    EXPECT_EQ ((int)prop (e.stepKeys[4], "quavLockCount"), 0);
    EXPECT_TRUE (e.stepKeys[4].getTooltip().isEmpty());
    EXPECT_FALSE (e.loopButton.getToggleState());
    EXPECT_FALSE (e.findButton.isEnabled());
}

TEST (EditorStepMarks, TicksShowALengthChangeAndRecordedLocks)
{
    QUAVAudioProcessor p;
    p.sequenceLength[0].store (64);
    EditorHarness h (p);
    auto& e = h.editor();
    h.tick (8);
    EXPECT_FALSE ((bool)prop (e.stepKeys[20], "quavOutsideLength"));

    // A length changed elsewhere shows by the next eighth tick.
    p.sequenceLength[0].store (16);
    h.tick (8);
    EXPECT_TRUE ((bool)prop (e.stepKeys[20], "quavOutsideLength"));
    EXPECT_FALSE ((bool)prop (e.stepKeys[15], "quavOutsideLength"));

    // A lock written while recording marks its step on the next tick, once.
    ASSERT_TRUE (p.setStepLock (0, 2, quav::tpPitch, 5.0f));
    e.locksDirty = true;
    h.tick (1);
    EXPECT_FALSE (e.locksDirty);
    EXPECT_EQ ((int)prop (e.stepKeys[2], "quavLockMask"), 2);
}

TEST (EditorStepMarks, RefreshOfAllViewsRenewsPadsMarksAndFilterKeys)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    p.setTrackRole (0, "KICK");
    p.filterKind[0].store (4);
    ASSERT_TRUE (p.setStepLock (0, 1, quav::tpSendEcho, 0.5f));
    e.refreshAll();

    EXPECT_EQ (e.trackPads[0].getButtonText(), "T1  KICK");
    EXPECT_EQ ((int)prop (e.stepKeys[1], "quavLockMask"), 32);
    const auto lit = e.lookAndFeel.skinColour (juce::Colour (0xffc8db45), false);
    EXPECT_EQ (e.filterKindKeys[4].findColour (juce::TextButton::buttonColourId), lit);
    EXPECT_NE (e.filterKindKeys[0].findColour (juce::TextButton::buttonColourId), lit);
}
} // namespace
