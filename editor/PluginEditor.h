#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_audio_processors/juce_audio_processors.h>

class QUAVAudioProcessor;

// The instrument's panel. It holds a reference to the processor and reads and writes it
// directly; closing the view deletes the editor and leaves the processor untouched.
class QUAVAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit QUAVAudioProcessorEditor (QUAVAudioProcessor& processor);
    ~QUAVAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;

    static constexpr int kWidth = 1400;
    static constexpr int kHeight = 900;

private:
    QUAVAudioProcessor& quav;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QUAVAudioProcessorEditor)
};
