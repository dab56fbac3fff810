#include "processor/samples/MpegFrames.h"

#include <algorithm>
#include <array>
#include <optional>

namespace quav
{
namespace
{
// Enough for the zero padding some encoders leave, the stretch searched and kMpegFramesInRun
// of the longest frames (Layer II at 384 kbit/s and 32 kHz: 1728 bytes).
constexpr size_t kWindowBytes = 32 * 1024 + kMpegSearchBytes;
// Tags stepped over before the audio; a file with more is not what a tagger writes.
constexpr int kMaxId3v2Tags = 8;
constexpr juce::int64 kId3v1Bytes = 128;

struct FrameHeader
{
    int version = 0;    // the header's two version bits: 0 = 2.5, 2 = 2, 3 = 1
    int layer = 0;      // 1, 2 or 3
    int sampleRate = 0; // Hz
    int length = 0;     // bytes, header included
};

// Kilobits per second by bit-rate index 1..14; index 0 ("free") and 15 ("bad") are refused.
constexpr std::array<std::array<int, 15>, 5> kBitRates { {
    { 0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448 }, // MPEG-1 Layer I
    { 0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384 },    // MPEG-1 Layer II
    { 0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320 },     // MPEG-1 Layer III
    { 0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256 },    // MPEG-2/2.5 Layer I
    { 0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160 },         // MPEG-2/2.5 Layer II, III
} };
constexpr std::array<int, 3> kMpeg1Rates { 44100, 48000, 32000 };

std::optional<FrameHeader> readFrameHeader (const juce::uint8* h) noexcept
{
    if (h[0] != 0xff || (h[1] & 0xe0) != 0xe0)
        return std::nullopt;
    FrameHeader f;
    f.version = (h[1] >> 3) & 3;
    const int layerBits = (h[1] >> 1) & 3;
    const int rateIndex = (h[2] >> 4) & 0xf;
    const int sampleRateIndex = (h[2] >> 2) & 3;
    const int padding = (h[2] >> 1) & 1;
    const int emphasis = h[3] & 3;
    if (f.version == 1 || layerBits == 0 || rateIndex == 0 || rateIndex == 15 || sampleRateIndex == 3 ||
        emphasis == 2)
        return std::nullopt;

    f.layer = 4 - layerBits;
    const bool mpeg1 = f.version == 3;
    const int shift = mpeg1 ? 0 : (f.version == 2 ? 1 : 2);
    f.sampleRate = kMpeg1Rates[static_cast<size_t> (sampleRateIndex)] >> shift;
    const size_t table = mpeg1 ? static_cast<size_t> (f.layer - 1) : (f.layer == 1 ? 3u : 4u);
    const int bitRate = kBitRates[table][static_cast<size_t> (rateIndex)] * 1000;

    if (f.layer == 1)
        f.length = (12 * bitRate / f.sampleRate + padding) * 4;
    else if (f.layer == 3 && ! mpeg1)
        f.length = 72 * bitRate / f.sampleRate + padding;
    else
        f.length = 144 * bitRate / f.sampleRate + padding;
    return f.length > 4 ? std::optional<FrameHeader> (f) : std::nullopt;
}

bool sameStream (const FrameHeader& a, const FrameHeader& b) noexcept
{
    return a.version == b.version && a.layer == b.layer && a.sampleRate == b.sampleRate;
}

// The bytes an ID3v2 tag at the start takes (header, body and footer), or 0 when the start
// is not a valid tag header.
juce::int64 id3v2TagBytes (const juce::uint8* h) noexcept
{
    if (h[0] != 'I' || h[1] != 'D' || h[2] != '3' || h[3] < 2 || h[3] > 4 || h[4] == 0xff)
        return 0;
    if ((h[6] | h[7] | h[8] | h[9]) & 0x80)
        return 0;
    const juce::int64 body = (static_cast<juce::int64> (h[6]) << 21) | (static_cast<juce::int64> (h[7]) << 14) |
                             (static_cast<juce::int64> (h[8]) << 7) | static_cast<juce::int64> (h[9]);
    const bool footer = h[3] == 4 && (h[5] & 0x10) != 0;
    return 10 + body + (footer ? 10 : 0);
}
// Whether a run of frames begins exactly at `at`.
bool runStartsAt (const juce::uint8* bytes, size_t size, juce::int64 streamBytes, size_t at)
{
    std::optional<FrameHeader> first;
    int frames = 0;
    while (frames < kMpegFramesInRun && at + 4 <= size)
    {
        const auto header = readFrameHeader (bytes + at);
        if (! header || (first && ! sameStream (*first, *header)))
            break;
        if (! first)
            first = header;
        ++frames;
        at += static_cast<size_t> (header->length);
    }
    if (frames >= kMpegFramesInRun)
        return true;

    // A file too short for a full run: its frames must fill it exactly.
    const auto end = static_cast<juce::int64> (at);
    const bool endsAtTrailer = end + kId3v1Bytes == streamBytes && at + 3 <= size && bytes[at] == 'T' &&
                               bytes[at + 1] == 'A' && bytes[at + 2] == 'G';
    return frames >= 2 && (end == streamBytes || endsAtTrailer);
}

size_t leadingZeros (const juce::uint8* bytes, size_t size) noexcept
{
    size_t at = 0;
    while (at < size && bytes[at] == 0)
        ++at;
    return at;
}
} // namespace

bool startsWithMpegFrameRun (const juce::uint8* bytes, size_t size, juce::int64 streamBytes)
{
    if (bytes == nullptr || streamBytes <= 0)
        return false;
    size = std::min (size, static_cast<size_t> (streamBytes));
    return runStartsAt (bytes, size, streamBytes, leadingZeros (bytes, size));
}

std::optional<size_t> findMpegFrameRun (const juce::uint8* bytes, size_t size, juce::int64 streamBytes)
{
    if (bytes == nullptr || streamBytes <= 0)
        return std::nullopt;
    size = std::min (size, static_cast<size_t> (streamBytes));
    const size_t from = leadingZeros (bytes, size);
    const size_t to = std::min (size, from + kMpegSearchBytes);
    for (size_t at = from; at < to; ++at)
        if (bytes[at] == 0xff && runStartsAt (bytes, size, streamBytes, at))
            return at;
    return std::nullopt;
}

std::optional<juce::int64> findMpegAudioStart (const juce::File& file)
{
    juce::FileInputStream stream (file);
    if (stream.failedToOpen())
        return std::nullopt;
    const juce::int64 fileBytes = stream.getTotalLength();

    juce::int64 audioStart = 0;
    for (int tags = 0; tags < kMaxId3v2Tags; ++tags)
    {
        std::array<juce::uint8, 10> head {};
        if (! stream.setPosition (audioStart) ||
            stream.read (head.data(), static_cast<int> (head.size())) != static_cast<int> (head.size()))
            return std::nullopt;
        const juce::int64 tagBytes = id3v2TagBytes (head.data());
        if (tagBytes == 0)
            break;
        audioStart += tagBytes;
    }
    if (audioStart >= fileBytes || ! stream.setPosition (audioStart))
        return std::nullopt;

    juce::HeapBlock<juce::uint8> window (kWindowBytes);
    const int got = stream.read (window.get(), static_cast<int> (kWindowBytes));
    if (got <= 0)
        return std::nullopt;
    const auto run = findMpegFrameRun (window.get(), static_cast<size_t> (got), fileBytes - audioStart);
    if (! run)
        return std::nullopt;
    return audioStart + static_cast<juce::int64> (*run);
}

bool fileHoldsMpegFrameRun (const juce::File& file)
{
    return findMpegAudioStart (file).has_value();
}
} // namespace quav
