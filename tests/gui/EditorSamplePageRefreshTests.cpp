// Guards the refresh of the sound pages: a knob left showing the previous track, a percent
// knob shown unscaled, the filter and grain keys or the lit kind key that keep the old
// track's state, a refresh that writes back into the processor or records an undo step,
// out-of-range stored values shown outside the knobs' ranges, and the refresh timer missing
// a change made by the host, a controller or the control surface.
#include "tests/gui/EditorHarness.h"
#include "tests/StateTestFixtures.h"

#include <gtest/gtest.h>

using namespace quav;
using quav::test::blobOf;
using quav::test::EditorHarness;

namespace
{
using Editor = QUAVAudioProcessorEditor;

struct Shown
{
    juce::Slider Editor::*knob;
    int row;
    float stored;
    double scale; // 100 where the knob shows percent of a 0..1 row
};

// Values inside every knob's range, none a default, each on its knob's interval.
constexpr Shown kShown[] = {
    { &Editor::fineKnob, tpFine, -12.0f, 1.0 },
    { &Editor::swingSlider, tpSwing, 0.35f, 100.0 },
    { &Editor::accentSlider, tpAccentLevel, 0.8f, 100.0 },
    { &Editor::sampleGainSlider, tpSampleGain, -6.5f, 1.0 },
    { &Editor::gainBarSlider, tpSampleGain, -6.5f, 1.0 },
    { &Editor::pitchBarSlider, tpPitch, 5.0f, 1.0 },
    { &Editor::startSlider, tpStart, 0.25f, 1.0 },
    { &Editor::cutoffSlider, tpCutoff, 1234.0f, 1.0 },
    { &Editor::resoSlider, tpReso, 2.5f, 1.0 },
    { &Editor::driveSlider, tpDrive, 0.4f, 1.0 },
    { &Editor::grainSizeSlider, tpGrainSize, 120.0f, 1.0 },
    { &Editor::grainPositionSlider, tpGrainPos, 0.3f, 1.0 },
    { &Editor::grainSpraySlider, tpGrainSpray, 0.6f, 1.0 },
    { &Editor::grainMixSlider, tpGrainMix, 0.375f, 100.0 },
    { &Editor::grainDensitySlider, tpGrainDensity, 2.5f, 1.0 },
    { &Editor::grainPitchSlider, tpGrainPitch, 7.0f, 1.0 },
    { &Editor::grainStereoSlider, tpGrainStereo, 0.37f, 100.0 },
    { &Editor::ampAttackSlider, tpAmpAttack, 0.05f, 1.0 },
    { &Editor::ampDecaySlider, tpAmpDecay, 0.3f, 1.0 },
    { &Editor::ampSustainSlider, tpAmpSustain, 0.5f, 1.0 },
    { &Editor::ampReleaseSlider, tpAmpRelease, 1.5f, 1.0 },
    { &Editor::filterEnvAmountSlider, tpFilterEnvAmount, -2.0f, 1.0 },
    { &Editor::filterAttackSlider, tpFilterAttack, 0.1f, 1.0 },
    { &Editor::filterDecaySlider, tpFilterDecay, 0.7f, 1.0 },
    { &Editor::filterSustainSlider, tpFilterSustain, 0.2f, 1.0 },
    { &Editor::filterReleaseSlider, tpFilterRelease, 2.0f, 1.0 },
};

void storeShownValues (QUAVAudioProcessor& p, int track)
{
    for (const auto& s : kShown)
        p.setTrackParam (track, s.row, s.stored);
    p.filterOn[(size_t)track].store (true);
    p.filterKind[(size_t)track].store (4);
    p.grainOn[(size_t)track].store (true);
    p.setSequenceLength (track, 23);
}

// The knob shows the value, as near as its interval lets it.
void expectShows (juce::Slider& knob, double value)
{
    const double step = knob.getInterval();
    EXPECT_NEAR (knob.getValue(), value, step / 2.0 + 1e-4 * std::abs (value) + 1e-6) << knob.getTextFromValue (value);
}

TEST (EditorSamplePageRefresh, SelectingAnotherTrackMovesEveryControlToItsValuesAndWritesNothing)
{
    // The values are in place before the panel opens: the history's first picture may be
    // taken at any moment after opening, and must already hold them.
    QUAVAudioProcessor p;
    storeShownValues (p, 5);
    EditorHarness h (p);
    auto& e = h.editor();
    e.armHistory();
    const auto undoSteps = e.undoHistory.size();
    // Selecting makes the track the one the keyboard and step input go to; nothing else.
    p.sequencerTrack.store (5);
    const auto before = blobOf (p);
    p.sequencerTrack.store (0);
    e.statusLabel.setText ("EARLIER", juce::dontSendNotification);

    h.click (e.trackPads[5]);
    for (const auto& s : kShown)
        expectShows (e.*s.knob, s.stored * s.scale);
    EXPECT_EQ (e.lengthSlider.getValue(), 23.0);
    EXPECT_TRUE (e.filterButton.getToggleState());
    EXPECT_TRUE (e.grainButton.getToggleState());
    const auto lit = e.lookAndFeel.skinColour (juce::Colour (0xffc8db45), false);
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ (e.filterKindKeys[(size_t)k].findColour (juce::TextButton::buttonColourId) == lit, k == 4) << k;

    // Nothing went back into the processor, no status line and no undo step came of it.
    h.advance (1000);
    h.tick();
    EXPECT_EQ (blobOf (p), before);
    EXPECT_EQ (e.statusLabel.getText(), "EARLIER");
    EXPECT_EQ (e.undoHistory.size(), undoSteps);

    // And back to the first track, whose values are the power-on ones.
    h.click (e.trackPads[0]);
    const QUAVAudioProcessor fresh;
    for (const auto& s : kShown)
        expectShows (e.*s.knob, fresh.getTrackParam (0, s.row) * s.scale);
    EXPECT_FALSE (e.filterButton.getToggleState());
    EXPECT_FALSE (e.grainButton.getToggleState());
}

TEST (EditorSamplePageRefresh, StoredValuesOutsideAKnobsRangeShowAtItsEnd)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    const std::pair<int, double> lengths[] = { { 0, 1.0 }, { 80, 64.0 }, { 7, 7.0 } };
    for (const auto& [stored, shown] : lengths)
    {
        p.sequenceLength[0].store (stored);
        e.refreshSamplePage();
        EXPECT_EQ (e.lengthSlider.getValue(), shown) << stored;
    }
    p.setTrackParam (0, tpAmpRelease, 8.0f);
    e.refreshSamplePage();
    EXPECT_EQ (e.ampReleaseSlider.getValue(), 5.0);
    EXPECT_FLOAT_EQ (p.getTrackParam (0, tpAmpRelease), 8.0f);
}

TEST (EditorSamplePageRefresh, WithoutATrackOnlyTheStripBarsGoToZero)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    storeShownValues (p, 0);
    e.refreshSamplePage();
    e.selectedTrack = 16;
    e.refreshSamplePage();
    EXPECT_EQ (e.gainBarSlider.getValue(), 0.0);
    EXPECT_EQ (e.pitchBarSlider.getValue(), 0.0);
    EXPECT_NEAR (e.cutoffSlider.getValue(), 1234.0, 0.01);
    EXPECT_EQ (e.swingSlider.getValue(), 35.0);
}

TEST (EditorSamplePageRefresh, TheTimerFollowsTheHostTheControllerAndTheControlSurface)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    h.tick (2);

    const std::function<void()> changes[] = {
        [] { /* host automation alone */ },
        [&p] { p.midiActionCount.fetch_add (1); },
        [&p] { p.controllerMapCounter.fetch_add (1); },
    };
    float cutoff = 3000.0f;
    for (const auto& alsoDo : changes)
    {
        p.setTrackParam (0, tpCutoff, cutoff);
        p.grainOn[0].store (! p.grainOn[0].load());
        alsoDo();
        h.tick (2); // the host and controller steps look on even ticks
        EXPECT_NEAR (e.cutoffSlider.getValue(), cutoff, 0.01);
        EXPECT_EQ (e.grainButton.getToggleState(), p.grainOn[0].load());
        cutoff += 1000.0f;
    }
}

TEST (EditorSamplePageRefresh, UndoBringsTheKnobsBack)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.armHistory();
    h.click (e.pageTab (pageFilter));
    e.resoSlider.setValue (4.0, juce::sendNotificationSync);
    e.pushHistory();
    ASSERT_FLOAT_EQ (p.getTrackParam (0, tpReso), 4.0f);

    e.undoStep();
    EXPECT_NEAR (p.getTrackParam (0, tpReso), 0.7071f, 1e-4);
    EXPECT_NEAR (e.resoSlider.getValue(), 0.71, 1e-9);
}
} // namespace
