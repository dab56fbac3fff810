#pragma once

#include "WholeFileReads.h"

#include <juce_graphics/juce_graphics.h>

// Every image a user chose, or a settings file names, is decoded through here. The
// framework's loaders allocate the whole picture from the size its header states, before a
// single pixel is read: a 9 KB PNG that claims 100000 x 100000 pixels ends the program. The
// stated size is read from the header first (PNG, JPEG and GIF, the kinds whose header can
// be checked; any other kind is refused) and a picture beyond the limits is never handed to
// a loader. Message thread or any thread that may decode images.
namespace quav::platform
{
inline constexpr int kMaxImageSide = 16384;
inline constexpr juce::int64 kMaxImagePixels = 64ll * 1000 * 1000;
// Status lines name the limits in these words.
inline constexpr const char* kImageLimitWords = "16384 PIXELS A SIDE, 64 MEGAPIXELS";

enum class ImageRefusal
{
    none,
    unreadable,  // the file read refused it (see `file`)
    unknownKind, // not a PNG, JPEG or GIF, or a header that states no size
    tooLarge     // the stated size is beyond the limits
};

struct ImageHeaderSize
{
    bool known = false;
    int width = 0, height = 0;
};

// The width and height the header of the encoded bytes states; unknown for other kinds or
// a header cut short. Reads only the bytes given, never past them.
ImageHeaderSize statedImageSize (const void* data, size_t numBytes);

// True when a picture of that size may be decoded.
bool imageSizeAllowed (int width, int height);

struct CheckedImage
{
    juce::Image image; // invalid unless refusal is none and the loader succeeded
    ImageRefusal refusal = ImageRefusal::none;
    ReadRefusal file = ReadRefusal::none;
    ImageHeaderSize stated;
};

// Reads the file (kImageFileCap), checks its stated size and only then decodes it.
CheckedImage loadCheckedImage (const juce::File& file);

// The words a status line appends for a picture refused for its size or for what its file
// is, e.g. "100000 x 100000 PIXELS, LIMIT 16384 PIXELS A SIDE, 64 MEGAPIXELS"; empty
// otherwise (a missing file, another kind, a loader that failed on a checked picture).
juce::String imageRefusalWords (const CheckedImage& result);
} // namespace quav::platform
