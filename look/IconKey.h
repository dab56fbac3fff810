#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// A key that shows a small icon instead of a caption (the RANDOM dock key). Its name is also
// its help text, set explicitly so that no tooltip is generated from the name.
namespace quav::sampler::ui
{
class IconKey : public juce::Button
{
public:
    explicit IconKey (const juce::String& nameAndHelp)
        : juce::Button (nameAndHelp)
    {
        setTooltip (nameAndHelp);
    }

    // Design colour to skin colour; set by the editor when the key joins the panel.
    std::function<juce::Colour (juce::uint32)> colourFor;
    int iconKind = 0;

private:
    // The icon is drawn by the appearance painters; until the key is shown nothing is drawn.
    void paintButton (juce::Graphics&, bool, bool) override {}

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IconKey)
};
} // namespace quav::sampler::ui
