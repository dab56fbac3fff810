// Guards the sound-page knobs and keys driven through the window: a knob that writes
// another row, the wrong scale or nothing, a CUTOFF that passes the processor's ceiling, a
// knob whose middle sits elsewhere than the designed value, a value box that shows another
// unit, DECAY that releases SUSTAIN when it should not (or fails to), DRIVE that does not
// switch the filter on or asks the render for clears it does not need, a kind key that
// switches the filter on, and rules that change the track while a step's lock view is open.
#include "tests/gui/EditorHarness.h"
#include "tests/gui/KnobTestSupport.h"

#include <gtest/gtest.h>

using namespace quav;
using quav::test::EditorHarness;
using quav::test::dragKnobUp;

namespace
{
using Editor = QUAVAudioProcessorEditor;

// Ties one knob to the page that shows it and to the track parameter row it writes. The knob's
// value divided by scale must equal the row, so with a scale of 100 a knob at 37.5 stands for
// 0.375 in the row.
struct KnobRow
{
    // Used only to name the knob in failure messages.
    const char* label;
    // A pointer to member, because each test builds its own editor; e.*k.knob picks the knob from
    // that one.
    juce::Slider Editor::*knob;
    int page, row;
    double scale;
};

// Shared by the drag test and the test with no track selected. The amp DECAY and SUSTAIN knobs are
// left out; DECAY can also change SUSTAIN, so the two have tests of their own further down. A
// wrong page here would put the drag on a knob that is not showing.
constexpr KnobRow kKnobRows[] = {
    { "CUTOFF", &Editor::cutoffSlider, pageFilter, tpCutoff, 1.0 },
    { "RESO", &Editor::resoSlider, pageFilter, tpReso, 1.0 },
    { "DRIVE", &Editor::driveSlider, pageFilter, tpDrive, 1.0 },
    { "F.ENV AMT", &Editor::filterEnvAmountSlider, pageFilter, tpFilterEnvAmount, 1.0 },
    { "F.ATTACK", &Editor::filterAttackSlider, pageFilter, tpFilterAttack, 1.0 },
    { "F.DECAY", &Editor::filterDecaySlider, pageFilter, tpFilterDecay, 1.0 },
    { "F.SUSTAIN", &Editor::filterSustainSlider, pageFilter, tpFilterSustain, 1.0 },
    { "F.RELEASE", &Editor::filterReleaseSlider, pageFilter, tpFilterRelease, 1.0 },
    { "SIZE", &Editor::grainSizeSlider, pageTexture, tpGrainSize, 1.0 },
    { "POSITION", &Editor::grainPositionSlider, pageTexture, tpGrainPos, 1.0 },
    { "SPRAY", &Editor::grainSpraySlider, pageTexture, tpGrainSpray, 1.0 },
    { "MIX", &Editor::grainMixSlider, pageTexture, tpGrainMix, 100.0 },
    { "DENSITY", &Editor::grainDensitySlider, pageTexture, tpGrainDensity, 1.0 },
    { "GRAIN PITCH", &Editor::grainPitchSlider, pageTexture, tpGrainPitch, 1.0 },
    { "STEREO", &Editor::grainStereoSlider, pageTexture, tpGrainStereo, 100.0 },
    { "A.ATTACK", &Editor::ampAttackSlider, pageSample, tpAmpAttack, 1.0 },
    { "A.RELEASE", &Editor::ampReleaseSlider, pageSample, tpAmpRelease, 1.0 },
    { "GAIN", &Editor::sampleGainSlider, pageSample, tpSampleGain, 1.0 },
    { "START", &Editor::startSlider, pageSample, tpStart, 1.0 },
};

TEST (EditorSoundKnobs, KnobsDraggedInTheWindowWriteTheirRowOfTheSelectedTrack)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    // Never touched, so it supplies the default rows that track 1 must still hold after every
    // drag.
    const QUAVAudioProcessor fresh;
    h.click (e.trackPads[2]);
    ASSERT_EQ (e.selectedTrack, 2);

    for (const auto& k : kKnobRows)
    {
        auto& knob = e.*k.knob;
        h.click (e.pageTab (k.page));
        // Moves only the knob, without running its callback, so the whole travel lies ahead of the
        // drag while the row keeps its old value. That old value is what the final inequality
        // compares against, which catches a knob that writes nothing.
        knob.setValue (knob.getMinimum(), juce::dontSendNotification);
        const float before = p.getTrackParam (2, k.row);
        dragKnobUp (h, knob, 150);
        EXPECT_GT (knob.getValue(), knob.getMinimum()) << k.label;
        // The knob's range in row units, so that the tolerance suits rows of any size: a range of
        // 100 with a scale of 100 gives a span of 1 and allows an error of 0.00001.
        const double rowSpan = (knob.getMaximum() - knob.getMinimum()) / k.scale;
        EXPECT_NEAR (p.getTrackParam (2, k.row), knob.getValue() / k.scale, 1e-5 * rowSpan) << k.label;
        EXPECT_NE (p.getTrackParam (2, k.row), before) << k.label;
        // Track 3 is selected, so a knob that ignores the selection and writes the first track
        // shows up here.
        EXPECT_EQ (p.getTrackParam (0, k.row), fresh.getTrackParam (0, k.row)) << k.label << " on track 1";
    }
}

// The ceilings follow the smaller of 20000 and 0.49 times the sample rate: 32000 gives 15680 and
// 22050 gives 10804.5, while 44100 would give 21609 and is held at 20000. Only the stored row is
// limited; the knob and the status line still read 20000.
TEST (EditorSoundKnobs, CutoffStopsAtTheProcessorsCeiling)
{
    const std::pair<double, float> cases[] = { { 32000.0, 15680.0f }, { 44100.0, 20000.0f }, { 22050.0, 10804.5f } };
    for (const auto& [rate, ceiling] : cases)
    {
        QUAVAudioProcessor p;
        // The ceiling depends on the sample rate, so the processor has to be prepared before the
        // knob is dragged.
        p.prepareToPlay (rate, 512);
        EditorHarness h (p);
        auto& e = h.editor();
        h.click (e.pageTab (pageFilter));
        e.cutoffSlider.setValue (1000.0, juce::dontSendNotification);
        // 600 pixels is more than the knob's full travel, so the drag ends at the maximum wherever
        // it starts.
        dragKnobUp (h, e.cutoffSlider, 600);
        EXPECT_EQ (e.cutoffSlider.getValue(), 20000.0) << rate;
        EXPECT_FLOAT_EQ (p.getTrackParam (0, tpCutoff), ceiling) << rate;
        EXPECT_EQ (e.statusLabel.getText(), "FILTER  |  CUTOFF 20000 Hz") << rate;
        p.releaseResources();
    }
}

TEST (EditorSoundKnobs, SkewedKnobsHaveTheirDesignedValueAtMidTravel)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    const std::pair<juce::Slider*, double> cases[] = {
        { &e.cutoffSlider, 632.4555 },  { &e.grainSizeSlider, 80.0 },     { &e.ampAttackSlider, 0.25 },
        { &e.ampDecaySlider, 0.25 },    { &e.ampReleaseSlider, 0.25 },    { &e.filterAttackSlider, 0.25 },
        { &e.filterDecaySlider, 0.25 }, { &e.filterReleaseSlider, 0.25 },
    };
    // The tolerance is relative, because the middles run from 0.25 to over 632: SIZE may be off by
    // 0.008, an envelope time by 0.000025.
    for (const auto& [knob, middle] : cases)
        EXPECT_NEAR (knob->proportionOfLengthToValue (0.5), middle, middle * 1e-4) << knob->getTextFromValue (middle);

    // Half of the 420-pixel travel from the bottom of ATTACK lands on 250 ms.
    h.click (e.pageTab (pageSample));
    e.ampAttackSlider.setValue (0.0, juce::dontSendNotification);
    dragKnobUp (h, e.ampAttackSlider, 210);
    EXPECT_NEAR (e.ampAttackSlider.getValue(), 0.25, 0.01);
}

TEST (EditorSoundKnobs, ValueBoxesShowAndReadTheKnobsUnits)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    // Most rows sit at a rounding or unit boundary. The unit is chosen from the value before
    // rounding, so 999.6 reads "1000 Hz" and only 1000.0 turns to kHz; likewise 9999 keeps two
    // decimals and 0.9996 s stays in milliseconds. A positive envelope amount gets a plus sign,
    // but not when it rounds to zero, as 0.004 does.
    const std::tuple<juce::Slider*, double, const char*> shown[] = {
        { &e.cutoffSlider, 999.0, "999 Hz" },
        { &e.cutoffSlider, 999.6, "1000 Hz" },
        { &e.cutoffSlider, 1000.0, "1.00 kHz" },
        { &e.cutoffSlider, 9999.0, "10.00 kHz" },
        { &e.cutoffSlider, 10000.0, "10.0 kHz" },
        { &e.resoSlider, 0.707, "0.71" },
        { &e.driveSlider, 0.35, "35%" },
        { &e.ampAttackSlider, 0.9996, "1000 ms" },
        { &e.ampReleaseSlider, 1.0, "1.00 s" },
        { &e.filterDecaySlider, 0.25, "250 ms" },
        { &e.ampSustainSlider, 0.5, "50%" },
        { &e.filterEnvAmountSlider, 0.006, "+0.01" },
        { &e.filterEnvAmountSlider, 0.004, "0.00" },
        { &e.grainMixSlider, 37.5, "38%" },
        { &e.grainSizeSlider, 84.24, "84 ms" },
        { &e.grainDensitySlider, 1.0, "1.0 x" },
        { &e.grainStereoSlider, 37.0, "37%" },
        { &e.sampleGainSlider, -3.5, "-3.5 dB" },
        { &e.startSlider, 0.25, "25%" },
        { &e.gainBarSlider, 1.5, "+1.5 dB" },
        { &e.pitchBarSlider, -12.0, "-12 st" },
        { &e.swingSlider, 35.0, "35%" },
    };
    for (const auto& [knob, value, text] : shown)
        EXPECT_EQ (knob->getTextFromValue (value), text) << text;

    // The way back from typed text: a percentage becomes a fraction, with or without its sign. A
    // minus is dropped, so "-20" reads as 0.20, and a number past the range stops at the end, so
    // "150" gives 1.0.
    const std::tuple<juce::Slider*, const char*, double> typed[] = {
        { &e.driveSlider, "35%", 0.35 },
        { &e.driveSlider, "-20", 0.20 },
        { &e.startSlider, "150", 1.0 },
        { &e.startSlider, "-10", 0.10 },
    };
    for (const auto& [knob, text, value] : typed)
        EXPECT_NEAR (knob->getValueFromText (text), value, 1e-9) << text;
}

// With SUSTAIN at full there is no lower level for DECAY to fall to, so raising DECAY also sets
// SUSTAIN to 0. The cases sit on both sides of the two limits: a sustain of 0.999 still counts as
// full and 0.998 does not, and a decay of 0.001 s is too short to trigger it.
TEST (EditorSoundKnobs, DecayFromAFullSustainReleasesSustainOnlyWhenItCanBeHeard)
{
    const struct
    {
        float sustain;
        double decay;
        // Whether SUSTAIN is expected to drop to 0; when false it must keep the value the case
        // started with.
        bool released;
        // The two messages format the time differently: 0.25 reads "250 ms" when SUSTAIN is
        // released and "0.250 s" when it is not.
        const char* status;
    } cases[] = {
        { 1.0f, 0.25, true, "AMP  |  DECAY 250 ms  |  SUSTAIN SET TO 0% SO THE DECAY IS HEARD" },
        { 0.999f, 1.5, true, "AMP  |  DECAY 1.50 s  |  SUSTAIN SET TO 0% SO THE DECAY IS HEARD" },
        { 0.998f, 0.25, false, "AMP  |  DECAY 0.250 s" },
        { 1.0f, 0.001, false, "AMP  |  DECAY 0.001 s" },
    };
    for (const auto& c : cases)
    {
        QUAVAudioProcessor p;
        EditorHarness h (p);
        auto& e = h.editor();
        p.setTrackParam (0, tpAmpSustain, c.sustain);
        p.setTrackParam (0, tpAmpDecay, 0.0f);
        // The rows above were written straight to the processor, so the page is refreshed to bring
        // its knobs in line before DECAY moves.
        e.refreshSamplePage();
        // The synchronous notification runs the knob's callback before this call returns, so the
        // checks can follow at once.
        e.ampDecaySlider.setValue (c.decay, juce::sendNotificationSync);
        EXPECT_FLOAT_EQ (p.getTrackParam (0, tpAmpDecay), (float)c.decay);
        EXPECT_FLOAT_EQ (p.getTrackParam (0, tpAmpSustain), c.released ? 0.0f : c.sustain) << c.status;
        EXPECT_NEAR (e.ampSustainSlider.getValue(), c.released ? 0.0 : (double)c.sustain, 1e-6) << c.status;
        EXPECT_EQ (e.statusLabel.getText(), c.status);
    }
}

// Same rule as above, but reached by a real drag, which passes through small decays instead of
// jumping to one value.
TEST (EditorSoundKnobs, DecayDraggedUpFromZeroZeroesTheSustainKnob)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    // Without a full SUSTAIN at the start there would be nothing to release, and the test would
    // prove nothing.
    ASSERT_EQ (p.getTrackParam (0, tpAmpSustain), 1.0f);
    h.click (e.pageTab (pageSample));
    dragKnobUp (h, e.ampDecaySlider, 100);
    EXPECT_GT (p.getTrackParam (0, tpAmpDecay), 0.001f);
    EXPECT_EQ (p.getTrackParam (0, tpAmpSustain), 0.0f);
    EXPECT_EQ (e.ampSustainSlider.getValue(), 0.0);
    // Only the ending is compared, since the time shown depends on where the drag stops.
    EXPECT_TRUE (e.statusLabel.getText().endsWith ("  |  SUSTAIN SET TO 0% SO THE DECAY IS HEARD"));
}

TEST (EditorSoundKnobs, DriveSwitchesTheFilterOnWithOneClearAndKindKeysNever)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    h.click (e.pageTab (pageFilter));
    ASSERT_FALSE (p.filterOn[0].load());

    // A kind key changes the kind and clears, but leaves the filter off.
    h.click (e.filterKindKeys[3]);
    EXPECT_EQ (p.filterKind[0].load(), 3);
    EXPECT_FALSE (p.filterOn[0].load());
    EXPECT_FALSE (e.filterButton.getToggleState());
    // Reading with exchange also takes the request back, so the next check sees only a request
    // made after this point.
    EXPECT_TRUE (p.trackFilterClearRequest[0].exchange (false));
    EXPECT_EQ (e.statusLabel.getText(), "FILTER  |  COMB+");

    // The first DRIVE above 0 finds the filter off: it must switch it on, light the key and ask
    // for one clear.
    dragKnobUp (h, e.driveSlider, 60);
    EXPECT_GT (p.getTrackParam (0, tpDrive), 0.0f);
    EXPECT_TRUE (p.filterOn[0].load());
    EXPECT_TRUE (e.filterButton.getToggleState());
    EXPECT_TRUE (e.statusLabel.getText().endsWith ("%  |  SATURATION INTO THE FILTER"));
    EXPECT_TRUE (p.trackFilterClearRequest[0].exchange (false));

    // With the filter on, more DRIVE asks for no further clear; DRIVE back to 0 keeps it on.
    dragKnobUp (h, e.driveSlider, 60);
    EXPECT_FALSE (p.trackFilterClearRequest[0].load());
    e.driveSlider.setValue (0.0, juce::sendNotificationSync);
    EXPECT_TRUE (p.filterOn[0].load());
    EXPECT_EQ (e.statusLabel.getText(), "FILTER  |  DRIVE 0%  |  CLEAN");
    EXPECT_FALSE (p.trackFilterClearRequest[0].load());
}

TEST (EditorSoundKnobs, FilterKeyAndKindKeysAskTheRenderForAClear)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    h.click (e.pageTab (pageFilter));
    const char* kinds[] = { "FILTER  |  LOW PASS",    "FILTER  |  HIGH PASS", "FILTER  |  BAND PASS",
                            "FILTER  |  COMB+",       "FILTER  |  COMB-",     "FILTER  |  LOW PASS 24  |  LADDER",
                            "FILTER  |  HIGH PASS 24" };
    // Visits all seven kinds, starting away from the default 0. The repeated 1 shows that pressing
    // the key already lit still asks for a clear.
    for (int kind : { 5, 1, 1, 6, 0, 2, 4, 3 })
    {
        h.click (e.filterKindKeys[(size_t)kind]);
        EXPECT_EQ (p.filterKind[0].load(), kind);
        EXPECT_TRUE (p.trackFilterClearRequest[0].exchange (false)) << kind;
        EXPECT_EQ (e.statusLabel.getText(), kinds[kind]);
        // Exactly one key may be lit. The expected colours go through the skin's mapping, as the
        // plain ones need not match what the current skin shows.
        for (int k = 0; k < 7; ++k)
            EXPECT_EQ (e.filterKindKeys[(size_t)k].findColour (juce::TextButton::buttonColourId),
                       e.lookAndFeel.skinColour (juce::Colour (k == kind ? 0xffc8db45 : 0xff2d2c28), false));
    }
    // The filter starts off, so the first click switches it on and the second off; both must ask
    // for a clear.
    for (bool on : { true, false })
    {
        h.click (e.filterButton);
        EXPECT_EQ (p.filterOn[0].load(), on);
        EXPECT_TRUE (p.trackFilterClearRequest[0].exchange (false));
        EXPECT_EQ (e.statusLabel.getText(), on ? "FILTER  |  ON" : "FILTER  |  OFF");
    }
}

TEST (EditorSoundKnobs, InsideALockViewDecayAndDriveLeaveTheTrackAsItIs)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    // Set directly to stand for an open lock view. Outside one, the two moves below would zero
    // SUSTAIN and switch the filter on, as the earlier tests show.
    e.lockViewStep = 4;
    e.ampDecaySlider.setValue (0.5, juce::sendNotificationSync);
    e.driveSlider.setValue (0.5, juce::sendNotificationSync);
    EXPECT_EQ (p.getTrackParam (0, tpAmpSustain), 1.0f);
    EXPECT_EQ (e.ampSustainSlider.getValue(), 1.0);
    EXPECT_FALSE (p.filterOn[0].load());
    EXPECT_FALSE (e.filterButton.getToggleState());
    EXPECT_FALSE (p.trackFilterClearRequest[0].load());
}

TEST (EditorSoundKnobs, WithNoTrackSelectedKnobsAndKeysWriteNothing)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    // Track indices start at 0, so 16 is one past T16 and means that no track is selected.
    e.selectedTrack = 16;
    const QUAVAudioProcessor fresh;
    for (const auto& k : kKnobRows)
        (e.*k.knob).setValue ((e.*k.knob).getMaximum(), juce::sendNotificationSync);
    h.click (e.pageTab (pageFilter));
    h.click (e.filterButton);
    h.click (e.filterKindKeys[2]);
    h.click (e.pageTab (pageTexture));
    h.click (e.grainButton);
    // Every track is compared, not just the first, so a write that lands on some other track is
    // found too.
    for (int t = 0; t < kNumTracks; ++t)
    {
        for (const auto& k : kKnobRows)
            EXPECT_EQ (p.getTrackParam (t, k.row), fresh.getTrackParam (t, k.row)) << k.label;
        EXPECT_FALSE (p.filterOn[(size_t)t].load());
        EXPECT_EQ (p.filterKind[(size_t)t].load(), 0);
        EXPECT_FALSE (p.grainOn[(size_t)t].load());
        EXPECT_FALSE (p.trackFilterClearRequest[(size_t)t].load());
    }
}
} // namespace

namespace
{
TEST (EditorSoundKnobs, AKnobDragBecomesOneUndoStepAfterTheRelease)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.armHistory();
    h.click (e.pageTab (pageTexture));
    // Lets time pass and runs a tick before the steps are counted, so that nothing left over from
    // opening the page is taken for the drag's step.
    h.advance (1000);
    h.tick();
    const auto steps = e.undoHistory.size();
    dragKnobUp (h, e.grainMixSlider, 80);
    const float dragged = p.getTrackParam (0, tpGrainMix);
    ASSERT_GT (dragged, 0.0f);
    h.advance (300);
    h.tick();
    // The drag changes the value many times but must add a single step, recorded once time has
    // passed after the release.
    ASSERT_EQ (e.undoHistory.size(), steps + 1);

    e.undoStep();
    EXPECT_EQ (p.getTrackParam (0, tpGrainMix), 0.0f);
    EXPECT_EQ (e.grainMixSlider.getValue(), 0.0);
    e.redoStep();
    EXPECT_FLOAT_EQ (p.getTrackParam (0, tpGrainMix), dragged);
    // Undo and redo must bring back the knob as well as the row; the factor 100 turns the row's
    // fraction into the knob's percent.
    EXPECT_NEAR (e.grainMixSlider.getValue(), dragged * 100.0, 0.05);
}
} // namespace
