// Guards the RESET window on a real panel: the wrong boxes ticked at opening, presets that
// keep stale ticks or move the target, an empty reset that can be started, a reset that
// leaves samples, steps, slices, the master or its lanes behind, a status line with the
// wrong words, a reset with no track selected that resets none or names track 0, a reset
// that one UNDO does not take back byte for byte, and a CANCEL that changes or records
// anything.
#include "project/QuavResetPanel.h"
#include "tests/gui/EditorHarness.h"
#include "tests/gui/ModalWindows.h"
#include "tests/support/TestAudioFiles.h"

#include <gtest/gtest.h>

using namespace quav;
using quav::test::EditorHarness;

namespace
{
// Dialogs are found and closed by this title, so it must match the window's exactly, or open()
// returns null.
const juce::String kTitle = "QUAV - Reset";

// A processor and editor with helpers to open the RESET window and read the state back. Members
// are destroyed in reverse order, so the editor goes before its processor.
struct ResetOnPanel
{
    QUAVAudioProcessor p;
    EditorHarness h { p };
    QUAVAudioProcessorEditor& e = h.editor();

    ResetOnPanel() { e.armHistory(); }
    // Runs before the members are destroyed, so a window left open, for instance by a failed
    // ASSERT, closes while the editor and processor still exist.
    ~ResetOnPanel() { quav::test::closeDialog (kTitle); }

    // The one-track window opens through a real click on the RESET key, the all-tracks one through
    // a direct call. Returns null when no window is found, so callers check the pointer before
    // using it.
    QuavResetPanel* open (bool all)
    {
        if (all)
            e.showResetPanel (true);
        else
            h.click (e.resetButton);
        h.pump (40);
        return quav::test::contentOf<QuavResetPanel> (quav::test::findDialog (kTitle));
    }

    // Serialises the whole processor so that two moments can be compared byte for byte. The cast
    // is needed because getStateInformation is not a const method.
    juce::MemoryBlock state() const
    {
        juce::MemoryBlock blob;
        const_cast<QUAVAudioProcessor&> (p).getStateInformation (blob);
        return blob;
    }
};

// Lists the ticked boxes in rising index order, so expected lists must follow the order of the box
// constants, not the order of the clicks.
std::vector<int> tickedBoxes (const QuavResetPanel& panel)
{
    std::vector<int> ticked;
    for (int i = 0; i < QuavResetPanel::boxCount; ++i)
        if (panel.boxes[(size_t)i].getToggleState())
            ticked.push_back (i);
    return ticked;
}

// The two target keys do not toggle, so their face colour is what shows which target is chosen.
juce::Colour faceOf (const juce::TextButton& key)
{
    return key.findColour (juce::TextButton::buttonColourId);
}
} // namespace

TEST (ResetPanel, OpensWithTheTicksOfItsTarget)
{
    using B = QuavResetPanel;
    struct Case
    {
        bool all;
        std::vector<int> ticked;
    };
    // Opening for all tracks adds the two master boxes to the four ticked for a single track.
    const Case cases[] = {
        { false, { B::sound, B::automation, B::lfos, B::stepTiming } },
        { true, { B::sound, B::automation, B::lfos, B::stepTiming, B::masterSettings, B::masterAutomation } },
    };
    for (const auto& c : cases)
    {
        // Each case gets its own instance, whose destructor closes the window, so the next search
        // by title cannot find the previous one.
        ResetOnPanel t;
        t.h.click (t.e.trackPads[2]);
        auto* panel = t.open (c.all);
        ASSERT_NE (panel, nullptr);
        EXPECT_EQ (panel->resetButton.getBounds(), juce::Rectangle<int> (484, 450, 56, 26));
        EXPECT_EQ (panel->allTracks, c.all);
        EXPECT_EQ (tickedBoxes (*panel), c.ticked);
        // Index 2 is shown as T3, since names count from 1. It is named even when the target is
        // all tracks.
        EXPECT_EQ (panel->thisTrackButton.getButtonText(), "THIS TRACK  (T3)");
        EXPECT_EQ (faceOf (c.all ? panel->allTracksButton : panel->thisTrackButton), juce::Colour (0xffc8db45));
        EXPECT_EQ (faceOf (c.all ? panel->thisTrackButton : panel->allTracksButton), juce::Colour (0xff2d2c28));
        EXPECT_TRUE (panel->resetButton.isEnabled());
    }
}

TEST (ResetPanel, PresetsTickExactlyTheirBoxesAndKeepTheTarget)
{
    using B = QuavResetPanel;
    ResetOnPanel t;
    auto* panel = t.open (false);
    ASSERT_NE (panel, nullptr);
    // Ticks a box that is off at opening, so the first preset has a stray tick to clear besides
    // the default ones.
    quav::test::clickInWindow (panel->boxes[B::slices]);
    ASSERT_TRUE (panel->boxes[B::slices].getToggleState());

    struct Case
    {
        juce::TextButton& preset;
        std::vector<int> ticked;
    };
    // The order matters: SOUND ONLY comes back at the end, where it must clear the seven other
    // ticks left by the preset before it. ALL BUT STEPS leaves out the samples as well as the
    // steps.
    const Case cases[] = {
        { panel->soundOnlyButton, { B::sound } },
        { panel->everythingButton, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 } },
        { panel->allButStepsButton, { B::sound, B::automation, B::lfos, B::locks, B::stepTiming, B::slices, B::masterSettings,
                                      B::masterAutomation } },
        { panel->soundOnlyButton, { B::sound } },
    };
    for (const auto& c : cases)
    {
        quav::test::clickInWindow (c.preset);
        EXPECT_EQ (tickedBoxes (*panel), c.ticked) << c.preset.getButtonText();
        EXPECT_FALSE (panel->allTracks) << "a preset leaves the target alone";
    }

    // Nothing ticked: RESET cannot start; one box enables it again.
    quav::test::clickInWindow (panel->boxes[B::sound]);
    EXPECT_TRUE (tickedBoxes (*panel).empty());
    EXPECT_FALSE (panel->resetButton.isEnabled());
    quav::test::clickInWindow (panel->resetButton);
    EXPECT_NE (quav::test::findDialog (kTitle), nullptr) << "a disabled RESET does nothing";
    quav::test::clickInWindow (panel->boxes[B::locks]);
    EXPECT_TRUE (panel->resetButton.isEnabled());

    quav::test::clickInWindow (panel->allTracksButton);
    EXPECT_TRUE (panel->allTracks);
    EXPECT_EQ (faceOf (panel->allTracksButton), juce::Colour (0xffc8db45));
    EXPECT_FALSE (panel->allTracksButton.getToggleState()) << "target keys do not toggle";
}

TEST (ResetPanel, EverythingOnAllTracksEmptiesThemAndOneUndoBringsItAllBack)
{
    ResetOnPanel t;
    auto& p = t.p;
    quav::test::TempFolder folder;
    // The first, a middle and the last track are filled. Each gets its own pitch, 110, 660 and
    // 1760 Hz, so their samples differ.
    for (int track : { 0, 5, 15 })
    {
        const auto file = folder.file ("hit" + juce::String (track) + ".wav");
        ASSERT_TRUE (quav::test::writeAudioFile (file, 1, 48000.0, 9600, quav::test::sine (110.0 * (track + 1), 48000.0)));
        ASSERT_TRUE (p.loadTrackSample (track, file.getFullPathName()));
        p.setEvenSliceCount (track, 8);
        for (int s = 0; s < 16; s += 3)
            p.pattern[(size_t)stepIndex (track, s)].store (true);
    }
    p.setTrackParam (5, tpVolume, 0.4f);
    auto fx = p.getFxSettings();
    // Flips the current value instead of setting a fixed one, so the settings differ from what
    // they were whichever way the switch stood.
    fx.echoSync = ! fx.echoSync;
    p.setFxSettings (fx);
    std::array<float, kLaneCells> lane {};
    lane.fill (0.3f);
    p.setGlobalLane (0, gpMasterVolume, 16, lane.data());
    // These two checks show that there is something to clear; without them the zero counts after
    // the reset would prove nothing.
    ASSERT_GT (p.countGlobalLanes(), 0);
    ASSERT_GT (p.getSliceCount (5), 0);
    // The changes above went straight to the processor. Recording them now makes this the state
    // that UNDO returns to, and the snapshot for comparison is taken right after it.
    t.e.pushHistory();
    const auto before = t.state();
    const auto undoBefore = t.e.undoHistory.size();

    auto* panel = t.open (true);
    ASSERT_NE (panel, nullptr);
    quav::test::clickInWindow (panel->everythingButton);
    quav::test::clickInWindow (panel->resetButton);
    t.h.pump (40);
    EXPECT_EQ (quav::test::findDialog (kTitle), nullptr) << "RESET closes the window";

    // Covers every track, including those left empty, so a reset that disturbs an untouched track
    // shows up too. SCOPED_TRACE adds the track number to a failure.
    for (int track = 0; track < kNumTracks; ++track)
    {
        SCOPED_TRACE (track);
        EXPECT_FALSE (p.hasTrackSample (track));
        EXPECT_EQ (p.getSliceCount (track), 0);
        for (int s = 0; s < kNumSteps; ++s)
            EXPECT_FALSE (p.pattern[(size_t)stepIndex (track, s)].load());
    }
    EXPECT_FLOAT_EQ (p.volume[5].load(), 1.0f);
    EXPECT_TRUE (p.getFxSettings() == quav::FxSettings {});
    EXPECT_EQ (p.countGlobalLanes(), 0);
    EXPECT_EQ (t.e.statusLabel.getText(), "ALL TRACKS  |  RESET: SOUND, AUTOMATION, LFOs, LOCKS, STEP TIMING, STEPS, SLICES, "
                                          "SAMPLES, MASTER, MASTER AUTOMATION  |  UNDO TAKES IT BACK");
    // The size was read before the window opened, so this also catches an entry added by opening
    // it or by choosing the preset.
    EXPECT_EQ (t.e.undoHistory.size(), undoBefore + 1) << "the whole reset is one step";

    t.h.click (t.e.undoButton);
    EXPECT_TRUE (t.state() == before) << "one UNDO gives back the state byte for byte";
    EXPECT_TRUE (p.hasTrackSample (5));
}

TEST (ResetPanel, DefaultsOnOneTrackNameItAndTheirWords)
{
    ResetOnPanel t;
    t.h.click (t.e.trackPads[2]);
    // Two neighbouring tracks are panned opposite ways, so a reset that reaches one track too far
    // shows up in the second value.
    t.p.setTrackParam (2, tpPan, -0.5f);
    t.p.setTrackParam (3, tpPan, 0.5f);
    auto* panel = t.open (false);
    ASSERT_NE (panel, nullptr);
    quav::test::clickInWindow (panel->resetButton);
    EXPECT_EQ (t.e.statusLabel.getText(), "TRACK 3  |  RESET: SOUND, AUTOMATION, LFOs, STEP TIMING  |  UNDO TAKES IT BACK");
    EXPECT_FLOAT_EQ (t.p.pan[2].load(), 0.0f);
    EXPECT_FLOAT_EQ (t.p.pan[3].load(), 0.5f) << "other tracks stay";
}

TEST (ResetPanel, WithNoTrackSelectedTheTrackItNamesIsTheOneReset)
{
    // The panel names track 1 when none is selected; RESET must then reset track 1 and say
    // so, not pass over every track or name a track 0.
    for (int none : { -1, -7 })
    {
        ResetOnPanel t;
        t.p.setTrackParam (0, tpPan, -0.5f);
        t.p.setTrackParam (1, tpPan, 0.5f);
        // Set directly, past the normal way of selecting a track, just before the window reads it.
        t.e.selectedTrack = none;
        auto* panel = t.open (false);
        ASSERT_NE (panel, nullptr);
        EXPECT_EQ (panel->thisTrackButton.getButtonText(), "THIS TRACK  (T1)");
        quav::test::clickInWindow (panel->resetButton);
        t.h.pump (40);
        EXPECT_EQ (t.e.statusLabel.getText(),
                   "TRACK 1  |  RESET: SOUND, AUTOMATION, LFOs, STEP TIMING  |  UNDO TAKES IT BACK")
            << none;
        EXPECT_FLOAT_EQ (t.p.pan[0].load(), 0.0f) << none;
        EXPECT_FLOAT_EQ (t.p.pan[1].load(), 0.5f) << none;
    }
}

TEST (ResetPanel, CancelChangesAndRecordsNothing)
{
    ResetOnPanel t;
    t.p.setTrackParam (0, tpPan, -0.5f);
    t.e.pushHistory();
    const auto before = t.state();
    const auto undoBefore = t.e.undoHistory.size();
    // A marker text set before the window opens, so that opening it, the preset or CANCEL would
    // each be caught writing to the status line.
    t.e.statusLabel.setText ("BEFORE", juce::dontSendNotification);
    auto* panel = t.open (true);
    ASSERT_NE (panel, nullptr);
    // Ticks everything first, so that a CANCEL which wrongly ran the reset would change the state.
    quav::test::clickInWindow (panel->everythingButton);
    quav::test::clickInWindow (panel->cancelButton);
    t.h.pump (40);
    EXPECT_EQ (quav::test::findDialog (kTitle), nullptr);
    EXPECT_TRUE (t.state() == before);
    EXPECT_EQ (t.e.undoHistory.size(), undoBefore);
    EXPECT_EQ (t.e.statusLabel.getText(), "BEFORE");
}
