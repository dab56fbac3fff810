#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A mixer strip's pan control: an ordinary horizontal slider that draws a bar from the
// centre to its thumb, green to the left and red to the right, with no bar at the centre.
// Its colours are fixed, not skinned. Message thread only.
class QuavMixerPanSlider : public juce::Slider
{
public:
    QuavMixerPanSlider() = default;

    void paint (juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuavMixerPanSlider)
};
