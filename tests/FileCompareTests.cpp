// Guards the byte comparison that decides whether a sample is already in a folder (sorting
// into types, copying a sound's or kit's samples): files that differ only past the first
// read chunk or in their last byte taken for the same, a missing or unreadable file taken
// for a copy, and a file not the same as itself.
#include "state/FileCompare.h"
#include "tests/support/TestAudioFiles.h"

#include <gtest/gtest.h>

using quav::test::TempFolder;

namespace
{
juce::MemoryBlock pattern (size_t size)
{
    juce::MemoryBlock bytes (size);
    for (size_t i = 0; i < size; ++i)
        static_cast<char*> (bytes.getData())[i] = static_cast<char> ((i * 31 + 7) & 0xff);
    return bytes;
}

juce::File write (const TempFolder& temp, const juce::String& name, const juce::MemoryBlock& bytes)
{
    const auto file = temp.file (name);
    // (replaceWithData deletes the file for no bytes.)
    juce::FileOutputStream out (file);
    EXPECT_TRUE (out.openedOk());
    if (bytes.getSize() > 0) // an empty block has no data pointer to hand over
    {
        EXPECT_TRUE (out.write (bytes.getData(), bytes.getSize()));
    }
    out.flush();
    return file;
}
} // namespace

TEST (FileCompare, SameBytesOnlyForEqualContent)
{
    struct Case
    {
        const char* name;
        size_t size;
        long long flipAt; // -1: an exact copy
        bool same;
    };
    const Case cases[] = {
        { "empty files", 0, -1, true },
        { "one chunk, equal", 1000, -1, true },
        { "three chunks and a bit, equal", 200000, -1, true },
        { "first byte differs", 1000, 0, false },
        { "last byte differs", 200000, 199999, false },
        { "differs in the second chunk only", 200000, 65536 + 3, false },
        { "differs on the chunk edge", 131072, 65535, false },
    };
    for (const auto& c : cases)
    {
        TempFolder temp;
        const auto bytes = pattern (c.size);
        auto other = bytes;
        if (c.flipAt >= 0)
            static_cast<char*> (other.getData())[c.flipAt] ^= 0x5a;
        const auto a = write (temp, "a.wav", bytes), b = write (temp, "b.wav", other);
        EXPECT_EQ (quav::files::sameBytes (a, b), c.same) << c.name;
        EXPECT_EQ (quav::files::sameBytes (b, a), c.same) << c.name;
        if (c.size > 0)
        {
            EXPECT_TRUE (quav::files::sameBytes (a, a)) << c.name;
        }
    }
}

TEST (FileCompare, MissingFilesAndFoldersAreNeverTheSame)
{
    TempFolder temp;
    const auto a = write (temp, "a.wav", pattern (10));
    const auto missing = temp.file ("gone.wav"), otherMissing = temp.file ("gone too.wav");
    EXPECT_FALSE (quav::files::sameBytes (a, missing));
    EXPECT_FALSE (quav::files::sameBytes (missing, a));
    EXPECT_FALSE (quav::files::sameBytes (missing, otherMissing)) << "two missing files have no bytes to match";
    const auto folder = temp.file ("folder");
    ASSERT_TRUE (folder.createDirectory());
    EXPECT_FALSE (quav::files::sameBytes (folder, folder));
}
