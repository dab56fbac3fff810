#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The fade lengths SMOOTH offers at the edges of a track's playback window.
namespace quav::smoothing
{
struct Length
{
    float ms;
    const char* text;
};
inline constexpr Length kLengths[] = { { 1.0f, "1 ms  -  keeps every transient" },
                                       { 3.0f, "3 ms  -  tight (default)" },
                                       { 10.0f, "10 ms  -  soft" },
                                       { 30.0f, "30 ms  -  gentle, for pads and loops" } };

// The menu for a track (0..15, or none) whose current length is current ms; item id n is
// the n-th length, ticked when it is the current one.
juce::PopupMenu lengthMenu (int track, float current);
} // namespace quav::smoothing
