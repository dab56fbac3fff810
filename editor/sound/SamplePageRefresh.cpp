#include "editor/PluginEditor.h"

#include "editor/shell/MouseState.h"
#include "editor/sound/KnobScale.h"
#include "processor/PluginProcessor.h"

#include <algorithm>

// Brings the sound pages' knobs and keys and the track strip into line with the selected
// track: after selecting a track, undo, loading, and from the refresh timer when a
// controller or the host moved something. Every value is set without notification, so no
// callback runs, nothing is written back and no undo step is recorded.

namespace
{
using Editor = QUAVAudioProcessorEditor;

// A knob that shows one row of the selected track.
struct RowKnob
{
    juce::Slider Editor::*knob;
    int row;
};

// In the order the knobs are set.
constexpr RowKnob kRowKnobs[] = {
    { &Editor::fineKnob, quav::tpFine },
    { &Editor::swingSlider, quav::tpSwing },
    { &Editor::accentSlider, quav::tpAccentLevel },
    { &Editor::sampleGainSlider, quav::tpSampleGain },
    { &Editor::startSlider, quav::tpStart },
    { &Editor::cutoffSlider, quav::tpCutoff },
    { &Editor::resoSlider, quav::tpReso },
    { &Editor::driveSlider, quav::tpDrive },
    { &Editor::grainSizeSlider, quav::tpGrainSize },
    { &Editor::grainPositionSlider, quav::tpGrainPos },
    { &Editor::grainSpraySlider, quav::tpGrainSpray },
    { &Editor::grainMixSlider, quav::tpGrainMix },
    { &Editor::grainDensitySlider, quav::tpGrainDensity },
    { &Editor::grainPitchSlider, quav::tpGrainPitch },
    { &Editor::grainStereoSlider, quav::tpGrainStereo },
    { &Editor::ampAttackSlider, quav::tpAmpAttack },
    { &Editor::ampDecaySlider, quav::tpAmpDecay },
    { &Editor::ampSustainSlider, quav::tpAmpSustain },
    { &Editor::ampReleaseSlider, quav::tpAmpRelease },
    { &Editor::filterEnvAmountSlider, quav::tpFilterEnvAmount },
    { &Editor::filterAttackSlider, quav::tpFilterAttack },
    { &Editor::filterDecaySlider, quav::tpFilterDecay },
    { &Editor::filterSustainSlider, quav::tpFilterSustain },
    { &Editor::filterReleaseSlider, quav::tpFilterRelease },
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
    followBrowserTarget();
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
        show (this->*k.knob, p.getTrackParam (selectedTrack, k.row) * quav::knobScaleOfRow (k.row));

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
