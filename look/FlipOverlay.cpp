/*
 * Draws one of two snapshots per frame, stretched to a width that depends on the time since start.
 * The timer asks for repaints and ends the run, and paint works out the frame from the clock, so a
 * dropped frame does not lengthen the turn.
 */
#include "look/FlipOverlay.h"

#include "editor/shell/EditorClock.h"

namespace quav::editorparts
{
namespace
{
constexpr juce::uint32 kBackdrop = 0xff0d0e10;
constexpr int kFrameMs = 16;
constexpr float kNarrowest = 0.02f; // the line the card turns through stays visible
} // namespace

FlipOverlay::FlipOverlay()
{
    setVisible (false);
    setAlwaysOnTop (true);
    setInterceptsMouseClicks (false, false);
}

void FlipOverlay::start (juce::Image from, juce::Image to, juce::Rectangle<int> area)
{
    fromImage = std::move (from);
    toImage = std::move (to);
    setBounds (area);
    setVisible (true);
    toFront (false);
    startMs = editorNowMs();
    startTimer (kFrameMs);
    repaint();
}

float FlipOverlay::imageWidthAt (double elapsedMs, float width) noexcept
{
    const double t = juce::jlimit (0.0, 1.0, elapsedMs / kTurnMs);
    // f falls from 1 to 0 and rises again, and s smooths it. At 80 of 320 ms, f and s are both
    // 0.5, half the width; at 160 ms s is 0 and kNarrowest leaves 16 of 800 pixels.
    const double f = t < 0.5 ? 1.0 - 2.0 * t : 2.0 * t - 1.0;
    const double s = f * f * (3.0 - 2.0 * f);
    return (float)std::max (s, (double)kNarrowest) * width;
}

void FlipOverlay::paint (juce::Graphics& g)
{
    const double elapsed = editorNowMs() - startMs;
    g.fillAll (juce::Colour (kBackdrop));
    // The images swap at the narrowest point, where the change shows least.
    const auto& image = elapsed / kTurnMs < 0.5 ? fromImage : toImage;
    if (! image.isValid())
        return;
    const float width = (float)getWidth();
    const float w = imageWidthAt (elapsed, width);
    g.drawImage (image, juce::Rectangle<float> ((width - w) / 2.0f, 0.0f, w, (float)getHeight()),
                 juce::RectanglePlacement::stretchToFit);
}

void FlipOverlay::timerCallback()
{
    repaint();
    if (editorNowMs() - startMs <= kHideAfterMs)
        return;
    stopTimer();
    setVisible (false);
    fromImage = {};
    toImage = {};
}
} // namespace quav::editorparts
