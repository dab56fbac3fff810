#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The sample input panel, opened on demand over the lower half of the panel.
class QuavSampleIn : public juce::Component
{
public:
    QuavSampleIn() = default;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuavSampleIn)
};
