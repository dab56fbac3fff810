#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The back panel that FLIP turns to the front. Its content comes with the side panels; the
// editor already owns and places it.
class QuavBackPanel : public juce::Component
{
public:
    QuavBackPanel() = default;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuavBackPanel)
};
