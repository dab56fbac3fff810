/*
 * Sizes the panel once at construction, then paints a plain dark face with the processor's name
 * centred on it.
 */
#include "PluginEditor.h"

#include "../processor/PluginProcessor.h"

QUAVAudioProcessorEditor::QUAVAudioProcessorEditor (QUAVAudioProcessor& p) : juce::AudioProcessorEditor (p), quav (p)
{
    // Relies on paint filling the whole bounds, since JUCE then skips drawing whatever lies
    // behind.
    setOpaque (true);
    setSize (kWidth, kHeight);
}

QUAVAudioProcessorEditor::~QUAVAudioProcessorEditor() = default;

void QUAVAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff1b1c1e));
    g.setColour (juce::Colours::white);
    g.setFont (juce::Font (48.0f, juce::Font::bold));
    g.drawText (quav.getName(), getLocalBounds(), juce::Justification::centred);
}
