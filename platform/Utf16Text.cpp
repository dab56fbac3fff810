/*
 * Turns the bytes of a UTF-16 file into a juce::String by way of a UTF-8 stream: the mark picks
 * the byte order, two bytes make each code unit, and surrogates are paired or replaced before they
 * are appended.
 */
#include "platform/Utf16Text.h"

namespace quav::platform
{
namespace
{
constexpr juce::juce_wchar kReplacement = 0xfffd;

bool isHighSurrogate (juce::uint32 unit)
{
    return unit >= 0xd800 && unit <= 0xdbff;
}

bool isLowSurrogate (juce::uint32 unit)
{
    return unit >= 0xdc00 && unit <= 0xdfff;
}
} // namespace

std::optional<juce::String> decodeUtf16WithMark (const void* data, size_t numBytes)
{
    const auto* bytes = static_cast<const juce::uint8*> (data);
    if (bytes == nullptr || numBytes < 2)
        return std::nullopt;
    const bool bigEndian = bytes[0] == 0xfe && bytes[1] == 0xff;
    if (! bigEndian && ! (bytes[0] == 0xff && bytes[1] == 0xfe))
        return std::nullopt;

    // Whole code units only: an odd last byte is looked at by no unit.
    const size_t end = numBytes - numBytes % 2;
    // Callers pass an even index below `end`, itself even, so the second byte is in bounds too.
    const auto unitAt = [bytes, bigEndian] (size_t i) -> juce::uint32
    {
        const juce::uint32 first = bytes[i], second = bytes[i + 1];
        return bigEndian ? (first << 8) | second : (second << 8) | first;
    };

    // Two bytes of input take at most three in UTF-8, hence one and a half times the size.
    juce::MemoryOutputStream text (numBytes + numBytes / 2 + 1);
    for (size_t i = 2; i < end; i += 2)
    {
        const auto unit = unitAt (i);
        if (unit == 0)
            return text.toUTF8();
        auto character = static_cast<juce::juce_wchar> (unit);
        if (isHighSurrogate (unit) && i + 2 < end && isLowSurrogate (unitAt (i + 2)))
        {
            // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
            character = static_cast<juce::juce_wchar> (0x10000 + ((unit - 0xd800) << 10) + (unitAt (i + 2) - 0xdc00));
            i += 2;
        }
        else if (isHighSurrogate (unit) || isLowSurrogate (unit))
        {
            character = kReplacement;
        }
        text.appendUTF8Char (character);
    }
    if (end != numBytes)
        text.appendUTF8Char (kReplacement);
    return text.toUTF8();
}
} // namespace quav::platform
