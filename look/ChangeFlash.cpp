/*
 * Plays the entries in areas and glides against a start time that start stamps, with a 16 ms
 * timer. The timer moves the sliders and decides when the run is over, while paint only reads the
 * areas. Both work from elapsed time and not from a tick count, so a late tick jumps ahead and the
 * run keeps its length. With no entries in place, the first tick ends the run.
 */
#include "look/ChangeFlash.h"

#include "editor/shell/EditorClock.h"
#include "look/QuavHardwareLookAndFeel.h"

#include <cmath>

namespace quav::editorparts
{
namespace
{
constexpr int kFrameMs = 16;
constexpr float kCorner = 5.0f;
} // namespace

ChangeFlash::ChangeFlash()
{
    setVisible (false);
    setInterceptsMouseClicks (false, false);
}

void ChangeFlash::clear()
{
    areas.clear();
    glides.clear();
}

void ChangeFlash::start (juce::Rectangle<int> area)
{
    setBounds (area);
    setVisible (true);
    toFront (false);
    startMs = editorNowMs();
    startTimer (kFrameMs);
    repaint();
}

void ChangeFlash::timerCallback()
{
    const double elapsed = editorNowMs() - startMs;
    bool running = false;
    for (auto& glide : glides)
    {
        // The pointer turns null when its slider is deleted; such a glide no longer keeps the
        // timer running.
        auto* slider = glide.slider.getComponent();
        if (slider == nullptr)
            continue;
        // Negative while the delay lasts, so it clamps to 0 and the slider stays untouched.
        // Halfway, 225 ms after the delay, g is 0.5 and eased 0.875: quick at first, then
        // settling.
        const double g = juce::jlimit (0.0, 1.0, (elapsed - glide.delayMs) / kGlideMs);
        if (g > 0.0)
        {
            const double eased = 1.0 - std::pow (1.0 - g, 3.0);
            slider->setValue (glide.from + (glide.to - glide.from) * eased, juce::dontSendNotification);
        }
        running = running || g < 1.0;
    }
    for (const auto& area : areas)
        running = running || elapsed < area.delayMs + kAreaMs;
    repaint();
    if (running)
        return;
    stopTimer();
    clear();
    setVisible (false);
}

void ChangeFlash::paint (juce::Graphics& g)
{
    const double elapsed = editorNowMs() - startMs;
    const juce::Colour colour (flashColour);
    for (const auto& area : areas)
    {
        const double d = (elapsed - area.delayMs) / kAreaMs;
        if (d < 0.0 || d > 1.0)
            continue;
        // Full at d = 0.125, which is 187.5 ms into the 1500.
        const double fadeIn = std::min (8.0 * d, 1.0);
        const double a = fadeIn * std::pow (1.0 - d, 1.6);
        // A plain frame starts wide of its area and tightens as it fades in.
        const float grow = area.marker ? 2.0f : (float)(3.0 + 3.0 * (1.0 - fadeIn));
        auto r = area.bounds.toFloat().expanded (grow);
        r.setSize (std::max (r.getWidth(), 0.0f), std::max (r.getHeight(), 0.0f));

        g.setColour (colour.withAlpha (quav::look::alphaByte (a * 0.16)));
        g.fillRoundedRectangle (r, kCorner);
        const auto line = colour.withAlpha (quav::look::alphaByte (a * 0.95));
        g.setColour (line);
        g.drawRoundedRectangle (r, kCorner, area.marker ? 1.5f : 2.0f);
        if (area.marker)
            g.fillEllipse (r.getRight() - 9.0f, r.getY() + 3.0f, 6.0f, 6.0f);
    }
}
} // namespace quav::editorparts
