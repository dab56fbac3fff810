#pragma once

// The tail the framework's VST3 wrapper appends to the plug-in's state, read back without
// trusting it. The wrapper saves a chunk as
//
//     [the processor's own state] [8 zero bytes] [private block] [block size] "JUCEPrivateData"
//
// where the block size is a little-endian 64-bit number and the private block is the
// framework's serialised tree "JUCEPrivateData" holding one property, "Bypass". A host
// hands any bytes back, so the size is checked against the chunk and the block is read
// only in the one small form the wrapper writes, by a bounded reader with no recursion and
// no allocation: a size past the chunk or a block of any other shape can neither send the
// wrapper outside the chunk nor hand the processor more bytes than the chunk holds.
//
// Plain C++ with no framework types, so that the patched wrapper (see patches/) includes it
// as it stands and the fuzz target and tests read chunks through the very same code.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace quav
{
struct PluginChunkTail
{
    // How many bytes from the chunk's start belong to the processor's own state.
    std::size_t processorBytes = 0;
    // The private block was sound and gave the bypass flag.
    bool hasBypass = false;
    bool bypass = false;
};

namespace chunk_tail
{
inline constexpr char kMarker[] = "JUCEPrivateData";
inline constexpr std::size_t kMarkerBytes = sizeof (kMarker) - 1;
inline constexpr std::size_t kSizeFieldBytes = 8;
inline constexpr std::size_t kPaddingBytes = 8;
// What surrounds the private block: the padding before it, its size and the marker after.
inline constexpr std::size_t kFrameBytes = kPaddingBytes + kSizeFieldBytes + kMarkerBytes;
// The block the wrapper writes is 29 bytes (33 with an int flag); anything much larger
// is not one of its blocks.
inline constexpr std::size_t kMaxPrivateBlockBytes = 64;

// The value markers of the framework's serialised values that a flag may take.
inline constexpr unsigned char kVarInt = 1;
inline constexpr unsigned char kVarTrue = 2;
inline constexpr unsigned char kVarFalse = 3;

// Reads the private block in the exact form the wrapper writes it: the type name and its
// terminating zero, a property count of 1 ({1, 1} in the framework's compressed integers),
// "Bypass" with a bool or 32-bit int value, and no children, ending where the block ends.
// Gives false for anything else, leaving `bypass` alone.
inline bool readPrivateBlock (const unsigned char* block, std::size_t size, bool& bypass) noexcept
{
    std::size_t at = 0;
    const auto take = [&] (const void* expected, std::size_t n) noexcept
    {
        if (size - at < n || std::memcmp (block + at, expected, n) != 0)
            return false;
        at += n;
        return true;
    };

    static constexpr unsigned char kOneProperty[] = { 1, 1 };
    static constexpr unsigned char kNoChildren[] = { 0 };
    if (size > kMaxPrivateBlockBytes || ! take (kMarker, kMarkerBytes + 1) ||
        ! take (kOneProperty, sizeof (kOneProperty)) || ! take ("Bypass", sizeof ("Bypass")))
        return false;

    // The value: its size as a compressed integer, then the marker and its payload.
    bool flag = false;
    static constexpr unsigned char kBoolSize[] = { 1, 1 };
    static constexpr unsigned char kIntSize[] = { 1, 5 };
    if (take (kBoolSize, sizeof (kBoolSize)))
    {
        if (size - at < 1 || (block[at] != kVarTrue && block[at] != kVarFalse))
            return false;
        flag = block[at] == kVarTrue;
        at += 1;
    }
    else if (take (kIntSize, sizeof (kIntSize)))
    {
        if (size - at < 5 || block[at] != kVarInt)
            return false;
        flag = (block[at + 1] | block[at + 2] | block[at + 3] | block[at + 4]) != 0;
        at += 5;
    }
    else
    {
        return false;
    }

    if (! take (kNoChildren, sizeof (kNoChildren)) || at != size)
        return false;
    bypass = flag;
    return true;
}
} // namespace chunk_tail

// Splits a chunk a host hands back into the processor's part and the wrapper's tail.
// A chunk without the marker at its end goes to the processor whole. When the marker is
// there but the size before it does not fit inside the chunk, the tail is left unread and
// the processor still gets the whole chunk: that is what a chunk without a tail gets, and
// the processor's reader checks its own header and length, so bytes after a good state are
// ignored and a state whose tail was damaged still loads. When the size fits, the tail is
// cut off, and the bypass flag is taken only from a block of the wrapper's own form.
inline PluginChunkTail readPluginChunkTail (const void* data, std::size_t size) noexcept
{
    PluginChunkTail tail;
    if (data == nullptr)
        return tail;
    tail.processorBytes = size;

    using namespace chunk_tail;
    const auto* bytes = static_cast<const unsigned char*> (data);
    if (size < kFrameBytes || std::memcmp (bytes + size - kMarkerBytes, kMarker, kMarkerBytes) != 0)
        return tail;

    std::uint64_t blockSize = 0;
    const auto* sizeField = bytes + size - kMarkerBytes - kSizeFieldBytes;
    for (std::size_t i = kSizeFieldBytes; i-- > 0;)
        blockSize = (blockSize << 8) | sizeField[i];
    if (blockSize > size - kFrameBytes)
        return tail;

    tail.processorBytes = size - kFrameBytes - static_cast<std::size_t> (blockSize);
    const auto* block = bytes + tail.processorBytes + kPaddingBytes;
    tail.hasBypass = readPrivateBlock (block, static_cast<std::size_t> (blockSize), tail.bypass);
    return tail;
}
} // namespace quav
