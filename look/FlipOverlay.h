#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The turn between the front panel and the back panel: the view being left squeezes to a
// vertical line and the new one opens out of it, like a card turned on its vertical axis.
// It lets clicks through to what lies below and hides itself when the turn is done. Times
// come from the editor clock. Message thread only.
namespace quav::editorparts
{
class FlipOverlay : public juce::Component, public juce::Timer
{
public:
    static constexpr double kTurnMs = 320.0;
    static constexpr double kHideAfterMs = 330.0;

    FlipOverlay();

    juce::Image fromImage, toImage;
    double startMs = 0.0;

    // Starts a turn over `area` (in the parent's coordinates) from one view's snapshot to the
    // other's; a turn already running is replaced and its clock restarts.
    void start (juce::Image from, juce::Image to, juce::Rectangle<int> area);

    // The drawn width of the current image at a time into the turn, in pixels of `width`.
    static float imageWidthAt (double elapsedMs, float width) noexcept;

    void paint (juce::Graphics&) override;
    // Repaints; once past the hide time it stops, hides and lets go of both images.
    void timerCallback() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FlipOverlay)
};
} // namespace quav::editorparts
