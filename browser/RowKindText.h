#pragma once

#include <juce_core/juce_core.h>

// What the file list says about a path named like a sample that is not an ordinary file:
// the kind of thing it is, in the preview area's own words, shown where an ordinary file's
// size goes. A FIFO's size would read "1 KB" and pass it off as a tiny sample.
namespace quav::browser
{
// "PIPE (FIFO)", "DEVICE", "LINK TO A DEVICE" or "NOT AN ORDINARY FILE"; empty for an
// ordinary file and for a path that is gone (its row only waits for the next rebuild).
// Reads only the attributes; any thread.
juce::String rowKindText (const juce::File& file);
} // namespace quav::browser
