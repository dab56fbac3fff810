// Guards the SAMPLE page keys, clicked through the window on a track holding a generated
// sample: a toggle that stores the wrong option or reports the other state, SHIFT not
// wrapping to the start, SNAP and the jumps leaving the transients or changing the width,
// a jump with nowhere to go that still reports, SCATTER giving steps their own slice, and
// a right press on SMOOTH that switches it, or whose guard swallows a later real click.
#include "tests/gui/EditorHarness.h"
#include "tests/support/TestAudioFiles.h"

#include <gtest/gtest.h>

using namespace quav;
using quav::test::EditorHarness;
using quav::test::TempFolder;

namespace
{
constexpr double kRate = 44100.0;

// Two seconds with a hit every quarter second: the decoder finds the hits as transients.
void loadHits (QUAVAudioProcessor& p, const TempFolder& folder, int track = 0)
{
    // The hits start at frames 2000, 13025, 24050 and so on to 79175 of 88200, so as fractions of
    // the sample they lie near 0.023, 0.148, 0.273, each 0.125 after the last. The tests below
    // pick window widths and offsets against that spacing.
    std::vector<int> starts;
    std::vector<float> levels;
    for (int i = 0; i < 8; ++i)
    {
        starts.push_back ((int)(kRate * 0.25 * i) + 2000);
        levels.push_back (0.9f);
    }
    const auto file = folder.file ("hits.wav");
    // A failed ASSERT here leaves only this helper, not the test that called it; the test then
    // runs on without its sample.
    ASSERT_TRUE (quav::test::writeAudioFile (file, 1, kRate, (int)(kRate * 2.0), quav::test::bursts (starts, levels)));
    ASSERT_TRUE (p.loadTrackSample (track, file.getFullPathName()));
}

std::vector<float> transientsOf (QUAVAudioProcessor& p, int track)
{
    // The lock is held until the returned vector has been built, so the caller works on its own
    // list and needs no lock.
    const juce::ScopedLock lock (p.sampleLock);
    return p.trackSamples[(size_t)track].transients;
}
} // namespace

TEST (EditorSampleKeys, TogglesStoreTheirOptionAndReportIt)
{
    // Pairs a key with the per-track flag it drives through member pointers, so one loop can run
    // the same check on all six keys.
    struct Case
    {
        juce::TextButton QUAVAudioProcessorEditor::*key;
        std::array<std::atomic<bool>, 16> QUAVAudioProcessor::*field;
        const char* on;
        const char* off;
    };
    const Case cases[] = {
        { &QUAVAudioProcessorEditor::revButton, &QUAVAudioProcessor::reverse, "REVERSE", "FORWARD" },
        { &QUAVAudioProcessorEditor::loopButton, &QUAVAudioProcessor::loop, "QUAV LOOP", "ONE SHOT" },
        { &QUAVAudioProcessorEditor::onceButton, &QUAVAudioProcessor::once, "TRIG ONCE", "TRIG NORMAL" },
        { &QUAVAudioProcessorEditor::bleedKey, &QUAVAudioProcessor::bleed, "BLEED  |  EARLIER HITS RING OUT",
          "CUT  |  A NEW HIT CUTS THE LAST ONE" },
        { &QUAVAudioProcessorEditor::smoothButton, &QUAVAudioProcessor::smooth, "SMOOTH ON", "RAW EDGES" },
        { &QUAVAudioProcessorEditor::snapButton, &QUAVAudioProcessor::transientSnap, "SNAP ENGAGED", "SNAP RELEASED" },
    };
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    // Pad index 2 is track 3, which is why the status texts say TRACK 3 and why index 0 can show
    // that an unselected track keeps its flag.
    h.click (e.trackPads[2]);
    for (const auto& c : cases)
    {
        auto& key = e.*c.key;
        auto& field = p.*c.field;
        // The starting state is read, not assumed, so an option may be on or off by default. If
        // SMOOTH starts on, the first click must report RAW EDGES and the second SMOOTH ON.
        const bool before = field[2].load();
        ASSERT_TRUE (key.isShowing()) << key.getButtonText();
        h.click (key);
        EXPECT_EQ (field[2].load(), ! before) << key.getButtonText();
        EXPECT_EQ (e.statusLabel.getText(), juce::String ("TRACK 3  |  ") + (before ? c.off : c.on));
        h.click (key);
        EXPECT_EQ (field[2].load(), before) << key.getButtonText();
        EXPECT_EQ (e.statusLabel.getText(), juce::String ("TRACK 3  |  ") + (before ? c.on : c.off));
        EXPECT_FALSE (field[0].load()) << "track 1 is not selected";
    }
}

TEST (EditorSampleKeys, OnceRearmsATrackThatAlreadyFired)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    // The fired mark is set by hand, so no audio has to be rendered to reach this state.
    p.onceDone[0].store (true);
    h.click (h.editor().onceButton);
    EXPECT_FALSE (p.onceDone[0].load());
}

TEST (EditorSampleKeys, ShiftStepsByTheWidthThenWrapsToTheStart)
{
    TempFolder folder;
    QUAVAudioProcessor p;
    loadHits (p, folder);
    p.setQuavWindow (0, 0.2f, 0.45f);
    EditorHarness h (p);
    auto& e = h.editor();

    // The width is 0.25, so 0.2 steps to 0.45 and then 0.7. The next start, 0.95, would put the
    // end at 1.2, past the sample, so the window returns to 0 with its width intact.
    const float expected[] = { 0.45f, 0.7f, 0.0f };
    for (const float start : expected)
    {
        h.click (e.shiftButton);
        EXPECT_NEAR (p.getQuavStart (0), start, 1.0e-5f);
        EXPECT_NEAR (p.getQuavEnd (0) - p.getQuavStart (0), 0.25f, 1.0e-5f);
    }
    EXPECT_EQ (e.statusLabel.getText(), "TRACK 1  |  QUAV SHIFT");
}

TEST (EditorSampleKeys, SnapAndJumpsLandOnTransientsKeepingTheWidth)
{
    TempFolder folder;
    QUAVAudioProcessor p;
    loadHits (p, folder);
    const auto hits = transientsOf (p, 0);
    // Stops the test before hits[2] is read from a list that is too short.
    ASSERT_GE (hits.size(), 4u) << "the fixture should show its hits";
    EditorHarness h (p);
    auto& e = h.editor();

    // SNAP: from just past the second hit to the second hit.
    p.setQuavWindow (0, hits[1] + 0.01f, hits[1] + 0.21f);
    h.click (e.snapButton);
    EXPECT_NEAR (p.getQuavStart (0), hits[1], 1.0e-5f);
    EXPECT_NEAR (p.getQuavEnd (0) - p.getQuavStart (0), 0.2f, 1.0e-4f);

    h.click (e.nextTransientButton);
    EXPECT_NEAR (p.getQuavStart (0), hits[2], 1.0e-5f);
    EXPECT_EQ (e.statusLabel.getText(), "TRACK 1  |  NEXT TRANSIENT");
    h.click (e.previousTransientButton);
    h.click (e.previousTransientButton);
    EXPECT_NEAR (p.getQuavStart (0), hits[0], 1.0e-5f);
    EXPECT_EQ (e.statusLabel.getText(), "TRACK 1  |  PREV TRANSIENT");

    // At the first hit "<" has nowhere to go: nothing moves and nothing is said.
    e.statusLabel.setText ("BEFORE", juce::dontSendNotification);
    // The label already read PREV TRANSIENT from the presses above, so only the marker text can
    // reveal a press that reports again.
    h.click (e.previousTransientButton);
    EXPECT_NEAR (p.getQuavStart (0), hits[0], 1.0e-5f);
    EXPECT_EQ (e.statusLabel.getText(), "BEFORE");
}

TEST (EditorSampleKeys, ScatterOnSlicesChangesFortyPercentToOtherSlices)
{
    TempFolder folder;
    QUAVAudioProcessor p;
    loadHits (p, folder);
    p.setEvenSliceCount (0, 8);
    // With a single slice there would be no other slice for a step to move to.
    ASSERT_GE (p.getSliceCount (0), 2);
    const int onSteps[] = { 0, 2, 4, 6, 8, 10, 12, 14 };
    for (const int s : onSteps)
    {
        p.pattern[(size_t)stepIndex (0, s)].store (true);
        // The on steps start on slices 0, 2, 1, 0, 2, 1, 0, 2.
        p.sliceAddresses[(size_t)stepIndex (0, s)].store (s % 3);
    }
    EditorHarness h (p);
    auto& e = h.editor();
    const float start = p.getQuavStart (0);

    for (int round = 0; round < 10; ++round)
    {
        // Taken afresh each round, because the previous scatter has already moved some steps.
        std::array<int, 16> before {};
        for (int s = 0; s < 16; ++s)
            before[(size_t)s] = p.sliceAddresses[(size_t)stepIndex (0, s)].load();
        h.click (e.scatterButton);
        int changed = 0;
        for (int s = 0; s < 16; ++s)
        {
            const int now = p.sliceAddresses[(size_t)stepIndex (0, s)].load();
            if (now != before[(size_t)s])
                ++changed;
            EXPECT_TRUE (s % 2 == 0 || now == before[(size_t)s]) << "an off step got a slice";
        }
        // Forty percent of the eight on steps is 3.2, hence 3. Only real differences are counted,
        // so a picked step that drew its own slice again would leave 2; ten rounds give thirty
        // picks in which that could show.
        EXPECT_EQ (changed, 3) << "round " << round << ": every picked step moves to another slice";
        EXPECT_EQ (e.statusLabel.getText(),
                   "TRACK 1  |  SCATTER (SLICES)  |  3 STEPS GOT A NEW SLICE  |  QUAV + SLICES KEPT");
    }
    EXPECT_EQ (p.getQuavStart (0), start) << "slices scatter, the window stays";

    // The slices remain but no step is on, so SCATTER has nothing to pick from and must say so.
    for (const int s : onSteps)
        p.pattern[(size_t)stepIndex (0, s)].store (false);
    h.click (e.scatterButton);
    EXPECT_EQ (e.statusLabel.getText(), "SCATTER  |  TURN ON SOME STEPS FIRST");
}

TEST (EditorSampleKeys, ScatterOnAWindowPicksANewWidthFromTwoPercent)
{
    TempFolder folder;
    QUAVAudioProcessor p;
    loadHits (p, folder);
    EditorHarness h (p);
    auto& e = h.editor();
    for (int round = 0; round < 20; ++round)
    {
        // Reset every round to a width of 0.01, below the two percent floor, so each click has to
        // widen it to 0.02. Without the reset, later rounds would start from the width the last
        // click left.
        p.setQuavWindow (0, 0.4f, 0.41f);
        h.click (e.scatterButton);
        const float width = p.getQuavEnd (0) - p.getQuavStart (0);
        EXPECT_NEAR (width, 0.02f, 1.0e-4f);
        EXPECT_LE (p.getQuavEnd (0), 1.0f);
    }
    EXPECT_EQ (e.statusLabel.getText(), "TRACK 1  |  SCATTER");
}

TEST (EditorSampleKeys, RightPressOnSmoothNeverSwitchesItNorSwallowsTheNextClick)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    auto& smooth = e.smoothButton;
    const bool before = p.smooth[0].load();

    h.click (smooth, true);
    // The menu is closed and the messages pumped before the checks, so it cannot get in the way of
    // the presses that follow.
    juce::PopupMenu::dismissAllActiveMenus();
    h.pump (20);
    EXPECT_EQ (p.smooth[0].load(), before) << "a right click opens the menu only";
    // The key's lit state is checked apart from the processor's flag, as one could flip without
    // the other.
    EXPECT_EQ (smooth.getToggleState(), before);

    // A right press released away from the key gives no click; the next real click counts.
    const auto centre = e.getLocalArea (&smooth, smooth.getLocalBounds()).getCentre();
    h.mouseDown (centre, true);
    // The release lands 200 pixels below the key's centre. A guard set by the right press and
    // cleared only by a click would still be set here, and the plain click below would then leave
    // the flag unchanged.
    h.mouseUp (centre.translated (0, 200));
    juce::PopupMenu::dismissAllActiveMenus();
    h.pump (20);
    h.click (smooth);
    EXPECT_EQ (p.smooth[0].load(), ! before);
    EXPECT_EQ (e.statusLabel.getText(), before ? "TRACK 1  |  RAW EDGES" : "TRACK 1  |  SMOOTH ON");
}
