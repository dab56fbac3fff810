#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// Text files saved as UTF-16 (as some Windows editors save them) behind their byte-order mark.
// The framework's decoding turns each half of a surrogate pair into a character of its own,
// which no reader takes as UTF-8 any more: every accent in such a file then read as
// Windows-1252 bytes, and was saved so. Any thread.
namespace quav::platform
{
// The characters UTF-16 text holds, when the bytes begin with its byte-order mark (FF FE
// little-endian or FE FF big-endian); nothing otherwise. Surrogate pairs are joined; a
// surrogate without its partner, and a last byte that is half a code unit, each read as
// U+FFFD. The text ends at a zero code unit, as a string does. Reads no byte past `numBytes`.
std::optional<juce::String> decodeUtf16WithMark (const void* data, size_t numBytes);
} // namespace quav::platform
