#pragma once

// Chunks as a VST3 host hands them back to the plug-in: the processor's state followed by
// the framework wrapper's tail (8 zero bytes, a private block, the block's size as a 64-bit
// little-endian number, "JUCEPrivateData"). Good tails are written with the framework's own
// tree writer, as its wrapper writes them; the hostile ones are made byte by byte. Shared by
// the unit tests of the tail reader, the VST3 host test and the state fuzz target's seeds.

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace quav::test
{
inline constexpr std::size_t kChunkTailFrameBytes = 8 + 8 + 15; // padding, size, marker

// The private block as the wrapper writes it: the tree "JUCEPrivateData" with "Bypass".
inline juce::MemoryBlock frameworkPrivateBlock (const juce::var& bypass)
{
    juce::ValueTree privateData ("JUCEPrivateData");
    privateData.setProperty ("Bypass", bypass, nullptr);
    juce::MemoryOutputStream out;
    privateData.writeToStream (out);
    return out.getMemoryBlock();
}

// `state`, then the tail around `block`, whose size field says `declaredSize`.
inline juce::MemoryBlock withChunkTail (const juce::MemoryBlock& state, const juce::MemoryBlock& block,
                                        std::uint64_t declaredSize)
{
    juce::MemoryOutputStream out;
    out.write (state.getData(), state.getSize());
    out.writeInt64 (0);
    out.write (block.getData(), block.getSize());
    out.writeInt64 (static_cast<juce::int64> (declaredSize));
    out << "JUCEPrivateData";
    return out.getMemoryBlock();
}

inline juce::MemoryBlock withChunkTail (const juce::MemoryBlock& state, const juce::MemoryBlock& block)
{
    return withChunkTail (state, block, block.getSize());
}

// Blocks the framework's tree reader cannot survive or takes minutes over.
inline juce::MemoryBlock bytesOf (std::initializer_list<int> bytes, const char* prefix = nullptr)
{
    juce::MemoryOutputStream out;
    if (prefix != nullptr)
        out.write (prefix, std::strlen (prefix) + 1);
    for (auto b : bytes)
        out.writeByte (static_cast<char> (b));
    return out.getMemoryBlock();
}

// A tree nested `levels` deep, five bytes a level: each a type "a", no properties, one child.
inline juce::MemoryBlock deeplyNestedBlock (int levels)
{
    juce::MemoryOutputStream out;
    for (int i = 0; i < levels; ++i)
    {
        const char level[] = { 'a', 0, 0, 1, 1 };
        out.write (level, sizeof (level));
    }
    const char leaf[] = { 'a', 0, 0, 0 };
    out.write (leaf, sizeof (leaf));
    return out.getMemoryBlock();
}

// The largest count the framework's compressed integers hold: 4 bytes of 0x7fffffff.
inline juce::MemoryBlock hugePropertyCountBlock()
{
    return bytesOf ({ 4, 0xff, 0xff, 0xff, 0x7f }, "JUCEPrivateData");
}

// Room asked for 0x50000000 children (16 GB of pointers once the framework adds its half
// again; a larger count overflows its arithmetic and asks for nothing), then one child
// ("a", no properties, no children) stored in it.
inline juce::MemoryBlock hugeChildCountBlock()
{
    return bytesOf ({ 0, 4, 0, 0, 0, 0x50, 'a', 0, 0, 0 }, "JUCEPrivateData");
}

// "Bypass" holding a binary value of 2 GB that the block does not carry.
inline juce::MemoryBlock hugeBinaryValueBlock()
{
    return bytesOf ({ 1, 1, 'B', 'y', 'p', 'a', 's', 's', 0, 4, 0xff, 0xff, 0xff, 0x7f, 8 }, "JUCEPrivateData");
}

// A hostile tail after a state, and whether the size it declares lies inside the chunk.
struct HostileTail
{
    const char* name;
    juce::MemoryBlock block;
    // The size field: the block's own size when 0, else this value, or, when `pastChunk` is
    // set, that many bytes more than the chunk holds in front of the tail's frame.
    std::uint64_t declared;
    bool pastChunk;
};

inline std::vector<HostileTail> hostileTails()
{
    const auto good = frameworkPrivateBlock (true);
    return {
        { "size one byte past the chunk", good, 1, true },
        { "size far past the chunk", good, 1000000000, true },
        { "size 2^63", good, std::uint64_t { 1 } << 63, false },
        { "size wrapping below zero", good, ~std::uint64_t { 0 } - 22, false },
        { "size 2^64 - 1", good, ~std::uint64_t { 0 }, false },
        { "block nested 200,000 deep", deeplyNestedBlock (200000), 0, false },
        { "block with a huge property count", hugePropertyCountBlock(), 0, false },
        { "block with a huge child count", hugeChildCountBlock(), 0, false },
        { "block with a huge binary value", hugeBinaryValueBlock(), 0, false },
    };
}

// `state` followed by the hostile tail.
inline juce::MemoryBlock withHostileTail (const juce::MemoryBlock& state, const HostileTail& tail)
{
    std::uint64_t declared = tail.declared == 0 ? tail.block.getSize() : tail.declared;
    if (tail.pastChunk)
        declared = state.getSize() + tail.block.getSize() + tail.declared;
    return withChunkTail (state, tail.block, declared);
}
} // namespace quav::test
