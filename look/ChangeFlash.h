#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// Shows what a change touched: glowing frames that fade in and out over the changed areas,
// and knobs that glide to their new values without notifying anyone. Covers the editor,
// lets clicks through, and hides and empties itself once every entry has run. Times come
// from the editor clock. Message thread only.
namespace quav::editorparts
{
class ChangeFlash : public juce::Component, public juce::Timer
{
public:
    static constexpr double kAreaMs = 1500.0;
    static constexpr double kGlideMs = 450.0;

    struct FlashArea
    {
        juce::Rectangle<int> bounds; // in the flash's own coordinates
        double delayMs = 0.0;        // after startMs
        bool marker = false;         // a fixed margin, a thinner line and a corner dot
    };
    struct KnobGlide
    {
        juce::Component::SafePointer<juce::Slider> slider;
        double from = 0.0, to = 0.0, delayMs = 0.0;
    };

    ChangeFlash();

    std::vector<FlashArea> areas;
    std::vector<KnobGlide> glides;
    double startMs = 0.0;
    juce::uint32 flashColour = 0xffc8db45;

    // Drops every entry, so the filler can append the next change's.
    void clear();
    // Covers `area` (the editor's bounds), shows the flash in front and starts the clock.
    void start (juce::Rectangle<int> area);

    void paint (juce::Graphics&) override;
    // Moves the glides, repaints, and stops once nothing runs.
    void timerCallback() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChangeFlash)
};
} // namespace quav::editorparts
