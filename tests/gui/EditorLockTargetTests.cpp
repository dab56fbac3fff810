// Guards the registered lock targets: a knob missing, registered twice or in another order
// (the double-click defaults, MIDI learn and the lock view walk the list by position), a
// strip fader that writes the selected track instead of its own, and a step-property slider
// that lands in the list or leaves a knob as the last touched control.
#include "tests/gui/KnobTestSupport.h"

#include <gtest/gtest.h>

using namespace quav;
using quav::test::EditorHarness;

namespace
{
using Editor = QUAVAudioProcessorEditor;

// One expected row of the list. A track of -1 marks a knob with no track of its own; a strip fader
// carries its track's index.
struct Entry
{
    juce::Slider* slider;
    int param, track;
};

// Written out by hand in registration order, so that a change of order in the editor fails the
// test. Where a parameter is computed, the knob array must follow the parameter order: the second
// insert's MIX, s = 1 and k = 2, is tpFx1A + 5.
std::vector<Entry> expectedEntries (Editor& e)
{
    std::vector<Entry> list = {
        { &e.fineKnob, tpFine, -1 },
        { &e.swingSlider, tpSwing, -1 },
        { &e.accentSlider, tpAccentLevel, -1 },
        { &e.cutoffSlider, tpCutoff, -1 },
        { &e.resoSlider, tpReso, -1 },
        { &e.driveSlider, tpDrive, -1 },
        { &e.poolKnob, tpPool, -1 },
        { &e.startSlider, tpStart, -1 },
        { &e.filterEnvAmountSlider, tpFilterEnvAmount, -1 },
        { &e.filterAttackSlider, tpFilterAttack, -1 },
        { &e.filterDecaySlider, tpFilterDecay, -1 },
        { &e.filterSustainSlider, tpFilterSustain, -1 },
        { &e.filterReleaseSlider, tpFilterRelease, -1 },
        { &e.ampAttackSlider, tpAmpAttack, -1 },
        { &e.ampDecaySlider, tpAmpDecay, -1 },
        { &e.ampSustainSlider, tpAmpSustain, -1 },
        { &e.ampReleaseSlider, tpAmpRelease, -1 },
        { &e.grainSizeSlider, tpGrainSize, -1 },
        { &e.grainPositionSlider, tpGrainPos, -1 },
        { &e.grainSpraySlider, tpGrainSpray, -1 },
        { &e.grainMixSlider, tpGrainMix, -1 },
        { &e.grainDensitySlider, tpGrainDensity, -1 },
        { &e.grainPitchSlider, tpGrainPitch, -1 },
        { &e.grainStereoSlider, tpGrainStereo, -1 },
        { &e.sliceRandomKnob, tpSliceRandom, -1 },
        { &e.sliceReverseKnob, tpSliceReverse, -1 },
        { &e.sliceGapKnob, tpSliceGap, -1 },
    };
    // Knob i stands for the parameter i places after tpEqLowFreq, so the knobs and the EQ
    // parameters must keep the same order.
    for (int i = 0; i < kEqValues; ++i)
        list.push_back ({ &e.eqKnobs[(size_t)i], tpEqLowFreq + i, -1 });
    // The list holds one row for each slider, not for each parameter: sample gain has two sliders
    // and so appears twice.
    list.push_back ({ &e.sampleGainSlider, tpSampleGain, -1 });
    list.push_back ({ &e.gainBarSlider, tpSampleGain, -1 });
    list.push_back ({ &e.pitchBarSlider, tpPitch, -1 });
    // Level and pan alternate track by track, rather than all levels followed by all pans.
    for (int t = 0; t < kNumTracks; ++t)
    {
        list.push_back ({ &e.volumeSliders[(size_t)t], tpVolume, t });
        list.push_back ({ &e.panSliders[(size_t)t], tpPan, t });
    }
    // The FX page's knobs: both inserts' A, B, MIX, the two sends, then SPACE PRE, LOW, HIGH.
    for (int s = 0; s < 2; ++s)
        for (int k = 0; k < 3; ++k)
            list.push_back ({ &e.insertKnobs[(size_t)s][(size_t)k], tpFx1A + 3 * s + k, -1 });
    list.push_back ({ &e.sendEchoKnob, tpSendEcho, -1 });
    list.push_back ({ &e.sendSpaceKnob, tpSendSpace, -1 });
    for (int k = 0; k < 3; ++k)
        list.push_back ({ &e.trackSpaceKnobs[(size_t)k], tpSpacePre + k, -1 });
    return list;
}
} // namespace

TEST (EditorLockTargets, EveryTrackKnobIsRegisteredOnceInItsOrder)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    const auto expected = expectedEntries (e);
    // Asserted, not just expected, so that a list that came out too short stops the test before
    // the loop indexes it.
    ASSERT_EQ (e.lockTargets.size(), 91u);
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ (e.lockTargets[i].slider, expected[i].slider) << "entry " << i + 1;
        EXPECT_EQ (e.lockTargets[i].param, expected[i].param) << "entry " << i + 1;
        EXPECT_EQ (e.lockTargets[i].track, expected[i].track) << "entry " << i + 1;
    }
    // These sliders edit a step's properties and not a track parameter, so a row for one would put
    // a control without a parameter among the lock targets.
    for (auto* stepSlider : { &e.probabilitySlider, &e.microSlider, &e.ratchetSlider })
        for (const auto& target : e.lockTargets)
            EXPECT_NE (target.slider, stepSlider) << "step-property sliders are wrapped only";
    EXPECT_TRUE (e.recordMotionAsTrace);
    EXPECT_TRUE (p.motionToTrace.load());
}

// Selects track 6 and drags the fader of track 2. A fader that followed the selection would change
// the level of 6 and leave that of 2 alone, so both are read before the drag.
TEST (EditorLockTargets, ALevelFaderWritesItsOwnTrackWhateverIsSelected)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.selectTrack (6);
    const float selectedBefore = p.getTrackParam (6, tpVolume);
    const float ownBefore = p.getTrackParam (2, tpVolume);

    auto& fader = e.volumeSliders[2];
    const auto centre = quav::test::centreOf (e, fader);
    // Uses real pointer events rather than setValue, because the test also checks the record of
    // the drag.
    h.mouseDown (centre);
    h.mouseDrag (centre.translated (-20, 0));
    h.mouseUp (centre.translated (-20, 0));
    h.pump (5);

    EXPECT_NE (p.getTrackParam (2, tpVolume), ownBefore);
    // The slider holds a double and the parameter is read as a float, hence the small tolerance.
    EXPECT_NEAR (p.getTrackParam (2, tpVolume), fader.getValue(), 1e-6);
    EXPECT_EQ (p.getTrackParam (6, tpVolume), selectedBefore);
    EXPECT_EQ (e.lastTouched.target, tpVolume);
    EXPECT_EQ (e.knobDrag.track, 2) << "the drag record names the fader's own track";
}

// Touches a lockable knob before each step slider, so the -1 checked afterwards cannot be left
// over from the case before.
TEST (EditorLockTargets, AStepPropertySliderBecomesTheLastTouchedControlWithoutARow)
{
    struct Case
    {
        // A pointer to member lets the table name the sliders before an editor exists; it is
        // applied to the editor inside the loop.
        juce::Slider Editor::*slider;
        int property;
    };
    const Case cases[] = { { &Editor::probabilitySlider, 0 },
                           { &Editor::microSlider, 1 },
                           { &Editor::ratchetSlider, 2 } };
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    for (const auto& c : cases)
    {
        // Halving gives a new value in each round, v/2, v/4 and then v/8, as long as the cutoff is
        // not zero. That matters because a slider sends no notification when its value stays the
        // same.
        e.cutoffSlider.setValue (e.cutoffSlider.getValue() * 0.5, juce::sendNotificationSync);
        ASSERT_EQ (e.lastTouched.target, tpCutoff);
        auto& slider = e.*c.slider;
        // Jumps to the maximum from the minimum, and to the minimum from anywhere else, so the
        // value is sure to change. The synchronous notification runs the callbacks before setValue
        // returns, so the checks need no pump.
        slider.setValue (slider.getValue() == slider.getMinimum() ? slider.getMaximum() : slider.getMinimum(),
                         juce::sendNotificationSync);
        // The two fields work as a pair: a target of -1 says that no track parameter was touched
        // last, and stepTarget then tells which step property was.
        EXPECT_EQ (e.lastTouched.target, -1) << c.property;
        EXPECT_EQ (e.lastTouched.stepTarget, c.property);
    }
}
