#include "processor/samples/MpegInfoTag.h"

#include <cstring>

namespace quav
{
namespace
{
constexpr juce::uint32 kFramesFieldFlag = 1;

juce::uint32 bigEndian32 (const juce::uint8* b) noexcept
{
    return (static_cast<juce::uint32> (b[0]) << 24) | (static_cast<juce::uint32> (b[1]) << 16) |
           (static_cast<juce::uint32> (b[2]) << 8) | static_cast<juce::uint32> (b[3]);
}
} // namespace

std::optional<juce::int64> mpegInfoTagFrameCount (const juce::uint8* frame, size_t size)
{
    if (frame == nullptr || size < 4 || frame[0] != 0xff || (frame[1] & 0xe0) != 0xe0)
        return std::nullopt;
    const int version = (frame[1] >> 3) & 3; // 3 = MPEG-1, 2 = MPEG-2, 0 = MPEG-2.5
    const int layerBits = (frame[1] >> 1) & 3;
    if (version == 1 || layerBits != 1)
        return std::nullopt;
    const bool withCrc = (frame[1] & 1) == 0;
    const bool mono = (frame[3] >> 6) == 3;
    // The tag sits where the frame's audio data would begin: after the header, the CRC
    // when there is one, and the side information.
    const size_t sideInfo = version == 3 ? (mono ? 17u : 32u) : (mono ? 9u : 17u);
    const size_t at = 4 + (withCrc ? 2u : 0u) + sideInfo;
    if (size < at + 8)
        return std::nullopt;
    const auto* tag = frame + at;
    if (std::memcmp (tag, "Xing", 4) != 0 && std::memcmp (tag, "Info", 4) != 0)
        return std::nullopt;
    if ((bigEndian32 (tag + 4) & kFramesFieldFlag) == 0 || size < at + 12)
        return std::nullopt;
    return static_cast<juce::int64> (bigEndian32 (tag + 8));
}
} // namespace quav
