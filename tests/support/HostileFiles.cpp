/*
 * Puts awkward entries on disk and helps tests survive them. The writers create the parent folder,
 * and those that produce file content clear the target name first, so they can run again on the
 * same path. finishesWithin runs the code under test on another thread and, when that is late,
 * uses releaseFifoReaders to free it. snapshotTree turns a folder into sorted text that can be
 * compared before and after.
 */
#include "tests/support/HostileFiles.h"

#include "tests/support/TestAudioFiles.h"

#include <juce_graphics/juce_graphics.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quav::test
{
bool makeFifo (const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    // mkfifo refuses a name already taken, so a leftover entry gives false; nothing is removed
    // first.
    return ::mkfifo (file.getFullPathName().toRawUTF8(), 0600) == 0;
}

bool makeLinkToZeroDevice (const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    return ::symlink ("/dev/zero", file.getFullPathName().toRawUTF8()) == 0;
}

bool writeAudioUnderWrongName (const juce::File& file, const juce::String& realExtension, int channels, double rate,
                               int frames, const std::function<float (int, int)>& sample)
{
    file.getParentDirectory().createDirectory();
    // Written under a free sibling name with the real extension, then moved, so the bytes stay in
    // that format: FLAC data can end up at a name ending in .wav.
    const auto real = file.getParentDirectory().getNonexistentChildFile ("written", realExtension, false);
    if (! writeAudioFile (real, channels, rate, frames, sample, 16))
        return false;
    file.deleteFile();
    return real.moveFileTo (file);
}

bool writeNotAudio (const juce::File& file, NotAudio kind)
{
    file.getParentDirectory().createDirectory();
    // FileOutputStream appends to an existing file, so the PNG case needs the old one gone.
    file.deleteFile();
    switch (kind)
    {
        case NotAudio::utf16Text:
        {
            juce::MemoryOutputStream text;
            text.writeByte (static_cast<char> (0xff));
            text.writeByte (static_cast<char> (0xfe));
            const juce::String line ("Notes for the session: kick on one, snare on three, tempo 95.\n");
            // writeShort is little-endian, which agrees with the FF FE mark: 'N' goes out as 4E
            // 00.
            for (int i = 0; i < 60; ++i)
                for (auto c : line)
                    text.writeShort (static_cast<short> (c));
            return file.replaceWithData (text.getData(), text.getDataSize());
        }
        case NotAudio::png:
        {
            juce::Image picture (juce::Image::RGB, 64, 48, true);
            // The largest products, 63 * 4 = 252 and 47 * 5 = 235, still fit a colour byte.
            for (int y = 0; y < 48; ++y)
                for (int x = 0; x < 64; ++x)
                    picture.setPixelAt (x, y, juce::Colour (static_cast<juce::uint8> (x * 4), static_cast<juce::uint8> (y * 5), 90));
            juce::FileOutputStream out (file);
            return ! out.failedToOpen() && juce::PNGImageFormat().writeImageToStream (picture, out);
        }
        case NotAudio::executable: return juce::File ("/bin/ls").copyFileTo (file);
        case NotAudio::randomBytes:
        default:
        {
            juce::Random random (20261215);
            juce::MemoryBlock bytes (64 * 1024);
            random.fillBitsRandomly (bytes.getData(), bytes.getSize());
            return file.replaceWithData (bytes.getData(), bytes.getSize());
        }
    }
}

bool writeSoundWithTinyChunks (const juce::File& file, bool aiff, int extraChunks)
{
    file.getParentDirectory().createDirectory();
    const auto sound = file.getParentDirectory().getNonexistentChildFile ("sound", aiff ? ".aiff" : ".wav", false);
    if (! writeAudioFile (sound, 1, 44100.0, 4410, sine (441.0, 44100.0), 16))
        return false;
    juce::MemoryBlock bytes;
    // Below 12 bytes there is no whole container header, and the size field at bytes 4 to 7 is
    // patched further down.
    if (! sound.loadFileAsData (bytes) || bytes.getSize() < 12)
        return false;
    sound.deleteFile();

    juce::MemoryOutputStream out (bytes, true);
    for (int i = 0; i < extraChunks; ++i)
    {
        // Ten bytes a chunk: name, size, two zero bytes. The even length needs no pad byte, and
        // the size follows the container's byte order.
        out.write ("junk", 4);
        if (aiff)
            out.writeIntBigEndian (2);
        else
            out.writeInt (2);
        out.writeShort (0);
    }
    // The stream may have enlarged the block beyond what was written; flush trims it. Only then
    // are its size and data pointer right to use.
    out.flush();
    auto* data = static_cast<juce::uint8*> (bytes.getData());
    const auto size = static_cast<juce::uint32> (bytes.getSize() - 8);
    // The size leaves out the 8 bytes of container name and size field. A size of 0x00012345 is
    // stored as 00 01 23 45 in AIFF and 45 23 01 00 in WAV.
    for (int i = 0; i < 4; ++i)
        data[4 + i] = static_cast<juce::uint8> (aiff ? size >> (24 - 8 * i) : size >> (8 * i));
    file.deleteFile();
    return file.replaceWithData (bytes.getData(), bytes.getSize());
}

bool writeSilentMpegFrames (const juce::File& file, int frames, bool withTag)
{
    file.getParentDirectory().createDirectory();
    juce::MemoryOutputStream out;
    if (withTag)
    {
        // ID3v2.3, no flags, a body of 1000 bytes (syncsafe: 7 bits a byte) of padding.
        const juce::uint8 header[] = { 'I', 'D', '3', 3, 0, 0, 0, 0, 1000 >> 7, 1000 & 0x7f };
        // The last two size bytes are 7 and 104: 7 * 128 + 104 = 1000, exactly the padding that
        // follows.
        out.write (header, sizeof (header));
        out.writeRepeatedByte (0, 1000);
    }
    // Sync, MPEG-1, Layer III, no CRC; 128 kbit/s, 44.1 kHz, no padding; mono. A frame is
    // 144 * 128000 / 44100 = 417 bytes; zero side information decodes to silence.
    const juce::uint8 header[] = { 0xff, 0xfb, 0x90, 0xc0 };
    // Each frame is 4 header bytes and 413 zeros, so the next sync lies where a parser that rounds
    // 417.96 down looks for it.
    for (int i = 0; i < frames; ++i)
    {
        out.write (header, sizeof (header));
        out.writeRepeatedByte (0, 417 - sizeof (header));
    }
    file.deleteFile();
    return file.replaceWithData (out.getData(), out.getDataSize());
}

void releaseFifoReaders (const juce::File& folder)
{
    std::error_code error;
    const std::filesystem::path root (folder.getFullPathName().toStdString());
    for (std::filesystem::recursive_directory_iterator it (root, error), end; ! error && it != end;
         it.increment (error))
        if (it->is_fifo (error))
        {
            // Non-blocking: with no reader waiting this fails at once and nothing happens.
            const int fd = ::open (it->path().c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close (fd);
        }
}

bool finishesWithin (int limitMs, const juce::File& folder, const std::function<void()>& work,
                     std::atomic<bool>* giveUp)
{
    // The async policy matters: a deferred task would never start under wait_for, and would not
    // have its own thread.
    auto done = std::async (std::launch::async, work);
    if (done.wait_for (std::chrono::milliseconds (limitMs)) == std::future_status::ready)
        return true;
    // Set before any FIFO is released, so work that wakes up finds the flag already raised.
    if (giveUp != nullptr)
        giveUp->store (true);
    // Stuck (most likely opening a FIFO): free it so that the test can end and fail.
    while (done.wait_for (std::chrono::milliseconds (100)) != std::future_status::ready)
        releaseFifoReaders (folder);
    return false;
}

juce::StringArray snapshotTree (const juce::File& folder)
{
    juce::StringArray lines;
    std::error_code error;
    const std::filesystem::path root (folder.getFullPathName().toStdString());
    for (std::filesystem::recursive_directory_iterator it (root, error), end; ! error && it != end;
         it.increment (error))
    {
        const auto relative = std::filesystem::relative (it->path(), root, error).string();
        // Describes the link itself, not its target; following a link to /dev/zero would mean
        // reading without end.
        const auto status = it->symlink_status (error);
        juce::String line (relative);
        if (std::filesystem::is_symlink (status))
            line << "  link -> " << std::filesystem::read_symlink (it->path(), error).string();
        else if (std::filesystem::is_fifo (status))
            line << "  fifo";
        else if (std::filesystem::is_directory (status))
            line << "  folder";
        else if (std::filesystem::is_regular_file (status))
        {
            juce::MemoryBlock bytes;
            juce::File (juce::String (it->path().string())).loadFileAsData (bytes);
            line << "  " << bytes.toBase64Encoding();
        }
        lines.add (line);
    }
    // Directory iteration has no fixed order, so equal trees compare equal only once sorted.
    lines.sort (false);
    return lines;
}
} // namespace quav::test
