#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The play view (keyboard and chords), opened on demand over the step area.
class QuavPlayView : public juce::Component
{
public:
    QuavPlayView() = default;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuavPlayView)
};
