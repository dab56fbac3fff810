#pragma once

#include "panels/QuavMixerPanSlider.h"

#include <juce_gui_basics/juce_gui_basics.h>

// One track's controls in the mixer, and its meter as the mixer's timer last left it. The
// mixer configures and places the controls; the strip only holds them. Message thread only.
class QuavMixerStrip
{
public:
    QuavMixerStrip() = default;

    juce::Slider level, sendEcho, sendSpace;
    QuavMixerPanSlider pan;
    juce::TextButton mute { "M" }, solo { "S" };

    // The bar and the peak line (0..1 of the meter's height), and the ticks the peak line
    // still holds before it starts to fall.
    float meter = 0.0f, peak = 0.0f;
    int peakHold = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuavMixerStrip)
};
