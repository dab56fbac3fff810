#pragma once

#include <juce_core/juce_core.h>

// The words a musician reads when a file did not become a sample. Most such files are
// damaged or not audio at all; a sound with more chunks than QUAV walks is neither, and
// calling it damaged would send the musician looking for a fault that is not there.
namespace quav
{
// "TOO MANY CHUNKS (OVER 4096)": the file's chunk list is longer than the opener walks.
juce::String tooManyChunksWords();

// True when `file` is a WAV or AIFF whose chunk list the opener refuses as too long. Reads
// at most the limit's worth of chunk headers. Any thread.
bool exceedsChunkLimit (const juce::File& file);

// What a status line says of a file that did not decode: the chunk limit in its own words,
// else "DECODE FAILED". Any thread.
juce::String decodeFailureWords (const juce::File& file);
} // namespace quav
