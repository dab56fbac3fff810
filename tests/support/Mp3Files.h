#pragma once

#include <juce_core/juce_core.h>

// MP3 files made by the tests themselves with the LAME encoder (installed by
// scripts/install-deps.sh), and the shapes real MP3 files take on a user's disk.
namespace quav::test
{
// The encoder's path, or an empty file when it is not installed.
juce::File lameEncoder();

// Encodes `wav` into `mp3` with LAME and the given options (for example "-b", "128").
// False when the encoder is missing or fails.
bool encodeMp3 (const juce::File& wav, const juce::File& mp3, const juce::StringArray& options);

// An ID3v2.3 tag holding one title frame, with `padding` zero bytes after it.
juce::MemoryBlock id3v2Tag (const juce::String& title, int padding = 0);

// Writes `parts` one after the other as `file`.
bool writeJoined (const juce::File& file, const juce::Array<juce::MemoryBlock>& parts);
} // namespace quav::test
