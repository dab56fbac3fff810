#include "editor/PluginEditor.h"

#include "processor/ParamTables.h"
#include "processor/PluginProcessor.h"

// Every knob and fader that edits a track row is registered once, in a fixed order, as a
// lock target; the list's order is what the double-click defaults, MIDI learn and the lock
// view walk. Runs after the sound pages exist, so each knob's own callbacks are in place to
// be wrapped.

void QUAVAudioProcessorEditor::registerLockTargets()
{
    using namespace quav;
    // Every panel starts recording motion into lanes.
    recordMotionAsTrace = true;
    audioProcessor.motionToTrace.store (true);

    const std::pair<juce::Slider*, int> selectedTrackKnobs[] = {
        { &fineKnob, tpFine },
        { &swingSlider, tpSwing },
        { &accentSlider, tpAccentLevel },
        { &cutoffSlider, tpCutoff },
        { &resoSlider, tpReso },
        { &driveSlider, tpDrive },
        { &poolKnob, tpPool },
        { &startSlider, tpStart },
        { &filterEnvAmountSlider, tpFilterEnvAmount },
        { &filterAttackSlider, tpFilterAttack },
        { &filterDecaySlider, tpFilterDecay },
        { &filterSustainSlider, tpFilterSustain },
        { &filterReleaseSlider, tpFilterRelease },
        { &ampAttackSlider, tpAmpAttack },
        { &ampDecaySlider, tpAmpDecay },
        { &ampSustainSlider, tpAmpSustain },
        { &ampReleaseSlider, tpAmpRelease },
        { &grainSizeSlider, tpGrainSize },
        { &grainPositionSlider, tpGrainPos },
        { &grainSpraySlider, tpGrainSpray },
        { &grainMixSlider, tpGrainMix },
        { &grainDensitySlider, tpGrainDensity },
        { &grainPitchSlider, tpGrainPitch },
        { &grainStereoSlider, tpGrainStereo },
        { &sliceRandomKnob, tpSliceRandom },
        { &sliceReverseKnob, tpSliceReverse },
        { &sliceGapKnob, tpSliceGap },
    };
    for (const auto& [knob, row] : selectedTrackKnobs)
        registerLockTarget (*knob, row, -1, -1);
    for (int i = 0; i < kEqValues; ++i)
        registerLockTarget (eqKnobs[(size_t)i], tpEqLowFreq + i, -1, -1);
    registerLockTarget (sampleGainSlider, tpSampleGain, -1, -1);
    registerLockTarget (gainBarSlider, tpSampleGain, -1, -1);
    registerLockTarget (pitchBarSlider, tpPitch, -1, -1);
    // A strip's faders belong to their own track whichever track is selected.
    for (int t = 0; t < kNumTracks; ++t)
    {
        registerLockTarget (volumeSliders[(size_t)t], tpVolume, -1, t);
        registerLockTarget (panSliders[(size_t)t], tpPan, -1, t);
    }
    registerLockTarget (probabilitySlider, -1, 0, -1);
    registerLockTarget (microSlider, -1, 1, -1);
    registerLockTarget (ratchetSlider, -1, 2, -1);
}

void QUAVAudioProcessorEditor::registerLockTarget (juce::Slider& knob, int param, int stepProperty, int track)
{
    if (param >= 0)
        lockTargets.push_back ({ &knob, param, track });

    // Each knob's drag remembers what it began, so its end releases exactly that.
    auto hold = std::make_shared<quav::KnobDragHold>();
    knob.onDragStart = [this, &knob, param, stepProperty, track, hold, previous = std::move (knob.onDragStart)]
    {
        touchLockKnob (param, stepProperty);
        if (previous)
            previous();
        if (param >= 0)
            startLockKnobDrag (knob, param, track, *hold);
    };
    knob.onValueChange = [this, param, stepProperty, track, previous = std::move (knob.onValueChange)]
    {
        touchLockKnob (param, stepProperty);
        if (previous)
            previous();
        if (param >= 0)
            lockKnobMoved (param, track);
    };
    knob.onDragEnd = [this, &knob, param, hold, previous = std::move (knob.onDragEnd)]
    {
        if (previous)
            previous();
        if (param >= 0)
            endLockKnobDrag (knob, param, *hold);
    };
}
