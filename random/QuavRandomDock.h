#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The RANDOM dock along the bottom edge, created when it is first shown.
class QuavRandomDock : public juce::Component
{
public:
    QuavRandomDock() = default;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuavRandomDock)
};
