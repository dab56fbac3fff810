// Guards the reading of the tail the framework's VST3 wrapper appends to a chunk: a size
// past the chunk must not send the reader outside it nor hand the processor more bytes
// than there are, a private block of any form but the wrapper's own must be left unread
// (a deep or huge-count block ends or hangs the framework's own tree reader), and the
// wrapper's own tail must still give its bypass flag and cut cleanly off the state.
#include "shells/PluginChunkTail.h"
#include "support/ChunkTails.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

using namespace quav;

namespace
{
// Stands in for a processor's state: what is in front of the tail.
juce::MemoryBlock someState()
{
    juce::MemoryBlock state;
    for (int i = 0; i < 40; ++i)
        state.append ("VC2!", 4);
    return state;
}

juce::MemoryBlock treeBlock (const juce::ValueTree& tree)
{
    juce::MemoryOutputStream out;
    tree.writeToStream (out);
    return out.getMemoryBlock();
}

juce::MemoryBlock withTwoProperties()
{
    juce::ValueTree tree ("JUCEPrivateData");
    tree.setProperty ("Bypass", true, nullptr);
    tree.setProperty ("Other", 1, nullptr);
    return treeBlock (tree);
}

juce::MemoryBlock withChild()
{
    juce::ValueTree tree ("JUCEPrivateData");
    tree.setProperty ("Bypass", true, nullptr);
    tree.appendChild (juce::ValueTree ("a"), nullptr);
    return treeBlock (tree);
}

juce::MemoryBlock ofType (const char* type, const juce::var& bypass)
{
    juce::ValueTree tree (type);
    tree.setProperty ("Bypass", bypass, nullptr);
    return treeBlock (tree);
}

juce::MemoryBlock withTrailingByte()
{
    auto block = test::frameworkPrivateBlock (true);
    block.append ("", 1);
    return block;
}

juce::MemoryBlock cutShort()
{
    auto block = test::frameworkPrivateBlock (true);
    block.setSize (block.getSize() - 1);
    return block;
}

// A block whose bytes in front of the wrapper's form are right but which is too big for one.
juce::MemoryBlock oversized()
{
    auto block = test::frameworkPrivateBlock (true);
    block.setSize (chunk_tail::kMaxPrivateBlockBytes + 1, true);
    return block;
}

struct SoundTail
{
    const char* name;
    juce::MemoryBlock block;
    std::optional<bool> bypass; // the flag taken, or none when the block is left unread
};

std::vector<SoundTail> fittingTails()
{
    return {
        { "the wrapper's block, bypass on", test::frameworkPrivateBlock (true), true },
        { "the wrapper's block, bypass off", test::frameworkPrivateBlock (false), false },
        { "an int flag of 1", test::frameworkPrivateBlock (1), true },
        { "an int flag of 0", test::frameworkPrivateBlock (0), false },
        { "an int flag of -2", test::frameworkPrivateBlock (-2), true },
        { "an empty block", {}, std::nullopt },
        { "a string flag", test::frameworkPrivateBlock ("1"), std::nullopt },
        { "a double flag", test::frameworkPrivateBlock (1.0), std::nullopt },
        { "two properties", withTwoProperties(), std::nullopt },
        { "a child", withChild(), std::nullopt },
        { "another type name", ofType ("JUCEPrivateDatb", true), std::nullopt },
        { "a byte after the block", withTrailingByte(), std::nullopt },
        { "a block cut short", cutShort(), std::nullopt },
        { "a block past the size the wrapper writes", oversized(), std::nullopt },
        { "a block nested 200,000 deep", test::deeplyNestedBlock (200000), std::nullopt },
        { "a huge property count", test::hugePropertyCountBlock(), std::nullopt },
        { "a huge child count", test::hugeChildCountBlock(), std::nullopt },
        { "a huge binary value", test::hugeBinaryValueBlock(), std::nullopt },
    };
}
} // namespace

// A tail whose size fits is always cut off; only the wrapper's own form gives a flag.
TEST (PluginChunkTail, FittingTailIsCutAndOnlyTheWrappersBlockGivesTheFlag)
{
    const auto state = someState();
    for (const auto& c : fittingTails())
    {
        SCOPED_TRACE (c.name);
        const auto chunk = test::withChunkTail (state, c.block);
        const auto tail = readPluginChunkTail (chunk.getData(), chunk.getSize());
        EXPECT_EQ (tail.processorBytes, state.getSize());
        EXPECT_EQ (tail.hasBypass, c.bypass.has_value());
        if (c.bypass.has_value())
        {
            EXPECT_EQ (tail.bypass, *c.bypass);
        }
    }
}

// The wrapper's own tail, written by the framework's writer, is 31 bytes around a 29-byte
// block (33 with an int flag), well inside the reader's bound.
TEST (PluginChunkTail, WrappersOwnBlockIsWithinTheBound)
{
    EXPECT_EQ (test::frameworkPrivateBlock (true).getSize(), 29u);
    EXPECT_EQ (test::frameworkPrivateBlock (1).getSize(), 33u);
    EXPECT_LE (test::frameworkPrivateBlock (1).getSize(), chunk_tail::kMaxPrivateBlockBytes);
    EXPECT_EQ (test::kChunkTailFrameBytes, chunk_tail::kFrameBytes);
}

// A size that does not fit inside the chunk leaves the tail unread: the processor gets the
// chunk as it is, never more, and no flag is taken.
TEST (PluginChunkTail, SizePastTheChunkLeavesTheTailUnread)
{
    const auto state = someState();
    const auto block = test::frameworkPrivateBlock (true);
    const std::uint64_t room = state.getSize() + block.getSize();
    const std::uint64_t sizes[] = { room + 1,
                                    room + 1000,
                                    1000000000,
                                    std::uint64_t { 1 } << 32,
                                    std::uint64_t { 1 } << 63,
                                    ~std::uint64_t { 0 } - 22,
                                    ~std::uint64_t { 0 } - 30,
                                    ~std::uint64_t { 0 } };
    for (const auto size : sizes)
    {
        SCOPED_TRACE (std::to_string (size));
        const auto chunk = test::withChunkTail (state, block, size);
        const auto tail = readPluginChunkTail (chunk.getData(), chunk.getSize());
        EXPECT_EQ (tail.processorBytes, chunk.getSize());
        EXPECT_FALSE (tail.hasBypass);
    }

    // The largest size that fits still reads: the block then starts at the chunk's start.
    const auto exact = test::withChunkTail ({}, block);
    const auto tail = readPluginChunkTail (exact.getData(), exact.getSize());
    EXPECT_EQ (tail.processorBytes, 0u);
    EXPECT_TRUE (tail.hasBypass && tail.bypass);
}

// Chunks without a whole tail go to the processor whole: no marker, a marker too near the
// start for a tail's frame, a marker that differs in its last letter, nothing at all.
TEST (PluginChunkTail, ChunkWithoutATailGoesWhole)
{
    const auto state = someState();
    auto noMarker = test::withChunkTail (state, test::frameworkPrivateBlock (true));
    static_cast<char*> (noMarker.getData())[noMarker.getSize() - 1] = 'b';

    juce::MemoryBlock shortChunk;
    shortChunk.append ("12345678", 8);
    shortChunk.append ("\0\0\0\0\0\0\0\0", 8);
    shortChunk.append ("JUCEPrivateData", 15);
    shortChunk.removeSection (0, 1); // 30 bytes: one short of a frame

    for (const auto* chunk : std::initializer_list<const juce::MemoryBlock*> { &state, &noMarker, &shortChunk })
    {
        const auto tail = readPluginChunkTail (chunk->getData(), chunk->getSize());
        EXPECT_EQ (tail.processorBytes, chunk->getSize());
        EXPECT_FALSE (tail.hasBypass);
    }
    EXPECT_EQ (readPluginChunkTail (nullptr, 100).processorBytes, 0u);
    EXPECT_EQ (readPluginChunkTail (state.getData(), 0).processorBytes, 0u);
}

// The hostile tails the VST3 host test sends through the bundle: each leaves the state's
// bytes to the processor (all of the chunk when the size does not fit) and takes no flag.
TEST (PluginChunkTail, HostileTailsGiveNoFlagAndNoMoreThanTheChunk)
{
    const auto state = someState();
    for (const auto& hostile : test::hostileTails())
    {
        SCOPED_TRACE (hostile.name);
        const auto chunk = test::withHostileTail (state, hostile);
        const auto tail = readPluginChunkTail (chunk.getData(), chunk.getSize());
        EXPECT_LE (tail.processorBytes, chunk.getSize());
        EXPECT_GE (tail.processorBytes, state.getSize());
        EXPECT_FALSE (tail.hasBypass);
    }
}
