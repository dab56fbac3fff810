#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The sample browser, shown over the lower half of the panel.
class QuavBrowser : public juce::Component
{
public:
    QuavBrowser() = default;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuavBrowser)
};
