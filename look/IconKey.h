#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// A key that shows a dice icon instead of a caption (the RANDOM dock key), with no face of
// its own but a pill while pressed or on. Its name is also its help text, set explicitly so
// that no tooltip is generated from the name. A right click neither presses nor clicks it.
namespace quav::sampler::ui
{
class IconKey : public juce::Button
{
public:
    static constexpr juce::uint32 kIdle = 0xff77756b;
    static constexpr juce::uint32 kHover = 0xffefeee9;
    static constexpr juce::uint32 kOn = 0xffe55c2b;

    explicit IconKey (const juce::String& nameAndHelp)
        : juce::Button (nameAndHelp)
    {
        setTooltip (nameAndHelp);
    }

    // Design colour to screen colour; without it the design colours are drawn as they are.
    std::function<juce::Colour (juce::uint32)> colourFunction;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IconKey)
};
} // namespace quav::sampler::ui
