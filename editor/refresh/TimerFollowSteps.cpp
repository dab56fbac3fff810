#include "editor/PluginEditor.h"

#include "editor/shell/MouseState.h"
#include "processor/PluginProcessor.h"
#include "processor/samples/SampleNames.h"
#include "processor/host/QuavHostParameter.h"

#include <algorithm>
#include <cmath>

// Refresh steps that bring controls into line with values changed elsewhere: a learned
// controller, host automation, a scene recall or the randomiser. A control the user is
// holding keeps the user's value, and nothing is set without a real difference, so a tick
// where nothing moved costs a few comparisons.

namespace
{
constexpr double kKnobTolerance = 1.0e-6;
constexpr double kFaderTolerance = 1.0e-4;
const juce::Rectangle<int> kTrackStripArea { 22, 420, 1356, 22 };

void setIfDifferent (juce::Slider& slider, double value, double tolerance)
{
    if (std::abs (slider.getValue() - value) > tolerance)
        slider.setValue (value, juce::dontSendNotification);
}
} // namespace

bool QUAVAudioProcessorEditor::knobHeld() const noexcept
{
    return draggedLockKnob.slider != nullptr || draggedGlobalKnob.slider != nullptr;
}

void QUAVAudioProcessorEditor::followControllerChanges()
{
    // Read on even ticks only: a change seen on an odd tick waits, unstored, for the next.
    const int count = audioProcessor.midiActionCount.load();
    if (count == processorChangeSeen || refreshTick % 2 != 0)
        return;
    processorChangeSeen = count;
    if (knobHeld() || xyEditPad.touched)
        return;
    refreshSamplePage();
    refreshFxInserts();
    showMixerState();
    refreshLfoPanel();
    refreshPadColours();
}

void QUAVAudioProcessorEditor::showMixerState()
{
    for (int t = 0; t < quav::kNumTracks; ++t)
    {
        volumeSliders[(size_t)t].setValue (audioProcessor.volume[(size_t)t].load(), juce::dontSendNotification);
        panSliders[(size_t)t].setValue (audioProcessor.pan[(size_t)t].load(), juce::dontSendNotification);
    }
    showMuteSoloKeys();
}

double QUAVAudioProcessorEditor::hostParameterChecksum() const
{
    // Each parameter of the selected track or of the master, weighted by its place in the
    // walk, so that two parameters trading values still move the sum.
    double sum = 0.0;
    int position = 0;
    for (const auto* parameter : audioProcessor.hostParameters)
    {
        if (parameter == nullptr || (parameter->track >= 0 && parameter->track != selectedTrack))
            continue;
        const float value = parameter->track >= 0 ? audioProcessor.getTrackParam (parameter->track, parameter->row)
                                                  : audioProcessor.getGlobalParam (parameter->row);
        sum += quav::normaliseParameterValue (*parameter, value) * ++position;
    }
    return sum;
}

void QUAVAudioProcessorEditor::followHostAutomation()
{
    if (refreshTick % 2 != 0)
        return;
    const double sum = hostParameterChecksum();
    if (knobHeld() || std::abs (sum - paramSignature) <= kKnobTolerance || xyEditPad.touched)
        return;
    paramSignature = sum;
    refreshSamplePage();
    refreshFxInserts();
}

void QUAVAudioProcessorEditor::followControlSurfacePage()
{
    // The control surface changed its map or acted on the instrument: show what it did.
    const int count = audioProcessor.controllerMapCounter.load();
    if (count == controlSurfaceSeen)
        return;
    controlSurfaceSeen = count;
    refreshSamplePage();
    refreshFxInserts();
    refreshPlayButton();
}

juce::String QUAVAudioProcessorEditor::trackSummaryKey() const
{
    const bool shown = trackSelected();
    const auto t = shown ? (size_t)selectedTrack : 0;
    const auto value = [&] (const auto& field, float none) { return shown ? field[t].load() : none; };
    // The gone mark is part of the shown name: a file deleted under a loaded sample changes it.
    return (shown ? quav::markGoneFile (audioProcessor.getTrackSampleName (selectedTrack),
                                        audioProcessor.isTrackSampleFileGone (selectedTrack))
                  : juce::String()) +
           "|" + (shown ? audioProcessor.getMissingSampleName (selectedTrack) : juce::String()) + "|" +
           juce::String (shownSequenceLength()) + "|" + juce::String (value (audioProcessor.swing, 0.0f), 3) + "|" +
           juce::String (value (audioProcessor.accentLevel, 0.5f), 3) + "|" +
           juce::String (value (audioProcessor.sampleGainDb, 0.0f), 2) + "|" +
           juce::String (value (audioProcessor.pitch, 0.0f), 2) + "|" + juce::String (selectedTrack);
}

void QUAVAudioProcessorEditor::refreshTrackSummary()
{
    auto key = trackSummaryKey();
    if (key == stripKey)
        return;
    stripKey = std::move (key);
    repaintPanelArea (kTrackStripArea);
    // The pad names the sample as the track bar does, gone mark included.
    refreshTrackPad (selectedTrack);

    const bool shown = trackSelected();
    const auto t = shown ? (size_t)selectedTrack : 0;
    const auto follow = [] (juce::Slider& slider, double value)
    {
        if (! quav::mouse::holds (slider))
            setIfDifferent (slider, value, kKnobTolerance);
    };
    follow (gainBarSlider, shown ? audioProcessor.sampleGainDb[t].load() : 0.0);
    follow (pitchBarSlider, shown ? audioProcessor.pitch[t].load() : 0.0);
    follow (swingSlider, shown ? audioProcessor.swing[t].load() * 100.0 : 0.0);
    follow (accentSlider, shown ? audioProcessor.accentLevel[t].load() * 100.0 : 50.0);
}

void QUAVAudioProcessorEditor::followMixer()
{
    for (int t = 0; t < quav::kNumTracks; ++t)
    {
        // An open lock view shows the step's locks on the selected track's faders.
        if (lockViewStep >= 0 && t == selectedTrack)
            continue;
        const auto i = (size_t)t;
        // A fader the change flash is gliding to its new value gets there by itself.
        const auto gliding = [this] (const juce::Slider& s)
        {
            return std::any_of (changeFlash.glides.begin(), changeFlash.glides.end(),
                                [&s] (const auto& glide) { return glide.slider.getComponent() == &s; });
        };
        if (! gliding (panSliders[i]))
            setIfDifferent (panSliders[i], audioProcessor.pan[i].load(), kFaderTolerance);
        if (! gliding (volumeSliders[i]))
            setIfDifferent (volumeSliders[i], audioProcessor.volume[i].load(), kFaderTolerance);
    }
}
