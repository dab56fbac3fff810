// Guards the track pads and the track status line on a real editor: pads that do not name
// what their track plays, a selected pad or drop target in the wrong colour (or an
// unselected pad that follows the skin), a status line that calls a broken file READY,
// misses a missing one or reports a track that does not exist, FIND and LOCATE enabled with
// nothing to find, and knob lock ticks that stay after their last lock is gone.
#include "tests/gui/EditorHarness.h"
#include "tests/support/TestAudioFiles.h"

#include <gtest/gtest.h>

using quav::test::EditorHarness;

namespace
{
juce::String hexOf (juce::Colour c)
{
    return juce::String::toHexString ((juce::int64)c.getARGB());
}

TEST (EditorTrackPads, PadsNameWhatTheirTrackPlays)
{
    quav::test::TempFolder folder;
    const auto kick = folder.file ("Kick Deep Long.wav");
    ASSERT_TRUE (quav::test::writeAudioFile (kick, 1, 44100.0, 4410, quav::test::sine (60.0, 44100.0)));
    QUAVAudioProcessor p;
    ASSERT_TRUE (p.loadTrackSample (1, kick.getFullPathName()));
    p.setTrackRole (2, "SNARE");
    p.setTrackLiveMode (3, 2);

    EditorHarness h (p);
    auto& e = h.editor();
    EXPECT_EQ (e.trackPads[0].getButtonText(), "T1  EMPTY");
    EXPECT_EQ (e.trackPads[0].getTooltip(), "Drop WAV / AIFF / FLAC / MP3 / OGG here");
    EXPECT_EQ (e.trackPads[1].getButtonText(),
               juce::String::fromUTF8 (reinterpret_cast<const char*> (u8"T2  Kick Deep\u2026")));
    EXPECT_EQ (e.trackPads[1].getTooltip(), kick.getFullPathName());
    EXPECT_EQ (e.trackPads[2].getButtonText(), "T3  SNARE");
    EXPECT_EQ (e.trackPads[3].getButtonText(), "T4  LIVE GATE");

    // A pool slot chosen for the track wins over its own sample once the pad is refreshed.
    ASSERT_TRUE (p.loadPoolSlot (3, kick.getFullPathName()));
    p.setTrackParam (1, quav::tpPool, 3.0f);
    e.refreshTrackPads();
    EXPECT_EQ (e.trackPads[1].getTooltip(), "POOL 03: " + kick.getFullPathName());
}

TEST (EditorTrackPads, SelectedPadAndDropTargetColours)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    using B = juce::TextButton;

    for (const int skin : { 0, 9, 3 })
    {
        e.lookAndFeel.skinIndex = skin;
        e.selectedTrack = 2;
        e.dropTargetTrack = 6;
        e.refreshPadColours();
        const auto lime = e.lookAndFeel.skinColour (juce::Colour (0xffd9ff43), false);
        const auto orange = e.lookAndFeel.skinColour (juce::Colour (0xffef6c35), false);
        EXPECT_EQ (hexOf (e.trackPads[2].findColour (B::buttonColourId)), hexOf (lime)) << "skin " << skin;
        EXPECT_EQ (hexOf (e.trackPads[6].findColour (B::buttonColourId)), hexOf (orange)) << "skin " << skin;
        for (const int t : { 2, 6 })
            EXPECT_EQ (hexOf (e.trackPads[(size_t)t].findColour (B::textColourOffId)), "ff000000") << "skin " << skin;
        EXPECT_EQ (hexOf (e.trackPads[0].findColour (B::buttonColourId)), "ff2a2a26") << "skin " << skin;
        EXPECT_EQ (hexOf (e.trackPads[0].findColour (B::textColourOffId)), "ffffffff") << "skin " << skin;

        // A drag over the selected pad shows it as the drop target.
        e.dropTargetTrack = 2;
        e.refreshPadColours();
        EXPECT_EQ (hexOf (e.trackPads[2].findColour (B::buttonColourId)), hexOf (orange)) << "skin " << skin;
    }
    EXPECT_EQ (hexOf (juce::Colour (0xffd9ff43)),
               hexOf (QuavHardwareLookAndFeel().skinColour (juce::Colour (0xffd9ff43), false)))
        << "DARK shows the design lime";
}

TEST (EditorTrackPads, StatusLineReportsTheSelectedTracksSample)
{
    quav::test::TempFolder folder;
    const auto good = folder.file ("Clap Tight.wav");
    const auto broken = folder.file ("Torn Snare.wav");
    ASSERT_TRUE (quav::test::writeAudioFile (good, 1, 44100.0, 4410, quav::test::sine (200.0, 44100.0)));
    ASSERT_TRUE (broken.replaceWithText ("not audio at all"));
    QUAVAudioProcessor p;
    ASSERT_TRUE (p.loadTrackSample (0, good.getFullPathName()));
    {
        // A project that names a file which no longer decodes leaves the track naming it.
        const juce::ScopedLock lock (p.sampleLock);
        p.trackSamples[1].path = broken.getFullPathName();
        p.missingSamplePath[4] = folder.file ("Gone/Lost Kick.wav").getFullPathName();
    }
    p.reverse[4].store (true);
    p.bleed[4].store (true);

    EditorHarness h (p);
    auto& e = h.editor();
    struct Case
    {
        int track;
        const char* line;
        bool findable;
    };
    const Case cases[] = {
        { 0, "TRACK 1  |  Clap Tight  |  READY", false },
        { 1, "TRACK 2  |  Torn Snare  |  DECODE FAILED", false },
        { 4, "TRACK 5  |  MISSING  |  Lost Kick.wav", true },
        { 7, "TRACK 8  |  DROP SAMPLE  |  v0.0.252", false },
    };
    for (const auto& c : cases)
    {
        e.selectedTrack = c.track;
        e.refreshTrackStatus();
        EXPECT_EQ (e.statusLabel.getText(), juce::String (c.line));
        EXPECT_EQ (e.findButton.isEnabled(), c.findable) << c.line;
        EXPECT_EQ (e.locateButton.isEnabled(), c.findable) << c.line;
        EXPECT_EQ (e.revButton.getToggleState(), c.track == 4) << c.line;
        EXPECT_EQ (e.bleedKey.getToggleState(), c.track == 4) << c.line;
        EXPECT_FALSE (e.loopButton.getToggleState()) << c.line;
    }

    // With no track selected the line stays as it was, and the keys go off.
    e.selectedTrack = 4;
    e.refreshTrackStatus();
    e.selectedTrack = 16;
    e.refreshTrackStatus();
    EXPECT_EQ (e.statusLabel.getText(), "TRACK 5  |  MISSING  |  Lost Kick.wav");
    EXPECT_FALSE (e.findButton.isEnabled());
    EXPECT_FALSE (e.locateButton.isEnabled());
    EXPECT_FALSE (e.revButton.getToggleState());
    EXPECT_FALSE (e.bleedKey.getToggleState());
}

TEST (EditorTrackPads, KnobTickFollowsTheLocksOfItsRow)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.lockTargets.push_back ({ &e.cutoffSlider, quav::tpCutoff, -1 });
    e.lockTargets.push_back ({ &e.resoSlider, quav::tpReso, 5 }); // bound to another track
    e.lockTargets.push_back ({ &e.sendEchoKnob, quav::tpSendEcho, -1 });
    const auto tick = [] (juce::Slider& s)
    { return (juce::int64) (juce::uint32) (int)s.getProperties().getWithDefault ("quavLockTick", 0); };

    ASSERT_TRUE (p.setStepLock (0, 3, quav::tpCutoff, 800.0f));
    ASSERT_TRUE (p.setStepLock (0, 40, quav::tpCutoff, 900.0f));
    ASSERT_TRUE (p.setStepLock (0, 3, quav::tpReso, 2.0f));
    ASSERT_TRUE (p.setStepLock (0, 9, quav::tpSendEcho, 0.5f));
    e.selectedTrack = 0;
    e.refreshStepTooltips();
    EXPECT_EQ (tick (e.cutoffSlider), 0xff4fd2ff);
    EXPECT_EQ (tick (e.resoSlider), 0) << "a knob of another track keeps no tick";
    EXPECT_EQ (tick (e.sendEchoKnob), 0xffff4d6d);
    EXPECT_EQ (e.stepKeys[3].getTooltip(), "STEP 4 LOCKS:  CUTOFF 800.00  |  RESO 2.00");
    EXPECT_EQ ((int)e.stepKeys[3].getProperties()["quavLockMask"], 4);

    // One of two cutoff locks goes: the tick stays; the last goes: it clears.
    p.clearStepLocks (0, 3);
    e.refreshStepTooltips();
    EXPECT_EQ (tick (e.cutoffSlider), 0xff4fd2ff);
    EXPECT_TRUE (e.stepKeys[3].getTooltip().isEmpty());
    p.clearStepLocks (0, 40);
    e.refreshStepTooltips();
    EXPECT_EQ (tick (e.cutoffSlider), 0);

    // Selecting another track shows that track's locks.
    ASSERT_TRUE (p.setStepLock (5, 0, quav::tpReso, 1.0f));
    e.selectedTrack = 5;
    e.refreshStepTooltips();
    EXPECT_EQ (tick (e.resoSlider), 0xff4fd2ff);
    EXPECT_EQ (tick (e.sendEchoKnob), 0);
}
} // namespace
