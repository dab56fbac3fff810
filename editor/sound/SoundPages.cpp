#include "editor/PluginEditor.h"

#include "processor/PluginProcessor.h"

// The construction phase of the sound pages and the track strip, the style every rotary
// knob of those pages shares, and the knobs that only store their row.

namespace
{
constexpr juce::uint32 kKnobBack = 0xff3e3d38, kKnobTrack = 0xffc8db45, kKnobThumb = 0xffe55c2b;
constexpr int kKnobDragPixels = 420;
} // namespace

void QUAVAudioProcessorEditor::setupSoundPages()
{
    setupPageTabs();
    setupFilterPage();
    setupTexturePage();
    setupSoundCaptions();
    setupSampleKnobs();
    setupAmpEnvelope();
    setupFilterEnvelope();
    setupFineSlider();
    setupTrackStrip();
    // A control-surface page request from before the panel opened is old news.
    controlSurfaceSeen = audioProcessor.controllerMapCounter.load();
}

void QUAVAudioProcessorEditor::setupSoundKnob (juce::Slider& knob, int boxWidth, int boxHeight)
{
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setMouseDragSensitivity (kKnobDragPixels);
    knob.setTextBoxStyle (juce::Slider::TextBoxBelow, false, boxWidth, boxHeight);
    setSkinnedColour (knob, juce::Slider::backgroundColourId, kKnobBack);
    setSkinnedColour (knob, juce::Slider::trackColourId, kKnobTrack);
    setSkinnedColour (knob, juce::Slider::thumbColourId, kKnobThumb);
    addAndMakeVisible (knob);
}

void QUAVAudioProcessorEditor::applyPlainSoundKnob (juce::Slider& knob, int row, double scale)
{
    if (trackSelected())
        audioProcessor.setTrackParam (selectedTrack, row, (float)(knob.getValue() / scale));
}
