#include "ImageChecks.h"

#include <cstring>
#include <new>

namespace quav::platform
{
namespace
{
int bigEndian16 (const juce::uint8* p) noexcept
{
    return (p[0] << 8) | p[1];
}

juce::int64 bigEndian32 (const juce::uint8* p) noexcept
{
    return ((juce::int64)p[0] << 24) | ((juce::int64)p[1] << 16) | ((juce::int64)p[2] << 8) | (juce::int64)p[3];
}

int littleEndian16 (const juce::uint8* p) noexcept
{
    return p[0] | (p[1] << 8);
}

ImageHeaderSize known (juce::int64 width, juce::int64 height)
{
    ImageHeaderSize s;
    s.known = true;
    // Kept within int: anything this large is refused anyway.
    s.width = static_cast<int> (juce::jlimit<juce::int64> (0, 0x7fffffff, width));
    s.height = static_cast<int> (juce::jlimit<juce::int64> (0, 0x7fffffff, height));
    return s;
}

ImageHeaderSize pngSize (const juce::uint8* b, size_t n)
{
    // Signature, then the first chunk, which must be IHDR: length, type, width, height.
    if (n < 24 || std::memcmp (b + 12, "IHDR", 4) != 0)
        return {};
    return known (bigEndian32 (b + 16), bigEndian32 (b + 20));
}

bool isJpegFrameMarker (int m) noexcept
{
    // Start-of-frame markers of every coding; C4 (tables), C8 (reserved) and CC (tables)
    // are not frames.
    return m >= 0xc0 && m <= 0xcf && m != 0xc4 && m != 0xc8 && m != 0xcc;
}

ImageHeaderSize jpegSize (const juce::uint8* b, size_t n)
{
    size_t at = 2;
    while (at + 4 <= n)
    {
        if (b[at] != 0xff)
            return {};
        // Fill bytes may pad a marker.
        while (at < n && b[at] == 0xff)
            ++at;
        if (at >= n)
            return {};
        const int marker = b[at++];
        if (marker == 0xd8 || marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7))
            continue; // no segment follows
        if (marker == 0xd9 || marker == 0xda)
            return {}; // end of image or scan data before any frame header
        if (at + 2 > n)
            return {};
        const int length = bigEndian16 (b + at);
        if (length < 2)
            return {};
        if (isJpegFrameMarker (marker))
        {
            // Length, precision, height, width. A height of 0 is stated later, in the scan:
            // that cannot be checked before decoding.
            if (at + 7 > n)
                return {};
            const int height = bigEndian16 (b + at + 3);
            const int width = bigEndian16 (b + at + 5);
            return height > 0 ? known (width, height) : ImageHeaderSize {};
        }
        at += static_cast<size_t> (length);
    }
    return {};
}

ImageHeaderSize gifSize (const juce::uint8* b, size_t n)
{
    // The decoder sizes its picture from the first image descriptor, after the screen
    // descriptor, its colour table and any extension blocks.
    if (n < 13)
        return {};
    size_t at = 13;
    if ((b[10] & 0x80) != 0)
        at += 3u * (2u << (b[10] & 7));
    while (at < n)
    {
        const auto block = b[at++];
        if (block == ',')
        {
            if (at + 8 > n)
                return {};
            return known (littleEndian16 (b + at + 4), littleEndian16 (b + at + 6));
        }
        if (block != '!' || at >= n)
            return {};
        ++at; // the extension's label
        while (at < n && b[at] != 0)
            at += 1u + b[at];
        ++at; // the terminating empty sub-block
    }
    return {};
}
} // namespace

ImageHeaderSize statedImageSize (const void* data, size_t numBytes)
{
    if (data == nullptr)
        return {};
    const auto* b = static_cast<const juce::uint8*> (data);
    static constexpr juce::uint8 pngSignature[] = { 0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a };
    if (numBytes >= 8 && std::memcmp (b, pngSignature, 8) == 0)
        return pngSize (b, numBytes);
    if (numBytes >= 3 && b[0] == 0xff && b[1] == 0xd8 && b[2] == 0xff)
        return jpegSize (b, numBytes);
    if (numBytes >= 6 && (std::memcmp (b, "GIF87a", 6) == 0 || std::memcmp (b, "GIF89a", 6) == 0))
        return gifSize (b, numBytes);
    return {};
}

bool imageSizeAllowed (int width, int height)
{
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           (juce::int64)width * (juce::int64)height <= kMaxImagePixels;
}

CheckedImage loadCheckedImage (const juce::File& file)
{
    CheckedImage result;
    juce::MemoryBlock bytes;
    result.file = readWholeFile (file, kImageFileCap, bytes);
    if (result.file != ReadRefusal::none)
    {
        result.refusal = ImageRefusal::unreadable;
        return result;
    }
    result.stated = statedImageSize (bytes.getData(), bytes.getSize());
    if (! result.stated.known)
    {
        result.refusal = ImageRefusal::unknownKind;
        return result;
    }
    if (! imageSizeAllowed (result.stated.width, result.stated.height))
    {
        result.refusal = ImageRefusal::tooLarge;
        return result;
    }
    try
    {
        result.image = juce::ImageFileFormat::loadFrom (bytes.getData(), bytes.getSize());
    }
    catch (const std::bad_alloc&)
    {
        result.image = {};
    }
    // A loader may take a size from elsewhere than the header that was checked.
    if (result.image.isValid() && ! imageSizeAllowed (result.image.getWidth(), result.image.getHeight()))
        result.image = {};
    return result;
}

juce::String imageRefusalWords (const CheckedImage& result)
{
    switch (result.refusal)
    {
        case ImageRefusal::none: return {};
        // A missing or unreadable file, or one of another kind, is what "could not read"
        // already says; only a file refused for what it is gets words of its own.
        case ImageRefusal::unreadable:
            return refusalSuffix (result.file, kImageFileCap).fromFirstOccurrenceOf ("  |  ", false, false);
        case ImageRefusal::unknownKind: return {};
        case ImageRefusal::tooLarge:
            return juce::String (result.stated.width) + " x " + juce::String (result.stated.height) +
                   " PIXELS, LIMIT " + kImageLimitWords;
    }
    return {};
}
} // namespace quav::platform
