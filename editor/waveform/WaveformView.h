#pragma once

#include "look/TextPictures.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The waveform display's coordinates: positions 0..1 of the sample map onto the area less
// 5 pixels each side; amplitude 1 reaches 0.46 of the height from the centre line.
namespace quav::painting
{
struct WaveView
{
    juce::Rectangle<int> a;
    float x0 = 0.0f, span = 0.0f, cy = 0.0f, amp = 0.0f;

    float at (float position) const { return x0 + position * span; }
};

inline WaveView viewOf (juce::Rectangle<int> a)
{
    return { a, (float)a.getX() + 5.0f, (float)a.getWidth() - 10.0f, (float)(a.getY() + a.getHeight() / 2),
             0.46f * (float)a.getHeight() };
}

// The hint over the waveform while a file is dragged onto it. With no track selected there
// is no track to name: the drop goes to a pad.
inline juce::String dropHintText (int selectedTrack)
{
    return selectedTrack >= 0 && selectedTrack < 16 ? "DROP TO LOAD ON T" + juce::String (selectedTrack + 1)
                                                    : juce::String ("DROP ON A PAD");
}

inline void drawPanelText (juce::Graphics& g, const juce::String& s, juce::Rectangle<int> box, juce::Colour c,
                           const juce::Font& font, juce::Justification just, bool ellipsis = true)
{
    quav::look::drawText (g, s, font, c, box.toFloat(), just, ellipsis);
}
} // namespace quav::painting
