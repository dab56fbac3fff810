#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The mixer panel, opened on demand over the lower half of the panel.
class QuavMixer : public juce::Component
{
public:
    QuavMixer() = default;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuavMixer)
};
