#include "editor/PluginEditor.h"

#include "editor/shell/MouseState.h"
#include "processor/PluginProcessor.h"

#include <algorithm>

// Brings the sound pages' knobs and keys and the track strip into line with the selected
// track: after selecting a track, undo, loading, and from the refresh timer when a
// controller or the host moved something. Every value is set without notification, so no
// callback runs, nothing is written back and no undo step is recorded.

namespace
{
using Editor = QUAVAudioProcessorEditor;

// A knob that shows one row of the selected track, times `scale` (100 for percent knobs).
struct RowKnob
{
    juce::Slider Editor::*knob;
    int row;
    double scale;
};

// In the order the knobs are set.
constexpr RowKnob kRowKnobs[] = {
    { &Editor::fineKnob, quav::tpFine, 1.0 },
    { &Editor::swingSlider, quav::tpSwing, 100.0 },
    { &Editor::accentSlider, quav::tpAccentLevel, 100.0 },
    { &Editor::sampleGainSlider, quav::tpSampleGain, 1.0 },
    { &Editor::startSlider, quav::tpStart, 1.0 },
    { &Editor::cutoffSlider, quav::tpCutoff, 1.0 },
    { &Editor::resoSlider, quav::tpReso, 1.0 },
    { &Editor::driveSlider, quav::tpDrive, 1.0 },
    { &Editor::grainSizeSlider, quav::tpGrainSize, 1.0 },
    { &Editor::grainPositionSlider, quav::tpGrainPos, 1.0 },
    { &Editor::grainSpraySlider, quav::tpGrainSpray, 1.0 },
    { &Editor::grainMixSlider, quav::tpGrainMix, 100.0 },
    { &Editor::grainDensitySlider, quav::tpGrainDensity, 1.0 },
    { &Editor::grainPitchSlider, quav::tpGrainPitch, 1.0 },
    { &Editor::grainStereoSlider, quav::tpGrainStereo, 100.0 },
    { &Editor::ampAttackSlider, quav::tpAmpAttack, 1.0 },
    { &Editor::ampDecaySlider, quav::tpAmpDecay, 1.0 },
    { &Editor::ampSustainSlider, quav::tpAmpSustain, 1.0 },
    { &Editor::ampReleaseSlider, quav::tpAmpRelease, 1.0 },
    { &Editor::filterEnvAmountSlider, quav::tpFilterEnvAmount, 1.0 },
    { &Editor::filterAttackSlider, quav::tpFilterAttack, 1.0 },
    { &Editor::filterDecaySlider, quav::tpFilterDecay, 1.0 },
    { &Editor::filterSustainSlider, quav::tpFilterSustain, 1.0 },
    { &Editor::filterReleaseSlider, quav::tpFilterRelease, 1.0 },
};

// A control the mouse holds keeps the user's value until it is let go.
void show (juce::Slider& slider, double value)
{
    if (! quav::mouse::holds (slider))
        slider.setValue (value, juce::dontSendNotification);
}
} // namespace

void QUAVAudioProcessorEditor::refreshSamplePage()
{
    const bool selected = trackSelected();
    const auto& p = audioProcessor;
    show (gainBarSlider, selected ? p.getTrackParam (selectedTrack, quav::tpSampleGain) : 0.0);
    show (pitchBarSlider, selected ? p.getTrackParam (selectedTrack, quav::tpPitch) : 0.0);
    gainBarSlider.updateText();
    pitchBarSlider.updateText();
    refreshSampleKeys();
    // The bar's value may not have moved (HOME stays HOME), but its words must be its own:
    // before this the box holds whatever the slider wrote before it had its text function.
    poolKnob.updateText();
    refreshQuantButton();
    closeLockView();
    refreshSlicerPage();
    refreshEqPage();
    if (! selected)
        return;

    const auto t = (size_t)selectedTrack;
    for (const auto& k : kRowKnobs)
        show (this->*k.knob, p.getTrackParam (selectedTrack, k.row) * k.scale);

    // A length waiting for the pattern's next pass is the one the user set: show it.
    const int pending = p.pendingSequenceLength[t].load();
    show (lengthSlider, std::clamp (pending > 0 ? pending : p.sequenceLength[t].load(), 1, quav::kNumSteps));

    filterButton.setToggleState (p.filterOn[t].load(), juce::dontSendNotification);
    refreshFilterTypeKeys();
    grainButton.setToggleState (p.grainOn[t].load(), juce::dontSendNotification);
    playheadShown = p.playheadDisplay[t].load();
    refreshLfoPanel();
    refreshFxInserts();
}
