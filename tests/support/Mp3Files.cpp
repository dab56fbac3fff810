/*
 * Makes MP3 test data in two ways: by running the lame program found on PATH, and by building an
 * ID3v2 tag by hand. writeJoined puts such pieces end to end in the order given, with nothing
 * between them.
 */
#include "support/Mp3Files.h"

#include <cstring>

namespace quav::test
{
juce::File lameEncoder()
{
    // The first match in PATH order wins. Empty or relative entries become an empty File, which is
    // never an existing file, so they are passed over.
    for (const auto& folder :
         juce::StringArray::fromTokens (juce::SystemStats::getEnvironmentVariable ("PATH", ""), ":", ""))
        if (const auto candidate =
                juce::File::isAbsolutePath (folder) ? juce::File (folder).getChildFile ("lame") : juce::File();
            candidate.existsAsFile())
            return candidate;
    return {};
}

bool encodeMp3 (const juce::File& wav, const juce::File& mp3, const juce::StringArray& options)
{
    const auto lame = lameEncoder();
    if (lame == juce::File())
        return false;
    juce::StringArray arguments { lame.getFullPathName(), "--quiet" };
    arguments.addArray (options);
    arguments.add (wav.getFullPathName());
    arguments.add (mp3.getFullPathName());
    juce::ChildProcess process;
    if (! process.start (arguments, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return false;
    process.readAllProcessOutput(); // drained, so a talkative encoder never blocks on its pipe
    // Success takes an exit within 60 seconds, code 0 and an output file that is not empty.
    return process.waitForProcessToFinish (60000) && process.getExitCode() == 0 && mp3.getSize() > 0;
}

juce::MemoryBlock id3v2Tag (const juce::String& title, int padding)
{
    juce::MemoryOutputStream frame;
    frame.write ("TIT2", 4);
    const auto text = title.toRawUTF8();
    const auto textBytes = static_cast<int> (std::strlen (text));
    // Counts the encoding byte and the UTF-8 bytes, not characters: "Take" gives 5.
    frame.writeIntBigEndian (1 + textBytes);
    frame.writeShort (0);
    frame.writeByte (3); // UTF-8
    frame.write (text, static_cast<size_t> (textBytes));

    // Excludes the tag's own 10-byte header. "Take" makes a 15-byte frame, so with 1000 bytes of
    // padding the body is 1015.
    const auto body = static_cast<int> (frame.getDataSize()) + padding;
    juce::MemoryOutputStream tag;
    tag.write ("ID3", 3);
    tag.writeByte (3);
    tag.writeByte (0);
    tag.writeByte (0);
    // Seven bits a byte, highest first: 1015 becomes 0, 0, 7, 119.
    for (int shift : { 21, 14, 7, 0 })
        tag.writeByte (static_cast<char> ((body >> shift) & 0x7f));
    tag.write (frame.getData(), frame.getDataSize());
    for (int i = 0; i < padding; ++i)
        tag.writeByte (0);
    return tag.getMemoryBlock();
}

bool writeJoined (const juce::File& file, const juce::Array<juce::MemoryBlock>& parts)
{
    juce::MemoryBlock all;
    for (const auto& part : parts)
        all.append (part.getData(), part.getSize());
    return file.replaceWithData (all.getData(), all.getSize());
}
} // namespace quav::test
