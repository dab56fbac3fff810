#pragma once

#include <juce_core/juce_core.h>

namespace quav::files
{
// True when both are files that open and hold exactly the same bytes. Reads both in chunks, so a
// large sample costs no more memory than a small one; a file that cannot be opened is never
// the same as anything. Any thread but the audio thread.
bool sameBytes (const juce::File& a, const juce::File& b);
} // namespace quav::files
