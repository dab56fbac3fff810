#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The thanks page shown from the main menu. The editor owns one from the start; it joins
// the editor only when shown. Its rows, painting and scrolling come with the page itself.
namespace quav::thanks
{
class Page : public juce::Component, private juce::Timer
{
public:
    explicit Page (const juce::String& productWord)
        : word (productWord)
    {
        setWantsKeyboardFocus (true);
    }

    const juce::String& productWord() const noexcept { return word; }

private:
    void timerCallback() override {}

    juce::String word;
    int scrollPosition = 0;
    int hoveredRow = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Page)
};
} // namespace quav::thanks
